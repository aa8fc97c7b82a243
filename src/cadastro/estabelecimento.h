#pragma once
// Common base of the declarant and of the company: both are rows of
// QHBTBG02_EMPRESA, told apart by IC_ESTADO_EMPRESA:
//   'R' the declarant only, 'A' the declarant that is also a company,
//   'E' a company that is not the declarant.
// At most one row is in state 'R' or 'A'.

#include "cadastro/endereco.h"
#include "dados/negocio.h"

#include <QString>
#include <memory>

// Inscription kinds.
inline constexpr int TipoInscricaoCnpj = 1; // 14 digits
inline constexpr int TipoInscricaoCei = 2;  // 12 digits

class TEstabelecimento : public TNegocio {
public:
  TEstabelecimento();
  ~TEstabelecimento() override;

  // Clears Mensagem, the type, inscription and name; sets SqlSelect/SqlFrom.
  void Inicializar() override;
  // Frees the address.
  void LiberarAssociados() override;
  // Copies type, inscription (14 digits), state, name, address, DDD and
  // telephone of the current row.
  void CarregarCampos() override;
  // Loads the row of the key, whatever its state. An absent row is not a
  // failure (test QuantidadeRegistros); a database failure sets "0144".
  virtual bool LocalizarPorInscricao(int tipo, qint64 inscricao);

  // The inscription as 14 (CNPJ) or 12 (CEI) digits; "0" for another type.
  QString InscricaoFormatada() const;
  // The inscription read as a number (dots removed; 0 when unreadable).
  qint64 InscricaoNumero() const;

  // The owned address, created on first access.
  TEndereco &Endereco();

  // Checks: each clears Mensagem, sets a code on failure and answers true
  // when Mensagem is empty.
  bool ValidarTipoInscricao();                 // "0129"
  bool ValidarInscricao();                     // "0021" CNPJ, "0018" CEI
  bool ValidarRazaoSocial(bool semBrancosDuplos); // "0177"
  bool ValidarDDD();                           // "0024"; normalises DDD to four digits
  bool ValidarTelefone();                      // "0128"
  bool ValidarEmail();                         // "0065"

  int TipoInscricao = 0;           // NU_TIPO_INSO_EMPRA
  QString Inscricao;               // NU_INSCRICAO, digits only
  QString RazaoSocial;             // NO_RAZAO_SOCIAL, trimmed
  QString Contato;                 // NO_CONTATO (loaded by the declarant only)
  QString Telefone;                // NU_TELEFONE
  QString DDD;                     // NU_DDD
  QString Email;                   // CO_ENDERECO_VIRTUAL_CONTATO (declarant only)
  double DataPagamento = NullDate; // QHBTBG01_ABERTURA_RECOLHIMENTO.DT_PAGAMENTO, set by the caller
  QString Estado;                  // IC_ESTADO_EMPRESA

protected:
  // The statement value forms shared by the declarant and the company.
  QString SqlTipo() const;      // bare number
  QString SqlInscricao() const; // bare number
  QString SqlCep();             // bare number or Null
  QString SqlDdd() const;       // bare number or Null
  QString SqlTelefone() const;  // bare number or Null

private:
  std::unique_ptr<TEndereco> m_endereco;
};
