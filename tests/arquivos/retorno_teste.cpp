// The processed-guide return: a closing's own file turned into the bank's
// return (bank, agency, payment and processing dates in every company
// record), loaded; single faults refused with their code and line and
// nothing stored; the registry mark; the rejected resend.

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqguia.h"
#include "arquivos/arqreenviorejeitado.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/fechamento.h"
#include "recusa_conexoes.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

QString Pos(const QString &linha, int inicio, int fim) { return linha.mid(inicio - 1, fim - inicio + 1); }
void Trocar(QString &linha, int inicio, const QString &texto) { linha.replace(inicio - 1, texto.size(), texto); }
// Adds n to the number in positions inicio-fim, keeping its width.
void Somar(QString &linha, int inicio, int fim, qint64 n) {
  Trocar(linha, inicio, QStringLiteral("%1").arg(Pos(linha, inicio, fim).toLongLong() + n, fim - inicio + 1, 10,
                                                 QLatin1Char('0')));
}

class Retorno : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    // The worker has a second bond in the same company (another category):
    // both go in the one file, under one PIS.
    Executar(QStringLiteral(
        "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, "
        "QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) "
        "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, 3, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, "
        "CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, 1, DT_MOVIMENTACAO_VINCULO, "
        "IC_CONSIGNADO, 'N' FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000010"));
    Executar(QStringLiteral(
        "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, "
        "IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) SELECT "
        "NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, 3, DT_ADMISSAO_VINCULO, 0, VR_REMUNERACAO_ANTERIOR_RSCSO, "
        "VR_REMUNERACAO_RESCISAO, 0, 'N', 0, 'E', VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO WHERE "
        "NU_PIS = 13000000010"));
    Executar(QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'Padaria Joao Ltda' WHERE NU_INSCRICAO = "
                            "11222333000181"));
    CarregarDataEdital();
    CarregarDataPagamento();
    console.Silenciar(true);
    DefinirInteracao(&console);
    ASSERT_TRUE(saida.isValid());
    // The closing writes the termination file and the guides.
    const TResultadoFechamento f = FecharMovimento(nullptr, saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
    ASSERT_TRUE(f.Gerado) << f.Codigo.toStdString() << " " << f.MensagemArquivo.toStdString();
    identificador = f.Identificador;
    const QByteArray dados = LerDoEnvelope(saida.filePath(QStringLiteral("GuiaZORV.ZVF")), "GuiaZORV.ZV");
    enviado = QString::fromLatin1(dados).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(enviado.size(), 8); // 00 10 40 42 40 42 80 90
    ASSERT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 2")), 2);
  }
  void TearDown() override {
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }
  QString Texto(const QString &sql) {
    const auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? QString() : d->Campo(0).AsString().trimmed();
  }
  void Executar(const QString &sql) { conexao->ExecutarComando(sql); }

  // The bank's return of the sent file: every company guide paid at bank
  // 104, agency 01234 on 05/06/2006 and processed on 07/06/2006; the sent
  // file's block check digits are not part of it.
  QStringList Processado() const {
    QStringList r = enviado;
    for (QString &l : r)
      if (l.startsWith(QLatin1String("10"))) {
        Trocar(l, 261, QStringLiteral("104012342006060520060607"));
        Trocar(l, 285, QStringLiteral("    "));
      }
    return r;
  }
  QString Gravar(const QStringList &linhas, const QString &nome = QStringLiteral("RETORNO.ZVF")) {
    const QString arquivo = saida.filePath(nome);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString &l : linhas)
      f.write(l.toLatin1() + "\r\n");
    f.close();
    GuardarCasoLeitor(QStringLiteral("retorno"), arquivo, pasta->Banco());
    return arquivo;
  }
  bool Carregar(const QStringList &linhas, TArqRetornoGuia &r) {
    r.NomeArquivo = Gravar(linhas);
    return r.Processar();
  }
  // "code:line" of every kind-5 row.
  QStringList Inconsistencias() {
    QStringList r;
    const auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_MENSAGEM, NU_LINHA_ERRO FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 5 ORDER BY 2, 1"));
    for (d->First(); !d->Eof(); d->Next())
      r << QStringLiteral("%1:%2").arg(d->Campo(0).AsInteger(), 4, 10, QLatin1Char('0')).arg(d->Campo(1).AsInteger());
    return r;
  }
  int Processadas() {
    return Contar(QStringLiteral("SELECT * FROM QHBTBG08_GUIA_TOTALIZADORA WHERE DT_PROCESSAMENTO IS NOT NULL"));
  }
  int EmEstado(int estado) {
    return Contar(
        QStringLiteral("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = %1").arg(estado));
  }
  // The record version of each worker-guide row, by its bond: a row
  // rewritten by an update gets a new one even when its values are the same.
  static inline const QString ChaveGuia =
      QStringLiteral("NU_PIS_GUIA || '|' || DT_ADMISSAO_GUIA || '|' || NU_CATEGORIA_GUIA");
  QMap<QString, qint64> Versoes() {
    QMap<QString, qint64> r;
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT ") + ChaveGuia + QStringLiteral(", RDB$RECORD_VERSION FROM QHBTBG09_GUIA_INDIVIDUAL"));
    for (d->First(); !d->Eof(); d->Next())
      r.insert(d->Campo(0).AsString(), d->Campo(1).AsInt64());
    return r;
  }
  // A resend request in the registry (valid), and the bank's rejection of
  // it: the header naming it, one record for the sent file's company guide
  // per occurrence, and the trailer counting them.
  static inline const QString Pedido = QStringLiteral("202606010930001230000000004242");
  void RegistrarPedido() {
    Executar(QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO, "
                            "IC_ARQUIVO_VALIDO) VALUES ('") +
             Pedido + QStringLiteral("', 6, 'REENVIO.ZV', 'S')"));
  }
  QStringList Rejeitado(const QStringList &ocorrencias) const {
    QStringList l;
    l << (QStringLiteral("001062006") + QString(6, QLatin1Char(' ')) + QStringLiteral("112345678000195") +
          QStringLiteral("CONTABIL DELTA").leftJustified(24) + Pedido)
             .leftJustified(500);
    for (const QString &ocorrencia : ocorrencias)
      l << (QStringLiteral("111122233300018105062006") + Pos(enviado[1], 217, 260)).leftJustified(90) +
               ocorrencia.leftJustified(410);
    l << QStringLiteral("9%1").arg(ocorrencias.size(), 8, 10, QLatin1Char('0')).leftJustified(500);
    return l;
  }
  QString MarcaPedido() {
    return Texto(QStringLiteral("SELECT IC_ARQUIVO_VALIDO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                 Pedido + QStringLiteral("'"));
  }
  QString Valido() {
    return Texto(QStringLiteral("SELECT IC_ARQUIVO_VALIDO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                 identificador + QStringLiteral("'"));
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoConsole console;
  QTemporaryDir saida;
  QString identificador;
  QStringList enviado;
};

TEST_F(Retorno, GuiasGravadasVinculosProcessadosRegistroMarcado) {
  TArqRetornoGuia r;
  ASSERT_TRUE(Carregar(Processado(), r)) << r.Mensagem.toStdString() << " " << Inconsistencias().join(' ').toStdString();
  EXPECT_TRUE(r.Mensagem.isEmpty());
  EXPECT_EQ(Inconsistencias(), QStringList());
  // The company guide now carries where and when it was paid.
  const auto g = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_BANCO, NU_AGENCIA, DT_QUITACAO, DT_PROCESSAMENTO, DT_RECOLHIMENTO FROM QHBTBG08_GUIA_TOTALIZADORA"));
  ASSERT_EQ(g->RecordCount(), 1);
  EXPECT_EQ(g->Campo(0).AsInteger(), 104);
  EXPECT_EQ(g->Campo(1).AsInteger(), 1234);
  EXPECT_EQ(Utilitarios().FormatarDataExibicao(g->Campo(2).AsDateTime()), QStringLiteral("05/06/2006"));
  EXPECT_EQ(Utilitarios().FormatarDataExibicao(g->Campo(3).AsDateTime()), QStringLiteral("07/06/2006"));
  EXPECT_EQ(Utilitarios().FormatarDataExibicao(g->Campo(4).AsDateTime()), QStringLiteral("05/06/2006"));
  // Both bonds of the one worker, with their amounts.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG09_GUIA_INDIVIDUAL WHERE VR_DEPOSITO_ANTERIOR_RESCISAO = 98.76")),
            2);
  EXPECT_EQ(r.VinculosProcessados, 2);
  EXPECT_EQ(EmEstado(3), 2);
  EXPECT_EQ(Valido(), QStringLiteral("S"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO = '2006-06-07'")), 1);

  // The same return again rewrites nothing; the bonds stay in state 3.
  const QMap<QString, qint64> versoes = Versoes();
  ASSERT_EQ(versoes.size(), 2);
  TArqRetornoGuia denovo;
  ASSERT_TRUE(Carregar(Processado(), denovo));
  EXPECT_EQ(Versoes(), versoes);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG09_GUIA_INDIVIDUAL")), 2);
  EXPECT_EQ(denovo.VinculosProcessados, 0);
  EXPECT_EQ(EmEstado(3), 2);

  // A row the bank sends back changed is updated; the unchanged ones stay.
  QStringList outroNome = Processado();
  Trocar(outroNome[2], 54, QStringLiteral("MARIA DA SILVA").leftJustified(70));
  TArqRetornoGuia alterado;
  ASSERT_TRUE(Carregar(outroNome, alterado)) << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG09_GUIA_INDIVIDUAL WHERE NO_EMPREGADO = 'MARIA DA SILVA'")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG09_GUIA_INDIVIDUAL")), 2);
  const QString alteradaChave = Texto(QStringLiteral("SELECT ") + ChaveGuia +
                                     QStringLiteral(" FROM QHBTBG09_GUIA_INDIVIDUAL WHERE NO_EMPREGADO = 'MARIA DA SILVA'"));
  const QMap<QString, qint64> depois = Versoes();
  for (auto it = versoes.cbegin(); it != versoes.cend(); ++it)
    EXPECT_EQ(depois.value(it.key()) != it.value(), it.key() == alteradaChave) << it.key().toStdString();

  // A bad re-load of the accepted return leaves its registry rows alone.
  QStringList ruim = Processado();
  ruim[2].chop(1);
  TArqRetornoGuia falha;
  EXPECT_FALSE(Carregar(ruim, falha));
  EXPECT_EQ(Valido(), QStringLiteral("S"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO = '2006-06-07'")), 1);
}

// The stored guides of the file's companies are read on a thread of their
// own, through a connection of its own: when that reading fails the load
// stops (storing failed, 0442) with nothing of it stored, and the failure
// noted for the job and written to the error log names the step.
TEST_F(Retorno, FalhaDaLeituraDasGuiasNomeiaAEtapa) {
  TomarFalhaMotor();
  TArqRetornoGuia r;
  {
    TRecusaConexoes recusa(*conexao);
    EXPECT_FALSE(Carregar(Processado(), r));
  }
  EXPECT_EQ(r.Mensagem, QStringLiteral("0442"));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0442:0")});
  const QString etapa =
      QStringLiteral("Falhou a etapa \"leitura das guias gravadas das empresas do arquivo\": ");
  const QString falha = TomarFalhaMotor();
  EXPECT_TRUE(falha.startsWith(etapa) && falha.contains(QStringLiteral("conexão recusada"))) << falha.toStdString();
  QFile log(pasta->Caminho() + QStringLiteral("LogErro.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(falha));
  EXPECT_EQ(Processadas(), 0);
  EXPECT_EQ(EmEstado(3), 0);
}

// One fault at a time: refused with its own code, the only one at its line,
// nothing stored, and the registry row of a file never accepted marked not
// valid.
TEST_F(Retorno, FalhasRecusadasSemGravarNada) {
  // The fixture's bonds were paid on time: no JAM, fine or charge on the
  // contribution. Here the first worker's amount record carries some, and
  // both trailers with them, so that no two sums the trailers are compared
  // with are both zero.
  QStringList base = Processado();
  const struct {
    int inicio42, inicio80, inicio90;
    qint64 centavos;
  } extras[] = {{67, 69, 87, 11}, {145, 84, 102, 23}, {236, 114, 132, 37}}; // JAM, fine, charge
  for (const auto &e : extras) {
    Somar(base[3], e.inicio42, e.inicio42 + 12, e.centavos);
    Somar(base[6], e.inicio80, e.inicio80 + 14, e.centavos);
    Somar(base[7], e.inicio90, e.inicio90 + 14, e.centavos);
  }
  struct Caso {
    QString nome;
    std::function<void(QStringList &)> mudar;
    QString esperado; // "code:line"
  };
  std::vector<Caso> casos = {
      {"linha curta", [](QStringList &l) { l[2].chop(1); }, "0410:3"},
      {"linha longa", [](QStringList &l) { l[3] += QLatin1Char('X'); }, "0410:4"},
      {"tipo desconhecido", [](QStringList &l) { Trocar(l[5], 1, QStringLiteral("77")); }, "0113:6"},
      {"fora de ordem", [](QStringList &l) { l.swapItemsAt(3, 4); }, "0135:4"},
      {"identificador desconhecido", [](QStringList &l) { Trocar(l[0], 341, QString(30, QLatin1Char('7'))); },
       "1331:1"},
      // A byte no identifier of this system holds, a NUL among them, names no file of it.
      {"identificador com um byte nulo", [](QStringList &l) {
         Trocar(l[0], 341, QStringLiteral("2026060109300") + QChar(0) + QString(16, QLatin1Char('0')));
       }, "1331:1"},
      {"data impossível", [](QStringList &l) { Trocar(l[1], 277, QStringLiteral("20060231")); }, "0212:2"},
      {"dígito do código de barras", [](QStringList &l) {
         QString &e = l[1];
         Trocar(e, 220, QString::number((Pos(e, 220, 220).toInt() + 1) % 10));
       }, "0242:2"},
      // The register's own checks of the worker record's fields.
      {"CPF com dígito errado", [](QStringList &l) { Trocar(l[2], 231, QStringLiteral("12345678901")); }, "0038:3"},
      {"sexo fora da tabela", [](QStringList &l) { Trocar(l[2], 178, QStringLiteral("7")); }, "0122:3"},
      {"CBO desconhecido", [](QStringList &l) { Trocar(l[2], 172, QStringLiteral("999999")); }, "0337:3"},
      // And of the company record's, against the tables read for the run.
      {"FPAS desconhecido", [](QStringList &l) { Trocar(l[1], 207, QStringLiteral("999")); }, "0244:2"},
      {"FPAS doméstico com vínculos de outra categoria", [](QStringList &l) { Trocar(l[1], 207, QStringLiteral("868")); },
       "0432:2"},
      {"CNAE desconhecido", [](QStringList &l) { Trocar(l[1], 210, QStringLiteral("0000001")); }, "0140:2"},
      {"UF desconhecida", [](QStringList &l) { Trocar(l[1], 192, QStringLiteral("XX")); }, "0133:2"},
      {"SIMPLES desconhecido", [](QStringList &l) { Trocar(l[1], 206, QStringLiteral("9")); }, "0213:2"},
      {"empresa repetida", [](QStringList &l) {
         const QStringList bloco = l.mid(1, 6);
         for (int k = 0; k < bloco.size(); ++k)
           l.insert(7 + k, bloco.at(k));
       }, "0386:8"},
  };
  // The fixture has no competence records, so the trailers' counts of
  // records 44, 45 and 46 would all be zero and a count compared with the
  // wrong one would pass: the totals' cases carry one 44, two 45 and three
  // 46 after the last worker's amounts, counted in both trailers.
  const auto comCompetencias = [](QStringList &l) {
    const int tipos[] = {44, 45, 45, 46, 46, 46};
    int posicao = 6;
    for (int tipo : tipos) {
      QString r = l[5];
      Trocar(r, 1, QString::number(tipo));
      QString competencias;
      for (int k = 0; k < 21; ++k)
        competencias += QStringLiteral("2006%1%2").arg(k % 12 + 1, 2, 10, QLatin1Char('0')).arg(k + 1, 15, 10,
                                                                                                QLatin1Char('0'));
      Trocar(r, 54, competencias);
      l.insert(posicao++, r);
    }
    for (int k = 0; k < 3; ++k) {
      Somar(l[12], 171 + 6 * k, 176 + 6 * k, k + 1);
      Somar(l[13], 159 + 6 * k, 164 + 6 * k, k + 1);
    }
  };
  // Every total and count of the company trailer (line 7, 13 with the
  // competence records) and of the file trailer (line 8, then 14) one cent
  // or one record off: that field's own code at that line.
  const struct {
    int linha, inicio, fim;
    const char *codigo;
  } totais[] = {
      {7, 54, 68, "0315"},   {7, 69, 83, "0316"},   {7, 84, 98, "0317"},   {7, 99, 113, "0318"},
      {7, 114, 128, "0319"}, {7, 129, 143, "0320"}, {7, 144, 158, "0321"}, {7, 159, 164, "0322"},
      {7, 165, 170, "0323"}, {7, 171, 176, "0324"}, {7, 177, 182, "0325"}, {7, 183, 188, "0326"},
      {7, 189, 194, "0327"}, {7, 195, 200, "0328"}, {8, 54, 70, "0320"},   {8, 71, 86, "0315"},
      {8, 87, 101, "0316"},  {8, 102, 116, "0317"}, {8, 117, 131, "0318"}, {8, 132, 146, "0319"},
      {8, 147, 152, "0322"}, {8, 153, 158, "0323"}, {8, 159, 164, "0324"}, {8, 165, 170, "0325"},
      {8, 171, 176, "0326"}, {8, 177, 182, "0327"}, {8, 183, 188, "0328"},
  };
  for (const auto &t : totais)
    casos.push_back({QStringLiteral("total nas posições %1-%2 da linha %3").arg(t.inicio).arg(t.fim).arg(t.linha),
                     [t, comCompetencias](QStringList &l) {
                       comCompetencias(l);
                       Somar(l[t.linha + 5], t.inicio, t.fim, 1);
                     },
                     QStringLiteral("%1:%2").arg(QLatin1String(t.codigo)).arg(t.linha + 6)});
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome.toStdString());
    QStringList linhas = base;
    c.mudar(linhas);
    TArqRetornoGuia r;
    EXPECT_FALSE(Carregar(linhas, r));
    EXPECT_FALSE(r.Mensagem.isEmpty());
    const QStringList achadas = Inconsistencias();
    // The fault's own code is the only one at its line.
    const QString linha = c.esperado.section(QLatin1Char(':'), 1);
    QStringList naLinha;
    for (const QString &a : achadas)
      if (a.section(QLatin1Char(':'), 1) == linha)
        naLinha << a;
    EXPECT_EQ(naLinha, QStringList{c.esperado}) << achadas.join(' ').toStdString();
    EXPECT_EQ(Processadas(), 0);
    EXPECT_EQ(EmEstado(2), 2);
    EXPECT_EQ(EmEstado(3), 0);
  }
  EXPECT_EQ(Valido(), QStringLiteral("N"));
  // Untouched, the file with the competence records is taken whole.
  QStringList inteiro = base;
  comCompetencias(inteiro);
  TArqRetornoGuia r;
  EXPECT_TRUE(Carregar(inteiro, r)) << r.Mensagem.toStdString() << " " << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(EmEstado(3), 2);
}

// The bank's rejection of a resend request: its identifier goes back to the
// registry (the request is not valid), every occurrence becomes its kind-5
// row, one the bank does not document is kept with its code.
TEST_F(Retorno, ReenvioRejeitado) {
  RegistrarPedido();
  QStringList l = Rejeitado({QStringLiteral("03"), QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("17")});
  TArqRetornoGuia r;
  EXPECT_FALSE(Carregar(l, r)); // a rejection stores no guide
  EXPECT_TRUE(r.ReenvioRejeitado);
  EXPECT_TRUE(r.Mensagem.isEmpty()) << r.Mensagem.toStdString();
  EXPECT_EQ(Inconsistencias(), (QStringList{QStringLiteral("0458:2"), QStringLiteral("0296:4"),
                                            QStringLiteral("1330:5")}));
  EXPECT_EQ(Texto(QStringLiteral("SELECT DE_CONTEUDO_CAMPO FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM = "
                                 "1330")),
            QStringLiteral("17"));
  EXPECT_EQ(MarcaPedido(), QStringLiteral("N"));
  EXPECT_EQ(Processadas(), 0);

  // A trailer count that does not match: 0385 at the trailer, nothing recorded of the bank.
  l.last() = QStringLiteral("900000002").leftJustified(500);
  TArqRetornoGuia t;
  EXPECT_FALSE(Carregar(l, t));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0385:6")});
  EXPECT_EQ(t.Mensagem, QStringLiteral("0385"));
}

// The rejected resend's faults, one at a time: the file's own are recorded
// where they are and nothing of the bank; a database that refuses one
// occurrence's row leaves none of them, and the run says the database
// failed. The request is marked not valid once its identifier was read.
TEST_F(Retorno, ReenvioRejeitadoFalhas) {
  RegistrarPedido();
  const QStringList base = Rejeitado({QStringLiteral("03"), QStringLiteral("10"), QStringLiteral("05")});
  const auto recusarOcorrencia = [this](int codigo) {
    conexao->ExecutarDireto(QStringLiteral("CREATE EXCEPTION E_TESTE_OCORRENCIA 'recusada pelo teste'"));
    conexao->ExecutarDireto(QStringLiteral("CREATE TRIGGER T_TESTE_OCORRENCIA FOR QHBTBG18_INCONSISTENCIA_ARQUIVO "
                                           "BEFORE INSERT AS BEGIN IF (NEW.NU_MENSAGEM = %1) THEN EXCEPTION "
                                           "E_TESTE_OCORRENCIA; END")
                                .arg(codigo));
  };
  const struct {
    const char *nome;
    std::function<void(QStringList &)> mudar;
    std::function<void()> preparar;
    QStringList esperadas; // "code:line"
    QString mensagem;
    QString marca; // of the request: 'N' once the header's identifier was read
  } casos[] = {
      {"linha de 499 caracteres", [](QStringList &l) { l[2].chop(1); }, {}, {QStringLiteral("0385:3")},
       QStringLiteral("0385"), QStringLiteral("N")},
      {"dois cabeçalhos", [](QStringList &l) { l.insert(2, l[0]); }, {}, {QStringLiteral("0135:3")},
       QStringLiteral("0135"), QStringLiteral("S")},
      {"o banco de dados recusa a segunda ocorrência", [](QStringList &) {}, [&] { recusarOcorrencia(296); }, {},
       QStringLiteral("0144"), QStringLiteral("N")},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    Executar(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = 'S' WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
             Pedido + QStringLiteral("'"));
    if (c.preparar)
      c.preparar();
    QStringList linhas = base;
    c.mudar(linhas);
    TArqRetornoGuia r;
    EXPECT_FALSE(Carregar(linhas, r));
    EXPECT_TRUE(r.ReenvioRejeitado);
    EXPECT_EQ(r.Mensagem, c.mensagem);
    EXPECT_EQ(Inconsistencias(), c.esperadas);
    EXPECT_EQ(MarcaPedido(), c.marca);
  }
}

// What a company's field check records as the content: a text as the
// register holds it once checked (without the blanks it began with), a
// number not made of digits with its label.
TEST_F(Retorno, ConteudoDasConferenciasDaEmpresaComoNoCadastro) {
  const struct {
    int posicao;
    const char *texto;
    const char *esperado; // "code:content"
  } casos[] = {
      {94, "  RUA  DAS FLORES", "0096:RUA  DAS FLORES"},
      {261, "1X4", "0011:Banco: 1X4"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.esperado);
    QStringList linhas = Processado();
    Trocar(linhas[1], c.posicao, QString::fromLatin1(c.texto).leftJustified(c.posicao == 94 ? 50 : 0));
    TArqRetornoGuia r;
    EXPECT_FALSE(Carregar(linhas, r));
    const QStringList achadas = ConteudosDaLinha(*conexao, 2);
    EXPECT_TRUE(achadas.contains(QString::fromUtf8(c.esperado))) << achadas.join(QLatin1Char('|')).toStdString();
  }
}

// The whole-file codes carry no record type, whichever line they are found
// at; what a line holds is stored legible (control characters as "?"); an
// empty file says so.
TEST_F(Retorno, CodigosDoArquivoInteiroSemTipoDeRegistro) {
  const struct {
    const char *nome;
    std::function<void(QStringList &)> mudar;
    QString esperado; // "code:line:record type:content"
  } casos[] = {
      {"tipo desconhecido", [](QStringList &l) { Trocar(l[5], 1, QStringLiteral("43")); }, "0113:6::43"},
      {"tipo com caracteres de controle", [](QStringList &l) { Trocar(l[5], 1, QStringLiteral("\x01\x02")); },
       "0113:6::??"},
      {"fora de ordem", [](QStringList &l) { l.swapItemsAt(3, 4); }, "0135:4::"},
      {"sem trailer", [](QStringList &l) { l.removeLast(); }, "0385:0::"},
      {"vazio", [](QStringList &l) { l.clear(); }, "1194:0::RETORNO.ZVF"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    QStringList linhas = Processado();
    c.mudar(linhas);
    TArqRetornoGuia r;
    EXPECT_FALSE(Carregar(linhas, r));
    QStringList achadas;
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT NU_MENSAGEM, NU_LINHA_ERRO, CO_REGISTRO, DE_CONTEUDO_CAMPO FROM "
                       "QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 5 ORDER BY NU_INCONSISTENCIA"));
    for (d->First(); !d->Eof(); d->Next())
      achadas << QStringLiteral("%1:%2:%3:%4")
                     .arg(d->Campo(0).AsInteger(), 4, 10, QLatin1Char('0'))
                     .arg(d->Campo(1).AsInteger())
                     .arg(d->Campo(2).AsString().trimmed(), d->Campo(3).AsString().trimmed());
    EXPECT_EQ(achadas, QStringList{c.esperado});
    EXPECT_FALSE(r.Mensagem.isEmpty());
    EXPECT_EQ(Processadas(), 0);
  }
}

// Cancelled from the progress at each phase, a return and a rejected
// resend leave nothing: no guide, no bond moved, no inconsistency row, no
// registry mark (the sent file stays unmarked, the request as it was), and
// no code to show: a cancel is not a refusal of the file.
TEST_F(Retorno, CanceladoNaoDeixaNada) {
  class TCancelaNaEtapa : public TProgresso {
  public:
    explicit TCancelaNaEtapa(int etapa) : m_etapa(etapa) {}
    void PrepararProgresso(const QString &, const QStringList &) override {}
    void DefinirMaximo(int) override {}
    void AvancarProgresso(bool) override {}
    void MarcarEtapa(int e) override { cancelado = cancelado || e == m_etapa; }
    bool Cancelado() const override { return cancelado; }
    bool cancelado = false;

  private:
    int m_etapa;
  };
  RegistrarPedido();
  const QStringList rejeitado = Rejeitado({QStringLiteral("03")});
  const struct {
    const char *nome;
    QStringList linhas;
    int etapa;
  } casos[] = {
      {"retorno, na validação dos campos", Processado(), 2},
      {"retorno, na gravação das guias", Processado(), 3},
      {"reenvio rejeitado, antes das ocorrências", rejeitado, 6},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    TCancelaNaEtapa progresso(c.etapa);
    TArqRetornoGuia r;
    r.Progresso = &progresso;
    EXPECT_FALSE(Carregar(c.linhas, r));
    EXPECT_TRUE(progresso.cancelado);
    EXPECT_TRUE(r.Mensagem.isEmpty()) << r.Mensagem.toStdString();
    EXPECT_EQ(Inconsistencias(), QStringList());
    EXPECT_EQ(Processadas(), 0);
    EXPECT_EQ(EmEstado(2), 2);
    EXPECT_EQ(Valido(), QString());
    EXPECT_EQ(MarcaPedido(), QStringLiteral("S"));
  }
  // Not cancelled, the same return is taken whole.
  TArqRetornoGuia r;
  EXPECT_TRUE(Carregar(Processado(), r)) << r.Mensagem.toStdString();
  EXPECT_EQ(Valido(), QStringLiteral("S"));
}

TEST(ReenvioRejeitadoTabela, CodigosDasOcorrencias) {
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("01")), QStringLiteral("0456"));
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("09")), QStringLiteral("0464"));
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("10")), QStringLiteral("0296"));
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("11")), QStringLiteral("0465"));
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("16")), QStringLiteral("0470"));
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("17")), QString());
  EXPECT_EQ(TArqReenvioRejeitado::CodigoOcorrencia(QStringLiteral("1A")), QString());
}

// The command line: stored (0), refused with the inconsistencies listed (1),
// missing file (2).
TEST_F(Retorno, LinhaDeComando) {
  auto cli = [this](const QStringList &args) {
    conexao->FecharConexoes();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta->Caminho()} + args);
    p.waitForFinished(60000);
    return std::pair{p.exitCode(),
                     QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
  };
  EXPECT_EQ(cli({QStringLiteral("carregar-retorno"), saida.filePath(QStringLiteral("nada.ZVF"))}).first, 2);
  // An empty file says so; a folder and a FIFO say what they are.
  const auto vazio = cli({QStringLiteral("carregar-retorno"), Gravar({}, QStringLiteral("VAZIO.ZVF"))});
  EXPECT_EQ(vazio.first, 1);
  EXPECT_TRUE(vazio.second.contains(QStringLiteral("Arquivo vazio"))) << vazio.second.toStdString();
  QDir(saida.path()).mkdir(QStringLiteral("PASTA.ZVF"));
  const auto pastaComoArquivo = cli({QStringLiteral("carregar-retorno"), saida.filePath(QStringLiteral("PASTA.ZVF"))});
  EXPECT_EQ(pastaComoArquivo.first, 2);
  EXPECT_TRUE(pastaComoArquivo.second.contains(QStringLiteral("é uma pasta"))) << pastaComoArquivo.second.toStdString();
  const QString fifo = saida.filePath(QStringLiteral("FIFO.ZVF"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const auto fifoComoArquivo = cli({QStringLiteral("carregar-retorno"), fifo});
  EXPECT_EQ(fifoComoArquivo.first, 2);
  EXPECT_TRUE(fifoComoArquivo.second.contains(QStringLiteral("FIFO"))) << fifoComoArquivo.second.toStdString();
  QStringList ruim = Processado();
  Trocar(ruim[1], 277, QStringLiteral("20061301"));
  const auto recusado = cli({QStringLiteral("carregar-retorno"), Gravar(ruim, QStringLiteral("RUIM.ZVF"))});
  EXPECT_EQ(recusado.first, 1);
  EXPECT_TRUE(recusado.second.contains(QStringLiteral("0212 - "))) << recusado.second.toStdString();
  EXPECT_TRUE(recusado.second.contains(QStringLiteral("linha 2")));
  const auto ok = cli({QStringLiteral("carregar-retorno"), Gravar(Processado())});
  EXPECT_EQ(ok.first, 0) << ok.second.toStdString();
  EXPECT_EQ(EmEstado(3), 2);

  // Deleting the processed guide: without --sim the default "Não" keeps it;
  // with --sim the guide, its worker lines and the bonds' state go together.
  const QString barras = conexao->AbrirConsulta(QStringLiteral("SELECT FIRST 1 CO_BARRAS FROM "
                                                               "QHBTBG08_GUIA_TOTALIZADORA WHERE DT_PROCESSAMENTO IS "
                                                               "NOT NULL"))
                             ->Campo(0)
                             .AsString()
                             .trimmed();
  ASSERT_FALSE(barras.isEmpty());
  const QString guias = QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '") + barras + "'";
  const int linhas = Contar(guias);
  ASSERT_GT(linhas, 0);
  EXPECT_EQ(cli({QStringLiteral("excluir-guia"), QStringLiteral("--barras"), barras}).first, 1);
  EXPECT_EQ(Contar(guias), linhas);
  EXPECT_EQ(cli({QStringLiteral("excluir-guia"), QStringLiteral("--barras"), QString(48, QLatin1Char('1'))}).first, 1);
  const auto excluida = cli({QStringLiteral("--sim"), QStringLiteral("excluir-guia"), QStringLiteral("--barras"), barras});
  EXPECT_EQ(excluida.first, 0) << excluida.second.toStdString();
  EXPECT_EQ(Contar(guias), 0);
  EXPECT_EQ(EmEstado(3), 2 - linhas);
  EXPECT_EQ(cli({QStringLiteral("excluir-guia"), QStringLiteral("--barras"), QStringLiteral("123")}).first, 2);
}

} // namespace
