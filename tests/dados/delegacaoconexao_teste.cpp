// A thread whose statements run on a thread of their own (the closing's
// writer): queued writes run in the order asked, inside the delegated
// transaction, and are seen by its reads; a queued failure (or a row count
// other than the one announced) is raised by a later statement and forbids
// the commit; a delegation that ends without a commit leaves nothing stored;
// its thread's connection closes with it.

#include "base_teste.h"

#include "dados/delegacaoconexao.h"

#include <QSqlQuery>
#include <QtGlobal>

#include <tuple>

namespace {

const QString kInsercao = QStringLiteral(
    "INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, DE_LINHA_ARQUIVO) VALUES (?, ?, ?)");

QStringList g_avisos;
void GuardarAviso(QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
  if (tipo != QtDebugMsg && tipo != QtInfoMsg)
    g_avisos << texto;
}

class DelegacaoConexao : public TesteComBase {
protected:
  int Linhas() { return Contar(QStringLiteral("SELECT NU_LINHA FROM QHBTBG14_OCORRENCIA_GUIA")); }
  qint64 Conexao() {
    return conexao->AbrirConsulta(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"))->Campo(0).AsInt64();
  }
};

TEST_F(DelegacaoConexao, EscritasEmOrdemNaTransacaoDelegada) {
  const qint64 propria = Conexao();
  const QString ligacoes = QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS");
  const int antes = Contar(ligacoes);
  TComandoPreparado insercao(conexao.get(), kInsercao);
  {
    TDelegacaoConexao delegacao(conexao.get());
    EXPECT_EQ(conexao->Delegacao(), &delegacao);
    conexao->IniciarTransacao();
    EXPECT_TRUE(conexao->EmTransacao());
    for (int i = 1; i <= 300; ++i)
      insercao.ExecutarAdiado({QStringLiteral("A1"), i, QStringLiteral("linha %1").arg(i)}, nullptr,
                              TComandoPreparado::TLinhasEsperadas::Alguma);
    // The delegated read runs on the other connection, after the writes
    // queued before it, inside their transaction.
    EXPECT_NE(Conexao(), propria);
    EXPECT_EQ(Linhas(), 300);
    EXPECT_EQ(conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = 'y' "
                                                      "WHERE NU_LINHA > 295")),
              5);
    conexao->ConfirmarTransacao();
  }
  EXPECT_EQ(conexao->Delegacao(), nullptr);
  EXPECT_EQ(Conexao(), propria);
  EXPECT_EQ(Contar(ligacoes), antes);
  EXPECT_EQ(Linhas(), 300);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG14_OCORRENCIA_GUIA WHERE DE_LINHA_ARQUIVO = 'y'")), 5);
  // The statement prepared on the delegation's thread runs again here.
  insercao.ExecutarAdiado({QStringLiteral("A1"), 301, QStringLiteral("x")}, nullptr);
  EXPECT_EQ(Linhas(), 301);
}

TEST_F(DelegacaoConexao, FalhaNaFilaImpedeAConfirmacao) {
  TComandoPreparado insercao(conexao.get(), kInsercao);
  {
    TDelegacaoConexao delegacao(conexao.get());
    conexao->IniciarTransacao();
    insercao.ExecutarAdiado({QStringLiteral("A1"), 1, QStringLiteral("x")}, nullptr);
    // The same key again: the engine refuses it on the other thread; the
    // caller learns it from its next statement, and from every one after.
    EXPECT_NO_THROW(insercao.ExecutarAdiado({QStringLiteral("A1"), 1, QStringLiteral("x")}, nullptr));
    EXPECT_THROW(conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG14_OCORRENCIA_GUIA WHERE 1 = 0")),
                 EBancoDados);
    EXPECT_THROW(insercao.ExecutarAdiado({QStringLiteral("A1"), 2, QStringLiteral("x")}, nullptr), EBancoDados);
    EXPECT_THROW(conexao->ConfirmarTransacao(), EBancoDados);
    // The rollback still runs.
    EXPECT_TRUE(conexao->EmTransacao());
    EXPECT_NO_THROW(conexao->DesfazerTransacao());
    EXPECT_FALSE(conexao->EmTransacao());
  }
  EXPECT_EQ(Linhas(), 0);
}

TEST_F(DelegacaoConexao, LinhasDiferentesDasAnunciadasSaoFalha) {
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, DE_LINHA_ARQUIVO) VALUES ('A1', 1, 'x')"));
  TComandoPreparado alteracao(
      conexao.get(), QStringLiteral("UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = ? WHERE NU_LINHA = ?"));
  using E = TComandoPreparado::TLinhasEsperadas;
  const struct {
    int linha;
    E esperadas;
    bool falha;
  } casos[] = {{1, E::Alguma, false}, {2, E::Nenhuma, false}, {2, E::Alguma, true}, {1, E::Nenhuma, true},
               {2, E::Quaisquer, false}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.linha);
    // Without a delegation the run is checked at once.
    if (c.falha)
      EXPECT_THROW(alteracao.ExecutarAdiado({QStringLiteral("z"), c.linha}, nullptr, c.esperadas), EBancoDados);
    else
      EXPECT_NO_THROW(alteracao.ExecutarAdiado({QStringLiteral("z"), c.linha}, nullptr, c.esperadas));
    TDelegacaoConexao delegacao(conexao.get());
    conexao->IniciarTransacao();
    alteracao.ExecutarAdiado({QStringLiteral("w"), c.linha}, nullptr, c.esperadas);
    if (c.falha)
      EXPECT_THROW(delegacao.Esperar(), EBancoDados);
    else
      EXPECT_NO_THROW(delegacao.Esperar());
  }
  // Every delegation ended without a commit: the rows are as the runs
  // outside any delegation left them.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG14_OCORRENCIA_GUIA WHERE DE_LINHA_ARQUIVO = 'z'")), 1);

  // A statement that answers its own count of rows not found (an EXECUTE
  // BLOCK of several updates) is checked on that count.
  TComandoPreparado bloco(conexao.get(),
                          QStringLiteral("EXECUTE BLOCK (A INTEGER = ?, B INTEGER = ?) RETURNS (FALTAS INTEGER) AS "
                                         "BEGIN FALTAS = 0; "
                                         "UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = 'v' WHERE NU_LINHA = :A; "
                                         "IF (ROW_COUNT = 0) THEN FALTAS = FALTAS + 1; "
                                         "UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = 'v' WHERE NU_LINHA = :B; "
                                         "IF (ROW_COUNT = 0) THEN FALTAS = FALTAS + 1; SUSPEND; END"));
  bloco.RespondeSaida = true;
  for (const auto &[a, b, faltas] : {std::tuple{1, 1, 0}, std::tuple{1, 2, 1}, std::tuple{3, 2, 2}}) {
    SCOPED_TRACE(faltas);
    TDelegacaoConexao delegacao(conexao.get());
    conexao->IniciarTransacao();
    bloco.ExecutarAdiado({a, b}, nullptr, E::Nenhuma);
    if (faltas > 0)
      EXPECT_THROW(delegacao.Esperar(), EBancoDados);
    else
      EXPECT_NO_THROW(delegacao.Esperar());
  }
  for (const auto &[a, b, faltas] : {std::tuple{1, 1, 0}, std::tuple{1, 2, 1}, std::tuple{3, 2, 2}})
    EXPECT_EQ(bloco.Executar({a, b}, nullptr), faltas);
}

TEST_F(DelegacaoConexao, FimSemConfirmarNadaGrava) {
  g_avisos.clear();
  const QtMessageHandler anterior = qInstallMessageHandler(GuardarAviso);
  {
    TComandoPreparado insercao(conexao.get(), kInsercao);
    TDelegacaoConexao delegacao(conexao.get());
    conexao->IniciarTransacao();
    for (int i = 1; i <= 500; ++i)
      insercao.ExecutarAdiado({QStringLiteral("A1"), i, QStringLiteral("x")}, nullptr);
    // Ends here with rows still queued and the transaction open.
  }
  {
    // A prepared statement that dies before its delegation is released on
    // the delegation's thread first.
    TDelegacaoConexao delegacao(conexao.get());
    auto insercao = std::make_unique<TComandoPreparado>(conexao.get(), kInsercao);
    insercao->ExecutarAdiado({QStringLiteral("B1"), 1, QStringLiteral("x")}, nullptr);
    insercao.reset();
    EXPECT_EQ(Linhas(), 1);
  }
  qInstallMessageHandler(anterior);
  EXPECT_EQ(Linhas(), 1);
  EXPECT_TRUE(g_avisos.isEmpty()) << g_avisos.join(QLatin1Char('\n')).toStdString();
}

// An amount bound as whole cents to the cents marker stores what the same
// amount bound to a two-decimal marker stores, half cents and binary
// fractions included.
TEST_F(DelegacaoConexao, CentavosGravamOMesmoQueODecimal) {
  QSqlQuery q(conexao->Comando().Banco());
  ASSERT_TRUE(q.prepare(QStringLiteral("SELECT CAST(CAST(? AS NUMERIC(15,2)) AS VARCHAR(30)), CAST(") +
                        QLatin1String(TComandoPreparado::MarcadorCentavos) +
                        QStringLiteral(" AS VARCHAR(30)) FROM RDB$DATABASE")));
  for (double v : {0.0, 0.01, 0.29, 0.57, 0.285, 1.005, 2.675, 144.0, 7.8, 0.125, -0.005, -2.675, -7.8, 1234567.895, 0.1 + 0.2,
                   999999999999.995, 1e-9}) {
    SCOPED_TRACE(v);
    q.bindValue(0, v);
    q.bindValue(1, TComandoPreparado::Centavos(v));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), q.value(1).toString());
  }
}

} // namespace
