#pragma once
// A company: a row of QHBTBG02_EMPRESA in state 'E' or 'A' with its SIMPLES
// option, CNAE activity and FPAS code.

#include "cadastro/estabelecimento.h"

class TReferenciasCadastro;

class TEmpresa : public TEstabelecimento {
public:
  TEmpresa();

  // The base behaviour, then CNAE, FPAS, name, Simples and SaldoEmpresa cleared.
  void Inicializar() override;
  // The base fields, then NU_IBGE, FPAS, name, SIMPLES and, when present,
  // SALDO_EMPRESA.
  void CarregarCampos() override;

  // ----- queries (the result becomes the object's dataset)
  // The company (state E or A) of the key; true also when there is none
  // (test QuantidadeRegistros); a failure sets "0144" and answers false.
  bool LocalizarEmpresa(int tipo, qint64 inscricao);
  // Every company, by name, type and inscription; loads the first.
  // These three set "0144" and answer false on a database failure.
  bool CarregarEmpresas();
  // Companies whose name contains the text; positioned on the first.
  bool LocalizarPorNome(const QString &parte);
  // Companies that have at least one bond.
  bool CarregarEmpresasComVinculos();
  // Companies with the sum of their workers' termination balances
  // (SaldoEmpresa). Filters apply when positive, unless semFiltros.
  bool CarregarEmpresasComSaldo(int tipo = 0, qint64 inscricao = 0, qint64 pis = 0,
                                const QString &ordem = QString(), bool semFiltros = false);
  // Positions the loaded dataset on the row of that inscription number.
  bool LocalizarInscricaoCarregada(const QString &inscricao);
  // Bonds of the company whose category is (igual) or is not (!igual) the one given.
  int ContarVinculosCategoria(int tipo, int categoria, bool igual, qint64 inscricao);

  // ----- writes
  // New company ('E'), or the declarant's own key registered as a company
  // ('R' -> 'A', keeping its contact and e-mail); "0207" when the company
  // exists; a database failure sets "0144" (not passed on).
  bool Incluir();
  // Writes the company's columns (not contact, not e-mail); "0144" on failure.
  bool Atualizar();
  // 'R' -> 'A' for the declarant row.
  bool PromoverResponsavel();
  // 'A' -> 'R' with SIMPLES, CNAE and FPAS set to NULL.
  bool RebaixarParaResponsavel();
  // Removes the company's bonds with every dependent row and the workers
  // left without a bond, then the company row ('E') or its company codes
  // ('A' -> 'R'). Atomic; a database failure sets "0144" and passes on.
  bool Excluir();

  // ----- checks
  bool ValidarCNAE();   // "0019" empty, "0140" not a CNAE
  bool ValidarFPAS();   // "0070", "0244", "0226", "0429", "0432"
  bool ValidarSimples(); // "0123", "0124", "0213", "0126" (the last failing decides)
  // The domestic worker's category, whose bonds ValidarFPAS counts.
  static constexpr int CategoriaDomestico = 6;

  short Simples = 0;          // NU_SIMPLES (alias SIMPLES)
  QString CNAE;               // NU_IBGE
  QString FPAS;               // NU_INSS (alias FPAS)
  double SaldoEmpresa = 0.0;  // SALDO_EMPRESA of CarregarEmpresasComSaldo
  // Run data (not owned) the checks consult instead of the database: the
  // FPAS, SIMPLES and CNAE tables and, when counted, the bonds by category.
  const TReferenciasCadastro *Referencias = nullptr;

private:
  QString CondicaoEstado() const;
  QString OrdemPadrao() const;
};
