#pragma once
// The processed-guide return: after the bank has processed a termination
// collection file it sends it back in the same 500-character layout, every
// company guide (record 10) now carrying the bank and agency where it was
// paid, the payment date at the bank and the processing date.
//
// TArqGuia holds what every reader of that layout needs: the key record of
// every line, the structure phase (record types and their order), the key
// phase (inscriptions, PIS, admission, categoria) and the validation phase
// (every field of every record, the company totals of record 80 and the
// file totals of record 90). The lines are mapped into the guide entities by
// the record parser the termination file writer uses (TLeitorRegistro500).
//
// TArqRetornoGuia runs the import: the three checking phases, then the
// storing of the company and worker guides in one transaction (only when
// nothing was found), the bonds of the file that are in a closed movement
// (state 2) move to state 3, and the sent file is marked in the registry.
// A file whose first line is blank from position 91 on is the bank's
// rejection of a resend request and goes to TArqReenvioRejeitado.
// Every problem is an inconsistency row of file kind 5.

#include "arquivos/arqfolha.h"
#include "arquivos/leitorarquivo.h"
#include "arquivos/progressoleitor.h"
#include "movimento/arquivo.h"
#include "util/divisorlinhas.h"

#include <QSet>
#include <QString>
#include <memory>

class TArvore;
class TGuiasExistentes;
class TProgresso;
class TLeitorRegistro500;

class TArqGuia : public TArquivo, public TProgressoLeitor {
public:
  TArqGuia();
  ~TArqGuia() override;

  // Clears the file identifier, the last company and worker keys and the
  // list of worker keys seen.
  void Inicializar() override;
  // ----- run settings (and Progresso)
  // The register tree whose bond nodes follow the movement state (none:
  // only the database changes).
  TArvore *ArvoreCadastro = nullptr;

  // The identifier of the sent file (header positions 341-370), or, for a
  // rejected resend, of the resend request.
  QString IdentificadorArquivo;
  // The caps of the file's size and line length.
  TLimitesArquivo Limites;
  const TArrRegRegistro &Registros() const { return m_registros; }

protected:
  // The record and the file are no longer valid.
  void Anotado() override;
  bool ValidarEstrutura();
  bool ValidarChaves();
  bool ValidarInformacoes();

  // Splits the line by its layout; a line that is not 500 characters long
  // records 0410 (header context) and answers false.
  bool AnalisarLinha(int i);

  // Recording for line i (0-based) with the context its key record gives.
  // With `arquivo`, a whole-file code at that line: no record type.
  void AnotarLinha(const QString &conteudo, int i, const QString &codigo, bool arquivo = false);
  // A whole-file code (no record type, the declarant's context) at line i
  // (0-based; -1: line 0).
  void AnotarArquivo(const QString &conteudo, const QString &codigo, int i = -1);

  // Reads NomeArquivo's lines into m_linhas (as bytes: a return of a large
  // collection holds hundreds of thousands of lines through every phase);
  // false, with the reason recorded for the whole file, when it cannot be.
  bool LerLinhasArquivo();

  std::unique_ptr<TLeitorRegistro500> m_leitor;
  TLinhasLatin1 m_linhas;
  TArrRegRegistro m_registros;
  bool m_registroValido = true;
  bool m_arquivoValido = true;

private:
  struct TEntidades;
  struct TSomas {
    qint64 qt40 = 0, qt42 = 0, qt44 = 0, qt45 = 0, qt46 = 0;
    qint64 deposito = 0, jam = 0, multa = 0, contribuicao = 0, multaContribuicao = 0, remuneracao = 0, saldo = 0;
  };
  bool ValidarSequencia(int i);
  void ValidarCabecalho(int i);
  void ValidarEmpresa(int i);
  void CopiarTrabalhador(const QString &linha);
  void ValidarTrabalhador(int i);
  void ValidarValores(int i);
  void ValidarCompetencias(int i);
  void ValidarTotalEmpresa(int i);
  void ValidarTotalArquivo(int i);

  // Conversion checks of a field: false (and the row recorded) when it fails.
  bool Inteiro(int i, const QString &texto, const TCampoLeiaute &campo);
  bool Numero(int i, const QString &texto, const TCampoLeiaute &campo);
  bool DataDia(int i, const QString &texto, const TCampoLeiaute &campo);
  void Brancos(int i, const TCampoLeiaute &campo);
  void Sequencial(int i);

  std::unique_ptr<TEntidades> m_e;
  TSomas m_empresa;
  TSomas m_arquivo;
  qint64 m_ultimaEmpresa = -1;
  int m_tipoUltimaEmpresa = -1;
  qint64 m_inscricaoUltimaEmpresa = -1;
  QString m_barrasUltimaEmpresa;
  struct {
    bool existe = false;
    int tipo = 0;
    qint64 inscricao = 0, pis = 0;
    int categoria = 0;
    qint64 admissao = 0; // yyyymmdd
  } m_ultimoTrabalhador;
  QSet<QString> m_vinculos; // bond keys of the 40 records seen
};

class TArqRetornoGuia : public TArqGuia {
public:
  // Raises EZorv "Tipo de Guia não definido." for a kind not greater than 0.
  explicit TArqRetornoGuia(int tipoGuia = 5);
  ~TArqRetornoGuia() override;

  // Imports NomeArquivo; true when its guides were stored. Mensagem holds
  // the last code (empty on success).
  bool Processar() override;

  int TipoGuia = 5;
  // Whether the last run met a rejected-resend file.
  bool ReenvioRejeitado = false;
  // Bonds moved from state 2 to 3 by the last run.
  int VinculosProcessados = 0;

private:
  // Stores the checked file; `existentes` holds the stored rows of its
  // company guides, `lidas` false when reading them failed.
  bool GravarInformacoes(TGuiasExistentes &existentes, bool lidas);
  // Moves the file's bonds in state 2 to 3 (in the running transaction) and
  // collects their keys for the tree; false on a cancel or a failure.
  bool AtualizarMovimento(QSet<TChaveVinculo> &chaves);
  void AtualizarArvore(const QSet<TChaveVinculo> &chaves);
  double m_ultimaDataProcessamento;
};
