/*
 * Builds the single summary line each long job ends with by filling counts, identifiers and file
 * paths into fixed Portuguese wordings. Paths go through Caminho, so they appear with the
 * platform's separators. The identifiers of a rejected resend and of an occurrences file are
 * trimmed; the request and closing summaries print theirs exactly as given. None of these
 * functions touch the database or keep state, so they can be called from any thread.
 */
#include "app/resumos.h"

#include "app/arvore.h"

#include <QDir>

namespace {

// QDir::toNativeSeparators turns "/" into "\" on Windows and leaves the path unchanged elsewhere,
// so "C:/dados/x.txt" is shown as "C:\dados\x.txt" there.
QString Caminho(const QString &arquivo) { return QDir::toNativeSeparators(arquivo); }

} // namespace

QString TituloCargaSaldo() { return QStringLiteral("Importação de Arquivo de Saldo Rescisório"); }

// Three stages, in the order the balance load reports them.
QStringList EtapasCargaSaldo() {
  // The file is read from the user's disk; the bank's channel is not reached.
  return {QStringLiteral("Lendo o arquivo"), QStringLiteral("Validando Informações"),
          QStringLiteral("Incluindo informações na base")};
}

QString ResumoRetornoGuias(int vinculosProcessados) {
  return QStringLiteral("Arquivo de guias processadas carregado: %1 vínculo(s) passaram a guia processada.")
      .arg(vinculosProcessados);
}

QString ResumoReenvioRejeitado(const QString &identificadorSolicitacao) {
  return QStringLiteral("Arquivo de reenvio rejeitado pela BELVO: solicitação %1 marcada como não atendida.")
      .arg(identificadorSolicitacao.trimmed());
}

QString ResumoOcorrencias(const QString &identificador, int empresas, int trabalhadores) {
  return QStringLiteral("Arquivo de ocorrências carregado: identificador %1 (%2 empresa(s), %3 trabalhador(es)).")
      .arg(identificador.trimmed())
      .arg(empresas)
      .arg(trabalhadores);
}

QString ResumoCargaSaldo(int gravados, int aguardando, const QString &arquivoGuardado) {
  // When arquivoGuardado is empty, the file stayed where it was loaded from and the sentence about
  // the move is left out.
  QString r = QStringLiteral("Saldos gravados: %1; aguardando confirmação: %2.").arg(gravados).arg(aguardando);
  if (!arquivoGuardado.isEmpty())
    r += QStringLiteral(" O arquivo recebido foi movido para %1.").arg(Caminho(arquivoGuardado));
  return r;
}

// Only worker nodes ("F") are counted. Estado 1 counts as marked and 0 as out of the movement;
// nodes in any other state fall in neither count.
QString ResumoParticipacao(const TArvore &arvore) {
  int marcados = 0, fora = 0;
  for (const TRecArvore &r : arvore.Registros()) {
    if (r.TipoNo != QLatin1String("F"))
      continue;
    if (r.Estado == 1)
      ++marcados;
    else if (r.Estado == 0)
      ++fora;
  }
  return QStringLiteral("Trabalhadores marcados: %1; fora do movimento: %2.").arg(marcados).arg(fora);
}

QString ResumoSolicitacaoSaldo(const QString &identificador, const QString &envelope, int empresas, int trabalhadores) {
  // arg(a, b) fills %1 and %2 in one pass, so a "%" inside the identifier is not taken as a
  // placeholder. The later single arg calls then fill %3 and %4.
  return QStringLiteral("Solicitação de saldo %1 gravada em %2 (%3 empresa(s), %4 trabalhador(es)).")
      .arg(identificador, Caminho(envelope))
      .arg(empresas)
      .arg(trabalhadores);
}

QString ResumoSolicitacaoReenvio(const QString &identificador, const QString &envelope, int guias) {
  return QStringLiteral("Solicitação de reenvio %1 gravada em %2 (%3 guia(s)).")
      .arg(identificador, Caminho(envelope))
      .arg(guias);
}

QString ResumoFechamento(const QString &identificador, const QString &envelope, int empresas, int vinculos) {
  return QStringLiteral("Arquivo rescisório %1 gravado em %2 (%3 empresa(s), %4 vínculo(s)).")
      .arg(identificador, Caminho(envelope))
      .arg(empresas)
      .arg(vinculos);
}
