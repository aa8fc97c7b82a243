#pragma once
// Base of every business class: owns the result set of its last query, walks
// it row by row and copies the current row into the object's fields through
// CarregarCampos, which each descendant supplies.

#include "dados/dataset.h"
#include "dados/dbutils.h"

#include <memory>

class TLeituraUnica;

class ENegocio : public EZorv {
public:
  using EZorv::EZorv;
  QString NomeClasse() const override { return QStringLiteral("ENegocio"); }
};

class TNegocio {
public:
  TNegocio();
  virtual ~TNegocio();
  TNegocio(const TNegocio &) = delete;
  TNegocio &operator=(const TNegocio &) = delete;

  // A descendant sets SqlSelect and SqlFrom and resets its fields.
  virtual void Inicializar() = 0;
  // A descendant frees the associated objects it loaded lazily.
  virtual void LiberarAssociados() = 0;
  // Copies the current row into the fields; descendants call this first.
  virtual void CarregarCampos();

  void DefinirDataSet(std::unique_ptr<TDataSet> dataSet);
  TDataSet *ObterDataSet() const { return DataSet.get(); }
  bool Localizar(const QString &campo, const QString &valor);
  bool PossuiCampo(const QString &campo) const;
  void Primeiro();
  void Proximo();
  bool FimDeDados() const;
  TCampo Campo(const QString &nome) const;
  int QuantidadeRegistros() const;

  QString Mensagem;
  QString SqlSelect;
  QString SqlFrom;
  bool CarregaAssociados = true;
  TIbxUtils *Sessao = nullptr;
  // The sets of many rows (participants, every row of a company or of the
  // register) are read packed (TDataSet::Compactar), for runs that keep them
  // and read one row at a time.
  bool LeituraCompacta = false;
  // The reading of a job that reads its large sets once (its run session's),
  // given by the job that uses the object: a packed set is answered from it.
  // An object no job gave one reads from the database.
  TLeituraUnica *Leitura = nullptr;

protected:
  TDataSet &DadosObrigatorios() const;
  // Runs a query on the connection into the data set and, when it answered
  // rows, loads the first one into the fields. A database failure leaves
  // codigoFalha in Mensagem and answers false.
  bool ConsultarECarregar(TIbxUtils &sessao, const QString &sql, const QString &codigoFalha);
  // A set of many rows on Sessao, packed when LeituraCompacta says so.
  std::unique_ptr<TDataSet> ConsultarConjunto(const QString &sql) const;
  std::unique_ptr<TDataSet> DataSet;
};
