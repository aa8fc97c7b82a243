#pragma once
// The key of one line of a register file (the payroll file, the processed
// guides the bank returns, the rejected resend), as its reader builds it
// while the structure is checked: it gives every inconsistency of the line
// its context and is what the balance request receives. Texts as they stand
// in the file.

#include <QString>
#include <vector>

struct TRegRegistro {
  int Tipo = -1;         // record type; -1 when positions 1-2 are not a number
  QString TipoInscricao; // company (for 00 the declarant) inscription type
  QString Inscricao;     // and number
  QString Nome;          // 00 the declarant's name; 10 the company's; 40-45 the company's of the last 10
  // 40-45 only (43-45 take the last four from the last 40 above them).
  QString Pis;
  QString Categoria;
  QString Admissao;      // DDMMAAAA
  QString NomeEmpregado;
  QString Nascimento;    // DDMMAAAA
  QString CodigoMovimentacao;
};
using TArrRegRegistro = std::vector<TRegRegistro>;
