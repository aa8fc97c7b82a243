/*
 * Builds the inconsistency reports from the rows that a TInconsistencia loads. Montar picks the
 * loader by file kind (1, 2, 4 or 5), sets the title and the bare header label, and then
 * MontarBandas walks the loaded rows, turning each one into a detail band with its company group.
 * The closing subclass loads its rows once, tracked by m_carregado, and builds the header from the
 * responsible record rather than from the rows. Each Imprimir lays the bands out first and shows
 * the report only when at least one band resulted.
 */
#include "relatorios/relinconsistencia.h"

#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/responsavel.h"
#include "util/utilitarios.h"
#include "calculo/periodorecolhimento.h"

namespace {

// The header label starts as this bare prefix. MontarBandas completes it from the first row only
// while it still equals the prefix, so a label set before the call is kept.
const QString RotuloResponsavel = QStringLiteral("RESPONSÁVEL: ");

// These eight columns follow the same order as the eight cells that MontarBandas appends to each
// band. MontarBandas hides REGISTRO and LINHA DO ERRO for the closing report.
QList<TColunaRelatorio> ColunasInconsistencia() {
  return {
      {QStringLiteral("REGISTRO"), 44, Qt::AlignHCenter, true, false},
      {QStringLiteral("CONTEÚDO DO CAMPO"), 150, Qt::AlignLeft, true, true},
      {QStringLiteral("LINHA DO ERRO"), 46, Qt::AlignHCenter, true, false},
      {QStringLiteral("CÓDIGO - DESCRIÇÃO DO ERRO"), 272, Qt::AlignLeft, true, true},
      {QStringLiteral("TRABALHADOR"), 140, Qt::AlignLeft, true, true},
      {QStringLiteral("PIS/PASEP"), 66, Qt::AlignLeft, true, false},
      {QStringLiteral("ADMISSÃO"), 52, Qt::AlignLeft, true, false},
      {QStringLiteral("CAT"), 28, Qt::AlignHCenter, true, false},
  };
}

// Kinds 1, 2, 4 and 5 match the loaders of Montar. Any other kind yields empty text.
QString TextoTipoArquivo(int tipo) {
  switch (tipo) {
  case 1: return QStringLiteral("FOLHA DE PAGAMENTO");
  case 2: return QStringLiteral("ARQUIVO SALDO RESCISÓRIO");
  case 4: return QStringLiteral("ARQUIVO GUIAS PARA RECOLHIMENTO");
  case 5: return QStringLiteral("ARQUIVO GUIAS PROCESSADAS");
  default: return QString();
  }
}

} // namespace

TRelInconsistencia::TRelInconsistencia() : m_inconsistencia(std::make_unique<TInconsistencia>()) {
  Colunas = ColunasInconsistencia();
}

TRelInconsistencia::~TRelInconsistencia() = default;

// Type "2" formats as CEI, and any other type, blank included, formats as CNPJ. A blank
// inscription returns empty text without calling any formatter.
QString TRelInconsistencia::TextoInscricao(const QString &tipo, const QString &inscricao) {
  const QString i = inscricao.trimmed();
  if (i.isEmpty())
    return QString();
  if (tipo.trimmed() == QLatin1String("2"))
    return Utilitarios().FormatarCei(i);
  return Utilitarios().FormatarCnpj(i);
}

// "0" counts as absent, so a PIS stored as zero prints blank.
QString TRelInconsistencia::TextoPis(const QString &pis) {
  const QString p = pis.trimmed();
  if (p.isEmpty() || p == QLatin1String("0"))
    return QString();
  return Utilitarios().FormatarPis(p); // "000.00000.00-0;0;0"
}

QString TRelInconsistencia::TextoConteudo(const QString &conteudo) {
  // The zero date reads as eight zeros.
  return conteudo.trimmed() == QLatin1String("30/12/1899") ? QStringLiteral("00000000") : conteudo;
}

// Closing rows append the period text after the description. For load rows, code 201 replaces
// every '&', while code 372 fills the first two '&' in turn. Any placeholders beyond two stay as
// they are, and the loop stops early when fewer are found.
QString TRelInconsistencia::TextoCodigo(const TInconsistencia &i, bool fechamento) {
  QString descricao = i.DescricaoMensagem;
  if (fechamento) {
    QString t = QString::number(i.CodigoMensagem) + QStringLiteral(" - ") + descricao;
    if (i.CodigoMensagem == 201)
      t += TextoPeriodoRecolhimento(false);
    return t;
  }
  if (i.CodigoMensagem == 201) {
    descricao.replace(QLatin1Char('&'), TextoPeriodoRecolhimento(true));
  } else if (i.CodigoMensagem == 372) {
    const QString c = i.ConteudoCampo.trimmed();
    // The field content becomes month/year: content "032024" gives "03/2024". The second value is
    // the edital prorata date.
    const QStringList valores{c.mid(0, 2) + QLatin1Char('/') + c.mid(2, 4),
                              DataParaQDate(DataEditalProrata).toString(QStringLiteral("dd/MM/yyyy"))};
    for (const QString &v : valores) {
      const int pos = descricao.indexOf(QLatin1Char('&'));
      if (pos < 0)
        break;
      descricao.replace(pos, 1, v);
    }
  }
  return QString::number(i.CodigoMensagem) + QStringLiteral(" - ") + descricao;
}

// Clears Linhas so that a second call does not duplicate bands. Column visibility is set both ways
// on every call, so the same object shows the right columns whichever report it last built.
void TRelInconsistencia::MontarBandas(bool fechamento) {
  TUtilitarios &u = Utilitarios();
  TInconsistencia &inc = *m_inconsistencia;
  Linhas.clear();
  for (int c = 0; c < Colunas.size(); ++c)
    if (Colunas[c].Titulo == QLatin1String("REGISTRO") || Colunas[c].Titulo == QLatin1String("LINHA DO ERRO"))
      Colunas[c].Visivel = !fechamento;
  // No rows leaves Linhas empty, and the callers report that as false.
  if (inc.ObterDataSet()->IsEmpty())
    return;
  for (inc.Primeiro(); !inc.FimDeDados(); inc.Proximo()) {
    if (RotuloCabecalho == RotuloResponsavel)
      RotuloCabecalho = RotuloResponsavel + TextoInscricao(inc.TipoInscricaoResponsavel, inc.InscricaoResponsavel) +
                        QStringLiteral(" - ") + inc.RazaoSocialResponsavel.trimmed();
    TLinhaRelatorio l;
    // A row without a company inscription gets an empty group.
    if (!inc.InscricaoEmpresa.trimmed().isEmpty())
      l.Grupo = QStringLiteral("EMPRESA: ") + TextoInscricao(inc.TipoInscricaoEmpresa, inc.InscricaoEmpresa) +
                QStringLiteral(" - ") + inc.RazaoSocialEmpresa.trimmed();
    // The admission date is read as ddmmyyyy and reordered to yyyymmdd before normalizing:
    // "25031998" becomes "19980325".
    const QString admissao =
        inc.DataAdmissao.isEmpty()
            ? QString()
            : u.NormalizarDataTexto(inc.DataAdmissao.mid(4, 4) + inc.DataAdmissao.mid(2, 2) + inc.DataAdmissao.left(2),
                                    1);
    l.Celulas << inc.Registro.trimmed() << TextoConteudo(inc.ConteudoCampo).trimmed()
              << QString::number(inc.Linha) << TextoCodigo(inc, fechamento) << inc.NomeEmpregado.trimmed()
              << TextoPis(inc.Pis) << admissao << inc.Categoria.trimmed();
    Linhas << l;
  }
}

// An unknown kind returns before loading anything or touching the title.
bool TRelInconsistencia::Montar(int tipoArquivo) {
  switch (tipoArquivo) {
  case 1: m_inconsistencia->CarregarFolha(); break;
  case 2: m_inconsistencia->CarregarSaldo(); break;
  case 4: m_inconsistencia->CarregarGuiasRecolhimento(); break;
  case 5: m_inconsistencia->CarregarGuiasProcessadas(); break;
  default: return false;
  }
  Titulo = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA");
  TipoArquivo = TextoTipoArquivo(tipoArquivo);
  RotuloCabecalho = RotuloResponsavel;
  MontarBandas(false);
  return !Linhas.isEmpty();
}

// Short-circuits, so nothing is shown when Montar found no row.
bool TRelInconsistencia::Imprimir(int tipoArquivo) { return Montar(tipoArquivo) && MostrarRelatorio(*this); }

bool TRelInconsistencia::ImprimirFolha() { return Imprimir(1); }
bool TRelInconsistencia::ImprimirSaldo() { return Imprimir(2); }
bool TRelInconsistencia::ImprimirGuiasRecolhimento() { return Imprimir(4); }
bool TRelInconsistencia::ImprimirGuiasProcessadas() { return Imprimir(5); }

// ---------------------------------------------------------------- closing

TRelInconsistenciaFechamento::TRelInconsistenciaFechamento() : m_responsavel(std::make_unique<TResponsavel>()) {}

TRelInconsistenciaFechamento::~TRelInconsistenciaFechamento() = default;

// Marks the rows as loaded even when none was found, so MontarFechamento does not load again.
bool TRelInconsistenciaFechamento::PrepararFechamento() {
  const bool tem = m_inconsistencia->CarregarFechamento();
  m_carregado = true;
  return tem;
}

bool TRelInconsistenciaFechamento::MontarFechamento() {
  if (!m_carregado)
    PrepararFechamento();
  Titulo = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO");
  TipoArquivo.clear();
  TResponsavel &r = *m_responsavel;
  r.CarregarResponsavel();
  QString inscricao = r.Inscricao;
  // Type 1 formats as CNPJ and type 2 as CEI. Any other type keeps the raw inscription.
  if (r.TipoInscricao == 1)
    inscricao = Utilitarios().FormatarCnpj(r.Inscricao);
  else if (r.TipoInscricao == 2)
    inscricao = Utilitarios().FormatarCei(r.Inscricao);
  // This label always contains " - ", so it never equals the bare prefix and MontarBandas leaves
  // it untouched.
  RotuloCabecalho = QStringLiteral("RESPONSÁVEL: ") + inscricao + QStringLiteral(" - ") + r.RazaoSocial;
  // Passing true hides the REGISTRO and LINHA DO ERRO columns and selects the closing text of the
  // error code.
  MontarBandas(true);
  return !Linhas.isEmpty();
}

bool TRelInconsistenciaFechamento::ImprimirFechamento() { return MontarFechamento() && MostrarRelatorio(*this); }
