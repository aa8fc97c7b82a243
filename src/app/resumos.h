#pragma once
// The one line a long job ends with: what it did (counts, the file written,
// where the file read went). The desktop program shows it in the main
// window's status bar (and in a message where a file went somewhere the
// user must know); zorv-cli prints it. Both take the wording from here.

#include <QString>
#include <QStringList>

class TArvore;

// The caption and the stages of the balance load's progress.
QString TituloCargaSaldo();
QStringList EtapasCargaSaldo();

// The processed-guide return: the bonds that passed to "guide processed".
QString ResumoRetornoGuias(int vinculosProcessados);
// The bank's answer to a resend request: the request it refused.
QString ResumoReenvioRejeitado(const QString &identificadorSolicitacao);
// The identification-key occurrences of a file.
QString ResumoOcorrencias(const QString &identificador, int empresas, int trabalhadores);
// The balance load: balances stored, balances waiting for the user's
// confirmation and, when the file read was moved, where it now is.
QString ResumoCargaSaldo(int gravados, int aguardando, const QString &arquivoGuardado);
// Marking or unmarking: the workers of the register in the collection and
// out of it.
QString ResumoParticipacao(const TArvore &arvore);
// A request to the bank written: its identifier, the envelope and what it asks for.
QString ResumoSolicitacaoSaldo(const QString &identificador, const QString &envelope, int empresas, int trabalhadores);
QString ResumoSolicitacaoReenvio(const QString &identificador, const QString &envelope, int guias);
// The closing: the termination file written.
QString ResumoFechamento(const QString &identificador, const QString &envelope, int empresas, int vinculos);
