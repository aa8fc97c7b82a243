// Participation of the bonds in the open collection: marking, the checks of
// each bond, and unmarking.

#include "app/inicializacao.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/movimento.h"

namespace {

const qint64 Cnpj = 11222333000181LL;

class Participacao : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    ExecutarScript(*conexao, QStringLiteral("cadastro_registro.sql"));
    anterior = DataPagamentoRecolhimento;
  }
  void TearDown() override {
    DataPagamentoRecolhimento = anterior;
    Arvore().Limpar();
    TesteComBase::TearDown();
  }
  quintptr NoEmpresa(qint64 inscricao) {
    for (const TRecArvore &r : Arvore().Registros())
      if (r.Inscricao == inscricao && Arvore().No(r.No)->Nivel() == 1)
        return r.No;
    return 0;
  }
  quintptr NoVinculo(qint64 pis, double admissao) {
    for (const TRecArvore &r : Arvore().Registros())
      if (r.TipoNo == QLatin1String("F") && r.Pis == pis && r.DataAdmissao == admissao)
        return r.No;
    return 0;
  }
  int Estado(qint64 pis, const char *admissao) {
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = %1 AND "
                       "DT_ADMISSAO_VINCULO = '%2'")
            .arg(pis)
            .arg(QString::fromLatin1(admissao)));
    return d->IsEmpty() ? -1 : d->Campo(QStringLiteral("IC_ESTADO_MOVIMENTO")).AsInteger();
  }
  QList<int> Inconsistencias(qint64 pis) {
    QList<int> codigos;
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT NU_MENSAGEM FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 AND "
                       "CO_PIS_INCONSISTENCIA = '%1' ORDER BY NU_INCONSISTENCIA")
            .arg(pis));
    for (d->First(); !d->Eof(); d->Next())
      codigos << d->Campo(QStringLiteral("NU_MENSAGEM")).AsInteger();
    return codigos;
  }
  double anterior = NullDate;
};

TEST_F(Participacao, SemRecolhimentoAbertoNadaEMarcado) {
  ASSERT_TRUE(Arvore().MontarArvore());
  DataPagamentoRecolhimento = NullDate;
  TMovimento m(Arvore());
  EXPECT_TRUE(m.MarcarTodos(true)); // every bond fails
  EXPECT_EQ(Estado(13000000010LL, "2005-03-01"), 0);
  EXPECT_EQ(Inconsistencias(13000000010LL), (QList<int>{62, 62})); // its two bonds
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")), 1);
}

TEST_F(Participacao, MarcarEmpresaConfereDatasEDesmarcar) {
  // Movement 30 days after the payment date passes; 31 days fails with 0223.
  DataPagamentoRecolhimento = CodificarData(2010, 3, 10);
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = "
                                          "'2010-04-09' WHERE NU_PIS = 13000000010 AND DT_ADMISSAO_VINCULO = "
                                          "'2005-03-01'"));
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = "
                                          "'2010-04-10' WHERE NU_PIS = 13000000029"));
  ASSERT_TRUE(Arvore().MontarArvore());
  TMovimento m(Arvore());
  const quintptr empresa = NoEmpresa(Cnpj);
  ASSERT_NE(empresa, 0u);
  EXPECT_FALSE(m.MarcarEmpresa(empresa, true)); // someone failed
  EXPECT_EQ(Estado(13000000010LL, "2005-03-01"), 1);
  EXPECT_EQ(Estado(13000000029LL, "2005-03-01"), 0);
  EXPECT_TRUE(Inconsistencias(13000000029LL).contains(223));
  // Admitted after the payment date: 0141.
  EXPECT_EQ(Estado(13000000010LL, "2011-01-03"), 0);
  EXPECT_TRUE(Inconsistencias(13000000010LL).contains(141));
  // Another company's bonds are untouched.
  EXPECT_EQ(Estado(13000000037LL, "2005-03-01"), 0);

  const quintptr marcado = NoVinculo(13000000010LL, CodificarData(2005, 3, 1));
  EXPECT_EQ(Arvore().No(marcado)->Icone, icTrabalhadorParticipando);
  EXPECT_EQ(Arvore().Registro(marcado)->Estado, 1);
  EXPECT_EQ(Arvore().No(empresa)->Icone, icEmpresaParticipando);
  EXPECT_EQ(Arvore().Registro(empresa)->Estado, 1);

  // One worker out: the company keeps its other marked bond.
  ASSERT_TRUE(m.DesmarcarTrabalhador(marcado));
  EXPECT_EQ(Estado(13000000010LL, "2005-03-01"), 0);
  EXPECT_EQ(Arvore().No(marcado)->Icone, icTrabalhador);
  EXPECT_EQ(Arvore().No(empresa)->Icone, icEmpresaParticipando);

  // The whole company out (state 1 only).
  ASSERT_TRUE(m.DesmarcarEmpresa(empresa, {1}));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")), 0);
  EXPECT_EQ(Arvore().No(empresa)->Icone, icEmpresa);
}

TEST_F(Participacao, AvisosDaSituacaoDeConta) {
  ASSERT_TRUE(Arvore().MontarArvore());
  TMovimento m(Arvore());
  const quintptr empresa = NoEmpresa(Cnpj);
  const quintptr trabalhador = NoVinculo(13000000029LL, CodificarData(2005, 3, 1));
  EXPECT_EQ(m.AvisosParticipacao(Arvore().Raiz()->Id(), 0), QString());
  EXPECT_EQ(m.AvisosParticipacao(empresa, 1), QString());
  EXPECT_EQ(m.AvisosParticipacao(trabalhador, 2), QString());
  Arvore().Registro(trabalhador)->SituacaoConta = 3;
  EXPECT_EQ(m.AvisosParticipacao(Arvore().Raiz()->Id(), 0), QStringLiteral("0416"));
  EXPECT_EQ(m.AvisosParticipacao(empresa, 1), QStringLiteral("0417"));
  EXPECT_EQ(m.AvisosParticipacao(trabalhador, 2), QStringLiteral("0418"));
  Arvore().Registro(empresa)->SituacaoConta = 3;
  EXPECT_EQ(m.AvisosParticipacao(empresa, 1), QStringLiteral("0415"));

  // Without the include flag a worker in account situation 3 is skipped.
  DataPagamentoRecolhimento = CodificarData(2010, 3, 10);
  m.MarcarEmpresa(empresa, false);
  EXPECT_EQ(Estado(13000000029LL, "2005-03-01"), 0);
  EXPECT_TRUE(Inconsistencias(13000000029LL).isEmpty());
  EXPECT_FALSE(m.MarcarTrabalhador(trabalhador, false));
  EXPECT_EQ(Estado(13000000029LL, "2005-03-01"), 0);
}

} // namespace
