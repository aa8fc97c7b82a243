#pragma once
// The reference tables that the worker, bond and termination checks consult
// (categories, schooling, CBO, movement codes, withdrawal reasons and their
// allowed combinations, consignee institutions, deposit rates), read once
// into memory for a run over many bonds: the complete validation, the
// payroll import. A check whose object has no such run data attached asks
// the database itself.
//
// For the complete validation the object also holds two aggregates of the
// stored bonds: the earliest admission of every PIS and the latest balance
// complement competence of every bond.

#include "cadastro/chavevinculo.h"
#include "dados/dbutils.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

class TEmpresa;
class TRescisao;
class TTrabalhador;
class TVinculo;

class TReferenciasCadastro {
public:
  // Reads every reference table. Raises EBancoDados on a database failure.
  void Carregar(TIbxUtils *sessao = nullptr);
  // Reads the aggregates of the stored bonds: of every bond of one company
  // (tipo and inscricao > 0) or of all bonds. Raises EBancoDados on failure.
  void CarregarAgregados(int tipo = 0, qint64 inscricao = 0, TIbxUtils *sessao = nullptr);
  bool PossuiAgregados() const { return m_agregados; }

  bool CategoriaExiste(int categoria) const { return m_categorias.contains(categoria); }
  // IC_CTPS of the category ("" when the category is not listed).
  QString CtpsCategoria(int categoria) const { return m_categorias.value(categoria); }
  bool GrauInstrucaoExiste(int grau) const { return m_graus.contains(grau); }
  bool CboExiste(const QString &cbo) const;
  bool MovimentacaoExiste(const QString &codigo) const;
  bool SaqueExiste(const QString &codigo) const;
  bool SaquePermitido(const QString &saque, const QString &movimentacao, int categoria) const;
  bool InstituicaoExiste(const QString &codigo) const;
  // The rate row of the category in force at the competence yyyymm (the row
  // with the greatest competence not after it); false when there is none.
  bool Aliquota(int categoria, int anoMes, double &remuneracaoMinima, double &saldoMinimo,
                double &aliquota) const;

  // The company checks' tables: FPAS codes, SIMPLES options, CNAE
  // subclasses and federation units (as the columns compare them).
  bool FpasExiste(int fpas) const { return m_fpas.contains(fpas); }
  bool SimplesExiste(int simples) const { return m_simples.contains(simples); }
  bool CnaeExiste(qint64 cnae) const { return m_cnaes.contains(cnae); }
  bool UfExiste(const QString &uf) const;

  // Reads, for every company, how many stored bonds have the category and how
  // many another one (a run that checks many companies without writing
  // bonds). Raises EBancoDados on a database failure.
  void CarregarContagemCategoria(int categoria, TIbxUtils *sessao = nullptr);
  // The company's stored bonds whose category is (igual) or is not the one
  // given; -1 when that category was not counted.
  int VinculosCategoria(int tipo, qint64 inscricao, int categoria, bool igual) const;

  // Earliest stored admission of the PIS (the empty date when none).
  double MenorAdmissao(qint64 pis) const { return m_menorAdmissao.value(pis, NullDate); }
  // Latest complement competence (yyyymm) of the bond, 0 when none.
  int MaiorCompetenciaComplemento(const TChaveVinculo &chave) const { return m_maiorComplemento.value(chave, 0); }

private:
  struct TAliquota {
    int anoMes;
    double remuneracaoMinima;
    double saldoMinimo;
    double aliquota;
  };
  QHash<int, QString> m_categorias;
  QSet<int> m_graus;
  QSet<QString> m_cbos;
  QSet<QString> m_movimentacoes;
  QSet<QString> m_saques;
  QSet<QString> m_combinacoes; // "categoria|movimentação|saque"
  QSet<QString> m_instituicoes;
  QHash<int, QVector<TAliquota>> m_aliquotas; // by category, latest competence first
  QSet<int> m_fpas;
  QSet<int> m_simples;
  QSet<qint64> m_cnaes;
  QSet<QString> m_ufs;
  // Of CarregarContagemCategoria: by company, bonds of the category and of
  // other categories.
  int m_categoriaContada = -1;
  QHash<QPair<int, qint64>, QPair<int, int>> m_contagemCategoria;
  bool m_agregados = false;
  QHash<qint64, double> m_menorAdmissao;
  QHash<TChaveVinculo, int> m_maiorComplemento;
};

// What a register file's record checks consult, read once for the run: the
// reference tables, the aggregates of all stored bonds and, for the company
// records' checks, every company's bonds of the domestic category (nothing
// writes bonds before the file is accepted); the company record's entity
// and its address consult them. Raises EBancoDados on a database failure.
void CarregarReferenciasArquivo(TReferenciasCadastro &referencias, TEmpresa &empresa, TIbxUtils *sessao);

// Wires a worker record's entities as the file readers check them: the
// worker, its bond, the termination and the bond's company, none loading
// its associates from the database, all consulting `referencias`.
void AssociarEntidadesRegistro(TTrabalhador &trabalhador, TVinculo &vinculo, TRescisao &rescisao, TEmpresa &empresa,
                               const TReferenciasCadastro &referencias);
