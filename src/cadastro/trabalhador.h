#pragma once
// A worker (one row of QHBTBG03_EMPREGADO per PIS) as the register works
// with it: one bond at a time. Each row the object loads is one bond joined
// with its worker and the worker's consigned-credit data; the object owns
// the TVinculo of that row, and that bond owns its termination data.
//
// Saving writes the worker, the bond, its termination data and its
// consigned-credit row together; deleting removes a bond (or every bond of a
// company) with every row that depends on it. Both run in one transaction:
// the caller's when it holds one, otherwise one of their own, so a failure
// leaves nothing half written.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QString>
#include <memory>

class TVinculo;
class TReferenciasCadastro;

class TTrabalhador : public TNegocio {
public:
  TTrabalhador();
  ~TTrabalhador() override;

  void Inicializar() override;
  // Frees the owned bond.
  void LiberarAssociados() override;
  // Copies the worker, the bond and the consigned-credit columns; clears
  // booklet and series for a category without work booklet (AplicarRegraCTPS).
  void CarregarCampos() override;

  // ----- fields (QHBTBG03_EMPREGADO)
  QString PIS;           // NU_PIS, 11 digits
  QString GrauInstrucao; // NU_GRAU_INSTRUCAO
  QString Nome;          // NO_EMPREGADO
  QString CTPS;          // NU_CTPS, up to 7 digits
  QString SerieCTPS;     // NU_SERIE_CTPS, up to 5 digits
  int Sexo = 0;          // IC_SEXO: 1 "Masculino", 2 "Feminino"
  double Nascimento = NullDate; // DT_NASCIMENTO
  QString CPF;           // NU_INSCRICAO_CPF, 11 digits or empty
  int DDDCelular = 0;    // NU_DDD_CELULAR
  int TelefoneCelular = 0; // NU_TEL_CELULAR

  // The bond of the current row, created on first access. A bond given with
  // AssociarVinculo is used instead (not owned).
  TVinculo *Vinculo();
  void AssociarVinculo(TVinculo *vinculo);
  // Reference tables read once for a run (not owned); without them the
  // checks read the database.
  const TReferenciasCadastro *Referencias = nullptr;

  // ----- queries (the result becomes the object's dataset)
  // The bond of the key with its worker; true when a row was loaded. A
  // failure sets "0144" and is passed on.
  bool LocalizarVinculo(int tipo, qint64 inscricao, double admissao, int categoria, qint64 pis);
  // The bonds of a PIS; true when a row was loaded. A failure sets "0144"
  // and answers false.
  bool LocalizarPorPIS(qint64 pis);
  void CarregarTodos();
  // Bonds whose worker name contains the text (compared in upper case), by
  // name, PIS and bond key.
  void LocalizarPorNome(const QString &parte);
  // Bonds of a company that have termination data, with the company name.
  void CarregarPorEmpresaComRescisao(int tipo, qint64 inscricao);
  // Bonds of one company (all companies when tipo or inscricao is not
  // positive), by company, name and PIS, with the company name
  // (NO_RAZAO_SOCIAL) and the bond's validation mark (IC_VALIDACAO_VINCULO).
  void CarregarPorEmpresa(int tipo, qint64 inscricao);
  // The statement CarregarPorEmpresa runs.
  QString SqlPorEmpresa(int tipo, qint64 inscricao) const;

  // The name of the first loaded row of that PIS ("" when none). Raises
  // ENegocio without a dataset.
  QString NomePorPIS(const QString &pis);
  // True, with "0208", when the bond of the object's key already exists.
  bool VinculoExiste();

  // ----- checks (each clears Mensagem first, except ValidarCelular)
  bool ValidarPIS();
  bool ValidarCPF();
  bool ValidarNome();
  bool ValidarSexo();
  bool ValidarGrauInstrucao();
  bool ValidarCTPS(bool exigirNumero);
  bool ValidarSerieCTPS(bool exigirNumero);
  bool ValidarNascimento();
  bool ValidarCelular();

  // ----- writes
  // Inserts the bond with its termination and consigned-credit rows, and the
  // worker (or updates it when the PIS exists). "0208" before anything is
  // written for an existing bond; "0144" and the error passed on when a
  // statement fails.
  bool Incluir();
  // Updates the worker and, unless somenteTrabalhador, the bond (marked not
  // validated), its consigned-credit and termination rows. "0144" and the
  // error passed on when a statement fails.
  bool Alterar(bool somenteTrabalhador = false);
  // Writes the consigned-credit row of the worker.
  bool GravarConsignado();
  // Deletes the bond (with todos: every bond of the bond's company) and its
  // accounts, complements, termination, registration changes and
  // consigned-credit rows, then the worker when no bond is left. "0144" and
  // the error passed on when a statement fails.
  bool ExcluirVinculos(bool todos);
  // ExcluirVinculos(false) for the bond of the key, in one transaction of its
  // own (or the caller's): what the register tree's and the worker screen's
  // "Excl&uir" run. False with "0144" when anything failed; nothing is then
  // deleted.
  bool ExcluirVinculo(const TChaveVinculo &chave);
  // Refreshes the termination balance of a bond from its accounts ('C' when
  // positive, else 'N' with its JAM cleared). False, doing nothing, unless
  // every key part is positive. Errors are passed on.
  bool AtualizarSaldoRescisorio(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao);
  // The same for every termination row.
  bool AtualizarSaldosRescisorios();

private:
  // Clears booklet and series for a category whose IC_CTPS is 'N'.
  void AplicarRegraCTPS();
  // The key written for the bond: the bond's company type and inscription.
  QString ValoresChave();
  void Limpar();

  std::unique_ptr<TVinculo> m_vinculo;
  TVinculo *m_vinculoAssociado = nullptr;
};

// The 11-digit PIS check (check digit with the weights 3, 2, 9, 8, 7, 6, 5,
// 4, 3, 2; first ten digits between 1000000001 and 2999999999; not one
// character repeated; not 19999999991 nor 12345678900).
bool PisValido(const QString &pis);
