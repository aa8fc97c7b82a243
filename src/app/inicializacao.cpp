#include "app/inicializacao.h"

#include "util/pastaprocesso.h"

#include "base/ambiente.h"
#include "base/logrotativo.h"
#include "base/permissoes.h"
#include "dados/criacaobase.h"
#include "dados/dbutils.h"
#include "dados/motorcompartilhado.h"
#include "dados/sondagem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <clocale>
#include <langinfo.h>
#include <memory>

double DataEditalProrata = NullDate;
double DataPagamentoRecolhimento = NullDate;
QString GravaArquivo = QStringLiteral("N");

namespace {
std::unique_ptr<TIbxUtils> g_conexao;

// The value of a "KEY=value" line for the settings added on this platform:
// the key must be the whole text before the first "=".
bool ValorExato(const QString &linha, const QString &chave, QString &valor) {
  const int igual = linha.indexOf(QLatin1Char('='));
  if (igual < 0 || linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) != 0)
    return false;
  valor = linha.mid(igual + 1).trimmed();
  return true;
}
} // namespace

TConfiguracao LerConfiguracao(const QStringList &linhas) {
  TConfiguracao c;
  for (const QString &linha : linhas) {
    const int igual = linha.indexOf(QLatin1Char('='));
    // A line without "=" has the whole line after its "first =": none.
    const QString valor = igual >= 0 ? linha.mid(igual + 1) : QString();
    const bool sim = igual >= 0 && valor.toUpper() == QLatin1String("S");
    if (linha.contains(QLatin1String("LOGSQL")) && sim)
      c.LogSql = true;
    if (linha.contains(QLatin1String("GRAVA_ARQUIVO")) && sim)
      c.GravaArquivo = true;
    QString v;
    if (ValorExato(linha, QStringLiteral("SENHA_BD"), v) && !v.isEmpty())
      c.SenhaBanco = v;
    if (ValorExato(linha, QStringLiteral("USUARIO_BD"), v) && !v.isEmpty())
      c.UsuarioBanco = v;
    if (ValorExato(linha, QStringLiteral("BANCO_DADOS"), v))
      c.BancoDados = v;
    if (ValorExato(linha, QStringLiteral("CERTIFICADO_BELVO"), v))
      c.CertificadoBelvo = v;
    bool numero = false;
    if (ValorExato(linha, QStringLiteral("TEMPO_CONEXAO"), v) && v.toInt(&numero) > 0 && numero)
      c.TempoConexao = v.toInt();
    if (ValorExato(linha, QStringLiteral("DIAS_SEM_RETORNO"), v) && v.toInt(&numero) > 0 && numero)
      c.DiasSemRetorno = v.toInt();
    if (ValorExato(linha, QStringLiteral("ESPERA_VINCULOS"), v) && v.toInt(&numero) > 0 && numero)
      c.EsperaVinculos = v.toInt();
    if (ValorExato(linha, QStringLiteral("SENHA_BACKUP"), v) && !v.isEmpty())
      c.SenhaBackup = v;
    if (ValorExato(linha, QStringLiteral("TAMANHO_LOG"), v) && v.toInt(&numero) > 0 && numero)
      c.TamanhoLogMb = qMin(v.toInt(), 4096);
    if (ValorExato(linha, QStringLiteral("ARQUIVOS_LOG"), v) && v.toInt(&numero) > 0 && numero)
      c.ArquivosLog = qMin(v.toInt(), 99);
  }
  return c;
}

QString BancoConfigurado(const TConfiguracao &cfg) {
  return cfg.BancoDados.isEmpty() ? ArquivoBanco() : cfg.BancoDados;
}

QString ArquivoConfiguracao() { return CaminhoPrograma(QStringLiteral("KLEP.ini")); }
QString ArquivoBanco() { return CaminhoPrograma(QStringLiteral("BD/ZORV.FDB")); }

namespace {
// The lines of KLEP.ini as read (Latin-1, without their CR); false with the
// reason when the file cannot be read.
bool LerLinhasConfiguracao(QStringList &linhas, QString &erro) {
  QFile ini(ArquivoConfiguracao());
  if (!ini.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("Não foi possível ler %1: %2").arg(ini.fileName(), ini.errorString());
    return false;
  }
  // The settings are a few short lines; the rest of an overgrown file is not read.
  linhas = QString::fromLatin1(ini.read(1024 * 1024)).split(QLatin1Char('\n'));
  for (QString &l : linhas)
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);
  return true;
}
} // namespace

TConfiguracao LerConfiguracaoPrograma(bool *lido, QString *erro) {
  QStringList linhas;
  QString motivo;
  const bool aberto = LerLinhasConfiguracao(linhas, motivo);
  if (lido)
    *lido = aberto;
  if (!aberto) {
    if (erro)
      *erro = motivo;
    return TConfiguracao();
  }
  return LerConfiguracao(linhas);
}

bool GravarConfiguracao(const QList<QPair<QString, QString>> &valores, QString &erro) {
  QStringList linhas;
  if (QFileInfo::exists(ArquivoConfiguracao()) && !LerLinhasConfiguracao(linhas, erro))
    return false;
  if (!linhas.isEmpty() && linhas.last().isEmpty())
    linhas.removeLast(); // the end of the last line
  for (const auto &[chave, valor] : valores) {
    const QString nova = chave + QLatin1Char('=') + valor;
    bool posta = false;
    for (int i = 0; i < linhas.size();) {
      QString v;
      if (!ValorExato(linhas.at(i), chave, v)) {
        ++i;
      } else if (!posta) {
        linhas[i++] = nova;
        posta = true;
      } else {
        linhas.removeAt(i);
      }
    }
    if (!posta)
      linhas << nova;
  }
  QSaveFile ini(ArquivoConfiguracao());
  // Narrowed before anything is written: the file may now hold a password.
  if (!ini.open(QIODevice::WriteOnly) || !ini.setPermissions(PermissoesArquivoPrivado) ||
      ini.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) < 0 || !ini.commit()) {
    erro = QStringLiteral("Não foi possível gravar %1: %2").arg(ini.fileName(), ini.errorString());
    return false;
  }
  return true;
}

QString AvisoConfiguracaoExposta() {
  const QString arquivo = ArquivoConfiguracao();
  if (!AbertoAOutros(arquivo))
    return QString();
  const TConfiguracao cfg = LerConfiguracaoPrograma();
  const TConfiguracao padrao;
  if (cfg.SenhaBanco == padrao.SenhaBanco && cfg.SenhaBackup == padrao.SenhaBackup)
    return QString();
  return QStringLiteral("Atenção: o arquivo %1 guarda senha (SENHA_BD ou SENHA_BACKUP) e outros usuários deste "
                        "computador podem lê-lo. Para que só o seu usuário o leia, execute: chmod 600 \"%1\"")
      .arg(QDir::toNativeSeparators(arquivo));
}

bool RestringirConfiguracao(QString &erro) {
  if (TornarPrivado(ArquivoConfiguracao()))
    return true;
  erro = QStringLiteral("Não foi possível restringir o acesso a %1.").arg(QDir::toNativeSeparators(ArquivoConfiguracao()));
  return false;
}

QString CertificadoConfiavelProtocolo() {
  const QString c = LerConfiguracaoPrograma().CertificadoBelvo;
  if (c.isEmpty())
    return QString();
  return QFileInfo(c).isAbsolute() ? c : CaminhoPrograma(c);
}

QStringList PastasTrabalho() {
  return {QStringLiteral("Arquivos"),
          QStringLiteral("Arquivos/Solicitacao de Saldo"),
          QStringLiteral("Arquivos/Solicitacao de Reenvio"),
          QStringLiteral("Arquivos/Saldo Rescisorio"),
          QStringLiteral("Arquivos/Guia Processada"),
          QStringLiteral("Arquivos/Guia Rescisoria"),
          QStringLiteral("Arquivos/Arquivo de Ocorrencia")};
}

void CriarPastasTrabalho() {
  for (const QString &p : PastasTrabalho()) {
    const QString caminho = CaminhoPrograma(p);
    if (!QFileInfo::exists(caminho))
      QDir().mkdir(caminho); // a failure is not reported: the folder is simply missing
  }
  // The table files of a backup or restore that was killed are the register
  // in clear text: they go at the next start.
  LimparPastasAbandonadas(CaminhoPrograma(QStringLiteral("TEMP")), QLatin1String(PrefixoPastaBackup));
}

void FixarFormatosRegionais() {
  // Every formatting helper writes its own separators; the Qt default locale
  // only matters to widgets, which show Brazilian formats.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  std::setlocale(LC_NUMERIC, "C");
  // File names reach the database client as UTF-8 bytes whatever the
  // environment says, and the client reads them in the character set of the
  // process's LC_CTYPE: under "C" (or any non-UTF-8 locale) a folder with an
  // accent cannot be opened. The character classes are therefore always a
  // UTF-8 locale's. (Qt's database driver passes on no file-name option of
  // the client, and the client's own UTF-8 file-name flag does not help: the
  // file is still opened through the process's character set.)
  if (!CaracteresUtf8()) {
    for (const char *nome : {"C.UTF-8", "C.utf8", "pt_BR.UTF-8", "en_US.UTF-8"})
      if (std::setlocale(LC_CTYPE, nome))
        break;
  }
}

bool CaracteresUtf8() {
  const char *conjunto = nl_langinfo(CODESET);
  return conjunto && (qstricmp(conjunto, "UTF-8") == 0 || qstricmp(conjunto, "utf8") == 0);
}

bool CaminhoRepresentavel(const QString &caminho) {
  if (CaracteresUtf8())
    return true;
  for (QChar c : caminho)
    if (c.unicode() > 0x7F)
      return false;
  return true;
}

QString TextoSemConfiguracao() { return QStringLiteral("Arquivo KLEP.ini não existente."); }
QString TituloSemConfiguracao() { return QStringLiteral("ZORV Eletrônica - Arquivo não encontrado"); }

void CarregarDataEdital() {
  DataEditalProrata = NullDate;
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM QHBTBT18_INDICE_PRORATA"));
  if (!d->IsEmpty())
    DataEditalProrata = d->Campo(QStringLiteral("DATA_EDITAL")).AsDateTime();
}

void CarregarDataPagamento() {
  DataPagamentoRecolhimento = NullDate;
  auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT DT_PAGAMENTO FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  if (!d->IsEmpty())
    DataPagamentoRecolhimento = d->Campo(QStringLiteral("DT_PAGAMENTO")).AsDateTime();
}

bool ExistemEmpresas() {
  return !ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA"))->IsEmpty();
}

bool IndicesCarregados() {
  return !ConexaoGlobal()
              ->AbrirConsulta(QStringLiteral("SELECT FIRST 1 DT_RECOLHIMENTO_PRORATA FROM QHBTBT18_INDICE_PRORATA"))
              ->IsEmpty();
}

TResultadoInicio PrepararBase(QString &erro, bool criarBaseSeAusente, TConfiguracao *configuracao) {
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
    // Every process that opens the same file must share one lock folder.
    const QString trava = QDir::tempPath() + QStringLiteral("/zorv-firebird");
    QDir().mkpath(trava);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(trava));
  }
  // The desktop program and zorv-cli may work on one folder at the same time.
  PrepararMotorCompartilhado();
  if (!QFileInfo::exists(ArquivoConfiguracao()))
    return TResultadoInicio::SemConfiguracao;
  bool lido = false;
  const TConfiguracao cfg = LerConfiguracaoPrograma(&lido, &erro);
  if (!lido)
    return TResultadoInicio::Falha;
  if (configuracao)
    *configuracao = cfg;
  DefinirLimiteLog({qint64(cfg.TamanhoLogMb) << 20, cfg.ArquivosLog});

  const QString banco = BancoConfigurado(cfg);
  const bool remoto = BancoRemoto(banco);
  if (!CaminhoRepresentavel(banco)) {
    erro = QStringLiteral("O caminho da base de dados (%1) tem caracteres que o ambiente não representa: "
                          "use uma pasta sem acentos ou um ambiente UTF-8.")
               .arg(QDir::toNativeSeparators(banco));
    return TResultadoInicio::Falha;
  }
  if (!remoto)
    RemoverBasesInacabadas(banco);
  bool ausente = !remoto && !QFileInfo::exists(banco);
  if (ausente && !cfg.BancoDados.isEmpty()) {
    // A local file named by BANCO_DADOS that is missing is a wrong setting,
    // not a request for a new empty register.
    erro = QStringLiteral("Base de dados não encontrada: %1 (indicada em BANCO_DADOS no KLEP.ini).")
               .arg(QDir::toNativeSeparators(banco));
    return TResultadoInicio::Falha;
  }
  if (BancoRemoto(banco)) {
    // A server that never answers is given up after the time limit.
    switch (SondarBanco(banco, cfg.UsuarioBanco, cfg.SenhaBanco, cfg.TempoConexao, erro)) {
    case TEstadoBanco::Existe:
      break;
    case TEstadoBanco::Ausente:
      ausente = true;
      erro.clear();
      break;
    case TEstadoBanco::Falha:
      return TResultadoInicio::Falha;
    case TEstadoBanco::SemResposta:
      return TResultadoInicio::SemResposta;
    }
  }
  if (ausente) {
    // On a server the database is made once, by its administrator, with
    // the program's own login (criar-base): never by a workstation.
    if (remoto) {
      erro = QStringLiteral("Base de dados não encontrada no servidor: %1 (indicada em BANCO_DADOS no KLEP.ini). "
                            "Crie-a uma vez com o login do administrador do servidor: "
                            "\"zorv-cli criar-base --administrador SYSDBA\".")
                 .arg(banco);
      return TResultadoInicio::Falha;
    }
    if (!criarBaseSeAusente) {
      erro = QStringLiteral("Base de dados não encontrada: %1. Crie-a com \"zorv-cli criar-base\" ou "
                            "abrindo o programa.")
                 .arg(QDir::toNativeSeparators(banco));
      return TResultadoInicio::Falha;
    }
    const QString scripts = LocalizarPastaScripts();
    if (scripts.isEmpty()) {
      erro = QStringLiteral("Base de dados não encontrada (%1) e scripts de criação ausentes.").arg(banco);
      return TResultadoInicio::Falha;
    }
    if (!CriarBase(banco, scripts, cfg.UsuarioBanco, cfg.SenhaBanco, erro))
      return TResultadoInicio::Falha;
  }
  return TResultadoInicio::Ok;
}

TResultadoInicio Inicializar(QString &erro, bool criarBaseSeAusente) {
  FixarFormatosRegionais();
  try {
    g_conexao = std::make_unique<TIbxUtils>();
    DefinirConexaoGlobal(g_conexao.get());
    TConfiguracao cfg;
    const TResultadoInicio r = PrepararBase(erro, criarBaseSeAusente, &cfg);
    if (r != TResultadoInicio::Ok)
      return r;
    g_conexao->NomeBanco = BancoConfigurado(cfg);
    g_conexao->Usuario = cfg.UsuarioBanco;
    g_conexao->Senha = cfg.SenhaBanco;
    g_conexao->TempoLimiteConexao = cfg.TempoConexao;
    g_conexao->EsperaVinculos = cfg.EsperaVinculos;
    g_conexao->Conectar();
    GravaArquivo = QStringLiteral("N");
    CarregarDataEdital();
    CarregarDataPagamento();
    if (cfg.GravaArquivo)
      GravaArquivo = QStringLiteral("S");
    g_conexao->DefinirLogSql(cfg.LogSql);
  } catch (const std::exception &e) {
    erro = MensagemExcecao(e);
    return TResultadoInicio::Falha;
  }
  CriarPastasTrabalho();
  return TResultadoInicio::Ok;
}

void Finalizar() {
  DefinirConexaoGlobal(nullptr);
  g_conexao.reset();
}
