/*
 * Walks the base business object over the TDataSet it owns. A query's set replaces the old one
 * through DefinirDataSet, which first lets the descendant free its associated objects. Each move
 * (Primeiro, Proximo, Localizar) then reloads the new current row through CarregarCampos. Every
 * accessor goes through DadosObrigatorios, so using the object before a set is given throws
 * ENegocio.
 */
#include "dados/negocio.h"

#include "dados/leituraunica.h"

TNegocio::TNegocio() : Sessao(ConexaoGlobal()) {}

TNegocio::~TNegocio() {
  if (DataSet)
    DataSet->Empty();
}

// The base version only frees what the previous row loaded; descendants call it before copying
// their own fields.
void TNegocio::CarregarCampos() { LiberarAssociados(); }

TDataSet &TNegocio::DadosObrigatorios() const {
  if (!DataSet)
    throw ENegocio(QStringLiteral("DataSet não inicializado"));
  return *DataSet;
}

// Three paths: a plain query when LeituraCompacta is off, the job's reading when one was given,
// otherwise a packed query on Sessao.
std::unique_ptr<TDataSet> TNegocio::ConsultarConjunto(const QString &sql) const {
  if (!LeituraCompacta)
    return Sessao->AbrirConsulta(sql);
  // A job that reads its sets once answers a set already read from memory.
  if (Leitura)
    return Leitura->Consultar(*Sessao, sql);
  return Sessao->AbrirConsultaCompacta(sql);
}

void TNegocio::DefinirDataSet(std::unique_ptr<TDataSet> dataSet) {
  if (DataSet) {
    LiberarAssociados();
    DataSet->Empty();
    DataSet.reset();
  }
  DataSet = std::move(dataSet);
}

// Scans linearly from the first row, comparing the field as text; it stops at the first match, so
// later rows with the same value are never reached.
bool TNegocio::Localizar(const QString &campo, const QString &valor) {
  TDataSet &d = DadosObrigatorios();
  const int anterior = d.RecNo();
  const bool eof = d.Eof();
  d.First();
  while (!d.Eof()) {
    if (d.Campo(campo).AsString() == valor) {
      CarregarCampos();
      return true;
    }
    d.Next();
  }
  // Not found: back where it was, the object unchanged.
  d.MoverPara(anterior);
  // MoverPara lands on a row, so a set that was past its end before gets one more Next to put it
  // back there.
  if (eof)
    d.Next();
  return false;
}

bool TNegocio::PossuiCampo(const QString &campo) const { return DadosObrigatorios().PossuiCampo(campo); }

void TNegocio::Primeiro() {
  TDataSet &d = DadosObrigatorios();
  d.First();
  LiberarAssociados();
  if (!d.IsEmpty())
    CarregarCampos();
}

void TNegocio::Proximo() {
  TDataSet &d = DadosObrigatorios();
  d.Next();
  LiberarAssociados();
  if (!d.IsEmpty())
    CarregarCampos();
}

bool TNegocio::FimDeDados() const { return DadosObrigatorios().Eof(); }

TCampo TNegocio::Campo(const QString &nome) const { return DadosObrigatorios().Campo(nome); }

int TNegocio::QuantidadeRegistros() const { return DadosObrigatorios().RecordCount(); }

bool TNegocio::ConsultarECarregar(TIbxUtils &sessao, const QString &sql, const QString &codigoFalha) {
  Mensagem.clear();
  try {
    // AbrirConsulta runs before DefinirDataSet, so a query that throws leaves the previous set and
    // fields in place.
    DefinirDataSet(sessao.AbrirConsulta(sql));
    if (!DataSet->IsEmpty())
      CarregarCampos();
    return true;
  } catch (const std::exception &) {
    Mensagem = codigoFalha;
    return false;
  }
}
