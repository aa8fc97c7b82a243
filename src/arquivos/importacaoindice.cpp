#include "arquivos/importacaoindice.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interrupcao.h"
#include "calculo/complementosaldo.h"
#include "dados/dbutils.h"
#include "util/divisorlinhas.h"
#include "util/utilitarios.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// Reads a data file line by line (Latin-1, under the rule of line ends of
// every file from outside) and hands each line, numbered from 1, to `linha`,
// which answers false to stop (leaving its reason in erro). A line longer
// than any statement of these tables stops the reading: the file is never
// held whole in memory.
bool PercorrerLinhas(const QString &arquivo, const std::function<bool(int, const QString &)> &linha,
                     QString &erro) {
  const QString nome = QFileInfo(arquivo).fileName();
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("não foi possível ler %1").arg(nome);
    return false;
  }
  int numero = 0;
  TDivisorLinhas divisor([&](QByteArrayView bytes) { return linha(++numero, QString::fromLatin1(bytes)); });
  TRegraLinhas regra(divisor, LimiteLinhaIndice);
  if (!LerLinhas(f, regra)) {
    erro = QStringLiteral("falha ao ler %1: %2").arg(nome, f.errorString());
    return false;
  }
  if (regra.Concluir())
    divisor.Concluir();
  if (regra.Recusa() != TRegraLinhas::rNenhuma)
    erro = regra.Motivo(nome);
  return regra.Recusa() == TRegraLinhas::rNenhuma && !divisor.Parado();
}

// Checks every line of a data file; the first line that is not an insert of
// its table is reported.
bool ConferirLinhas(const QString &caminho, const QString &arquivo, const QString &tabela, QString &erro) {
  return PercorrerLinhas(
      caminho,
      [&](int numero, const QString &linha) {
        if (linha.trimmed().isEmpty() || LinhaInsercaoValida(linha, tabela))
          return true;
        erro = QStringLiteral("%1, linha %2: não é uma inclusão em %3").arg(arquivo).arg(numero).arg(tabela);
        return false;
      },
      erro);
}

QString ErroZip(zip_t *z) { return QString::fromLocal8Bit(zip_strerror(z)); }

} // namespace

// ------------------------------------------------------------ import

QString TImportacaoIndice::PastaTemporaria() {
  QStringList pastas;
  Utilitarios().LerPastasRegistro(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho")}, pastas);
  return QDir(pastas.value(0)).filePath(QStringLiteral("TEMP"));
}

namespace {

// An entry name that climbs out of its folder ("..") or starts at a root
// ("/x", "\x", "C:x"): a package that carries one was not made by the
// package maker and is refused whole.
bool NomeEntradaPerigoso(QString nome) {
  nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (nome.startsWith(QLatin1Char('/')) || (nome.size() >= 2 && nome.at(1) == QLatin1Char(':')))
    return true;
  return nome.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Removes whatever stands at a path without following it: a link is
// removed as a link, a folder with its contents (links inside it are not
// followed either). True when nothing is left there.
bool RemoverSemSeguir(const QString &caminho) {
  const QByteArray nativo = QFile::encodeName(caminho);
  struct stat st;
  if (::lstat(nativo.constData(), &st) != 0)
    return errno == ENOENT;
  if (S_ISDIR(st.st_mode))
    return QDir(caminho).removeRecursively();
  return ::unlink(nativo.constData()) == 0;
}

// The extracted files, removed whatever way the import ends.
class TArquivosExtraidos {
public:
  explicit TArquivosExtraidos(const QString &pasta) : m_pasta(pasta) {}
  ~TArquivosExtraidos() { Apagar(); }
  // Makes room for a name (whatever stands there goes, links unfollowed)
  // and creates the file new: a link planted under the name between the two
  // steps makes the creation fail rather than write through it.
  bool Criar(const QString &nome, QFile &arquivo, QString &erro) {
    const QString caminho = QDir(m_pasta).filePath(nome);
    m_nomes << caminho;
    if (!RemoverSemSeguir(caminho)) {
      erro = QStringLiteral("não foi possível remover %1 da pasta temporária").arg(nome);
      return false;
    }
    arquivo.setFileName(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      erro = QStringLiteral("não foi possível criar %1: %2").arg(nome, arquivo.errorString());
      return false;
    }
    return true;
  }
  void Apagar() {
    for (const QString &c : std::as_const(m_nomes))
      RemoverSemSeguir(c);
    m_nomes.clear();
  }

private:
  QString m_pasta;
  QStringList m_nomes;
};

// Copies one entry to a new file, counting the bytes: an entry that gives
// more than its directory declared, or more than the limit, stops the copy.
bool ExtrairEntrada(zip_t *z, zip_uint64_t indice, const zip_stat_t &st, const QString &nome, QFile &destino,
                    QString &erro) {
  zip_file_t *entrada = zip_fopen_index(z, indice, 0);
  if (!entrada) {
    erro = QStringLiteral("%1: %2").arg(nome, ErroZip(z));
    return false;
  }
  std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> fechar(entrada, zip_fclose);
  std::vector<char> buffer(65536);
  qint64 total = 0;
  for (;;) {
    const zip_int64_t lidos = zip_fread(entrada, buffer.data(), buffer.size());
    if (lidos < 0) {
      erro = QStringLiteral("%1 não pôde ser extraído: %2").arg(nome, QString::fromLocal8Bit(zip_file_strerror(entrada)));
      return false;
    }
    if (lidos == 0)
      break;
    total += lidos;
    if (total > static_cast<qint64>(st.size) || total > LimiteEntradaIndice) {
      erro = QStringLiteral("%1 é maior do que o declarado no pacote").arg(nome);
      return false;
    }
    if (destino.write(buffer.data(), lidos) != lidos) {
      erro = QStringLiteral("%1 não pôde ser extraído: %2").arg(nome, destino.errorString());
      return false;
    }
  }
  if (!destino.flush() || !destino.setFileTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime)),
                                               QFileDevice::FileModificationTime)) {
    erro = QStringLiteral("%1 não pôde ser extraído: %2").arg(nome, destino.errorString());
    return false;
  }
  return true;
}

} // namespace

TResultadoImportacaoIndice TImportacaoIndice::Importar(const QString &pacote) {
  TResultadoImportacaoIndice r;
  const QString temp = PastaTemporaria();
  // A link standing for the folder is not followed either.
  if (QFileInfo(temp).isSymLink())
    RemoverSemSeguir(temp);
  if (!QDir().mkpath(temp) || !QFileInfo(temp).isDir() || QFileInfo(temp).isSymLink()) {
    r.codigo = "0227"_msg;
    r.detalhe = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(temp));
    return r;
  }
  TArquivosExtraidos extraidos(temp);
  auto recusar = [&r](const QString &detalhe) {
    r.codigo = "0192"_msg;
    r.detalhe = detalhe;
    r.linhas = 0;
    return r;
  };

  // ----- entries: names, then the sizes the package's directory declares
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
  QList<zip_stat_t> estatisticas;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *bruto = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    const QString original = bruto ? QString::fromUtf8(bruto) : QString();
    if (NomeEntradaPerigoso(original))
      return recusar(QStringLiteral("nome de arquivo não permitido no pacote: %1").arg(original));
    QString nome = original;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.mid(nome.lastIndexOf(QLatin1Char('/')) + 1).toUpper();
    if (!nomesValidos.contains(nome))
      return recusar(QStringLiteral("arquivo inesperado no pacote: %1").arg(original));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME) ||
        !(st.valid & ZIP_STAT_SIZE))
      return recusar(QStringLiteral("pacote ilegível: %1").arg(ErroZip(z)));
    if (st.size > static_cast<zip_uint64_t>(LimiteEntradaIndice))
      return recusar(QStringLiteral("%1 tem %2 bytes; o limite de um arquivo do pacote é de %3 bytes")
                         .arg(original)
                         .arg(st.size)
                         .arg(LimiteEntradaIndice));
    nomes << nome;
    estatisticas << st;
  }

  // ----- extraction: each entry under its own name (never a path from the
  // archive), created new, with the modification time the package recorded
  for (zip_int64_t i = 0; i < n; ++i) {
    QFile destino;
    QString erro;
    if (!extraidos.Criar(nomes.at(i), destino, erro) ||
        !ExtrairEntrada(z, static_cast<zip_uint64_t>(i), estatisticas.at(i), nomes.at(i), destino, erro))
      return recusar(erro);
  }
  fechar.reset();

  // ----- control files, then every line
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
    const QString dados = QDir(temp).filePath(a.dados);
    if (!Utilitarios().ConferirArquivoControle(dados, QDir(temp).filePath(a.controle)))
      return recusar(QStringLiteral("o arquivo de controle %1 não confere com %2").arg(a.controle, a.dados));
  }
  for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
    QString erro;
    if (!ConferirLinhas(QDir(temp).filePath(a.dados), a.dados, a.tabela, erro))
      return recusar(erro);
  }

  // ----- replacement of the tables, the lines read again one at a time
  const double editalAnterior = DataEditalProrata;
  const double pagamentoAnterior = DataPagamentoRecolhimento;
  TIbxUtils *c = ConexaoGlobal();
  try {
    TTransacao transacao(c);
    for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice())
      c->ExecutarComando(QStringLiteral("DELETE FROM ") + a.tabela);
    for (const TArquivoPacoteIndice &a : ArquivosPacoteIndice()) {
      QString erro;
      const bool lido = PercorrerLinhas(
          QDir(temp).filePath(a.dados),
          [&](int numero, const QString &linha) {
            if (linha.trimmed().isEmpty())
              return true;
            // The program is ending on a signal: the tables stay as they were.
            if (Interrompido())
              throw EInterrompido();
            // Checked again: the file is executed as it is now.
            if (!LinhaInsercaoValida(linha, a.tabela)) {
              erro = QStringLiteral("%1, linha %2: não é uma inclusão em %3").arg(a.dados).arg(numero).arg(a.tabela);
              return false;
            }
            c->ExecutarComando(Comando(linha));
            ++r.linhas;
            return true;
          },
          erro);
      if (!lido)
        throw EBancoDados(erro);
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
    return recusar(MensagemExcecao(e));
  }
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
    if (!ConferirLinhas(achado, a.dados, a.tabela, erro)) {
      *faltaArquivo = !QFileInfo(achado).isReadable();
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
