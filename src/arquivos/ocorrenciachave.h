#pragma once
// The identification-key occurrences that the bank returns for a processed
// termination collection file, as stored: one declarant occurrence per loaded
// file (QHBTBG19_RESPONSAVEL_HMLGO), its company occurrences
// (QHBTBG20_EMPRESA_HMLGO, one per company record, keyed by the file's
// identifier and the record's sequence number) and their worker occurrences
// (QHBTBG21_EMPREGADO_HMLGO, keyed further by the worker record's sequence
// number).

#include "dados/negocio.h"

#include <memory>

class TComandoPreparado;
class TInsercaoEmLote;

class TEmpregadoHmlgo : public TNegocio {
public:
  TEmpregadoHmlgo();
  ~TEmpregadoHmlgo() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // The workers of one company occurrence.
  bool CarregarPorEmpresa(const QString &identificador, int linhaEmpresa);
  // Every worker occurrence of a PIS (any file); true when a row came back.
  bool LocalizarPorPIS(const QString &pis);
  // Positions the loaded rows on a worker line; false when none (or negative).
  bool PosicionarLinha(int linhaEmpregado);
  // Inserts the fields as a new row; false with "0144" on a database error.
  // With EmLote the rows are kept and written several to a statement
  // (Descarregar writes those kept; a failure surfaces there).
  bool Incluir();
  bool EmLote = false;
  bool Descarregar();

  QString Identificador;
  int LinhaEmpresa = 0;
  int LinhaEmpregado = 0;
  qint64 IdentificadorGuia = 0;
  qint64 Estabelecimento = 0;
  qint64 PIS = 0;
  double Admissao = NullDate;
  int Categoria = 0;
  // The bank's worker code: eleven digits, beyond a 32-bit integer.
  qint64 CodigoEmpregado = 0;
  QString Nome;
  QString CodigoSaque;
  double DataValidadeGuia = NullDate; // expected payment date
  QString ChaveIdentificacao;          // CO_HOMOLOGACAO_BELVO
  QString BaseDados;                   // SG_BASE_DADOS
  QString CodigoMensagem;
  QString DescricaoMensagem;
  double DataMovimentacao = NullDate;
  QString CodigoMovimentacao;

private:
  std::unique_ptr<TComandoPreparado> m_incluir;
  std::unique_ptr<TInsercaoEmLote> m_lote;
};

class TEmpresaHmlgo : public TNegocio {
public:
  TEmpresaHmlgo();
  ~TEmpresaHmlgo() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  bool CarregarPorIdentificador(const QString &identificador);
  // Walks the loaded rows from the first to the one of that identifier and
  // company line (compared as texts).
  bool PosicionarLinha(const QString &identificador, const QString &linhaEmpresa);
  bool Incluir();
  // Deletes the company occurrence of Identificador and that line, with its
  // worker occurrences. A database error sets "0144" and goes on to the caller.
  void ExcluirLinha(int linhaEmpresa);

  // The workers of the current company occurrence, loaded on first use.
  TEmpregadoHmlgo &Empregados();

  QString Identificador;
  int LinhaEmpresa = 0;
  qint64 IdentificadorGuia = 0;
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
  qint64 Estabelecimento = 0;
  QString CodigoMensagem;
  QString DescricaoMensagem;

private:
  std::unique_ptr<TEmpregadoHmlgo> m_empregados;
  std::unique_ptr<TComandoPreparado> m_incluir;
};

class TResponsavelHmlgo : public TNegocio {
public:
  TResponsavelHmlgo();
  ~TResponsavelHmlgo() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // Every declarant occurrence; false with "0144" on a database error.
  bool CarregarOcorrencias();
  // A new identifier from the generator, then the row. False with "0144".
  bool Incluir();
  // Deletes the declarant occurrence of the identifier (Identificador when
  // none is given) with its company and worker occurrences. A database error
  // sets "0144" and goes on to the caller.
  void Excluir(const QString &identificador = QString());
  bool LocalizarIdentificador(const QString &identificador);

  // The companies of the current declarant occurrence, loaded on first use.
  TEmpresaHmlgo &Empresas();
  // Frees the loaded companies and takes the given ones (none: nullptr).
  void DefinirEmpresas(std::unique_ptr<TEmpresaHmlgo> empresas);

  QString Identificador;
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
  double DataRetorno = NullDate; // TS_RETORNO_ARQUIVO
  QString CodigoMensagem;
  QString DescricaoMensagem;
  QString Estado; // "0" without power of attorney, "1" accepted, "2" rejected

private:
  std::unique_ptr<TEmpresaHmlgo> m_empresas;
};

// The inscription as the screens and reports show it: CNPJ masked for type 1,
// otherwise twelve digits with leading zeros.
QString FormatarInscricaoOcorrencia(int tipo, qint64 inscricao);
// The 17-digit guide identifier with its leading zeros; empty for 0.
QString FormatarIdentificadorGuia(qint64 identificador);
// A date column that may be null: NullDate for null.
double DataCampo(const TCampo &campo);
