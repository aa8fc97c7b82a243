// The balance reports on a loaded answer: the rows and total of a company's
// balances in the chosen order, the bank's occurrences, the requests sent,
// and "RE0086" when a report has nothing to show.

#include "relatorios/relsaldo.h"
#include "saldo_base.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dialogos/oferta.h"

TEST_F(TesteSaldo, RelatoriosDeSaldoMostramLinhasETotais) {
  TRespostaSaldo r = Resposta();
  // The second company: one account whose name differs while its PIS is
  // "batido" (0233), one without balance (0235).
  r.Empresas[1].Contas[0].Nome = QStringLiteral("NOME DIFERENTE");
  r.Empresas[1].Contas[1].SituacaoConta = 1;
  r.Empresas[1].Contas[1].SaldoCentavos = 0;
  Carregar(Gravar(r.Linhas()));
  ASSERT_EQ(Saldos(), 6);

  TRelSaldoEmpresa saldo;
  ASSERT_TRUE(saldo.Montar(1, r.Empresas[0].Inscricao.toLongLong(), QStringLiteral("VR_SALDO_RESCISORIO DESC")));
  ASSERT_EQ(saldo.Linhas.size(), 4); // three accounts and the total
  EXPECT_EQ(saldo.Linhas[0].Celulas[4], QStringLiteral("1.000,02"));
  EXPECT_EQ(saldo.Linhas[2].Celulas[4], QStringLiteral("1.000,00"));
  EXPECT_EQ(saldo.Linhas[0].Celulas[0],
            Utilitarios().FormatarPis(r.Empresas[0].Contas[2].Pis));
  EXPECT_EQ(saldo.Linhas[0].Celulas[5], QStringLiteral("01/11/2025"));
  EXPECT_EQ(saldo.Linhas[3].Celulas[4], QStringLiteral("3.000,03"));
  EXPECT_DOUBLE_EQ(saldo.Total, 3000.03);
  // An order that is not one of the columns falls back to the PIS.
  ASSERT_TRUE(saldo.Montar(1, r.Empresas[0].Inscricao.toLongLong(), QStringLiteral("1; DELETE")));
  EXPECT_EQ(saldo.Linhas[0].Celulas[0], Utilitarios().FormatarPis(r.Empresas[0].Contas[0].Pis));

  TRelOcorrenciaSaldo ocorrencias;
  ASSERT_TRUE(ocorrencias.Montar());
  ASSERT_EQ(ocorrencias.Linhas.size(), 2);
  // Ordered by the registered names of the company's workers.
  QStringList codigos;
  for (const TLinhaRelatorio &l : ocorrencias.Linhas)
    codigos << l.Celulas[4].left(7) + l.Celulas[1];
  EXPECT_EQ(codigos, (QStringList{QStringLiteral("0235 - ") + Nome(r.Empresas[1].Contas[1].Pis),
                                  QStringLiteral("0233 - ") + Nome(r.Empresas[1].Contas[0].Pis)}));
  EXPECT_TRUE(ocorrencias.Linhas[0].Grupo.contains(QStringLiteral("OCORRENCIA: Empresa com contas")));

  TRelArqSolicitaSaldo solicitacoes;
  ASSERT_TRUE(solicitacoes.Montar(r.Identificador));
  EXPECT_EQ(solicitacoes.Linhas.size(), 6);
  EXPECT_TRUE(solicitacoes.Linhas[0].Grupo.contains(r.Identificador));
  EXPECT_FALSE(solicitacoes.Montar(QStringLiteral("999")));
}

TEST_F(TesteSaldo, RelatorioVazioAvisaRE0086) {
  TTipoDialogo tipo = mtInformacao;
  const QString aviso = TextoMensagem(QStringLiteral("RE0086"), {}, tipo);
  const auto avisos = [&] { return static_cast<int>(interacao.Mostradas().count(aviso)); };
  EXPECT_FALSE(TRelSaldoEmpresa().Imprimir(1, 11222333000181));
  EXPECT_FALSE(TRelOcorrenciaSaldo().Imprimir());
  EXPECT_FALSE(TRelArqSolicitaSaldo().Imprimir());
  // The reports show nothing; their caller says "RE0086".
  EXPECT_EQ(avisos(), 0);
  EXPECT_FALSE(AvisarSeVazio(TRelSaldoEmpresa().Imprimir(1, 11222333000181)));
  EXPECT_FALSE(AvisarSeVazio(TRelOcorrenciaSaldo().Imprimir()));
  EXPECT_FALSE(AvisarSeVazio(TRelArqSolicitaSaldo().Imprimir()));
  EXPECT_EQ(avisos(), 3);
}
