/*
 * Lists the company guides of one sent file, keeps those of the chosen companies, gives each a
 * destination path and writes the PDFs of the guides or of the worker statements. Preparar fills
 * m_guias and m_destinos in step, so entry i of one names the file of the other; in one-PDF mode
 * m_destinos holds a single path. Gravar reuses a prepared list or prepares one, refuses to
 * overwrite unless Substituir is set, creates the folder and hands over to GravarGuias or
 * GravarExtratos, which poll for a cancel and advance the progress once per guide.
 */
#include "relatorios/guiasarquivo.h"

#include "base/interacao.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Guides laid out in one statement: the guide query names each key.
constexpr int GuiasPorConsulta = 100;

// A date of 0 or below means none and yields an empty string, so NomeArquivoGuia leaves the date
// part out.
QString DataArquivo(double data) {
  return data > 0 ? Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyy-mm-dd"), true, data) : QString();
}

// Type 1 is zero-padded to 14 digits and type 2 to 12; any other type keeps the bare number.
// Example: type 1 with 123 gives 00000000000123.
QString DigitosInscricao(int tipo, qint64 inscricao) {
  const QString numero = QString::number(inscricao);
  if (tipo == 1)
    return numero.rightJustified(14, QLatin1Char('0'));
  if (tipo == 2)
    return numero.rightJustified(12, QLatin1Char('0'));
  return numero;
}

} // namespace

// The list starts empty and is emptied again on any exception, so a caller never sees part of a
// file. The order by inscription, type and barcode is the order in which the files are named,
// printed and counted.
bool ListarGuiasArquivo(const QString &identificador, QList<TGuiaDoArquivo> &guias, QString *erro) {
  guias.clear();
  try {
    // The number of workers is the number of the guide's worker lines, as the
    // single guide counts them.
    const auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT T.CO_BARRAS, T.NU_TIPO_INSCRICAO_GUIA, T.NU_INSCRICAO_GUIA, T.NO_RAZAO_SOCIAL, "
                       "T.DT_RECOLHIMENTO, T.VR_TOTAL_RECOLHIDO, "
                       "(SELECT COUNT(*) FROM QHBTBG09_GUIA_INDIVIDUAL I WHERE I.CO_BARRAS = T.CO_BARRAS) AS QT "
                       "FROM QHBTBG08_GUIA_TOTALIZADORA T WHERE T.NU_IDENTIFICADOR_ARQUIVO = ") +
        Utilitarios().FormatarTextoSql(identificador) +
        QStringLiteral(" ORDER BY T.NU_INSCRICAO_GUIA, T.NU_TIPO_INSCRICAO_GUIA, T.CO_BARRAS"));
    for (d->First(); !d->Eof(); d->Next()) {
      TGuiaDoArquivo g;
      // Only the digits of the barcode column are kept; this string is the key GravarGuias matches
      // report pages by.
      g.Dado.LinhaDigitavel = Utilitarios().SomenteDigitos(d->Campo(0).AsString());
      g.TipoInscricao = d->Campo(1).AsInteger();
      g.Inscricao = d->Campo(2).AsInt64();
      g.RazaoSocial = d->Campo(3).AsString().trimmed();
      g.DataRecolhimento = d->Campo(4).IsNull() ? 0 : d->Campo(4).AsDateTime();
      g.Dado.Total = d->Campo(5).AsCurrency();
      g.Dado.Trabalhadores = d->Campo(6).AsInteger();
      guias << g;
    }
  } catch (const std::exception &e) {
    if (erro)
      *erro = QString::fromUtf8(e.what());
    guias.clear();
    return false;
  }
  return true;
}

// Example: "Padaria São João Ltda." gives PADARIA-SAO-JOAO: the KD form splits ã into a and a
// mark, the mark is dropped, the dot becomes a separator and LTDA is removed as a trailing form.
QString NomeCurtoEmpresa(const QString &razaoSocial) {
  // Accents go with the marks of the decomposed form; what is not a letter
  // or a digit separates words.
  QString ascii;
  for (QChar c : razaoSocial.normalized(QString::NormalizationForm_KD)) {
    if (c.category() == QChar::Mark_NonSpacing)
      continue;
    // Only A-Z and 0-9 survive upper-casing; every other character, including letters outside
    // ASCII, becomes a separator.
    const QChar m = c.toUpper();
    ascii += (m >= QLatin1Char('A') && m <= QLatin1Char('Z')) || (m >= QLatin1Char('0') && m <= QLatin1Char('9'))
                 ? m
                 : QLatin1Char(' ');
  }
  // "S/A" and "S.A." are written as the words S and A.
  ascii.replace(QRegularExpression(QStringLiteral("(^| )S A$")), QStringLiteral(" SA"));
  QStringList palavras = ascii.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  static const QSet<QString> formas{QStringLiteral("LTDA"), QStringLiteral("ME"),   QStringLiteral("EPP"),
                                    QStringLiteral("EIRELI"), QStringLiteral("SA"), QStringLiteral("MEI"),
                                    QStringLiteral("SS")};
  // Trailing forms are stripped repeatedly, but one word always stays: "XYZ ME EPP" gives XYZ,
  // while a name that is only "LTDA" keeps LTDA.
  while (palavras.size() > 1 && formas.contains(palavras.last()))
    palavras.removeLast();
  QString nome;
  // The first word is cut to 30 characters. A later word joins only if it fits whole with its
  // dash, and the first word that does not fit ends the name, even when a shorter word follows.
  for (const QString &p : palavras) {
    if (nome.isEmpty()) {
      nome = p.left(30);
    } else {
      if (nome.size() + 1 + p.size() > 30)
        break;
      nome += QLatin1Char('-') + p;
    }
  }
  return nome.isEmpty() ? QStringLiteral("EMPRESA") : nome;
}

// Example: type 1, inscription 123, "Padaria São João Ltda", no date:
// 00000000000123-PADARIA-SAO-JOAO.pdf; for statements, ...-PADARIA-SAO-JOAO-EXTRATOS.pdf.
QString NomeArquivoGuia(const TGuiaDoArquivo &guia, TDocumentoGuias documento) {
  QStringList partes{DigitosInscricao(guia.TipoInscricao, guia.Inscricao), NomeCurtoEmpresa(guia.RazaoSocial)};
  if (const QString data = DataArquivo(guia.DataRecolhimento); !data.isEmpty())
    partes << data;
  if (documento == TDocumentoGuias::Extratos)
    partes << QStringLiteral("EXTRATOS");
  return partes.join(QLatin1Char('-')) + QStringLiteral(".pdf");
}

QString NomeArquivoUnico(const QString &identificador, TDocumentoGuias documento) {
  return (documento == TDocumentoGuias::Guias ? QStringLiteral("GUIAS-") : QStringLiteral("EXTRATOS-")) +
         Utilitarios().SomenteDigitos(identificador) + QStringLiteral(".pdf");
}

// Every output is reset first, so a failed call leaves no destinations and the next Gravar
// prepares again. The trimmed identifier must be non-empty and all digits.
bool TImpressaoGuias::Preparar() {
  Erro.clear();
  SemGuias = false;
  m_guias.clear();
  m_destinos.clear();
  const QString id = Identificador.trimmed();
  if (id.isEmpty() || Utilitarios().SomenteDigitos(id) != id) {
    Erro = QStringLiteral("Identificador de arquivo inválido: %1").arg(Identificador);
    return false;
  }
  QList<TGuiaDoArquivo> todas;
  if (!ListarGuiasArquivo(id, todas, &Erro))
    return false;
  if (todas.isEmpty()) {
    // SemGuias lets a caller tell a file without company guides apart from a database or
    // identifier error.
    SemGuias = true;
    Erro = QStringLiteral("O arquivo %1 não tem guias de empresa.").arg(id);
    return false;
  }
  if (Empresas.isEmpty()) {
    m_guias = todas;
  } else {
    // Repeated inscriptions in Empresas count once, and every guide of a chosen company is kept in
    // file order. A single requested inscription without a guide fails the whole preparation and
    // empties the list.
    const QSet<qint64> pedidas(Empresas.cbegin(), Empresas.cend());
    QSet<qint64> achadas;
    for (const TGuiaDoArquivo &g : std::as_const(todas))
      if (pedidas.contains(g.Inscricao)) {
        m_guias << g;
        achadas << g.Inscricao;
      }
    for (qint64 inscricao : Empresas)
      if (!achadas.contains(inscricao)) {
        Erro = QStringLiteral("A empresa %1 não consta do arquivo %2.").arg(inscricao).arg(id);
        m_guias.clear();
        return false;
      }
  }
  const QDir pasta(Pasta);
  if (UmPdf) {
    m_destinos << pasta.absoluteFilePath(NomeArquivoUnico(id, Documento));
    return true;
  }
  // Two companies whose names come out the same keep apart by a number.
  QSet<QString> usados;
  for (const TGuiaDoArquivo &g : std::as_const(m_guias)) {
    QString nome = NomeArquivoGuia(g, Documento);
    const QString base = nome.chopped(4);
    for (int n = 2; usados.contains(nome.toUpper()); ++n)
      nome = base + QStringLiteral("-%1.pdf").arg(n);
    usados << nome.toUpper();
    m_destinos << pasta.absoluteFilePath(nome);
  }
  return true;
}

// A broken symbolic link is listed too: exists() reports false for it, yet writing to the path
// would still go through the link.
QStringList TImpressaoGuias::Existentes() const {
  QStringList existentes;
  for (const QString &d : m_destinos)
    if (QFileInfo::exists(d) || QFileInfo(d).isSymLink())
      existentes << d;
  return existentes;
}

bool TImpressaoGuias::Gravar(TProgresso *progresso) {
  Gravados.clear();
  Erro.clear();
  Cancelado = false;
  if (m_destinos.isEmpty() && !Preparar())
    return false;
  // This check runs before the folder is made and before anything is written, so a refusal leaves
  // the disk untouched.
  if (!Substituir) {
    if (const QStringList existentes = Existentes(); !existentes.isEmpty()) {
      Erro = QStringLiteral("O arquivo %1 já existe (%2 de %3 já existem); nada foi gravado.")
                 .arg(QDir::toNativeSeparators(existentes.first()))
                 .arg(existentes.size())
                 .arg(m_destinos.size());
      return false;
    }
  }
  if (!QFileInfo(Pasta).isDir() && !QDir().mkpath(Pasta)) {
    Erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(Pasta));
    return false;
  }
  if (progresso)
    progresso->DefinirMaximo(static_cast<int>(m_guias.size()));
  return Documento == TDocumentoGuias::Guias ? GravarGuias(progresso) : GravarExtratos(progresso);
}

// Guides go to the guide report GuiasPorConsulta at a time. Each page's key (the typeable line)
// finds its guide's index through posicao, and only the first page per guide is used. Per-company
// PDFs are opened, filled and concluded at once, so a cancel or error leaves only whole files; the
// shared PDF is opened with the first group's report and concluded only after the last group.
bool TImpressaoGuias::GravarGuias(TProgresso *progresso) {
  TGravadorPdf unico;
  // The page of every guide is the single guide's: the guides are laid out
  // a group at a time by the guide report itself.
  for (qsizetype inicio = 0; inicio < m_guias.size(); inicio += GuiasPorConsulta) {
    if (progresso && progresso->Cancelado()) {
      Cancelado = true;
      return false;
    }
    const qsizetype fim = std::min<qsizetype>(inicio + GuiasPorConsulta, m_guias.size());
    TListaDadoEmpresa grupo;
    // When two guides share a typeable line, the later index wins and the earlier guide then fails
    // the count check below.
    QHash<QString, qsizetype> posicao;
    for (qsizetype i = inicio; i < fim; ++i) {
      grupo << m_guias.at(i).Dado;
      posicao.insert(m_guias.at(i).Dado.LinhaDigitavel, i);
    }
    TRelGuiaTotalizadora rel;
    if (!rel.Montar(grupo)) {
      Erro = rel.Erro;
      return false;
    }
    const QList<TPaginaRelatorio> paginas = rel.Paginar();
    if (UmPdf && inicio == 0 && !unico.Abrir(rel, m_destinos.first())) {
      Erro = unico.Erro;
      return false;
    }
    QSet<qsizetype> impressas;
    for (qsizetype p = 0; p < paginas.size(); ++p) {
      if (progresso && progresso->Cancelado()) {
        Cancelado = true;
        return false;
      }
      const qsizetype i = posicao.value(rel.ChavesPaginas.value(p), -1);
      if (i < 0 || impressas.contains(i))
        continue; // a key stored twice prints once
      impressas << i;
      if (UmPdf) {
        unico.Adicionar(paginas.at(p));
      } else {
        TGravadorPdf pdf;
        if (!pdf.Abrir(rel, m_destinos.at(i))) {
          Erro = pdf.Erro;
          return false;
        }
        pdf.Adicionar(paginas.at(p));
        if (!pdf.Concluir()) {
          Erro = pdf.Erro;
          return false;
        }
        Gravados << m_destinos.at(i);
      }
      if (progresso)
        progresso->AvancarProgresso();
    }
    // Every guide of the group must have received a page; otherwise the run stops, and the files
    // already written stay listed in Gravados.
    if (impressas.size() != fim - inicio) {
      Erro = QStringLiteral("Guia não encontrada.");
      return false;
    }
  }
  if (UmPdf) {
    if (!unico.Concluir()) {
      Erro = unico.Erro;
      return false;
    }
    Gravados << m_destinos.first();
  }
  return true;
}

// A guide whose statement report cannot be built is skipped but still counts one progress step.
// The shared writer is opened with the first report that reaches it, and a one-PDF run that ends
// with no page is an error.
bool TImpressaoGuias::GravarExtratos(TProgresso *progresso) {
  TGravadorPdf unico;
  for (qsizetype i = 0; i < m_guias.size(); ++i) {
    if (progresso && progresso->Cancelado()) {
      Cancelado = true;
      return false;
    }
    // The statement of every worker of the company's guide, as printed one
    // guide at a time.
    TRelPadraoRecolhimento rel;
    if (!rel.Montar(m_guias.at(i).Dado.LinhaDigitavel)) {
      // A guide without worker lines has no statement to print.
      if (progresso)
        progresso->AvancarProgresso();
      continue;
    }
    TGravadorPdf proprio;
    TGravadorPdf &pdf = UmPdf ? unico : proprio;
    const QString &destino = UmPdf ? m_destinos.first() : m_destinos.at(i);
    if ((!UmPdf || pdf.Paginas() == 0) && !pdf.Abrir(rel, destino)) {
      Erro = pdf.Erro;
      return false;
    }
    for (const TPaginaRelatorio &p : rel.Paginar())
      pdf.Adicionar(p);
    if (!UmPdf) {
      if (!pdf.Concluir()) {
        Erro = pdf.Erro;
        return false;
      }
      Gravados << destino;
    }
    if (progresso)
      progresso->AvancarProgresso();
  }
  if (UmPdf) {
    if (unico.Paginas() == 0) {
      Erro = QStringLiteral("Nenhum trabalhador nas guias do arquivo.");
      return false;
    }
    if (!unico.Concluir()) {
      Erro = unico.Erro;
      return false;
    }
    Gravados << m_destinos.first();
  }
  return true;
}
