#pragma once
// "Pendências": what in the register waits on the user, most urgent first,
// each with what to do and the command or window that does it. The rules
// live here once; the window and "zorv-cli pendencias" only show them.

#include "cadastro/chavevinculo.h"

#include <QList>
#include <QString>

enum class TTipoPendencia {
  IndicesAusentes,         // no index package loaded
  IndicesEsgotados,        // today is past the last payment date the tables compute
  IndicesTerminando,       // that date comes within the warning days
  RecolhimentoVencido,     // the open collection's payment date has passed
  RecolhimentoSemIndices,  // ...or the loaded tables have no index for it
  GuiasVencidas,           // guides of a file past their payment date, no return processed
  ArquivoSemRetorno,       // a termination file with protocol, no return after N business days
  ArquivoSemProtocolo,     // a termination file without the bank's protocol
  OcorrenciaChaveRejeitada, // an identification-key occurrence file with rejected workers
  VinculoInconsistente,    // a bond flagged inconsistent
  SolicitacaoSaldoSemResposta, // a balance request the bank has not answered
  OcorrenciaSaldo,         // loaded balances with occurrences to look at
  AlteracaoCadastral       // a worker's registration change waiting for confirmation
};

// Most urgent first.
enum class TNivelPendencia { Atrasado = 0, Acao = 1, Atencao = 2 };

// Where the desktop program resolves a row.
enum class TDestinoPendencia {
  ImportarIndices,      // "Ferramentas / Carga / Índices do QUAV"
  AbrirRecolhimento,    // the collection opening
  ArquivoEnviado,       // the sent-files window on the row's file
  CargaRetorno,         // "Ferramentas / Carga / Guias Processadas na BELVO"
  CargaSaldo,           // "Ferramentas / Carga / Valor para Fins Rescisórios"
  OcorrenciaSaldo,      // the balance occurrence report
  OcorrenciaChave,      // the identification-key occurrence consultation
  Vinculo               // the register tree on the row's bond
};

struct TPendencia {
  TTipoPendencia Tipo = TTipoPendencia::IndicesAusentes;
  TNivelPendencia Nivel = TNivelPendencia::Atencao;
  double Data = 0;      // the date the row is about (orders rows of one level); 0 none
  QString Descricao;    // what is pending
  QString Acao;         // what to do
  QString Comando;      // the zorv-cli command that does it (empty: only the program)
  QString Janela;       // the program's menu path or window
  TDestinoPendencia Destino = TDestinoPendencia::ImportarIndices;
  QString Arquivo;      // the sent file's (or loaded occurrence file's) identifier
  TChaveVinculo Vinculo; // the bond (Inscricao 0: none)
  int Quantidade = 1;   // guides, workers or bonds the row stands for
};

struct TParametrosPendencias {
  double Hoje = 0;            // the day the check is made for
  int DiasSemRetorno = 5;     // business days a file waits for its return
  int DiasAvisoIndices = 10;  // warning before the tables' last payment date
  int LimitePorTipo = 200;    // bonds listed one by one; the rest in one row
};

struct TPendencias {
  QList<TPendencia> Linhas;       // most urgent first
  double UltimoPagamentoIndices = 0; // last payment date the index tables compute; 0 none
  bool Atrasadas() const;         // some row is late
};

// The name of a kind as the command line prints it ("arquivo-sem-protocolo").
QString NomeTipoPendencia(TTipoPendencia tipo);
// "Atrasado", "Ação necessária", "Atenção".
QString TextoNivelPendencia(TNivelPendencia nivel);

// Reads the register through the thread's connection. Raises on a database
// error.
TPendencias LevantarPendencias(const TParametrosPendencias &parametros);
// The same with today's server date and the program's settings.
TPendencias LevantarPendencias();
