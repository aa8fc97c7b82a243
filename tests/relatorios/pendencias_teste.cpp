// "Pendências": a table of register states, each a fresh database with a few
// rows, and the rows the rules give for a day, in order (kind, level and how
// many guides, workers or bonds each stands for); the "nothing pending"
// state gives none. The business days come from the calendar table: a file
// sent before Carnival waits longer than five weekdays.

#include "base_teste.h"

#include "relatorios/pendencias.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One active company. Its inscription 11222333000181 is the one every other row builder below
// refers to.
const char *Empresa = "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                      "IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 'PADARIA SAO JOAO', 'A')";
// One worker, whose PIS 13000000010 is shared by the bond, account, occurrence and change rows.
const char *Trabalhador = "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (13000000010, 'ANA PEREIRA')";
// estado fills IC_ESTADO_MOVIMENTO and inconsistente fills IC_VALIDACAO_VINCULO. categoria lets
// several bonds of the same worker and admission date coexist, as the limit case needs.
QString Vinculo(int estado, char inconsistente, int categoria = 1) {
  return QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) VALUES (1, "
                        "11222333000181, 13000000010, %1, '2000-01-03', %2, '%3')")
      .arg(categoria)
      .arg(estado)
      .arg(QLatin1Char(inconsistente));
}
// situacaoConta 0 is used for a plain account and 1 for an account with an occurrence.
QString Conta(int situacaoConta) {
  return QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_SITUACAO_PIS, "
                        "NU_SITUACAO_CONTA_EMPREGADO, VR_SALDO_RESCISORIO) VALUES (1, 11222333000181, 13000000010, 1, "
                        "'2000-01-03', 'ANA PEREIRA', 77, 0, %1, 100)")
      .arg(situacaoConta);
}
// A null pointer becomes SQL NULL. The first arg call fills %1 and %2, then tipo fills %3, then
// generation and validity fill %4 and %5. For example, Arquivo(3, "P1", "2026-02-13",
// "2026-02-13", nullptr) gives 'P1', '2026-02-13 10:00:00', 3, '2026-02-13 09:00:00', NULL.
QString Arquivo(int tipo, const char *protocolo, const char *envio, const char *geracao, const char *valido) {
  return QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, DT_ENVIO_PROTOCOLO, "
                        "NU_ARQUIVO, NM_ARQUIVO, DT_GERACAO_ARQUIVO, IC_ARQUIVO_VALIDO) VALUES "
                        "('202602130900000000000000000001', %1, %2, %3, 'GuiaZORV.ZVF', '%4 09:00:00', %5)")
      .arg(protocolo ? QStringLiteral("'%1'").arg(QLatin1String(protocolo)) : QStringLiteral("NULL"),
           envio ? QStringLiteral("'%1 10:00:00'").arg(QLatin1String(envio)) : QStringLiteral("NULL"))
      .arg(tipo)
      .arg(QLatin1String(geracao), valido ? QStringLiteral("'%1'").arg(QLatin1String(valido)) : QStringLiteral("NULL"));
}
// A null processamento leaves DT_PROCESSAMENTO as NULL, which the cases use for a guide with no
// return.
QString Guia(const char *recolhimento, const char *processamento) {
  return QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                        "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DT_RECOLHIMENTO, "
                        "DT_PROCESSAMENTO, VR_TOTAL_RECOLHIDO) VALUES ('858000000011', "
                        "'202602130900000000000000000001', 1, 11222333000181, 'PADARIA SAO JOAO', '%1', %2, 779.31)")
      .arg(QLatin1String(recolhimento),
           processamento ? QStringLiteral("'%1'").arg(QLatin1String(processamento)) : QStringLiteral("NULL"));
}
// The occurrence is tied to file identifier '41'. The cases use '1' where nothing is pending and
// '2' for a rejected key.
QString Ocorrencia(char estado) {
  return QStringLiteral("INSERT INTO QHBTBG19_RESPONSAVEL_HMLGO (NU_IDENTIFICADOR_ARQUIVO, IC_ESTADO_HMLGO, "
                        "TS_RETORNO_ARQUIVO) VALUES ('41', '%1', '2026-02-20 08:00:00')")
      .arg(QLatin1Char(estado));
}
// Ties the worker to occurrence file '41'. Without this row, a rejected-key occurrence gives no
// pending item.
const char *OcorrenciaTrabalhador = "INSERT INTO QHBTBG21_EMPREGADO_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_PIS, "
                                    "CO_MENSAGEM) VALUES ('41', 13000000010, '0312')";
// 'S' is used for a confirmed change and 'N' for a pending one.
QString Alteracao(char confirmacao) {
  return QStringLiteral("INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, "
                        "NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (1, 11222333000181, 13000000010, 1, '2000-01-03', 406, "
                        "'ANA P SILVA', '%1', 77)")
      .arg(QLatin1Char(confirmacao));
}
// The text lives in one static buffer, so each call overwrites the previous one. Every caller
// converts the result with QString::fromLatin1 before calling again.
const char *Abertura(const char *data) {
  static QByteArray sql;
  sql = QByteArray("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                   "VALUES (1, 11222333000181, '") +
        data + "')";
  return sql.constData();
}

// One register state: the SQL rows inserted, the day evaluated and the rows expected.
struct Caso {
  const char *nome;
  QStringList sql;
  QDate hoje;
  QStringList esperado; // "tipo/nível/quantidade", in order
  // When set, the case uses the model database without index tables.
  bool semIndices = false;
  // The default of five business days is the waiting limit that the no-return cases test.
  int diasSemRetorno = 5;
  int limite = 200;
};

TEST(Pendencias, EstadosDoCadastroEAsPendenciasQueDao) {
  // Monday 2/3/2026. The cases set payment dates and due dates before it, on it or after it.
  const QDate dia(2026, 3, 2);
  // The index cases sit against a last index date of 9/1/2029. So 30/12/2028, ten days before it,
  // gives "terminando", 29/12/2028 gives nothing, and 10/1/2029 gives "esgotados". In the limit
  // case, three inconsistent bonds with a limit of 2 give two named rows plus one summary row. In
  // the last case, the expected order is level 0 rows first, then level 1, then level 2.
  const QList<Caso> casos{
      {"nada pendente", {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(2, 'N'), Conta(0),
                         Arquivo(3, "P1", "2026-02-13", "2026-02-13", "S"), Guia("2026-02-20", "2026-02-25"),
                         Ocorrencia('1'), QString::fromLatin1(OcorrenciaTrabalhador), Alteracao('S'),
                         QString::fromLatin1(Abertura("2026-03-10"))},
       dia, {}},
      {"sem tabelas de índices", {}, dia, {"indices-ausentes/1/1"}, true},
      {"índices terminam em 10 dias", {}, QDate(2028, 12, 30), {"indices-terminando/2/1"}},
      {"índices a 11 dias do fim", {}, QDate(2028, 12, 29), {}},
      {"índices esgotados", {}, QDate(2029, 1, 10), {"indices-esgotados/0/1"}},
      {"recolhimento com a data de pagamento passada", {QString::fromLatin1(Abertura("2026-02-27"))}, dia,
       {"recolhimento-vencido/0/1"}},
      {"recolhimento no dia do pagamento", {QString::fromLatin1(Abertura("2026-03-02"))}, dia, {}},
      {"recolhimento num sábado, fora das tabelas", {QString::fromLatin1(Abertura("2026-03-07"))}, dia,
       {"recolhimento-sem-indices/0/1"}},
      {"arquivo sem protocolo", {Arquivo(3, nullptr, nullptr, "2026-02-13", nullptr)}, dia,
       {"arquivo-sem-protocolo/1/0"}},
      // Sent on Friday 13/02/2026; Carnival (16 and 17/02) is no business day:
      // the fifth business day after it is Tuesday 24/02.
      {"sem retorno há 4 dias úteis", {Arquivo(3, "P1", "2026-02-13", "2026-02-13", nullptr)}, QDate(2026, 2, 23), {}},
      {"sem retorno há 5 dias úteis", {Arquivo(3, "P1", "2026-02-13", "2026-02-13", nullptr)}, QDate(2026, 2, 24),
       {"arquivo-sem-retorno/0/0"}},
      {"sem retorno, prazo de 10 dias", {Arquivo(3, "P1", "2026-02-13", "2026-02-13", nullptr)}, QDate(2026, 2, 24), {},
       false, 10},
      {"retorno rejeitado carregado", {Arquivo(3, "P1", "2026-02-13", "2026-02-13", "N")}, dia, {}},
      {"guia vencida sem retorno", {Guia("2026-02-27", nullptr)}, dia, {"guias-vencidas/0/1"}},
      {"guia no dia da validade", {Guia("2026-03-02", nullptr)}, dia, {}},
      {"solicitação de saldo sem resposta", {Arquivo(7, nullptr, nullptr, "2026-02-13", nullptr)}, dia,
       {"solicitacao-saldo-sem-resposta/2/0"}},
      {"solicitação de saldo respondida", {Arquivo(7, nullptr, nullptr, "2026-02-13", "S")}, dia, {}},
      {"conta com ocorrência", {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(0, 'N'), Conta(1)},
       dia, {"ocorrencia-saldo/2/1"}},
      {"ocorrência de conta já em movimento fechado",
       {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(2, 'N'), Conta(1)}, dia, {}},
      {"ocorrência de chave rejeitada", {Ocorrencia('2'), QString::fromLatin1(OcorrenciaTrabalhador)}, dia,
       {"ocorrencia-chave-rejeitada/1/1"}},
      {"ocorrência de chave sem trabalhador", {Ocorrencia('2')}, dia, {}},
      {"vínculo inconsistente", {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(0, 'S')}, dia,
       {"vinculo-inconsistente/1/1"}},
      {"vínculos inconsistentes além do limite",
       {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(0, 'S', 1), Vinculo(0, 'S', 3),
        Vinculo(0, 'S', 4)},
       dia, {"vinculo-inconsistente/1/1", "vinculo-inconsistente/1/1", "vinculo-inconsistente/1/1"}, false, 5, 2},
      {"alteração cadastral pendente",
       {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(0, 'N'), Alteracao('N')}, dia,
       {"alteracao-cadastral/2/1"}},
      {"de tudo um pouco, do mais urgente ao menos",
       {QString::fromLatin1(Empresa), QString::fromLatin1(Trabalhador), Vinculo(0, 'S'), Alteracao('N'),
        Arquivo(3, "P1", "2026-02-13", "2026-02-13", nullptr), Guia("2026-02-20", nullptr), Ocorrencia('2'),
        QString::fromLatin1(OcorrenciaTrabalhador), QString::fromLatin1(Abertura("2026-02-27"))},
       dia,
       {"recolhimento-vencido/0/1", "guias-vencidas/0/1", "arquivo-sem-retorno/0/0", "ocorrencia-chave-rejeitada/1/1",
        "vinculo-inconsistente/1/1", "alteracao-cadastral/2/1"}},
  };
  // Each case gets a fresh database copy, so rows from one case never reach another.
  for (const Caso &c : casos) {
    std::unique_ptr<PastaTemporaria> pasta;
    auto conexao = PrepararCopiaBase(
        pasta, c.semIndices ? QStringLiteral(ZORV_MODELO_FDB) : QStringLiteral(ZORV_MODELO_INDICES_FDB));
    // Results of the inserts are not checked, so a rejected insert would show up only as a row
    // mismatch.
    for (const QString &sql : c.sql)
      conexao->ExecutarComando(sql);
    TParametrosPendencias p;
    // The day comes from the case, not from the clock, so the business-day counts are fixed.
    p.Hoje = QDateParaData(c.hoje);
    p.DiasSemRetorno = c.diasSemRetorno;
    p.LimitePorTipo = c.limite;
    const TPendencias r = LevantarPendencias(p);
    QStringList obtido;
    // Each row is formatted as "tipo/nível/quantidade", for example "arquivo-sem-protocolo/1/0",
    // with the level as its integer value.
    for (const TPendencia &x : r.Linhas)
      obtido << QStringLiteral("%1/%2/%3").arg(NomeTipoPendencia(x.Tipo)).arg(static_cast<int>(x.Nivel)).arg(x.Quantidade);
    EXPECT_EQ(obtido, c.esperado) << c.nome;
    // Atrasadas() must be true exactly when some expected row has level 0. For example,
    // "recolhimento-vencido/0/1" contains "/0/", while "arquivo-sem-protocolo/1/0" does not.
    EXPECT_EQ(r.Atrasadas(), c.esperado.join(QLatin1Char(' ')).contains(QStringLiteral("/0/"))) << c.nome;
    for (const TPendencia &x : r.Linhas) {
      EXPECT_FALSE(x.Descricao.isEmpty() || x.Acao.isEmpty() || x.Janela.isEmpty()) << c.nome;
      // A row about a bond names it, so that the window can go to it.
      if (x.Tipo == TTipoPendencia::VinculoInconsistente && x.Quantidade == 1 && x.Vinculo.Inscricao != 0) {
        EXPECT_EQ(x.Vinculo.Pis, 13000000010);
        EXPECT_EQ(x.Vinculo.Admissao, QDateParaData(QDate(2000, 1, 3)));
      }
    }
    // The limit case is picked by name. Its last row gathers the bond left over beyond the limit
    // of 2.
    if (QLatin1String(c.nome).contains(QLatin1String("limite")) && !r.Linhas.isEmpty()) {
      EXPECT_EQ(r.Linhas.last().Vinculo.Inscricao, 0); // the rest in one row
      EXPECT_TRUE(r.Linhas.last().Descricao.startsWith(QStringLiteral("Mais 1 vínculo")));
    }
    // Cleared before the next case makes its own copy and connection.
    DefinirConexaoGlobal(nullptr);
  }
}

// zorv-cli pendencias: exit 0 and "Nenhuma pendência." on a clean register,
// exit 1 with the rows (also as JSON) when something waits.
TEST(Pendencias, ComandoDaLinhaDeComando) {
  std::unique_ptr<PastaTemporaria> pasta;
  auto conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
  // Closes the in-process connection before each run, copies the command's standard output to
  // *saida and returns the exit code.
  auto cli = [&](const QStringList &args, QString *saida) {
    conexao->FecharConexoes(); // the command opens the database itself
    const TSaidaCli r = ExecutarCli(*pasta, args);
    *saida = r.saida;
    return r.codigo;
  };
  QString saida;
  // The model database with indices and no extra rows gives exit code 0.
  EXPECT_EQ(cli({QStringLiteral("pendencias")}, &saida), 0) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("Nenhuma pendência."))) << saida.toStdString();
  // A file with no protocol adds one pending row, so the same command now exits with 1.
  conexao->ExecutarComando(Arquivo(3, nullptr, nullptr, "2026-02-13", nullptr));
  // --json comes before the command name. The JSON carries the row's kind, its file identifier and
  // the command suggested for it.
  EXPECT_EQ(cli({QStringLiteral("--json"), QStringLiteral("pendencias")}, &saida), 1);
  const QJsonObject json = QJsonDocument::fromJson(saida.toUtf8()).object();
  const QJsonArray linhas = json.value(QStringLiteral("pendencias")).toArray();
  ASSERT_EQ(linhas.size(), 1) << saida.toStdString();
  const QJsonObject linha = linhas.first().toObject();
  EXPECT_EQ(linha.value(QStringLiteral("tipo")).toString(), QStringLiteral("arquivo-sem-protocolo"));
  EXPECT_EQ(linha.value(QStringLiteral("arquivo")).toString(), QStringLiteral("202602130900000000000000000001"));
  EXPECT_EQ(linha.value(QStringLiteral("comando")).toString(), QStringLiteral("zorv-cli protocolo ARQ.xml"));
  // The last index payment date, the same date that the index cases above are measured against.
  EXPECT_EQ(json.value(QStringLiteral("ultimo_pagamento_indices")).toString(), QStringLiteral("2029-01-09"));
  DefinirConexaoGlobal(nullptr);
}

} // namespace
