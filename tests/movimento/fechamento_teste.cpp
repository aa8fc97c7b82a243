// The closing is all or nothing: at every instant the database and the
// output folder tell one story, a rerun never makes a second file for the
// same bonds, every failure names its message; and the closing, the
// simulation and the unmarking follow the movement's participation rules.

#include "app/arvore.h"
#include "movimento/fechamento.h"
#include "movimento/movimento.h"
#include "movimento/simulacao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "dados/leituraunica.h"
#include "movimento/rescisorio_fixture.h"
#include "recusa_conexoes.h"
#include "app/mensagens.h"

#include <unistd.h>

namespace {

const char *const TabelasDoArquivo[] = {"QHBTBG13_ARQUIVO",         "QHBTBG14_OCORRENCIA_GUIA",
                                        "QHBTBG08_GUIA_TOTALIZADORA", "QHBTBG09_GUIA_INDIVIDUAL",
                                        "QHBTBG15_ENVIO_EMPRESA",   "QHBTBG16_ENVIO_EMPREGADO"};

class Fechamento : public RescisorioCli {
protected:
  void TearDown() override {
    TArqRescisorio::GanchoTeste() = nullptr;
    RescisorioCli::TearDown();
  }
  QString Envelope(const QString &pasta) const { return QDir(pasta).filePath(QStringLiteral("GuiaZORV.ZVF")); }
  // Everything in the folder, hidden work folders included.
  static QStringList Conteudo(const QString &pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QString Estado() { return Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")); }

  // Nothing of a closing is in the database: no registry row, line or
  // guide, the bond still selected, the collection still open.
  void ConferirIntacta() {
    for (const char *tabela : TabelasDoArquivo)
      EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM ") + QLatin1String(tabela)), 0) << tabela;
    EXPECT_EQ(Estado(), QStringLiteral("1"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 1);
  }
  // Exactly one closing: one file, one company guide, one worker guide, the
  // bond in state 2, the opening gone; the registry names the envelope.
  void ConferirFechadaUmaVez(const QString &envelope) {
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL")), 1);
    EXPECT_EQ(Estado(), QStringLiteral("2"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 0);
    EXPECT_EQ(Texto(QStringLiteral("SELECT NM_ARQUIVO FROM QHBTBG13_ARQUIVO")), envelope);
  }
  // The envelope holds the very lines the registry keeps.
  void ConferirEnvelopeIgualAoRegistro(const QString &envelope) {
    TEnvelopadorWXB env;
    EXPECT_EQ(env.ValidaEnvelope(envelope), 0) << env.Detalhe.toStdString();
    QByteArray registradas;
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QHBTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA"));
    for (d->First(); !d->Eof(); d->Next())
      registradas += d->Campo(0).AsString().toLatin1() + "\r\n";
    EXPECT_EQ(registradas.size(), 6 * 502);
    EXPECT_EQ(LerDoEnvelope(envelope, "GuiaZORV.ZV"), registradas);
  }
  void Executar(const QString &sql) { conexao->ExecutarComando(sql); }
  // n further workers of the fixture's company (valid PIS numbers, names
  // without digits), in one transaction.
  void CopiarVinculos(int n) {
    conexao->IniciarTransacao();
    for (int i = 0; i < n; ++i)
      CopiarVinculo(PisValido(1400000000LL + i), 1, 11222333000181LL);
    Executar(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NO_EMPREGADO = 'Bruno Souza' WHERE NU_PIS <> 13000000010"));
    conexao->ConfirmarTransacao();
  }
  // A valid PIS number: ten digits and the check digit of weights 3, 2, 9 ... 2.
  static qint64 PisValido(qint64 dez) {
    const QString d = QString::number(dez);
    int soma = 0;
    const int pesos[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int i = 0; i < 10; ++i)
      soma += d.at(i).digitValue() * pesos[i];
    return dez * 10 + (soma % 11 < 2 ? 0 : 11 - soma % 11);
  }
  // A trigger that makes one statement of the closing fail.
  void Gatilho(const char *tabela, const char *evento, const char *condicao) {
    Executar(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'"));
    Executar(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 %2 AS BEGIN IF (%3) THEN EXCEPTION E_FALHA_TESTE; END")
                 .arg(QLatin1String(tabela), QLatin1String(evento), QLatin1String(condicao)));
  }
  void RemoverGatilho() {
    Executar(QStringLiteral("DROP TRIGGER T_FALHA_TESTE"));
    Executar(QStringLiteral("DROP EXCEPTION E_FALHA_TESTE"));
  }
  // A folder no file can be created in, also for the superuser.
  QString PastaSemGravacao() {
    if (::geteuid() == 0)
      return QStringLiteral("/proc/self");
    const QString p = saida.filePath(QStringLiteral("somente-leitura"));
    QDir().mkpath(p);
    QFile::setPermissions(p, QFile::ReadOwner | QFile::ExeOwner);
    return p;
  }
};

// A failure at any step before the commit leaves the database exactly as it
// was and the folder without a file; the next closing makes the one file.
TEST_F(Fechamento, FalhaEmCadaEtapaNaoDeixaDuasVerdades) {
  struct Caso {
    const char *nome;
    const char *ponto = nullptr;       // a test hook fails the run there
    const char *gatilho = nullptr;     // or a trigger on this table, event and condition
    const char *evento = nullptr;
    const char *condicao = nullptr;
    bool semGravacao = false;          // or the folder cannot be written
    bool envelopeExistente = false;    // or an envelope of that name is there
    const char *codigo;
    const char *etapa = nullptr;       // a queued statement: the step its failure names
  } casos[] = {
      {"transacao", "transacao", nullptr, nullptr, nullptr, false, false, "0144"},
      {"linhas", "linhas", nullptr, nullptr, nullptr, false, false, "0144"},
      {"arquivos", "arquivos", nullptr, nullptr, nullptr, false, false, "0144"},
      {"estados", "estados", nullptr, nullptr, nullptr, false, false, "0144"},
      {"registro do nome", nullptr, "QHBTBG13_ARQUIVO", "BEFORE UPDATE", "NEW.NM_ARQUIVO IS NOT NULL", false, false,
       "0144"},
      {"estado 2 recusado", nullptr, "QHBTBG04_VINCULO_EMPREGATICIO", "BEFORE UPDATE", "NEW.IC_ESTADO_MOVIMENTO = 2",
       false, false, "0144", "encerramento dos vínculos do movimento"},
      {"abertura nao removida", nullptr, "QHBTBG01_ABERTURA_RECOLHIMENTO", "BEFORE DELETE", "1 = 1", false, false,
       "0144"},
      // Statements the writer does not wait for (written on the thread that
      // runs its transaction): the failure still fails the run.
      {"valores calculados", nullptr, "QHBTBG06_INFORMACAO_RESCISAO", "BEFORE UPDATE", "NEW.NU_PIS <> 0", false,
       false, "0144", "gravação dos valores calculados"},
      {"guia do trabalhador", nullptr, "QHBTBG09_GUIA_INDIVIDUAL", "BEFORE INSERT", "1 = 1", false, false, "0144",
       "gravação das guias dos trabalhadores"},
      {"linha do arquivo", nullptr, "QHBTBG14_OCORRENCIA_GUIA", "BEFORE INSERT", "NEW.NU_LINHA = 3", false, false,
       "0144", "gravação das linhas do arquivo"},
      {"guia da empresa", nullptr, "QHBTBG08_GUIA_TOTALIZADORA", "BEFORE INSERT", "1 = 1", false, false, "0144",
       "gravação da guia da empresa"},
      {"pasta sem gravacao", nullptr, nullptr, nullptr, nullptr, true, false, "0532"},
      {"envelope existente", nullptr, nullptr, nullptr, nullptr, false, true, "0531"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    // A folder of its own for each case (the output folder outlives SetUp).
    const QString propria = saida.filePath(QString::fromLatin1(c.nome));
    QDir().mkpath(propria);
    const QString pasta = c.semGravacao ? PastaSemGravacao() : propria;
    if (c.ponto)
      TArqRescisorio::GanchoTeste() = [ponto = QString::fromLatin1(c.ponto)](const QString &p) {
        if (p == ponto)
          throw std::runtime_error("falha provocada");
      };
    if (c.gatilho)
      Gatilho(c.gatilho, c.evento, c.condicao);
    if (c.envelopeExistente) {
      QFile antigo(Envelope(pasta));
      ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
      antigo.write("antigo");
    }
    const QStringList antes = Conteudo(pasta);
    {
      TArqRescisorio arq;
      arq.Destino = Envelope(pasta);
      EXPECT_FALSE(arq.Gerar());
      EXPECT_EQ(arq.Mensagem, QLatin1String(c.codigo));
      EXPECT_FALSE(arq.Registrado);
      EXPECT_FALSE(arq.Sucesso);
    }
    // The failure of a statement the closing did not wait for is told with
    // the step that queued it, not the statement that came next.
    TTipoDialogo tipo = mtErro;
    const QString texto = TextoMensagem(QStringLiteral("0144"), {}, tipo);
    if (c.etapa)
      EXPECT_TRUE(texto.contains(QStringLiteral("Falhou a etapa \"%1\": ").arg(QString::fromUtf8(c.etapa))) &&
                  texto.contains(QStringLiteral("falha provocada")))
          << texto.toStdString();
    ConferirIntacta();
    EXPECT_NE(DataPagamentoRecolhimento, NullDate);
    EXPECT_EQ(Conteudo(pasta), antes); // no envelope, no work folder left
    if (c.envelopeExistente) {
      QFile antigo(Envelope(pasta));
      ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
      EXPECT_EQ(antigo.readAll(), QByteArray("antigo"));
    }

    // The cause removed, the closing runs once.
    TArqRescisorio::GanchoTeste() = nullptr;
    if (c.gatilho)
      RemoverGatilho();
    TArqRescisorio arq;
    arq.Destino = Envelope(propria);
    arq.Substituir = c.envelopeExistente;
    ASSERT_TRUE(arq.Gerar()) << arq.Mensagem.toStdString();
    EXPECT_EQ(arq.VinculosEncerrados, 1);
    ConferirFechadaUmaVez(Envelope(propria));
    ConferirEnvelopeIgualAoRegistro(Envelope(propria));
    EXPECT_EQ(Conteudo(propria), (QStringList{QStringLiteral("GuiaZORV.ZVF"), QStringLiteral("VERSAO.txt")}));
  }
}

// A failure after the commit: the database knows its file, the bonds are
// closed; the closing does not run again, and the envelope is written again
// from the registry, with the same lines.
TEST_F(Fechamento, DepoisDaConfirmacaoOArquivoESalvoDeNovo) {
  TArqRescisorio::GanchoTeste() = [](const QString &p) {
    if (p == QLatin1String("confirmado"))
      throw std::runtime_error("falha provocada");
  };
  TArqRescisorio arq;
  arq.Destino = Envelope(saida.path());
  EXPECT_FALSE(arq.Gerar());
  EXPECT_TRUE(arq.Registrado);
  EXPECT_EQ(arq.Mensagem, QStringLiteral("0533"));
  TArqRescisorio::GanchoTeste() = nullptr;
  ConferirFechadaUmaVez(Envelope(saida.path()));
  EXPECT_EQ(DataPagamentoRecolhimento, NullDate);
  EXPECT_TRUE(Conteudo(saida.path()).isEmpty());

  EXPECT_EQ(FecharMovimento(nullptr, Envelope(saida.path())).Codigo, QStringLiteral("FE0108"));
  ConferirFechadaUmaVez(Envelope(saida.path()));

  TArqRescisorio novamente;
  novamente.Destino = Envelope(saida.path());
  EXPECT_EQ(SalvarArquivoRegistrado(arq.Identificador(), novamente), QString());
  ConferirEnvelopeIgualAoRegistro(Envelope(saida.path()));
  // Saved again over it only when replacing is allowed.
  TArqRescisorio outra;
  outra.Destino = Envelope(saida.path());
  EXPECT_EQ(SalvarArquivoRegistrado(arq.Identificador(), outra), QStringLiteral("0531"));
}

// The command line: every failure names its message (terminal and JSON) and
// ends with a non-zero status; an envelope is replaced only with
// --substituir.
TEST_F(Fechamento, FalhasPelaLinhaDeComando) {
  const QString semGravacao = PastaSemGravacao();
  Resultado r = Cli({QStringLiteral("--json"), QStringLiteral("fechar"), QStringLiteral("--saida"), semGravacao});
  EXPECT_EQ(r.saida, 2) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"gerado\": false, \"codigo\": \"0532\"")) &&
              r.out.contains(QStringLiteral("\"registrado\": false, \"texto\": \"0532 - Não foi possível gravar "
                                            "os arquivos")))
      << r.out.toStdString();
  ConferirIntacta();

  Gatilho("QHBTBG04_VINCULO_EMPREGATICIO", "BEFORE UPDATE", "NEW.IC_ESTADO_MOVIMENTO = 2");
  r = Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), saida.path()});
  EXPECT_EQ(r.saida, 2) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("0144 - Não foi possível gravar ou consultar")) &&
              r.out.contains(QStringLiteral("Falhou a etapa \"encerramento dos vínculos do movimento\"")))
      << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(QStringLiteral("gerado")));
  ConferirIntacta();
  EXPECT_TRUE(Conteudo(saida.path()).isEmpty());
  RemoverGatilho();

  QFile antigo(Envelope(saida.path()));
  ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
  antigo.write("antigo");
  antigo.close();
  r = Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), saida.path()});
  EXPECT_EQ(r.saida, 2);
  EXPECT_TRUE(r.out.contains(QStringLiteral("0531 - Já existe um arquivo com este nome"))) << r.out.toStdString();
  ConferirIntacta();

  r = Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), saida.path(), QStringLiteral("--substituir")});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  ConferirFechadaUmaVez(Envelope(saida.path()));
  ConferirEnvelopeIgualAoRegistro(Envelope(saida.path()));

  r = Cli({QStringLiteral("--json"), QStringLiteral("fechar"), QStringLiteral("--saida"), saida.path()});
  EXPECT_EQ(r.saida, 1);
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"codigo\": \"FE0108\""))) << r.out.toStdString();
  ConferirFechadaUmaVez(Envelope(saida.path()));
}

// zorv-cli fechar killed (SIGKILL) at every step: the database and the
// folder agree afterwards, and the rerun neither repeats the guides nor
// loses the file.
TEST_F(Fechamento, MortoEmCadaEtapa) {
  for (const char *ponto : {"transacao", "linhas", "arquivos", "estados", "confirmado", "publicado"}) {
    SCOPED_TRACE(ponto);
    TearDown();
    SetUp();
    const QString pasta = saida.filePath(QStringLiteral("%1/envelopes").arg(QLatin1String(ponto))); // created by the command
    const QString envelope = Envelope(pasta);
    const bool confirmado = qstrcmp(ponto, "confirmado") == 0 || qstrcmp(ponto, "publicado") == 0;
    Resultado r = Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), pasta},
                      QStringLiteral("ZORV_TESTE_INTERROMPER_FECHAMENTO"), QLatin1String(ponto));
    ASSERT_EQ(r.saida, -1) << r.out.toStdString(); // killed
    if (confirmado) {
      ConferirFechadaUmaVez(envelope);
      EXPECT_EQ(QFile::exists(envelope), qstrcmp(ponto, "publicado") == 0);
    } else {
      ConferirIntacta();
      EXPECT_FALSE(QFile::exists(envelope));
    }

    r = Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), pasta});
    EXPECT_EQ(r.saida, confirmado ? 1 : 0) << r.out.toStdString();
    ConferirFechadaUmaVez(envelope);
    if (!QFile::exists(envelope)) {
      const QString id = Texto(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG13_ARQUIVO"));
      r = Cli({QStringLiteral("salvar-arquivo"), id, QStringLiteral("--saida"), pasta});
      EXPECT_EQ(r.saida, 0) << r.out.toStdString();
    }
    ConferirEnvelopeIgualAoRegistro(envelope);
    // The killed run's work folder is gone too.
    for (const QString &nome : Conteudo(pasta))
      EXPECT_FALSE(nome.startsWith(QLatin1String(".zorv-envelope-"))) << nome.toStdString();
  }
}

// The closing runs the participation checks of the movement on every
// selected bond: a failing one leaves the movement with its inconsistency
// row, "FE0368" ends the closing and nothing is written. A bond at the very
// edge of a rule (code 0) is closed.
TEST_F(Fechamento, ParticipacaoVerificadaNoFechamento) {
  struct Caso {
    const char *nome;
    QStringList preparo;
    int codigo;
  } casos[] = {
      {"sem recolhimento aberto", {QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO")}, 62},
      {"movimentacao 31 dias depois do pagamento",
       {QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2006-07-06'")}, 223},
      {"valores zerados",
       {QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_REMUNERACAO_ANTERIOR_RSCSO = 0, "
                       "VR_REMUNERACAO_RESCISAO = 0, VR_SALDO_RESCISORIO = 0")},
       225},
      {"conta gravada 16 dias antes do pagamento",
       {QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = 'C'"),
        QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "DT_ADMISSAO_VINCULO, NU_CATEGORIA, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                       "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, AA_MAIOR_COMPETENCIA, MM_MAIOR_COMPETENCIA, "
                       "VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, NU_SITUACAO_CONTA_EMPRESA, NU_EMPRESA_BELVO, "
                       "DT_CREDITO_JUROS) VALUES (1, 11222333000181, 13000000010, '2000-01-03', 1, 'X', 1, 1, 1, "
                       "2006, 4, 1000.00, '2006-05-20', 0, 1, '2006-05-01')")},
       142},
      // Last: it leaves its envelope in the output folder.
      {"movimentacao 30 dias depois do pagamento",
       {QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2006-07-05'")}, 0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    for (const QString &sql : c.preparo)
      Executar(sql);
    CarregarDataPagamento();
    const TResultadoFechamento r = FecharMovimento(nullptr, Envelope(saida.path()));
    if (c.codigo == 0) {
      EXPECT_TRUE(r.Gerado) << r.Codigo.toStdString();
      ConferirFechadaUmaVez(Envelope(saida.path()));
      continue;
    }
    EXPECT_FALSE(r.Gerado);
    EXPECT_EQ(r.Codigo, QStringLiteral("FE0368"));
    EXPECT_EQ(Estado(), QStringLiteral("0"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 AND "
                                    "NU_MENSAGEM = %1")
                         .arg(c.codigo)),
              1);
    for (const char *tabela : TabelasDoArquivo)
      EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM ") + QLatin1String(tabela)), 0) << tabela;
    EXPECT_TRUE(Conteudo(saida.path()).isEmpty());
  }
}

// The simulation runs the same checks and the minimum of the fine base:
// failing bonds leave the movement and "FE0368" replaces the totals; with no
// selected bond the answer is "FE0108".
TEST_F(Fechamento, SimulacaoSegueAsRegrasDoMovimento) {
  Executar(QStringLiteral("UPDATE QHBTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 5000"));
  Resultado r = Cli({QStringLiteral("--json"), QStringLiteral("simular")});
  EXPECT_EQ(r.saida, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"quantidade\": 1, \"falhas\": 1, \"total\": 779.31, \"codigo\": \"FE0368\"")))
      << r.out.toStdString();
  EXPECT_EQ(Estado(), QStringLiteral("0"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM = 449")), 1);

  r = Cli({QStringLiteral("simular")});
  EXPECT_EQ(r.saida, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("FE0108 - Não há trabalhador marcado"))) << r.out.toStdString();

  TearDown();
  SetUp();
  Executar(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  r = Cli({QStringLiteral("--json"), QStringLiteral("simular")});
  EXPECT_EQ(r.saida, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"quantidade\": 0, \"falhas\": 1, \"total\": 0.00, \"codigo\": \"FE0368\"")))
      << r.out.toStdString();
  EXPECT_EQ(Estado(), QStringLiteral("0"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM = 62")), 1);
}

// Every simulated bond shows its own worker's name and its company's name in
// every scope, and the inconsistency row of a bond that fails names the same
// worker and company, on a register of two companies where the worker and
// company orders differ from the key order.
TEST_F(Fechamento, SimulacaoMostraNomesDoCadastro) {
  CopiarVinculo(13000000028, 2, 510000000013);
  CopiarVinculo(12000000003, 1, 11222333000181);
  Executar(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NO_EMPREGADO = 'Zoe Antunes  ' WHERE NU_PIS = 12000000003"));
  ASSERT_TRUE(Arvore().MontarArvore());
  const QHash<qint64, QString> trabalhadores{
      {13000000010, QStringLiteral("Ana Pereira")}, {13000000028, QStringLiteral("Bruno 13000000028")},
      {12000000003, QStringLiteral("Zoe Antunes")}};
  const QHash<qint64, QString> empresas{{11222333000181, QStringLiteral("Padaria João Ltda")},
                                        {510000000013, QStringLiteral("BETA RESIDENCIA")}};
  auto conferir = [&](const TResultadoSimulacao &s, int quantidade) {
    ASSERT_EQ(s.Trabalhadores.size(), quantidade) << s.Codigo.toStdString();
    for (const TTrabalhadorSimulado &t : s.Trabalhadores)
      EXPECT_EQ(t.NomeTrabalhador, trabalhadores.value(t.Pis)) << t.Pis;
    for (const TEmpresaSimulada &e : s.Empresas)
      EXPECT_EQ(e.RazaoSocial, empresas.value(e.Inscricao)) << e.Inscricao;
  };
  conferir(CalcularSimulacao(esTodos, Arvore().Raiz()->Id()), 3);
  for (const TRecArvore &r : Arvore().Registros()) {
    if (r.TipoNo == QLatin1String("E"))
      conferir(CalcularSimulacao(esEmpresa, r.No), r.Inscricao == 510000000013 ? 1 : 2);
    else if (r.TipoNo == QLatin1String("F"))
      conferir(CalcularSimulacao(esVinculo, r.No), 1);
  }

  // Below the minimum of the fine base every bond fails: each row names its own.
  Executar(QStringLiteral("UPDATE QHBTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 5000"));
  EXPECT_EQ(CalcularSimulacao(esTodos, Arvore().Raiz()->Id()).Falhas, 3);
  const auto d = conexao->AbrirConsulta(QStringLiteral(
      "SELECT CO_PIS_INCONSISTENCIA, NO_EMPREGADO, NO_RAZAO_SOCIAL FROM QHBTBG18_INCONSISTENCIA_ARQUIVO "
      "WHERE NU_MENSAGEM = 449"));
  ASSERT_EQ(d->RecordCount(), 3);
  for (d->First(); !d->Eof(); d->Next()) {
    const qint64 pis = d->Campo(0).AsString().toLongLong();
    EXPECT_EQ(d->Campo(1).AsString(), trabalhadores.value(pis).toUpper()) << pis;
    EXPECT_EQ(d->Campo(2).AsString(), pis == 13000000028 ? empresas.value(510000000013) : empresas.value(11222333000181));
  }
}

// A simulation or closing check cancelled through its progress stops with
// nothing changed: the bond that would fail stays selected, the simulation
// has nothing to show. Run to the end, the same progress counts every bond.
TEST_F(Fechamento, CanceladosNaoMudamNada) {
  class TProgressoTeste : public TProgresso {
  public:
    bool cancelado = false;
    int maximo = -1, avancos = 0;
    void PrepararProgresso(const QString &, const QStringList &) override {}
    void DefinirMaximo(int m) override { maximo = m; }
    void AvancarProgresso(bool) override { ++avancos; }
    void MarcarEtapa(int) override {}
    bool Cancelado() const override { return cancelado; }
  };
  // Terminated 31 days after the payment date: the checks fail the bond.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2006-07-06'"));
  ASSERT_TRUE(Arvore().MontarArvore());
  const quintptr raiz = Arvore().Raiz()->Id();
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();

  TProgressoTeste cancelado;
  cancelado.cancelado = true;
  const TResultadoSimulacao s = CalcularSimulacao(esTodos, raiz, &cancelado);
  EXPECT_TRUE(s.Cancelada);
  EXPECT_TRUE(s.Trabalhadores.isEmpty());
  EXPECT_TRUE(s.Codigo.isEmpty());
  EXPECT_EQ(Estado(), QStringLiteral("1"));
  int inconsistentes = -1;
  EXPECT_EQ(ValidarFechamento(Arvore(), responsavel, inconsistentes, &cancelado), QString());
  EXPECT_EQ(inconsistentes, 0);
  EXPECT_EQ(Estado(), QStringLiteral("1"));

  TProgressoTeste ate_o_fim;
  EXPECT_EQ(ValidarFechamento(Arvore(), responsavel, inconsistentes, &ate_o_fim), QStringLiteral("FE0368"));
  EXPECT_EQ(inconsistentes, 1);
  EXPECT_EQ(ate_o_fim.maximo, 1);
  EXPECT_EQ(ate_o_fim.avancos, 1);
  EXPECT_EQ(Estado(), QStringLiteral("0"));
  // The tree follows: the worker's record left the movement too.
  for (const TRecArvore &r : Arvore().Registros())
    if (r.TipoNo == QLatin1String("F"))
      EXPECT_EQ(r.Estado, 0);
}

// A set the closing reads ahead, on a connection of its own, that cannot be
// read stops the closing before anything is written, with the reading named.
TEST_F(Fechamento, LeituraAntecipadaQueFalhaParaOFechamento) {
  TomarFalhaMotor();
  QString texto;
  try {
    TRecusaConexoes recusa(*conexao);
    FecharMovimento(nullptr, Envelope(saida.path()));
  } catch (const EBancoDados &e) {
    texto = e.Mensagem();
  }
  EXPECT_TRUE(texto.startsWith(QStringLiteral("Falhou a etapa \"leitura das rescisões\": ")) &&
              texto.contains(QStringLiteral("conexão recusada")))
      << texto.toStdString();
  EXPECT_EQ(TomarFalhaMotor(), texto);
  ConferirIntacta();
  EXPECT_TRUE(Conteudo(saida.path()).isEmpty());
}

// A closed bond (state 2 or 3), or a company whose bonds are all closed, is
// refused by every unmarking path; only the withdrawal of the closing takes
// it back.
TEST_F(Fechamento, VinculoFechadoNaoSeDesmarca) {
  for (int estado : {2, 3}) {
    SCOPED_TRACE(estado);
    Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1").arg(estado));
    for (const QStringList &alvo : {QStringList{QStringLiteral("--vinculo"), QStringLiteral("11222333000181:13000000010:1:03012000")},
                                    QStringList{QStringLiteral("--empresa"), QStringLiteral("11222333000181")}}) {
      const Resultado r = Cli(QStringList{QStringLiteral("desmarcar")} + alvo);
      EXPECT_EQ(r.saida, 1) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(QStringLiteral("O item selecionado não pode ser modificado."))) << r.out.toStdString();
      EXPECT_EQ(Estado(), QString::number(estado));
    }
    // The business layer refuses it too; the withdrawal does not.
    TArvore &arvore = Arvore();
    ASSERT_TRUE(arvore.MontarArvore());
    ASSERT_TRUE(arvore.LocalizarTrabalhadorNo(1, 1, QStringLiteral("F"), QDateParaData(QDate(2000, 1, 3)),
                                              13000000010, 11222333000181));
    TMovimento movimento(arvore);
    EXPECT_FALSE(movimento.DesmarcarTrabalhador(arvore.Atual.No));
    EXPECT_EQ(Estado(), QString::number(estado));
    EXPECT_TRUE(movimento.RetirarTrabalhador(arvore.Atual.No));
    EXPECT_EQ(Estado(), QStringLiteral("0"));
  }
}

TEST_F(Fechamento, AberturaComDataVaziaE0062) {
  const Resultado r = Cli({QStringLiteral("abrir-recolhimento"), QString()});
  EXPECT_EQ(r.saida, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("FE0062"))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(QStringLiteral("0063")));
}

} // namespace

// A company of many workers: its lines go to the work file and the registry
// while it is still open, and its record 10 gets its barcode afterwards in
// both. The envelope holds the very lines the registry keeps, numbered in
// order, and the company's record 10 the barcode of its guide.
// Bonds of one company beyond the number the checks read one by one, one of
// them flagged inconsistent: the participation checks validate it again and
// write its mark, and the complete validation and the file read the bonds
// as they then stand.
TEST_F(Fechamento, VinculoValidadoDeNovoNoFechamento) {
  CopiarVinculos(30);
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S' WHERE NU_PIS = 13000000010"));
  const TResultadoFechamento r = FecharMovimento(nullptr, Envelope(saida.path()));
  ASSERT_TRUE(r.Gerado) << r.Codigo.toStdString();
  EXPECT_EQ(r.Vinculos, 31);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 2 AND "
                                  "IC_VALIDACAO_VINCULO = 'N'")),
            31);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL")), 31);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG14_OCORRENCIA_GUIA WHERE DE_LINHA_ARQUIVO STARTING WITH '40'")),
            31);
}

// The sets the closing reads ahead for the complete validation are the very
// statements it asks: each is kept by the run's reading once it has run; a
// few bonds are validated one by one, with nothing to read ahead.
TEST_F(Fechamento, ConjuntosAntecipadosSaoOsDaValidacao) {
  const auto conjuntos = [] {
    TVinculo v;
    v.LeituraCompacta = true;
    v.CarregarParticipantes(true);
    return v.ConjuntosCadastro();
  };
  EXPECT_TRUE(conjuntos().isEmpty());
  CopiarVinculos(30);
  const QStringList sqls = conjuntos();
  ASSERT_EQ(sqls.size(), 2);
  TLeituraUnica leitura;
  TVinculo v;
  v.LeituraCompacta = true;
  v.Leitura = &leitura;
  ASSERT_TRUE(v.CarregarParticipantes(true));
  TRetValidaCadastro resultado;
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  v.ValidarCadastro(false, &responsavel, resultado);
  EXPECT_EQ(resultado.VinculosExaminados, 31);
  for (const QString &sql : sqls) {
    const auto guardado = leitura.CopiaComInicio(sql);
    ASSERT_NE(guardado, nullptr) << sql.toStdString();
    EXPECT_GT(guardado->RecordCount(), 0);
  }
}

TEST_F(Fechamento, EmpresaGrandeGravadaAosPoucos) {
  CopiarVinculos(700);
  const TResultadoFechamento r = FecharMovimento(nullptr, Envelope(saida.path()));
  ASSERT_TRUE(r.Gerado) << r.Codigo.toStdString() << " "
                        << Texto(QStringLiteral("SELECT FIRST 1 NU_MENSAGEM || ' ' || COALESCE(DE_CONTEUDO_CAMPO, '') || ' ' || COALESCE(NO_EMPREGADO, '') "
                                                "FROM QHBTBG18_INCONSISTENCIA_ARQUIVO"))
                               .toStdString();
  EXPECT_EQ(r.Vinculos, 701);

  const auto d = conexao->AbrirConsulta(
      QStringLiteral("SELECT NU_LINHA, DE_LINHA_ARQUIVO FROM QHBTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA"));
  QByteArray registradas;
  QStringList registros10;
  int esperada = 1;
  for (d->First(); !d->Eof(); d->Next(), ++esperada) {
    const QString l = d->Campo(1).AsString();
    ASSERT_EQ(d->Campo(0).AsInteger(), esperada);
    ASSERT_EQ(l.size(), 500);
    ASSERT_EQ(l.right(6).toInt(), esperada);
    if (l.startsWith(QLatin1String("10")))
      registros10 << l;
    registradas += l.toLatin1() + "\r\n";
  }
  EXPECT_GT(esperada, 1300);
  EXPECT_EQ(LerDoEnvelope(Envelope(saida.path()), "GuiaZORV.ZV"), registradas);
  ASSERT_FALSE(registros10.isEmpty());
  const auto guias = conexao->AbrirConsulta(QStringLiteral("SELECT CO_BARRAS FROM QHBTBG08_GUIA_TOTALIZADORA"));
  QStringList barras;
  for (guias->First(); !guias->Eof(); guias->Next())
    barras << guias->Campo(0).AsString().trimmed();
  // The guide keeps the barcode's digitable line.
  for (const QString &l : registros10) {
    const QString codigo = Pos(l, 217, 260);
    EXPECT_NE(codigo, QString(44, QLatin1Char('9')));
    EXPECT_TRUE(barras.contains(Utilitarios().GerarLinhaDigitavel(codigo).trimmed())) << codigo.toStdString();
  }
}
