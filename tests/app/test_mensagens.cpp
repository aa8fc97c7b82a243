// System messages, the error log and the inconsistency log.

#include "base_teste.h"

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "base/tratamentoerros.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QFile>

namespace {

// Each test runs on the test database with two fixed texts. 9901 has two "&" slots and 9902 has
// none.
class Mensagens : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // Silenced so the tests print nothing. It is installed as the target that message display goes
    // through.
    console.Silenciar(true);
    DefinirInteracao(&console);
    // Known texts, so the tests do not depend on the delivered wording.
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM IN (9901, 9902)"));
    // Codes 9901 and 9902 are deleted just before, so these inserts cannot collide with rows
    // already there.
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9901, 'Texto & e & fim')"));
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9902, 'Sem argumento')"));
  }
  void TearDown() override {
    // Cleared before the base teardown, so no later call reaches the console, which is destroyed
    // with the fixture.
    DefinirInteracao(nullptr);
    TesteComBase::TearDown();
  }
  QString Texto(const QString &chave, const QStringList &args, TTipoDialogo &tipo) {
    return TextoMensagem(chave, args, tipo);
  }
  TInteracaoConsole console{0};
};

TEST_F(Mensagens, ChavesArgumentosEFalhas) {
  struct Caso {
    QString chave;
    QStringList args;
    QString texto;
    TTipoDialogo tipo;
  } casos[] = {
      {QStringLiteral("9902"), {}, QStringLiteral("Sem argumento"), mtAviso},
      {QStringLiteral("009902"), {}, QStringLiteral("009902 - Sem argumento"), mtAviso},
      {QStringLiteral("FE9902"), {}, QStringLiteral("FE9902 - Sem argumento"), mtAviso},
      {QStringLiteral("9901"), {QStringLiteral("A")}, QStringLiteral("Texto A e & fim"), mtAviso},
      {QStringLiteral("9901"), {QStringLiteral("&"), QStringLiteral("B")}, QStringLiteral("Texto B e & fim"), mtAviso},
      {QStringLiteral("9901"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
       QStringLiteral("Texto 1 e 2 fim"), mtAviso},
      {QStringLiteral("9999"), {}, QStringLiteral("Mensagem não encontrada - 9999"), mtErro},
      {QStringLiteral("XX"), {}, QStringLiteral("Mensagem não encontrada - XX"), mtErro},
  };
  // Each case starts at mtAviso, so an mtErro result can only come from the call.
  for (const Caso &c : casos) {
    TTipoDialogo t = mtAviso;
    // Each "&" is replaced in order from the start of the text. With args "&" and "B", the first
    // slot gets "&", and the next argument then replaces that same "&", which gives "Texto B e &
    // fim". Arguments beyond the slots are ignored.
    EXPECT_EQ(Texto(c.chave, c.args, t), c.texto) << c.chave.toStdString();
    EXPECT_EQ(t, c.tipo) << c.chave.toStdString();
  }
  // A three-character key is looked up with its three characters and shown without prefix.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (902, 'Curta')"));
  TTipoDialogo t = mtAviso;
  // The shown texts only prove that a six-character key is displayed as "key - text".
  EXPECT_EQ(Texto(QStringLiteral("902"), {}, t), QStringLiteral("Curta"));

  // A blank key throws rather than giving the not-found text.
  EXPECT_THROW(Texto(QStringLiteral("   "), {}, t), ENegocio);
  TTipoDialogo pronto = mtInformacao;
  // When a fixed text is passed, it is used and filled with the arguments even for an unknown
  // code, and the type is left as it was passed in.
  EXPECT_EQ(TextoMensagem(QStringLiteral("9999"), {QStringLiteral("x")}, pronto, QStringLiteral("Pronto &")),
            QStringLiteral("Pronto x"));
  EXPECT_EQ(pronto, mtInformacao);
}

TEST_F(Mensagens, FalhaDaBaseMostraTextoFixo) {
  // With the connections closed and the name pointing at a missing file, the lookup fails, and the
  // result is the fixed text with mtErro.
  conexao->FecharConexoes();
  conexao->NomeBanco = pasta->Caminho() + QStringLiteral("nao-existe.fdb");
  TTipoDialogo t = mtAviso;
  EXPECT_EQ(Texto(QStringLiteral("9902"), {}, t), QStringLiteral("Não foi possível acessar a base de dados"));
  EXPECT_EQ(t, mtErro);
}

TEST_F(Mensagens, RespostaPadraoEDeclaradaNoDialogo) {
  auto &u = Utilitarios();
  // The silenced console answers with the declared default button.
  EXPECT_EQ(MostrarMensagem(QStringLiteral("009902"), mtConfirmacao, mbSimNao, mbSim), mrYes);
  EXPECT_EQ(MostrarMensagem(QStringLiteral("009902"), mtConfirmacao, mbSimNao, mbNao), mrNo);
  EXPECT_EQ(MostrarMensagem(QStringLiteral("9902"), mtInformacao, mbOKApenas, mbOK), mrOk);
  TInteracaoConsole sim(mrYes);
  sim.Silenciar(true);
  DefinirInteracao(&sim);
  // A console built with mrYes answers Yes even though the default is No, and Mostradas records
  // the text after substitution.
  EXPECT_EQ(MostrarMensagem(QStringLiteral("9901"), mtConfirmacao, mbSimNao, mbNao, QStringLiteral("X")), mrYes);
  EXPECT_EQ(sim.Mostradas().last(), QStringLiteral("Texto X e & fim"));
  // Puts the fixture console back before the local sim is destroyed.
  DefinirInteracao(&console);
}

TEST_F(Mensagens, InconsistenciaGravaConteudoCom70Caracteres) {
  TInconsistencia inc;
  inc.CodigoMensagem = 9902;
  inc.TipoArquivo = tiFolha;
  inc.Registro = QStringLiteral("30");
  inc.Linha = 12;
  inc.ConteudoCampo = QString(80, QLatin1Char('A')) ;
  inc.Pis = QStringLiteral("12345678901");
  inc.NomeEmpregado = QStringLiteral("D'AVILA");
  inc.DataAdmissao = QStringLiteral("31012020");
  inc.InscricaoEmpresa = QStringLiteral("191");
  // Gravar gives 1 when the row is written. The 80-character content is stored cut to 70.
  EXPECT_EQ(inc.Gravar(), 1);
  inc.ConteudoCampo = QStringLiteral("0123456789");
  inc.Linha = 0;
  inc.DataAdmissao.clear();
  inc.InscricaoEmpresa.clear();
  EXPECT_EQ(inc.Gravar(), 1);
  inc.CodigoMensagem = 9999; // no text: nothing recorded
  // A code with no text gives 396, and no row is recorded.
  EXPECT_EQ(inc.Gravar(), 396);

  TInconsistencia lida;
  lida.CarregarFolha();
  // Only the two rows written with code 9902 exist.
  ASSERT_EQ(lida.QuantidadeRegistros(), 2);
  EXPECT_EQ(lida.ConteudoCampo, QString(70, QLatin1Char('A')));
  EXPECT_EQ(lida.Linha, 12);
  EXPECT_EQ(lida.DataAdmissao, QStringLiteral("31012020"));
  EXPECT_EQ(lida.NomeEmpregado, QStringLiteral("D'AVILA"));
  EXPECT_EQ(lida.DescricaoMensagem, QStringLiteral("Sem argumento"));
  lida.Proximo();
  // Short content is padded with spaces to 70: 10 characters plus 60 spaces.
  EXPECT_EQ(lida.ConteudoCampo, QStringLiteral("0123456789") + QString(60, QLatin1Char(' ')));
  EXPECT_TRUE(lida.Campo(QStringLiteral("NU_LINHA_ERRO")).IsNull()); // line 0 is stored as Null
  EXPECT_TRUE(lida.Campo(QStringLiteral("DT_ADMISSAO_INCONSISTENCIA")).IsNull());
  EXPECT_TRUE(lida.Campo(QStringLiteral("NU_INSCRICAO_EMPRESA")).IsNull());

  TInconsistencia outra;
  // No closing-type rows were written, so loading one fails.
  EXPECT_FALSE(outra.CarregarFechamento());
}

TEST_F(Mensagens, InconsistenciaSobreviveAoDesfazerDaOperacao) {
  conexao->IniciarTransacao();
  TInconsistencia inc;
  EXPECT_TRUE(inc.RegistrarFechamento(QStringLiteral("9902"), QStringLiteral("1"), QStringLiteral("JOSE DA SILVA"),
                                      QStringLiteral("01022020"), QStringLiteral("1"), QStringLiteral("12345678901"),
                                      QStringLiteral("EMPRESA X"), QStringLiteral("11444777000161"), QStringLiteral("1"),
                                      QStringLiteral("RESPONSAVEL Y"), QStringLiteral("191")));
  // The row is still there after the rollback, so recording it does not depend on the caller's
  // transaction.
  conexao->DesfazerTransacao();
  TInconsistencia lida;
  ASSERT_TRUE(lida.CarregarFechamento());
  EXPECT_EQ(lida.TipoArquivo, tiFechamento);
  EXPECT_EQ(lida.RazaoSocialResponsavel, QStringLiteral("RESPONSAVEL Y"));
  EXPECT_EQ(lida.DataAdmissao, QStringLiteral("01022020"));

  // Clearing the closing type leaves nothing to load.
  EXPECT_TRUE(LimparInconsistencias(tiFechamento));
  EXPECT_FALSE(lida.CarregarFechamento());
}

TEST_F(Mensagens, TratarExcecaoGravaLogEMostraCaixa) {
  // The log entry starts with a newline, which is why l[0] is empty. Seven lines plus the piece
  // after the final newline explain the minimum of 8.
  TratarExcecao(EBancoDados(QStringLiteral("conexão recusada")));
  QFile f(pasta->Caminho() + QStringLiteral("LogErro.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  ASSERT_GE(l.size(), 8);
  EXPECT_TRUE(l[0].isEmpty());
  EXPECT_EQ(l[1], QString(68, QLatin1Char('-')));
  EXPECT_TRUE(l[2].startsWith(QStringLiteral("Data e Hora: ")));
  EXPECT_EQ(l[3], QStringLiteral("Erro: Ocorreu um erro ao tentar acessar o banco de dados."));
  EXPECT_EQ(l[4], QStringLiteral("Erro Técnico: conexão recusada"));
  EXPECT_EQ(l[5], QStringLiteral("Tipo de Erro: EBancoDados"));
  EXPECT_EQ(l[6], QString(68, QLatin1Char('-')));
  // The user sees only the friendly text, never the technical one.
  EXPECT_EQ(console.Mostradas().last(), QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."));
}

} // namespace
