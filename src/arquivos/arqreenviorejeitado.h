#pragma once
// The bank's rejection of a resend request: when the bank cannot send a
// processed-guide file again it answers with this file, which mirrors the
// request - a header (record 0) naming the request by its identifier, one
// record 1 per requested guide (company, payment date, barcode) with the
// bank's occurrence code at positions 91-92, and a trailer (record 9) with
// the number of type 1 records. Every line is exactly 500 characters long.
//
// The processed-guide import recognises the file by its first line (blank
// from position 91 on) and hands its lines here. The file is checked in
// three phases (structure, keys, fields); then every occurrence of the bank
// becomes an inconsistency row of the import's file kind, with the message
// code of that occurrence. Nothing else is stored; the identifier goes back
// to the import, which marks the request as not valid in the registry.

#include "arquivos/arqfolha.h"
#include "arquivos/leitorarquivo.h"
#include "arquivos/progressoleitor.h"
#include "movimento/arquivo.h"

class TProgresso;

class TArqReenvioRejeitado : public TArquivo, public TProgressoLeitor {
public:
  TArqReenvioRejeitado();
  ~TArqReenvioRejeitado() override;

  void Inicializar() override;
  // Runs the phases over Linhas; true when the occurrences were recorded.
  bool Processar() override;

  // The message code of a bank occurrence ("01" to "16"); empty when the
  // occurrence is not one the bank documents.
  static QString CodigoOcorrencia(const QString &ocorrencia);

  // The identifier of the resend request (header positions 55-84).
  QString Identificador;
  // Occurrences recorded by the last run.
  int Ocorrencias = 0;

protected:
  void Anotado() override { m_arquivoValido = false; }
  // A row the database refuses is noted: the occurrences then leave none.
  int GravarInconsistencia(TInconsistencia &registro) override;

private:
  bool ValidarEstrutura();
  bool ValidarChaves();
  bool ValidarInformacoes();
  // The occurrences, together or none ("0144" when the database refused one).
  bool GravarOcorrencias(TCargaArquivo &carga);
  void Anotar(const QString &conteudo, int i, const QString &registro, const QString &codigo);

  TArrRegRegistro m_registros;
  int m_registros1 = 0;
  bool m_arquivoValido = true;
  bool m_falhaGravacao = false;
};
