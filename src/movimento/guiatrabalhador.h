#pragma once
// The worker line of a guide (guia individual): one row of
// QHBTBG09_GUIA_INDIVIDUAL per worker of a company guide, with the worker's
// data, the three remunerations, the base of the termination fine and the
// twenty amounts of the calculation. Its key is the company guide's key with
// the PIS, the admission date and the category.

#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "dados/negocio.h"

#include <QStringList>
#include <memory>

class TGuiaTrabalhador : public TNegocio {
public:
  TGuiaTrabalhador();
  ~TGuiaTrabalhador() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  QString Chave; // CO_BARRAS of the company guide
  // Worker: PIS, name, birth date, CTPS and its series.
  TTrabalhador &Trabalhador() { return *m_trabalhador; }
  // Bond: company key (for LocalizarGuiasPagas), PIS, admission, category,
  // option and movement dates, movement code, notice type, service taker.
  TVinculo &Vinculo() { return *m_vinculo; }
  // Termination: agreement date, the three remunerations, the base of the
  // termination fine in SaldoRescisorio and the four parcels.
  TRescisao &Rescisao() { return *m_rescisao; }

  // Stores the row (insert or update by its key); false on a database error.
  bool GravarGuiaTrabalhador();
  // The bond's guides that the bank has paid and processed.
  bool LocalizarGuiasPagas();
  // The worker lines of the guide Chave, optionally only the given worker
  // keys (PIS text + admission as the database writes a date as text +
  // category), optionally ordered by a column.
  bool ConsultarGuiasTrabalhador(const QStringList &chaves = {}, const QString &coluna = QString());
  // The statement ConsultarGuiasTrabalhador runs.
  QString SqlConsultaGuias(const QStringList &chaves, const QString &coluna) const;

private:
  bool Consultar(const QString &sql);
  std::unique_ptr<TTrabalhador> m_trabalhador;
  std::unique_ptr<TVinculo> m_vinculo;
  std::unique_ptr<TRescisao> m_rescisao;
};
