/*
 * Downloads the consignee-institution file over HTTP(S), saves it in the program folder and stores
 * each of its lines in QHBTBT24_INSTITUICAO_CNSGTRA. Iniciar reads confServer.txt, checks the
 * address and the connection, starts the GET and a single-shot overall timer. Recebido takes the
 * finished reply, writes the file with QSaveFile, calls GravarInstituicoes and reads the ordered
 * list back. Outcomes are reported through Terminar, which accepts only the first one, stops the
 * timer and emits Concluido; Executar runs this in a local event loop. m_excedido is shared by the
 * timer, the size watch and Recebido, so an abort of their own is reported as exceeding a limit
 * rather than as a network error.
 */
#include "arquivos/instituicaoconsig.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

// The whole file is read as Latin-1 and split on '\n'; trimming each line also drops the '\r' of a
// CRLF end. A file that cannot be opened, or a missing line, leaves the value empty, which Iniciar
// then refuses with "0507".
TConfServidor LerConfServidor() {
  TConfServidor c;
  QFile f(CaminhoPrograma(QStringLiteral("confServer.txt")));
  if (!f.open(QIODevice::ReadOnly))
    return c;
  QStringList linhas = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
  for (QString &l : linhas)
    l = l.trimmed();
  c.endereco = linhas.value(0);
  c.arquivo = linhas.value(1);
  return c;
}

namespace {

// Whether the address is this machine: it needs no Internet connection.
bool EnderecoLocal(const QUrl &url) {
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress endereco(host);
  return !endereco.isNull() && endereco.isLoopback();
}

// The default backend is loaded only when no instance exists yet. Only a reachability of
// Disconnected counts as offline; Unknown and every other state let the download be tried.
bool SemConexao() {
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
    return false; // no way to know: taken as connected
  QNetworkInformation *info = QNetworkInformation::instance();
  return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace

TAtualizacaoInstConsig::TAtualizacaoInstConsig(QObject *pai) : QObject(pai) {
  m_limite = new QTimer(this);
  m_limite->setSingleShot(true);
  // When TempoMaximo elapses the download is aborted; the abort ends the reply, so Recebido runs
  // and, seeing m_excedido, reports a limit instead of the cancellation.
  connect(m_limite, &QTimer::timeout, this, [this] {
    m_excedido = true;
    if (m_resposta)
      m_resposta->abort();
  });
}

TAtualizacaoInstConsig::~TAtualizacaoInstConsig() {
  // The reply is disconnected before the abort so that its finished signal cannot reach Recebido
  // on an object being destroyed; the QPointer is null when the reply is already gone.
  if (m_resposta) {
    m_resposta->disconnect(this);
    m_resposta->abort();
  }
}

void TAtualizacaoInstConsig::Terminar(const QString &codigo, const QString &detalhe) {
  // A second end, for example a late timeout after an error, is ignored. Codigo and Detalhe are
  // set before the signal, so slots connected to Concluido can read them.
  if (m_terminado)
    return;
  m_terminado = true;
  m_limite->stop();
  Codigo = codigo;
  Detalhe = detalhe;
  if (codigo == QLatin1String("0078"))
    emit Andamento(100, QStringLiteral("Processo Finalizado com Sucesso."));
  emit Concluido(codigo);
}

void TAtualizacaoInstConsig::Iniciar() {
  // All results are reset, so the same object can run again.
  m_terminado = false;
  m_excedido = false;
  Codigo.clear();
  Detalhe.clear();
  Linhas = 0;
  Lista.clear();
  emit Andamento(10, QStringLiteral("Estabelecer conexão com o Servidor da BLV"));
  const TConfServidor conf = LerConfServidor();
  // The file keeps its own name in the program folder, whatever folders the
  // configured name carries.
  const QString nome = QFileInfo(conf.arquivo).fileName();
  const QUrl url(conf.endereco + conf.arquivo);
  if (conf.endereco.isEmpty() || nome.isEmpty() || !url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    Terminar("0507"_msg, QStringLiteral("confServer.txt ausente ou sem um endereço http(s) e um nome de arquivo"));
    return;
  }
  // The connection is only asked about for an address that is not this machine.
  if (!EnderecoLocal(url) && SemConexao()) {
    Terminar("0505"_msg);
    return;
  }
  m_destino = CaminhoPrograma(nome);
  emit Andamento(25, QStringLiteral("Obtendo Arquivo do Servidor da BELVO."));
  // The manager is made on the first run and reused by the next ones.
  if (!m_rede)
    m_rede = new QNetworkAccessManager(this);
  QNetworkRequest pedido(url);
  // TempoLimite limits the silence between data (1000 ms by default); m_limite separately limits
  // the whole download.
  pedido.setTransferTimeout(TempoLimite);
  // Redirects are followed, but not from https to http.
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  m_resposta = m_rede->get(pedido);
  connect(m_resposta, &QNetworkReply::downloadProgress, this, [this](qint64 recebidos, qint64) {
    // With the default 4 << 20 the download stops once more than 4194304 bytes have arrived,
    // whatever size the server announced.
    if (recebidos > TamanhoMaximo && m_resposta) {
      m_excedido = true;
      m_resposta->abort();
    }
  });
  connect(m_resposta, &QNetworkReply::finished, this, &TAtualizacaoInstConsig::Recebido);
  m_limite->start(TempoMaximo);
}

void TAtualizacaoInstConsig::Recebido() {
  // m_resposta is cleared so the timer and the destructor leave this reply alone; deleteLater
  // keeps r usable until control returns to the event loop.
  QNetworkReply *r = m_resposta;
  if (!r)
    return;
  r->deleteLater();
  m_resposta = nullptr;
  // A reply without an HTTP status gives 0, which is accepted; every other status than 200, such
  // as 204, is refused.
  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (r->error() != QNetworkReply::NoError || m_excedido || (status != 0 && status != 200)) {
    Terminar("0507"_msg, m_excedido ? QStringLiteral("download excedeu o tempo ou o tamanho admitido")
                                    : r->errorString());
    return;
  }
  const QByteArray conteudo = r->readAll();
  // QSaveFile writes to a temporary file and renames it on commit, so an existing file is replaced
  // only by a complete one.
  QSaveFile arquivo(m_destino);
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
    Terminar("0507"_msg, QStringLiteral("não foi possível gravar %1: %2").arg(m_destino, arquivo.errorString()));
    return;
  }
  emit Andamento(50, QStringLiteral("Processando Arquivo Baixado..."));
  emit Andamento(80, QStringLiteral("Atualizando informações de Instituição Consignatária."));
  QString erro;
  // The institutions are taken from the bytes in memory, not from the saved file.
  if (!GravarInstituicoes(conteudo, Linhas, erro)) {
    Terminar("0506"_msg, erro);
    return;
  }
  emit Andamento(95, QStringLiteral("Concluindo Atualização."));
  // The list is read after GravarInstituicoes has committed, so "0504" leaves the institutions
  // stored.
  try {
    auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || ' - ' ||DE_INSTITUICAO_CNSGTRA FROM "
                       "QHBTBT24_INSTITUICAO_CNSGTRA   ORDER BY 1"));
    for (d->First(); !d->Eof(); d->Next())
      Lista << d->Campo(0).AsString();
  } catch (const std::exception &e) {
    Terminar("0504"_msg, MensagemExcecao(e));
    return;
  }
  Terminar("0078"_msg);
}

QString TAtualizacaoInstConsig::Executar() {
  QEventLoop laco;
  // Connected before Iniciar; when Iniciar ends at once, quit comes before exec, so m_terminado is
  // checked to avoid waiting forever.
  connect(this, &TAtualizacaoInstConsig::Concluido, &laco, &QEventLoop::quit);
  Iniciar();
  if (!m_terminado)
    laco.exec();
  return Codigo;
}

bool TAtualizacaoInstConsig::GravarInstituicoes(const QByteArray &conteudo, int &linhas, QString &erro) {
  struct TInstituicao {
    QString codigo, descricao;
  };
  QList<TInstituicao> lista;
  // Every line is parsed before the transaction opens, so a bad code returns with nothing written.
  // Line numbers in erro count blank lines too. The code is the first five characters trimmed, all
  // digits, padded with zeros: " 123 " gives "00123"; "12 34" is refused. The description is
  // characters 6 to 75, trimmed.
  QStringList texto = QString::fromLatin1(conteudo).split(QLatin1Char('\n'));
  for (int i = 0; i < texto.size(); ++i) {
    QString l = texto.at(i);
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);
    if (l.trimmed().isEmpty())
      continue;
    const QString codigo = l.left(5).trimmed();
    bool numero = !codigo.isEmpty();
    for (const QChar c : codigo)
      numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!numero) {
      erro = QStringLiteral("linha %1: o código da instituição (posições 1 a 5) não é um número").arg(i + 1);
      return false;
    }
    lista.append({codigo.rightJustified(5, QLatin1Char('0')), l.mid(5, 70).trimmed()});
  }
  TUtilitarios &u = Utilitarios();
  TIbxUtils *c = ConexaoGlobal();
  try {
    TTransacao transacao(c);
    // Each institution is looked up by its code and then updated or inserted.
    for (const TInstituicao &inst : std::as_const(lista)) {
      const QString codigo = u.FormatarTextoSql(inst.codigo);
      const bool existe = !c->AbrirConsulta(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA FROM "
                                                           "QHBTBT24_INSTITUICAO_CNSGTRA  WHERE "
                                                           "CO_INSTITUICAO_CNSGTRA = ") +
                                            codigo)
                               ->IsEmpty();
      if (existe)
        c->ExecutarComando(QStringLiteral("UPDATE QHBTBT24_INSTITUICAO_CNSGTRA   SET DE_INSTITUICAO_CNSGTRA   = ") +
                           u.FormatarTextoSql(inst.descricao) + QStringLiteral(" WHERE CO_INSTITUICAO_CNSGTRA = ") +
                           codigo);
      else
        c->ExecutarComando(QStringLiteral("INSERT INTO QHBTBT24_INSTITUICAO_CNSGTRA "
                                          "(CO_INSTITUICAO_CNSGTRA,DE_INSTITUICAO_CNSGTRA)  VALUES (") +
                           codigo + QStringLiteral(", ") + u.FormatarTextoSql(inst.descricao) + QLatin1Char(')'));
    }
    // An exception before Confirmar returns its message with linhas unchanged.
    transacao.Confirmar();
  } catch (const std::exception &e) {
    erro = MensagemExcecao(e);
    return false;
  }
  // linhas counts the non-blank lines stored, and is set only on success.
  linhas = static_cast<int>(lista.size());
  return true;
}
