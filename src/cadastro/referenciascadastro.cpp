/*
 * Reads the code tables and a few aggregates from the database into in-memory sets and maps, so
 * the record checks can answer from memory instead of querying per record. Carregar fills the code
 * tables, CarregarAgregados the earliest admission per worker and the latest complement competence
 * per bond, and CarregarContagemCategoria the bonds per company split by one category.
 * CarregarReferenciasArquivo runs all three and hands the result to a company and its address;
 * AssociarEntidadesRegistro links one worker, bond, termination and company.
 */
#include "cadastro/referenciascadastro.h"

#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"

namespace {

// Texts compare as the database compares them: trailing blanks do not count.
QString Normalizar(const QString &texto) {
  // Only trailing blanks are removed, so "SP  " and "SP" match, while case and leading blanks
  // still count.
  int fim = texto.size();
  while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
    --fim;
  return texto.left(fim);
}

QString Combinacao(int categoria, const QString &movimentacao, const QString &saque) {
  // Builds one key per allowed triple: category 3 with "X " and "Y" gives "3|X|Y".
  return QString::number(categoria) + QLatin1Char('|') + Normalizar(movimentacao) + QLatin1Char('|') +
         Normalizar(saque);
}

// A null session means the global connection.
TIbxUtils *Conexao(TIbxUtils *sessao) { return sessao ? sessao : ConexaoGlobal(); }

} // namespace

void TReferenciasCadastro::Carregar(TIbxUtils *sessao) {
  TIbxUtils *s = Conexao(sessao);
  // Every container is cleared first, so a second call replaces the data; nothing here catches a
  // query failure, which reaches the caller with the tables read so far kept.
  m_categorias.clear();
  m_graus.clear();
  m_cbos.clear();
  m_movimentacoes.clear();
  m_saques.clear();
  m_combinacoes.clear();
  m_instituicoes.clear();
  m_aliquotas.clear();
  m_fpas.clear();
  m_simples.clear();
  m_cnaes.clear();
  m_ufs.clear();

  // Each category maps to its IC_CTPS text.
  auto d = s->AbrirConsulta(QStringLiteral("SELECT NU_CATEGORIA, IC_CTPS FROM QHBTBT04_CATEGORIA_EMPREGADO"));
  for (d->First(); !d->Eof(); d->Next())
    m_categorias.insert(d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger(),
                        d->Campo(QStringLiteral("IC_CTPS")).AsString());
  d = s->AbrirConsulta(QStringLiteral("SELECT NU_GRAU_INSTRUCAO FROM QHBTBT09_TIPO_GRAU_INSTRUCAO"));
  for (d->First(); !d->Eof(); d->Next())
    m_graus.insert(d->Campo(QStringLiteral("NU_GRAU_INSTRUCAO")).AsInteger());
  d = s->AbrirConsulta(QStringLiteral("SELECT CO_CBO FROM QHBTBT05_OCUPACAO_NIVEL_4"));
  for (d->First(); !d->Eof(); d->Next())
    m_cbos.insert(Normalizar(d->Campo(QStringLiteral("CO_CBO")).AsString()));
  d = s->AbrirConsulta(QStringLiteral("SELECT CO_MOVIMENTACAO FROM QHBTBT07_TIPO_MOVIMENTACAO"));
  for (d->First(); !d->Eof(); d->Next())
    m_movimentacoes.insert(Normalizar(d->Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString()));
  d = s->AbrirConsulta(QStringLiteral("SELECT CO_SAQUE FROM QHBTBT06_MOTIVO_SAQUE"));
  for (d->First(); !d->Eof(); d->Next())
    m_saques.insert(Normalizar(d->Campo(QStringLiteral("CO_SAQUE")).AsString()));
  d = s->AbrirConsulta(
      QStringLiteral("SELECT NU_CATEGORIA, CO_MOVIMENTACAO, CO_SAQUE FROM QHBTBT23_SAQUE_MVMNO_CATEGORIA"));
  for (d->First(); !d->Eof(); d->Next())
    m_combinacoes.insert(Combinacao(d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger(),
                                    d->Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString(),
                                    d->Campo(QStringLiteral("CO_SAQUE")).AsString()));
  d = s->AbrirConsulta(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA FROM QHBTBT24_INSTITUICAO_CNSGTRA"));
  for (d->First(); !d->Eof(); d->Next())
    m_instituicoes.insert(Normalizar(d->Campo(QStringLiteral("CO_INSTITUICAO_CNSGTRA")).AsString()));
  // The rows come newest first within each category, so every list in m_aliquotas runs from the
  // latest competence down, the order Aliquota relies on.
  d = s->AbrirConsulta(QStringLiteral(
      "SELECT NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, VR_REMUNERACAO_MINIMA, "
      "VR_SALDO_RESCISORIO_MINIMO FROM QHBTBT14_ALIQUOTA_CALCULO_DPSTO "
      "ORDER BY NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA DESC, MM_COMPETENCIA_ALIQUOTA DESC"));
  for (d->First(); !d->Eof(); d->Next())
    m_aliquotas[d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger()].append(
        {d->Campo(QStringLiteral("AA_COMPETENCIA_ALIQUOTA")).AsInteger() * 100 +
             d->Campo(QStringLiteral("MM_COMPETENCIA_ALIQUOTA")).AsInteger(),
         d->Campo(QStringLiteral("VR_REMUNERACAO_MINIMA")).AsFloat(),
         d->Campo(QStringLiteral("VR_SALDO_RESCISORIO_MINIMO")).AsFloat(),
         d->Campo(QStringLiteral("PC_ALIQUOTA")).AsFloat()});
  d = s->AbrirConsulta(QStringLiteral("SELECT NU_INSS FROM QHBTBT01_FPAS"));
  for (d->First(); !d->Eof(); d->Next())
    m_fpas.insert(d->Campo(0).AsInteger());
  d = s->AbrirConsulta(QStringLiteral("SELECT NU_SIMPLES FROM QHBTBT02_TIPO_OPCAO_SIMPLES"));
  for (d->First(); !d->Eof(); d->Next())
    m_simples.insert(d->Campo(0).AsInteger());
  d = s->AbrirConsulta(QStringLiteral("SELECT NU_IBGE FROM QHBTBT03_ATIVIDADE_CNAE_NIVEL_5"));
  for (d->First(); !d->Eof(); d->Next())
    m_cnaes.insert(d->Campo(0).AsInt64());
  d = s->AbrirConsulta(QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO"));
  for (d->First(); !d->Eof(); d->Next())
    m_ufs.insert(Normalizar(d->Campo(0).AsString()));
}

void TReferenciasCadastro::CarregarContagemCategoria(int categoria, TIbxUtils *sessao) {
  // The counted category is reset to -1 before the query and set only after it succeeds, so a
  // failed load makes VinculosCategoria answer -1 instead of giving old counts.
  m_contagemCategoria.clear();
  m_categoriaContada = -1;
  // A bond without a category counts on neither side, as "NU_CATEGORIA = c"
  // and "NU_CATEGORIA <> c" both leave it out.
  const QString c = QString::number(categoria);
  auto d = Conexao(sessao)->AbrirConsulta(
      QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, SUM(IIF(NU_CATEGORIA = ") + c +
      QStringLiteral(", 1, 0)), SUM(IIF(NU_CATEGORIA <> ") + c +
      QStringLiteral(", 1, 0)) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA IS NOT NULL "
                     "GROUP BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO"));
  for (d->First(); !d->Eof(); d->Next())
    m_contagemCategoria.insert({d->Campo(0).AsInteger(), d->Campo(1).AsInt64()},
                               {d->Campo(2).AsInteger(), d->Campo(3).AsInteger()});
  m_categoriaContada = categoria;
}

int TReferenciasCadastro::VinculosCategoria(int tipo, qint64 inscricao, int categoria, bool igual) const {
  // Returns -1 when the counts were taken for another category or not taken at all.
  if (categoria != m_categoriaContada)
    return -1;
  // A company with no bonds is absent from the map and gets the default pair, so it counts 0.
  const QPair<int, int> n = m_contagemCategoria.value({tipo, inscricao});
  return igual ? n.first : n.second;
}

void CarregarReferenciasArquivo(TReferenciasCadastro &referencias, TEmpresa &empresa, TIbxUtils *sessao) {
  // A zero type and inscription load the aggregates for every company; the count is for the
  // domestic category that ValidarFPAS uses.
  referencias.Carregar(sessao);
  referencias.CarregarAgregados(0, 0, sessao);
  referencias.CarregarContagemCategoria(TEmpresa::CategoriaDomestico, sessao);
  // The company and its address keep plain pointers, so referencias must outlive both.
  empresa.Referencias = &referencias;
  empresa.Endereco().Referencias = &referencias;
}

// Apart from trailing blanks the match is exact, so "sp" does not match "SP".
bool TReferenciasCadastro::UfExiste(const QString &uf) const { return m_ufs.contains(Normalizar(uf)); }

void TReferenciasCadastro::CarregarAgregados(int tipo, qint64 inscricao, TIbxUtils *sessao) {
  TIbxUtils *s = Conexao(sessao);
  m_menorAdmissao.clear();
  m_maiorComplemento.clear();
  // The company filter applies only when both type and inscription are positive; otherwise every
  // worker and bond counts.
  const bool empresa = tipo > 0 && inscricao > 0;
  const QString filtroEmpresa = QStringLiteral(" NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
                                QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(inscricao);

  // Every stored bond of the workers concerned counts, whatever its company.
  QString sql = QStringLiteral("SELECT NU_PIS, MIN(DT_ADMISSAO_VINCULO) AS MENOR_ADMISSAO "
                               "FROM QHBTBG04_VINCULO_EMPREGATICIO ");
  if (empresa)
    sql += QStringLiteral("WHERE NU_PIS IN (SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE") +
           filtroEmpresa + QStringLiteral(") ");
  sql += QStringLiteral("GROUP BY NU_PIS");
  auto d = s->AbrirConsulta(sql);
  for (d->First(); !d->Eof(); d->Next()) {
    const TCampo menor = d->Campo(QStringLiteral("MENOR_ADMISSAO"));
    // Workers whose bonds give no admission date get no entry.
    if (!menor.IsNull())
      m_menorAdmissao.insert(d->Campo(QStringLiteral("NU_PIS")).AsInt64(), menor.AsDateTime());
  }

  sql = QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                       "MAX(AA_COMPETENCIA * 100 + MM_COMPETENCIA) AS MAIOR_COMPETENCIA "
                       "FROM QHBTBG07_COMPLEMENTO_SALDO "
                       "WHERE (AA_COMPETENCIA * 100 + MM_COMPETENCIA) > 0 ");
  if (empresa)
    sql += QStringLiteral("AND") + filtroEmpresa + QLatin1Char(' ');
  sql += QStringLiteral("GROUP BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO");
  d = s->AbrirConsulta(sql);
  for (d->First(); !d->Eof(); d->Next()) {
    TChaveVinculo chave;
    chave.TipoInscricao = d->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
    chave.Inscricao = d->Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
    chave.Pis = d->Campo(QStringLiteral("NU_PIS")).AsInt64();
    chave.Categoria = d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
    chave.Admissao = LerData(d->Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
    m_maiorComplemento.insert(chave, d->Campo(QStringLiteral("MAIOR_COMPETENCIA")).AsInteger());
  }
  // The aggregates are marked as loaded only after both queries succeed.
  m_agregados = true;
}

bool TReferenciasCadastro::CboExiste(const QString &cbo) const { return m_cbos.contains(Normalizar(cbo)); }

bool TReferenciasCadastro::MovimentacaoExiste(const QString &codigo) const {
  return m_movimentacoes.contains(Normalizar(codigo));
}

bool TReferenciasCadastro::SaqueExiste(const QString &codigo) const { return m_saques.contains(Normalizar(codigo)); }

bool TReferenciasCadastro::SaquePermitido(const QString &saque, const QString &movimentacao, int categoria) const {
  return m_combinacoes.contains(Combinacao(categoria, movimentacao, saque));
}

bool TReferenciasCadastro::InstituicaoExiste(const QString &codigo) const {
  return m_instituicoes.contains(Normalizar(codigo));
}

bool TReferenciasCadastro::Aliquota(int categoria, int anoMes, double &remuneracaoMinima, double &saldoMinimo,
                                    double &aliquota) const {
  const auto it = m_aliquotas.constFind(categoria);
  if (it == m_aliquotas.constEnd())
    return false;
  for (const TAliquota &a : *it) {
    // The first entry at or before the competence is the one in force: with entries 201601 and
    // 201001, a request for 201305 takes 201001. A competence before every entry, or an unknown
    // category, answers false and leaves the outputs untouched.
    if (a.anoMes <= anoMes) {
      remuneracaoMinima = a.remuneracaoMinima;
      saldoMinimo = a.saldoMinimo;
      aliquota = a.aliquota;
      return true;
    }
  }
  return false;
}

void AssociarEntidadesRegistro(TTrabalhador &trabalhador, TVinculo &vinculo, TRescisao &rescisao, TEmpresa &empresa,
                               const TReferenciasCadastro &referencias) {
  trabalhador.CarregaAssociados = false;
  vinculo.CarregaAssociados = false;
  rescisao.CarregaAssociados = false;
  // The worker, bond, termination and company are linked through plain pointers (worker and bond
  // both ways, bond to termination and company), and all three record objects point to the same
  // references.
  trabalhador.AssociarVinculo(&vinculo);
  vinculo.AssociarTrabalhador(&trabalhador);
  vinculo.AssociarRescisao(&rescisao);
  vinculo.AssociarEmpresa(&empresa);
  trabalhador.Referencias = &referencias;
  vinculo.Referencias = &referencias;
  rescisao.Referencias = &referencias;
}
