#pragma once
// The address of an establishment (declarant or company). It has no query of
// its own: the establishment that owns it fills its fields from its row.
//
// Its checks leave the message number without leading zeros ("95", "101"...);
// a screen widens it to four digits before showing it.

#include "dados/negocio.h"

#include <QString>

class TReferenciasCadastro;

class TEndereco : public TNegocio {
public:
  TEndereco();
  ~TEndereco() override;

  // The address is filled by its owner; there is nothing to prepare.
  void Inicializar() override;
  // Clears Mensagem and the five fields.
  void LiberarAssociados() override;

  // Each check clears Mensagem, leaves a code in it on failure and answers
  // true when it is empty.
  bool ValidarLogradouro(); // "96"
  bool ValidarBairro();     // "95"
  bool ValidarLocalidade(); // "94"
  bool ValidarCEP();        // "101"
  bool ValidarUF();         // "132" empty, "133" not a federation unit

  // The text rule shared by street, district and city.
  static bool ValidarTexto(const QString &texto);

  QString Logradouro; // DE_LOGRADOURO
  QString Bairro;     // NO_BAIRRO
  QString Localidade; // NO_LOCALIDADE
  QString CEP;        // NU_CEP, eight digits
  QString UF;         // SG_UF, two letters
  // Run data (not owned) whose federation units ValidarUF consults instead
  // of the database.
  const TReferenciasCadastro *Referencias = nullptr;
};

// A code of the address checks widened to the four digits under which the
// message table and the screens know it ("95" -> "0095").
QString CodigoQuatroDigitos(const QString &codigo);
