#include "arquivos/importacaoindice.h"

#include "app/codigos.h"
#include "app/inicializacao.h"
#include "calculo/complementosaldo.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

const QList<TArquivoPacoteIndice> &ArquivosPacoteIndice() {
  static const QList<TArquivoPacoteIndice> arquivos = {
      {QStringLiteral("DIAUTIL"), QStringLiteral("DIAUTIL.001"), QStringLiteral("QHBTBT15_DIA_UTIL")},
      {QStringLiteral("GUIARESCISORIA"), QStringLiteral("GUIARESCISORIA.001"),
       QStringLiteral("QHBTBT16_INDICE_GUIA_RESCISORIA")},
      {QStringLiteral("SIMPLIFICADO"), QStringLiteral("SIMPLIFICADO.001"),
       QStringLiteral("QHBTBT17_INDICE_SIMPLIFICADO")},
      {QStringLiteral("PRORATA"), QStringLiteral("PRORATA.001"), QStringLiteral("QHBTBT18_INDICE_PRORATA")}};
  return arquivos;
}

bool NomePacoteIndiceAceito(const QString &arquivo) {
  const QFileInfo info(arquivo);
  if (!info.exists() || !info.isFile())
    return false;
  return info.fileName() == QLatin1String("IndicesZORV.zip") ||
         info.fileName().toUpper() == QLatin1String("IND_ZORV.ZIP");
}

// ------------------------------------------------------------ data files

namespace {

// The statement a data line stands for: the line without its line end and
// without a closing ";" (a statement is executed without terminator).
QString Comando(QString linha) {
  linha = linha.trimmed();
  if (linha.endsWith(QLatin1Char(';')))
    linha.chop(1);
  return linha.trimmed();
}

// Lines of a data file (Latin-1, LF or CR LF); blank lines carry no statement.
bool LerLinhas(const QString &arquivo, QStringList &linhas, QString &erro) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("não foi possível ler %1").arg(QFileInfo(arquivo).fileName());
    return false;
  }
  const QString texto = QString::fromLatin1(f.readAll());
  linhas = texto.split(QLatin1Char('\n'));
  for (QString &l : linhas)
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);
  return true;
}

// Checks every line of a data file; the first line that is not an insert of
// its table is reported.
bool ConferirLinhas(const QStringList &linhas, const QString &arquivo, const QString &tabela, QString &erro) {
  for (int i = 0; i < linhas.size(); ++i) {
    if (linhas.at(i).trimmed().isEmpty())
      continue;
    if (!LinhaInsercaoValida(linhas.at(i), tabela)) {
      erro = QStringLiteral("%1, linha %2: não é uma inclusão em %3").arg(arquivo).arg(i + 1).arg(tabela);
      return false;
    }
  }
  return true;
}

QString ErroZip(zip_t *z) { return QString::fromLocal8Bit(zip_strerror(z)); }

} // namespace

// ------------------------------------------------------------ import

QString TImportacaoIndice::PastaTemporaria() {
  QStringList pastas;
  Utilitarios().LerPastasRegistro(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho")}, pastas);
  return QDir(pastas.value(0)).filePath(QStringLiteral("TEMP"));
}

TResultadoImportacaoIndice TImportacaoIndice::Importar(const QString &pacote) {
  TResultadoImportacaoIndice r;
  const QString temp = PastaTemporaria();
  if (!QDir().mkpath(temp)) {
    r.codigo = "0227"_msg;
    r.detalhe = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(temp));
    return r;
  }
  QStringList extraidos;
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice())
    extraidos << QDir(temp).filePath(a.dados) << QDir(temp).filePath(a.controle);
  auto apagar = [&extraidos] {
    for (const QString &f : extraidos) {
      if (QFileInfo::exists(f)) {
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(f);
      }
    }
  };
  // Copies left by an earlier run must not stand in for a missing entry.
  apagar();

  auto recusar = [&r](const QString &detalhe) {
    r.codigo = "0192"_msg;
    r.detalhe = detalhe;
    return r;
  };

  // ----- entries
  int erroZip = 0;
  zip_t *z = zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY, &erroZip);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, erroZip);
    const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return recusar(QStringLiteral("pacote ilegível: %1").arg(texto));
  }
  std::unique_ptr<zip_t, void (*)(zip_t *)> fechar(z, [](zip_t *a) { zip_discard(a); });
  QStringList nomesValidos;
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice())
    nomesValidos << a.dados << a.controle;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  if (n != 8)
    return recusar(QStringLiteral("o pacote tem %1 arquivos; são esperados 8").arg(n));
  QStringList nomes;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *bruto = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    QString nome = bruto ? QString::fromUtf8(bruto) : QString();
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.mid(nome.lastIndexOf(QLatin1Char('/')) + 1).toUpper();
    if (!nomesValidos.contains(nome))
      return recusar(QStringLiteral("arquivo inesperado no pacote: %1").arg(bruto ? QString::fromUtf8(bruto) : QString()));
    nomes << nome;
  }

  // ----- extraction: each entry under its own name (never a path from the
  // archive), with the modification time the package recorded
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME)) {
      apagar();
      return recusar(QStringLiteral("pacote ilegível: %1").arg(ErroZip(z)));
    }
    zip_file_t *entrada = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!entrada) {
      apagar();
      return recusar(QStringLiteral("%1: %2").arg(nomes.at(i), ErroZip(z)));
    }
    QFile destino(QDir(temp).filePath(nomes.at(i)));
    bool ok = destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char buffer[65536];
    zip_int64_t lidos = 0;
    while (ok && (lidos = zip_fread(entrada, buffer, sizeof buffer)) > 0)
      ok = destino.write(buffer, lidos) == lidos;
    const QString erroEntrada = QString::fromLocal8Bit(zip_file_strerror(entrada));
    zip_fclose(entrada);
    ok = ok && lidos == 0 && destino.flush();
    if (ok)
      ok = destino.setFileTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime)),
                               QFileDevice::FileModificationTime);
    destino.close();
    if (!ok) {
      apagar();
      return recusar(QStringLiteral("%1 não pôde ser extraído: %2").arg(nomes.at(i), lidos < 0 ? erroEntrada : destino.errorString()));
    }
  }
  fechar.reset();

  // ----- control files, then every line
  QList<QStringList> conteudo;
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
    const QString dados = QDir(temp).filePath(a.dados);
    if (!Utilitarios().ConferirArquivoControle(dados, QDir(temp).filePath(a.controle))) {
      apagar();
      return recusar(QStringLiteral("o arquivo de controle %1 não confere com %2").arg(a.controle, a.dados));
    }
  }
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
    QStringList linhas;
    QString erro;
    if (!LerLinhas(QDir(temp).filePath(a.dados), linhas, erro) || !ConferirLinhas(linhas, a.dados, a.tabela, erro)) {
      apagar();
      return recusar(erro);
    }
    conteudo << linhas;
  }

  // ----- replacement of the tables
  const double editalAnterior = DataEditalProrata;
  const double pagamentoAnterior = DataPagamentoRecolhimento;
  TIbxUtils *c = ConexaoGlobal();
  try {
    TTransacao transacao(c);
    for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice())
      c->ExecutarComando(QStringLiteral("DELETE FROM ") + a.tabela);
    for (const QStringList &linhas : conteudo) {
      for (const QString &linha : linhas) {
        if (linha.trimmed().isEmpty())
          continue;
        c->ExecutarComando(Comando(linha));
        ++r.linhas;
      }
    }
    c->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
    DataPagamentoRecolhimento = NullDate;
    CarregarDataEdital();
    TComplementoSaldo complemento;
    complemento.Recalcular(-1, -1, -1);
    complemento.AtualizarTotais(-1, -1, -1, -1, NullDate);
    transacao.Confirmar();
  } catch (const std::exception &e) {
    DataEditalProrata = editalAnterior;
    DataPagamentoRecolhimento = pagamentoAnterior;
    apagar();
    r.linhas = 0;
    return recusar(MensagemExcecao(e));
  }
  apagar();
  r.codigo = "0074"_msg;
  return r;
}

// ------------------------------------------------------------ maker

bool EmpacotarIndices(const QString &pasta, const QString &pacote, QString &erro, bool *faltaArquivo) {
  bool falta = false;
  if (!faltaArquivo)
    faltaArquivo = &falta;
  *faltaArquivo = true;
  const QDir dir(pasta);
  if (!dir.exists()) {
    erro = QStringLiteral("pasta não encontrada: %1").arg(QDir::toNativeSeparators(pasta));
    return false;
  }
  const QStringList presentes = dir.entryList(QDir::Files);
  QStringList caminhos;
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
    QString achado;
    for (const QString &p : presentes)
      if (p.toUpper() == a.dados)
        achado = dir.filePath(p);
    if (achado.isEmpty()) {
      erro = QStringLiteral("arquivo %1 não encontrado em %2").arg(a.dados, QDir::toNativeSeparators(pasta));
      return false;
    }
    QStringList linhas;
    if (!LerLinhas(achado, linhas, erro))
      return false;
    if (!ConferirLinhas(linhas, a.dados, a.tabela, erro)) {
      *faltaArquivo = false;
      return false;
    }
    caminhos << achado;
  }

  int erroZip = 0;
  zip_t *z = zip_open(QFile::encodeName(pacote).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erroZip);
  if (!z) {
    erro = QStringLiteral("não foi possível criar %1").arg(QDir::toNativeSeparators(pacote));
    return false;
  }
  // The control texts must live until the archive is written.
  QList<QByteArray> controles;
  bool ok = true;
  for (int i = 0; ok && i < caminhos.size(); ++i) {
    const TArquivoPacoteIndice &a = ArquivosPacoteIndice().at(i);
    const QFileInfo info(caminhos.at(i));
    const qint64 controle = Utilitarios().CalcularControleArquivo(caminhos.at(i));
    controles << (QByteArray::number(controle) + "\r\n");

    zip_source_t *fonte = zip_source_file(z, QFile::encodeName(caminhos.at(i)).constData(), 0, -1);
    const zip_int64_t iDados =
        fonte ? zip_file_add(z, a.dados.toLatin1().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (iDados < 0) {
      if (fonte)
        zip_source_free(fonte);
      ok = false;
      break;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(iDados), ZIP_CM_DEFLATE, 9);
    ok = zip_file_set_mtime(z, static_cast<zip_uint64_t>(iDados),
                            static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0) == 0;

    zip_source_t *texto = zip_source_buffer(z, controles.last().constData(),
                                            static_cast<zip_uint64_t>(controles.last().size()), 0);
    const zip_int64_t iControle =
        texto ? zip_file_add(z, a.controle.toLatin1().constData(), texto, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (iControle < 0) {
      if (texto)
        zip_source_free(texto);
      ok = false;
    } else {
      // The control file carries its data file's time too: the same folder
      // always gives the same package.
      ok = zip_file_set_mtime(z, static_cast<zip_uint64_t>(iControle),
                              static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0) == 0;
    }
  }
  if (!ok || zip_close(z) != 0) {
    erro = QStringLiteral("não foi possível gravar %1: %2").arg(QDir::toNativeSeparators(pacote), ErroZip(z));
    zip_discard(z);
    return false;
  }
  return true;
}
