// Participation of the bonds in the open collection: marking, the checks of
// each bond, and unmarking.

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo_fixture.h"
#include "dialogos/participacao.h"
#include "movimento/movimento.h"

#include <QDate>
#include <QFile>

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

// The marking asks and shows nothing: how it ended, and the code of the
// check a worker failed, are the caller's to show.
TEST_F(Participacao, MarcacaoNaoMostraNada) {
  TInteracaoConsole console;
  console.Silenciar(true);
  DefinirInteracao(&console);
  DataPagamentoRecolhimento = CodificarData(2010, 3, 10);
  ASSERT_TRUE(Arvore().MontarArvore());
  TMovimento m(Arvore());
  // Admitted after the payment date.
  EXPECT_EQ(m.Participar(NoVinculo(13000000010LL, CodificarData(2011, 1, 3)), true),
            TMovimento::TParticipacao::Recusada);
  EXPECT_EQ(m.Mensagem, QStringLiteral("0141"));
  EXPECT_EQ(Estado(13000000010LL, "2011-01-03"), 0);
  EXPECT_TRUE(Inconsistencias(13000000010LL).isEmpty());
  // A closed item is refused with no code.
  const quintptr fechado = NoVinculo(13000000010LL, CodificarData(2005, 3, 1));
  Arvore().Registro(fechado)->Estado = 2;
  EXPECT_EQ(m.Participar(fechado, true), TMovimento::TParticipacao::Recusada);
  EXPECT_TRUE(m.Mensagem.isEmpty());
  // The company's run leaves the worker out with its rows.
  EXPECT_EQ(m.Participar(NoEmpresa(Cnpj), true), TMovimento::TParticipacao::ComInconsistencias);
  EXPECT_TRUE(Inconsistencias(13000000010LL).contains(141));
  DefinirInteracao(nullptr);
  EXPECT_EQ(console.Mostradas(), QStringList());
}

// The participation command as both programs hold it with the user: what is
// shown, in its order, for each answer, and how the command ends.
TEST_F(Participacao, ComandoDeParticipacaoComOUsuario) {
  struct TCaso {
    const char *nome;
    int resposta; // to the questions
    bool recolhimento;
    std::function<quintptr()> no;
    QStringList mostradas; // the first six characters of each text shown
    TFimParticipacao fim;
    bool relatorio; // the inconsistency report was opened
    bool mostraRelatorios = true; // the program passes a report to open (the command line does not)
  };
  const auto empresa = [this] { return NoEmpresa(Cnpj); };
  const auto depois = [this] { return NoVinculo(13000000010LL, CodificarData(2011, 1, 3)); };
  const auto fechado = [this] {
    const quintptr no = NoVinculo(13000000010LL, CodificarData(2005, 3, 1));
    Arvore().Registro(no)->Estado = 2;
    return no;
  };
  const auto situacao3 = [this] {
    const quintptr no = NoVinculo(13000000029LL, CodificarData(2005, 3, 1));
    Arvore().Registro(no)->SituacaoConta = 3;
    return no;
  };
  const TCaso casos[] = {
      {"sem recolhimento aberto", mrYes, false, empresa, {"FE0062"}, TFimParticipacao::Recusada, false},
      {"item fechado", mrYes, true, fechado, {"O item"}, TFimParticipacao::Recusada, false},
      {"trabalhador recusado", mrYes, true, depois, {"FE0141"}, TFimParticipacao::NaoFeita, false},
      {"aviso respondido com Não", mrNo, true, situacao3, {"FE0418"}, TFimParticipacao::NaoFeita, false},
      {"empresa, relatório recusado", mrNo, true, empresa, {"FE0224", "FE0400"}, TFimParticipacao::NaoFeita, false},
      {"empresa, relatório aberto", mrYes, true, empresa, {"FE0224"}, TFimParticipacao::NaoFeita, true},
      {"empresa, programa sem relatório", mrYes, true, empresa, {"FE0224", "FE0400"}, TFimParticipacao::NaoFeita,
       false, false},
  };
  bool relatorio = false;
  for (const TCaso &c : casos) {
    DataPagamentoRecolhimento = c.recolhimento ? CodificarData(2010, 3, 10) : NullDate;
    ASSERT_TRUE(Arvore().MontarArvore());
    const quintptr no = c.no();
    TInteracaoConsole console(c.resposta);
    console.Silenciar(true);
    DefinirInteracao(&console);
    relatorio = false;
    TMovimento m(Arvore());
    const std::function<void()> abrir = [&relatorio] { relatorio = true; };
    EXPECT_EQ(ExecutarParticipacao(m, no, c.mostraRelatorios ? abrir : std::function<void()>()), c.fim) << c.nome;
    DefinirInteracao(nullptr);
    EXPECT_EQ(ChavesMostradas(console), c.mostradas) << c.nome;
    EXPECT_EQ(relatorio, c.relatorio) << c.nome;
  }
  // Unmarking a closed item is refused the same way.
  ASSERT_TRUE(Arvore().MontarArvore());
  TInteracaoConsole console;
  console.Silenciar(true);
  DefinirInteracao(&console);
  TMovimento m(Arvore());
  EXPECT_EQ(ExecutarDesmarcacao(m, fechado()), TFimParticipacao::Recusada);
  DefinirInteracao(nullptr);
  EXPECT_EQ(console.Mostradas(), QStringList{QStringLiteral("O item selecionado não pode ser modificado.")});
}

// ----- marking a company or all workers reads once per run: each bond below
// fails one participation check (or passes one that reads what the run
// preloads), and the run leaves the same inconsistency rows, states and
// validation marks as the checks run bond by bond.

struct TCasoParticipacao {
  qint64 pis;
  const char *admissao;
  QList<int> codigos; // of the PIS, in the order recorded
  int estado;         // IC_ESTADO_MOVIMENTO after the marking
  const char *validacao;
};

// The fixture's company ALFA, payment date 10/03/2010.
const TCasoParticipacao kCasosParticipacao[] = {
    // Inconsistent, and it passes the complete validation now: marked, 'N'.
    {13000000010LL, "2005-03-01", {141, 223}, 1, "N"},
    // Admitted after the payment date, moved more than 30 days after it.
    {13000000010LL, "2011-01-03", {141, 223}, 0, "N"},
    // A pending registration change under the worker.
    {13000000029LL, "2005-03-01", {139}, 0, "N"},
    // The termination row is missing: its values are all empty.
    {13000000053LL, "2005-03-01", {225}, 0, "N"},
    // The termination values are all zero.
    {13000000061LL, "1998-01-21", {225}, 0, "N"},
    // The bank's file is 37 days older than the payment.
    {13000000070LL, "1990-03-01", {142}, 0, "N"},
    // The second account row's balance makes the sum differ from the termination balance.
    {13000000088LL, "1995-01-02", {454}, 0, "N"},
    // The first account row has no balance; a second one, in situation 4, has.
    {12345678900LL, "2005-03-01", {454}, 0, "N"},
    // Inconsistent, and the complete validation still fails (unknown movement code).
    {13000000096LL, "2005-03-01", {338}, 0, "S"},
    // Agreement date after the payment date.
    {13000000100LL, "2005-03-01", {420}, 0, "N"},
    // Moved more than 30 days after the payment date.
    {13000000118LL, "1999-01-04", {223}, 0, "N"},
    // Passes: the same PIS's other bond.
    {13000000118LL, "2005-02-01", {223}, 1, "N"},
};

class ParticipacaoLote : public Participacao {
protected:
  void SetUp() override {
    Participacao::SetUp();
    DataPagamentoRecolhimento = CodificarData(2010, 3, 10);
    const QString chave = QStringLiteral(" WHERE NU_PIS = %1 AND DT_ADMISSAO_VINCULO = '%2'");
    auto vinculo = [&](const char *sql, qint64 pis, const char *admissao) {
      conexao->ExecutarComando(QString::fromLatin1(sql) + chave.arg(pis).arg(QString::fromLatin1(admissao)));
    };
    vinculo("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S'", 13000000010LL, "2005-03-01");
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, "
        "NU_EMPRESA_BELVO_ALT_CADASTRAL, NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (1, 11222333000181, 13000000029, 6, "
        "'2005-03-01', 406, 'BRUNO C', 'N', 1, 77)"));
    Conta(13000000029LL, 6, "2005-03-01", 77, 0, "0.00", "2010-03-05"); // the change names this account
    vinculo("DELETE FROM QHBTBG06_INFORMACAO_RESCISAO", 13000000053LL, "2005-03-01");
    vinculo("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0", 13000000053LL, "2005-03-01");
    vinculo("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_REMUNERACAO_ANTERIOR_RSCSO = 0, VR_REMUNERACAO_RESCISAO = 0",
            13000000061LL, "1998-01-21");
    Conta(13000000070LL, 1, "1990-03-01", 1, 0, "0.00", "2010-02-01");
    Conta(13000000088LL, 1, "1995-01-02", 1, 0, "100.00", "2010-03-01");
    Conta(13000000088LL, 1, "1995-01-02", 2, 1, "50.00", "2010-03-01");
    vinculo("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_SALDO_RESCISORIO = 100, IC_ORIGEM_SALDO_RESCISORIO = 'C'",
            13000000088LL, "1995-01-02");
    Conta(12345678900LL, 1, "2005-03-01", 1, 0, "0.00", "2010-03-05");
    Conta(12345678900LL, 1, "2005-03-01", 2, 4, "75.00", "2009-01-05");
    vinculo("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S'", 13000000096LL, "2005-03-01");
    // Inconsistent bonds of the other companies, whose complete validation
    // reads the company (FPAS) and the stored balance complements.
    for (qint64 pis : {13000000037LL, 13000000045LL, 13000000126LL})
      vinculo("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S'", pis, "2005-03-01");
    vinculo("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = '2010-04-01', VR_DISSIDIO = 10", 13000000100LL,
            "2005-03-01");
    vinculo("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2010-05-01'", 13000000118LL,
            "1999-01-04");
    // Every bond of the register as it stands before a marking.
    const auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, "
        "IC_VALIDACAO_VINCULO FROM QHBTBG04_VINCULO_EMPREGATICIO"));
    for (d->First(); !d->Eof(); d->Next())
      restaurar << QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1, "
                                  "IC_VALIDACAO_VINCULO = '%2' WHERE NU_TIPO_INSO_EMPRA = %3 AND NU_INSCRICAO = %4 "
                                  "AND NU_PIS = %5 AND NU_CATEGORIA = %6 AND DT_ADMISSAO_VINCULO = '%7'")
                       .arg(d->Campo(5).AsInteger())
                       .arg(d->Campo(6).AsString().trimmed())
                       .arg(d->Campo(0).AsInteger())
                       .arg(d->Campo(1).AsInt64())
                       .arg(d->Campo(2).AsInt64())
                       .arg(d->Campo(3).AsInteger())
                       .arg(DataParaQDate(d->Campo(4).AsDateTime()).toString(Qt::ISODate));
  }
  void Conta(qint64 pis, int categoria, const char *admissao, qint64 numero, int situacao, const char *saldo,
             const char *gravacao) {
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "DT_ADMISSAO_VINCULO, NU_CATEGORIA, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                       "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, AA_MAIOR_COMPETENCIA, MM_MAIOR_COMPETENCIA, "
                       "VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, NU_SITUACAO_CONTA_EMPRESA, NU_EMPRESA_BELVO, "
                       "DT_CREDITO_JUROS) VALUES (1, 11222333000181, %1, '%2', %3, 'X', %4, %5, 1, 2010, 1, %6, "
                       "'%7', 0, 1, '2010-01-01')")
            .arg(pis)
            .arg(QString::fromLatin1(admissao))
            .arg(categoria)
            .arg(numero)
            .arg(situacao)
            .arg(QString::fromLatin1(saldo))
            .arg(QString::fromLatin1(gravacao)));
  }
  // The states and marks of every bond and the closing inconsistency rows
  // (every column but the row number), then the register as it was before.
  QStringList Resultado() {
    QStringList r;
    const auto v = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, "
        "IC_VALIDACAO_VINCULO FROM QHBTBG04_VINCULO_EMPREGATICIO ORDER BY 1, 2, 3, 4, 5"));
    auto linha = [](const TDataSet &d, int primeira) {
      QStringList campos;
      for (int i = primeira; i < d.FieldCount(); ++i)
        campos << d.Campo(i).AsString();
      return campos.join(QLatin1Char('|'));
    };
    for (v->First(); !v->Eof(); v->Next())
      r << linha(*v, 0);
    const auto i = conexao->AbrirConsulta(
        QStringLiteral("SELECT * FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 ORDER BY NU_INCONSISTENCIA"));
    for (i->First(); !i->Eof(); i->Next())
      r << linha(*i, 1);
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3"));
    for (const QString &sql : restaurar)
      conexao->ExecutarComando(sql);
    return r;
  }
  // The checks bond by bond on the eligible workers of one company (or of
  // all), as the marking ran them before it read once per run.
  QStringList UmAUm(qint64 inscricao, const QString &contexto, QString &mensagem) {
    EXPECT_TRUE(Arvore().MontarArvore());
    TMovimento m(Arvore());
    TResponsavel responsavel;
    responsavel.CarregarResponsavel();
    for (const TRecArvore &r : Arvore().Registros()) {
      if (r.TipoNo != QLatin1String("F") || (r.Estado != 0 && r.Estado != 1) || (inscricao && r.Inscricao != inscricao))
        continue;
      TVinculo v;
      EXPECT_TRUE(v.LocalizarVinculo(r.TipoInscricao, r.Categoria, r.DataAdmissao, r.Pis, r.Inscricao));
      if (m.ValidarParticipacao(epLote, v, contexto, responsavel))
        conexao->ExecutarComando(
            QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS = %1 AND "
                           "NU_CATEGORIA = %2 AND DT_ADMISSAO_VINCULO = '%3'")
                .arg(r.Pis)
                .arg(r.Categoria)
                .arg(DataParaQDate(r.DataAdmissao).toString(Qt::ISODate)));
    }
    mensagem = m.Mensagem;
    return Resultado();
  }
  void ConferirCasos() {
    for (const TCasoParticipacao &c : kCasosParticipacao) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.pis).arg(QLatin1String(c.admissao)).toStdString());
      EXPECT_EQ(Inconsistencias(c.pis), c.codigos);
      EXPECT_EQ(Estado(c.pis, c.admissao), c.estado);
      EXPECT_EQ(conexao
                    ->AbrirConsulta(QStringLiteral("SELECT IC_VALIDACAO_VINCULO FROM QHBTBG04_VINCULO_EMPREGATICIO "
                                                   "WHERE NU_PIS = %1 AND DT_ADMISSAO_VINCULO = '%2'")
                                        .arg(c.pis)
                                        .arg(QLatin1String(c.admissao)))
                    ->Campo(0)
                    .AsString()
                    .trimmed(),
                QLatin1String(c.validacao));
      const quintptr no = NoVinculo(c.pis, QDateParaData(QDate::fromString(QLatin1String(c.admissao), Qt::ISODate)));
      ASSERT_NE(no, 0u);
      EXPECT_EQ(Arvore().No(no)->Icone, c.estado == 1 ? icTrabalhadorParticipando : icTrabalhador);
      EXPECT_EQ(Arvore().Registro(no)->Estado, c.estado);
    }
  }
  QStringList restaurar;
};

TEST_F(ParticipacaoLote, EmpresaComoVinculoAVinculo) {
  QString mensagemUmAUm;
  const QStringList esperado = UmAUm(Cnpj, QStringLiteral("PARTICIPAR_EMPRESA"), mensagemUmAUm);

  ASSERT_TRUE(Arvore().MontarArvore());
  TMovimento m(Arvore());
  EXPECT_FALSE(m.MarcarEmpresa(NoEmpresa(Cnpj), true));
  ConferirCasos();
  EXPECT_EQ(Arvore().No(NoEmpresa(Cnpj))->Icone, icEmpresaParticipando);
  EXPECT_EQ(m.Mensagem, mensagemUmAUm);
  EXPECT_EQ(Resultado(), esperado);
}

TEST_F(ParticipacaoLote, TodosComoVinculoAVinculo) {
  QString mensagemUmAUm;
  const QStringList esperado = UmAUm(0, QStringLiteral("PARTICIPAR_RESP"), mensagemUmAUm);

  const QString log = pasta->Caminho() + QStringLiteral("marcacao.log");
  conexao->DefinirArquivoLog(log);
  conexao->LogSql = true;
  ASSERT_TRUE(Arvore().MontarArvore());
  TMovimento m(Arvore());
  EXPECT_TRUE(m.MarcarTodos(true));
  conexao->LogSql = false;
  ConferirCasos();
  EXPECT_EQ(Inconsistencias(13000000037LL), (QList<int>{433}));
  EXPECT_EQ(Inconsistencias(13000000045LL), (QList<int>{424}));
  EXPECT_EQ(Inconsistencias(13000000126LL), (QList<int>{441}));
  EXPECT_EQ(m.Mensagem, mensagemUmAUm);
  // The log shows every state written, with its values.
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(texto.contains(QStringLiteral(
      "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_TIPO_INSO_EMPRA = 1 AND "
      "NU_INSCRICAO = 11222333000181 AND NU_PIS = 13000000118 AND NU_CATEGORIA = 1 AND DT_ADMISSAO_VINCULO = "
      "'2005-02-01'")));
  EXPECT_EQ(Resultado(), esperado);
}

TEST_F(ParticipacaoLote, VinculoQueSaiuDoCadastroDepoisDaArvore) {
  ASSERT_TRUE(Arvore().MontarArvore());
  conexao->ExecutarComando(QStringLiteral(
      "DELETE FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000118 AND DT_ADMISSAO_VINCULO = '2005-02-01'"));
  TMovimento m(Arvore());
  EXPECT_FALSE(m.MarcarEmpresa(NoEmpresa(Cnpj), true));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 AND "
                                  "NU_MENSAGEM = 144")),
            1);
  EXPECT_EQ(Inconsistencias(13000000118LL), (QList<int>{223}));
  EXPECT_EQ(Arvore().Registro(NoVinculo(13000000118LL, CodificarData(2005, 2, 1)))->Estado, 0);
}

// A marking of all workers or of a company cancelled through its progress
// (after a few bonds) rolls back every mark and leaves the tree as it was; run
// to the end with the same progress, it counts every eligible bond and the
// tree follows what was committed.
TEST_F(ParticipacaoLote, MarcacaoCanceladaNaoMarcaNada) {
  class TProgressoTeste : public TProgresso {
  public:
    int cancelarApos = -1; // bonds counted before the cancel; -1 never
    int maximo = -1, avancos = 0;
    void PrepararProgresso(const QString &, const QStringList &) override {}
    void DefinirMaximo(int m) override { maximo = m; }
    void AvancarProgresso(bool) override { ++avancos; }
    void MarcarEtapa(int) override {}
    bool Cancelado() const override { return cancelarApos >= 0 && avancos >= cancelarApos; }
  };
  const QString marcados = QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1");
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
  ASSERT_TRUE(Arvore().MontarArvore());
  const TArrArvore antes = Arvore().Registros();
  auto icones = [] {
    QList<int> l;
    for (const TRecArvore &r : Arvore().Registros())
      l << Arvore().No(r.No)->Icone;
    return l;
  };
  const QList<int> iconesAntes = icones();
  TMovimento m(Arvore());
  for (const bool todos : {true, false}) {
    TProgressoTeste cancelado;
    cancelado.cancelarApos = 3;
    if (todos)
      m.MarcarTodos(true, &cancelado);
    else
      m.MarcarEmpresa(NoEmpresa(Cnpj), true, &cancelado);
    EXPECT_EQ(cancelado.avancos, 3) << todos;
    EXPECT_GT(cancelado.maximo, 3) << todos;
    EXPECT_EQ(Contar(marcados), 0) << todos;
    EXPECT_EQ(icones(), iconesAntes) << todos;
    for (size_t i = 0; i < antes.size(); ++i)
      EXPECT_EQ(Arvore().Registros()[i].Estado, antes[i].Estado) << todos << " " << i;
  }
  TProgressoTeste ateOFim;
  m.MarcarTodos(true, &ateOFim);
  EXPECT_EQ(ateOFim.avancos, ateOFim.maximo);
  EXPECT_GT(Contar(marcados), 0);
  EXPECT_EQ(Arvore().No(NoEmpresa(Cnpj))->Icone, icEmpresaParticipando);
  for (const TRecArvore &r : Arvore().Registros())
    if (r.TipoNo == QLatin1String("F"))
      EXPECT_EQ(Arvore().No(r.No)->Icone, r.Estado == 1 ? icTrabalhadorParticipando : icTrabalhador);
}

} // namespace
