#pragma once
// The balance request: a fixed-width file, 67 characters a line ended by
// CR LF, that asks the bank for the termination balance of each listed
// worker's fund account. One header (0), one record per company (1) before
// its first worker, one record per worker (2) and a trailer (9), each line
// numbered in positions 62-67. The request is registered as file kind 7 with
// its 30-digit identifier, which the bank's balance file carries back, and
// the file travels in the bank's envelope under the name the user chooses.
//
// The workers come as key records of type 40 (the request screen makes them,
// the payroll import hands over its own); other key records make no line.

#include "cadastro/chaveregistro.h"
#include "movimento/arquivo.h"

#include <QList>
#include <QPair>
#include <memory>

class TInteracao;
class TProtocolo;
class TReferenciasCadastro;
class TResponsavel;

// Name of the work file sealed into the envelope.
inline constexpr const char *NomeArquivoSolicitacaoSaldo = "SolicitacaoIS.ZV";

// A company with bonds, and a worker with termination data of a company, as
// the request screen and the command line offer them.
struct TEmpresaSolicitacao {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
};
struct TTrabalhadorSolicitacao {
  qint64 Pis = 0;
  QString Nome;
  int Categoria = 0;
  double Admissao = NullDate;
  int EstadoMovimento = 0;
};
// The companies with bonds (type and inscription order); false ("0144") on
// a database failure.
bool CarregarEmpresasSolicitacao(QList<TEmpresaSolicitacao> &empresas);
// The company's workers with termination data, by name.
// A run over many companies passes the reference tables it read once (the
// category's CTPS rule applied to each row asks them); without them each row
// asks the database.
bool CarregarTrabalhadoresSolicitacao(const TEmpresaSolicitacao &empresa, QList<TTrabalhadorSolicitacao> &lista,
                                      const TReferenciasCadastro *referencias = nullptr);
// The key record (type 40) of a selected worker.
TRegRegistro RegistroSolicitacao(const TEmpresaSolicitacao &empresa, const TTrabalhadorSolicitacao &trabalhador);

class TSolicitacaoSaldoRecisorio : public TArquivo {
public:
  TSolicitacaoSaldoRecisorio();
  ~TSolicitacaoSaldoRecisorio() override;

  // The whole run: the save dialog (asked through `interacao`), lines, the
  // work file and the envelope sealed beside the chosen place, the
  // registration committed, the envelope put in place. True when all of it was done; otherwise nothing is
  // registered and no envelope is in place, and Mensagem holds the code
  // ("0532" the folder took no file, an envelope code, "0144" the
  // registration failed); empty when the user cancelled.
  bool GerarSolicitacao(const TArrRegRegistro &registros, TInteracao &interacao);
  // The registry row (kind 7) with its companies and workers, in one
  // transaction; false with everything rolled back.
  bool RegistrarSolicitacao(const QString &identificador, const QString &caminho, const TArrRegRegistro &registros);
  // The envelope's business-information pairs for the identifier.
  QList<QPair<QString, QString>> ParesEnvelope(const QString &identificador) const;

  // The request's lines for the key records (header, companies, workers,
  // trailer); the identifier computed from the header comes back in
  // identificador. Needs the declarant loaded.
  QStringList MontarLinhas(const TArrRegRegistro &registros, QString &identificador);

  // The identifier and the envelope path of the last run.
  QString Identificador;
  QString Envelope;
  int QuantidadeEmpresas = 0;
  int QuantidadeTrabalhadores = 0;
  // The line the last run ends with: the request written, where, and for how many.
  QString Resumo() const;

private:
  std::unique_ptr<TProtocolo> m_protocolo;
  std::unique_ptr<TResponsavel> m_responsavel;
};
