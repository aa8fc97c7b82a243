// A run that reads its large sets once (the closing's checks and its file):
// a packed set asked again is answered from the first reading while the run
// keeps it, from the database once the run forgets it or ends the reading;
// for a business object the run did not give its reading, and for the sets
// one reads unpacked, every read goes to the database.

#include "base_teste.h"

#include "cadastro/vinculo.h"
#include "dados/leituraunica.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

const QString kLinhas = QStringLiteral("SELECT NU_LINHA FROM QHBTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA");

class LeituraUnica : public TesteComBase {
protected:
  void Inserir(int linha) {
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, "
                                            "NU_LINHA, DE_LINHA_ARQUIVO) VALUES ('A1', %1, 'x')")
                                 .arg(linha));
  }
  static QList<int> Linhas(TDataSet &d) {
    QList<int> r;
    for (d.First(); !d.Eof(); d.Next())
      r << d.Campo(0).AsInteger();
    return r;
  }
};

TEST_F(LeituraUnica, LidoUmaVezAteSerEsquecido) {
  Inserir(1);
  {
    TLeituraUnica leitura;
    auto primeira = leitura.Consultar(*conexao, kLinhas);
    EXPECT_EQ(Linhas(*primeira), QList<int>{1});
    Inserir(2);
    // Answered from the first reading: each copy on its first row, packed.
    auto segunda = leitura.Consultar(*conexao, kLinhas);
    EXPECT_TRUE(segunda->Compacta());
    EXPECT_FALSE(segunda->Eof());
    EXPECT_EQ(Linhas(*segunda), QList<int>{1});
    EXPECT_EQ(Linhas(*leitura.CopiaComInicio(QStringLiteral("SELECT NU_LINHA"))), QList<int>{1});
    EXPECT_EQ(leitura.CopiaComInicio(QStringLiteral("SELECT NU_PIS")), nullptr);

    // Forgotten by a table its statement reads (a whole name): read again.
    leitura.Esquecer(QStringLiteral("QHBTBG03_EMPREGADO"));
    leitura.Esquecer(QStringLiteral("QHBTBG14_OCORRENCIA"));
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
    leitura.Esquecer(QStringLiteral("qhbtbg14_ocorrencia_guia"));
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2}));

    // Once the run writes, nothing is answered from memory.
    leitura.Encerrar();
    Inserir(3);
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2, 3}));
    EXPECT_EQ(leitura.CopiaComInicio(QStringLiteral("SELECT NU_LINHA")), nullptr);
  }
}

// A business object's packed sets go through the reading the run gave it;
// its plain sets, and the sets of an object given none (one made outside
// the run, on the same thread), come from the database.
TEST_F(LeituraUnica, ConjuntosDosObjetosDeNegocio) {
  auto contar = [](bool compacta, TLeituraUnica *leitura) {
    TVinculo v;
    v.LeituraCompacta = compacta;
    v.Leitura = leitura;
    v.CarregarTodos();
    return v.QuantidadeRegistros();
  };
  const int antes = contar(true, nullptr);
  const auto inserirVinculo = [&] {
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (1, 11222333000181, 12345678919, 1, '2001-01-01', 0)"));
  };
  TLeituraUnica leitura;
  EXPECT_EQ(contar(true, &leitura), antes);
  inserirVinculo();
  EXPECT_EQ(contar(true, &leitura), antes);       // the run's first reading
  EXPECT_EQ(contar(false, &leitura), antes + 1);  // unpacked: the database's
  EXPECT_EQ(contar(true, nullptr), antes + 1);    // not the run's: the database's
}

// Sets read ahead on a thread of the run's own: the thread's readings are
// seen in the SQL log, which it writes once a set is read.
class LeituraAntecipada : public LeituraUnica {
protected:
  void SetUp() override {
    LeituraUnica::SetUp();
    m_log = pasta->Caminho() + QStringLiteral("sql.log");
    conexao->DefinirArquivoLog(m_log);
    conexao->DefinirLogSql(true);
  }
  // The log's entries of the statement that end in fim ("SUCESSO" or "ERRO").
  int Entradas(const QString &sql, const QString &fim) const {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
      return 0;
    int n = 0;
    for (const QString &entrada : QString::fromUtf8(f.readAll()).split(QStringLiteral("\n\n")))
      n += entrada.contains(sql) && entrada.contains(fim);
    return n;
  }
  // Reads the statements ahead and waits until the first one's reading ends
  // with fim.
  bool Antecipado(TLeituraUnica &leitura, const QStringList &sqls, const QString &fim = QStringLiteral("SUCESSO")) {
    const int antes = Entradas(sqls.first(), fim);
    leitura.Antecipar(*conexao, sqls);
    return Registrado(sqls.first(), fim, antes);
  }
  bool Registrado(const QString &sql, const QString &fim, int antes = 0) const {
    QElapsedTimer t;
    t.start();
    while (Entradas(sql, fim) <= antes) {
      if (t.elapsed() > 20000)
        return false;
      QThread::msleep(10);
    }
    return true;
  }
  int Conexoes() {
    return conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS"))->Campo(0).AsInteger();
  }
  QString m_log;
};

TEST_F(LeituraAntecipada, LidoAntesDePedido) {
  Inserir(1);
  TLeituraUnica leitura;
  ASSERT_TRUE(Antecipado(leitura, {kLinhas}));
  Inserir(2);
  // The reading ahead answers, then the set kept.
  EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
  EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
  EXPECT_EQ(Linhas(*leitura.CopiaComInicio(QStringLiteral("SELECT NU_LINHA"))), QList<int>{1});
}

// Forgotten or dropped, read or still being read, a set read ahead is never
// answered: the rows written since are seen.
TEST_F(LeituraAntecipada, EsquecidoOuDescartadoLidoDeNovo) {
  Inserir(1);
  {
    TLeituraUnica leitura;
    ASSERT_TRUE(Antecipado(leitura, {kLinhas}));
    Inserir(2);
    leitura.Esquecer(QStringLiteral("QHBTBG14_OCORRENCIA_GUIA"));
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2}));
  }
  {
    // Whatever point the thread has reached.
    TLeituraUnica leitura;
    leitura.Antecipar(*conexao, {kLinhas});
    leitura.Esquecer(QString());
    Inserir(3);
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2, 3}));
  }
  {
    TLeituraUnica leitura;
    leitura.Antecipar(*conexao, {kLinhas});
    leitura.Encerrar();
    Inserir(4);
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2, 3, 4}));
  }
  {
    // Asked inside the caller's transaction, which wrote a row the other
    // connection cannot see.
    TLeituraUnica leitura;
    ASSERT_TRUE(Antecipado(leitura, {kLinhas}));
    TTransacao transacao(conexao.get());
    Inserir(5);
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2, 3, 4, 5}));
  }
}

// A reading ahead that fails stops the run: asked, its set raises the
// failure named by the reading's step, and so does every set asked after it;
// the job's message and the error log are told once. A reading forgotten
// before it is asked is thrown away with its failure.
TEST_F(LeituraAntecipada, FalhaParaAExecucaoNomeandoAEtapa) {
  const QString ausente = QStringLiteral("SELECT NU_LINHA FROM TESTE_AUSENTE");
  Inserir(1);
  struct {
    QString etapa;     // given to Antecipar
    QString nomeada;   // what the message names
  } const casos[] = {{QString(), QStringLiteral("leitura antecipada de TESTE_AUSENTE")},
                     {QStringLiteral("leitura das rescisões"), QStringLiteral("leitura das rescisões")}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nomeada.toStdString());
    TomarFalhaMotor();
    TLeituraUnica leitura;
    const int antes = Entradas(ausente, QStringLiteral("ERRO"));
    leitura.Antecipar(*conexao, {ausente}, c.etapa);
    ASSERT_TRUE(Registrado(ausente, QStringLiteral("ERRO"), antes));
    const QString esperado = QStringLiteral("Falhou a etapa \"%1\": ").arg(c.nomeada);
    for (const QString &sql : {ausente, kLinhas}) {
      try {
        leitura.Consultar(*conexao, sql);
        ADD_FAILURE() << "lido: " << sql.toStdString();
      } catch (const EBancoDados &e) {
        EXPECT_TRUE(e.Mensagem().startsWith(esperado) && e.Mensagem().contains(QStringLiteral("TESTE_AUSENTE")))
            << e.Mensagem().toStdString();
      }
    }
    EXPECT_TRUE(TomarFalhaMotor().startsWith(esperado));
    EXPECT_TRUE(TomarFalhaMotor().isEmpty());
  }
  // Forgotten before it was read, or cancelled by the end of the reading
  // ahead: not a failure of the run.
  const QString longa = QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B "
                                       "CROSS JOIN RDB$FIELDS C CROSS JOIN RDB$FIELDS D");
  TLeituraUnica leitura;
  const int antes = Entradas(longa, QStringLiteral("ERRO"));
  leitura.Antecipar(*conexao, {longa, ausente});
  leitura.Esquecer(QStringLiteral("TESTE_AUSENTE"));
  QThread::msleep(200);
  leitura.Encerrar();
  ASSERT_TRUE(Registrado(longa, QStringLiteral("ERRO"), antes));
  EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
}

// The end of the run does not wait for a long statement under way: it is
// cancelled, and the thread's connection closed.
TEST_F(LeituraAntecipada, FimCancelaLeituraEmCurso) {
  const int antes = Conexoes();
  const QString longa = QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B "
                                       "CROSS JOIN RDB$FIELDS C CROSS JOIN RDB$FIELDS D");
  QElapsedTimer fim;
  {
    TLeituraUnica leitura;
    leitura.Antecipar(*conexao, {longa, kLinhas});
    QThread::msleep(300);
    fim.start();
  }
  EXPECT_LT(fim.elapsed(), 2000);
  EXPECT_TRUE(Registrado(longa, QStringLiteral("ERRO")));
  EXPECT_EQ(Conexoes(), antes);
  // The run's connection goes on.
  Inserir(1);
  TLeituraUnica leitura;
  EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
}

// A run whose stages run one after the other on threads of their own (the
// window's checks, then its file): the set the first stage's object read
// answers the second's.
TEST_F(LeituraUnica, EtapasEmThreadsDiferentes) {
  Inserir(1);
  TLeituraUnica leitura;
  const auto etapa = [&] {
    QList<int> lidas;
    std::unique_ptr<QThread> t(QThread::create([&] { lidas = Linhas(*leitura.Consultar(*conexao, kLinhas)); }));
    t->start();
    t->wait();
    return lidas;
  };
  EXPECT_EQ(etapa(), QList<int>{1});
  Inserir(2);
  EXPECT_EQ(etapa(), QList<int>{1});
  leitura.Encerrar();
  EXPECT_EQ(etapa(), (QList<int>{1, 2}));
}

} // namespace
