// Balance complements: the deposit of a month (rate, currency changes, JAM
// of the loaded edition), the records and their totals, the checks.
//
// Deposits are worked out by hand in the comments: T(x) is x cut to cents.

#include "base_calculo.h"

#include "app/inicializacao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"

namespace {

TVinculoTeste Vinculo() {
  TVinculoTeste v;
  v.movimentacao = QStringLiteral("2026-03-10");
  v.opcao = QStringLiteral("2000-01-03"); // option class MAIOR_0971
  return v;
}

} // namespace

class ComplementoTeste : public TesteComIndices {
protected:
  void Preencher(TComplementoSaldo &c, int categoria, const QString &ano, const QString &mes, double remuneracao,
                 const QString &numero = QStringLiteral("1")) {
    c.TipoInscricao = 1;
    c.Inscricao = 11222333000181;
    c.Pis = 12345678919;
    c.Categoria = categoria;
    c.Admissao = D("2000-01-03");
    c.AnoCompetencia = ano;
    c.MesCompetencia = mes;
    c.Remuneracao = remuneracao;
    c.NumeroComplemento = numero;
  }
};

TEST_F(ComplementoTeste, DepositoComDivisoesDeMoeda) {
  InserirVinculo(Vinculo());
  DataEditalProrata = NullDate; // no edition: no JAM
  struct Caso {
    int categoria;
    const char *ano, *mes;
    double remuneracao, esperado;
  } casos[] = {
      // D0 = T(9e12 x 8 / 100) = 720000000000.00; /1000 -> 720000000.00; /1000 -> 720000.00;
      // /1000 -> 720.00; /2750 -> T(0.2618...) = 0.26
      {1, "1986", "02", 9e12, 0.26},
      // 1986-03: no first division; 720000000000.00 /1000 /1000 -> 720000.00; /2750 -> T(261.818...) = 261.81
      {1, "1986", "03", 9e12, 261.81},
      // 1993-07: T(1e8 x 0.08) = 8000000.00; /1000 -> 8000.00; /2750 -> T(2.9090...) = 2.90
      {1, "1993", "07", 1e8, 2.90},
      // 1988-12: 8000000.00 /1000 -> 8000.00 /1000 -> 8.00 /2750 -> T(0.0029) = 0.00
      {1, "1988", "12", 1e8, 0.00},
      // 1994-06: 80.00 /2750 -> T(0.0290...) = 0.02; 1994-07: no division, 80.00
      {1, "1994", "06", 1000.00, 0.02},
      {1, "1994", "07", 1000.00, 80.00},
      // 1234.56 x 8 / 100 = 98.7648 -> 98.76
      {1, "2005", "03", 1234.56, 98.76},
      // category 4: 2 % up to 01/2003 -> T(20.00); 8 % from 02/2003 (the later row wins) -> 80.00
      {4, "2003", "01", 1000.00, 20.00},
      {4, "2003", "02", 1000.00, 80.00},
      {9, "2005", "03", 1000.00, 0.00}, // a category without rates: 0, not an error
      {1, "2005", "13", 1000.00, -1},   // not a month
  };
  TComplementoSaldo c;
  for (const Caso &k : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(k.categoria).arg(QLatin1String(k.mes), QLatin1String(k.ano)).toStdString());
    Preencher(c, k.categoria, QLatin1String(k.ano), QLatin1String(k.mes), k.remuneracao);
    EXPECT_DOUBLE_EQ(c.CalcularDeposito(), k.esperado);
  }
}

TEST_F(ComplementoTeste, JamDaEdicaoCarregada) {
  InserirVinculo(Vinculo());
  ASSERT_EQ(DataEditalProrata, D("2025-12-01"));
  const QString e = QStringLiteral("2025-12-01");
  DefinirIndiceSimplificado(e, QStringLiteral("2025-11-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.5}});
  DefinirIndiceSimplificado(e, QStringLiteral("2025-12-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.5}});
  DefinirIndiceSimplificado(e, QStringLiteral("1986-02-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.01}});
  TComplementoSaldo c;
  // One month before the edital month: 80.00 + T(80.00 x 0.5) = 120.00.
  Preencher(c, 1, QStringLiteral("2025"), QStringLiteral("11"), 1000.00);
  EXPECT_DOUBLE_EQ(c.CalcularDeposito(), 120.00);
  // The edital month itself falls due after it: 80.00.
  Preencher(c, 1, QStringLiteral("2025"), QStringLiteral("12"), 1000.00);
  EXPECT_DOUBLE_EQ(c.CalcularDeposito(), 80.00);
  // The JAM is taken on the deposit before the currency divisions:
  // 0.26 + T(720000000000.00 x 0.01) = 7200000000.26.
  Preencher(c, 1, QStringLiteral("1986"), QStringLiteral("02"), 9e12);
  EXPECT_DOUBLE_EQ(c.CalcularDeposito(), 7200000000.26);
  // Edital 06/2005, competence 03/2005: 80.00 + T(80.00 x 0.25) = 100.00.
  DefinirIndiceSimplificado(QStringLiteral("2005-06-01"), QStringLiteral("2005-03-01"),
                            {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.25}});
  DataEditalProrata = D("2005-06-01");
  Preencher(c, 1, QStringLiteral("2005"), QStringLiteral("03"), 1000.00);
  EXPECT_DOUBLE_EQ(c.CalcularDeposito(), 100.00);
}

TEST_F(ComplementoTeste, RegistrosETotais) {
  InserirVinculo(Vinculo());
  const QString total = QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO");
  TComplementoSaldo c;
  Preencher(c, 1, QStringLiteral("2024"), QStringLiteral("05"), 1000.00); // 80.00, due long before 12/2025
  DefinirIndiceSimplificado(QStringLiteral("2025-12-01"), QStringLiteral("2024-05-01"),
                            {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.1}});
  ASSERT_TRUE(c.Incluir()) << c.Mensagem.toStdString(); // 80.00 + 8.00
  Preencher(c, 1, QStringLiteral("2025"), QStringLiteral("12"), 500.00, QStringLiteral("2"));
  ASSERT_TRUE(c.Incluir()); // 40.00
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO FROM QHBTBG07_COMPLEMENTO_SALDO WHERE NU_COMPLEMENTO = 1")), 88.00);
  ASSERT_TRUE(c.AtualizarTotalVinculo());
  EXPECT_EQ(Numero(total), 128.00);
  EXPECT_TRUE(c.PossuiComplemento());
  ASSERT_TRUE(c.LocalizarPorVinculo());
  EXPECT_EQ(c.QuantidadeRegistros(), 2);
  EXPECT_EQ(c.NumeroComplemento, QStringLiteral("1"));
  EXPECT_EQ(c.Deposito, 88.00);
  c.NumeroComplemento = QStringLiteral("2");
  ASSERT_TRUE(c.LocalizarComplemento());
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  EXPECT_EQ(c.Remuneracao, 500.00);

  // A new edition changes the JAM: Recalcular picks it up for bonds in state 0 or 1.
  DefinirIndiceSimplificado(QStringLiteral("2025-12-01"), QStringLiteral("2024-05-01"),
                            {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.2}});
  ASSERT_TRUE(c.Recalcular(-1, -1, -1));
  ASSERT_TRUE(c.AtualizarTotais(-1, -1, -1, -1, NullDate));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO FROM QHBTBG07_COMPLEMENTO_SALDO WHERE NU_COMPLEMENTO = 1")), 96.00);
  EXPECT_EQ(Numero(total), 136.00);
  // A closed bond (state 2) keeps its deposits.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2"));
  DefinirIndiceSimplificado(QStringLiteral("2025-12-01"), QStringLiteral("2024-05-01"),
                            {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.3}});
  ASSERT_TRUE(c.Recalcular(-1, -1, -1));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO FROM QHBTBG07_COMPLEMENTO_SALDO WHERE NU_COMPLEMENTO = 1")), 96.00);

  // Removing every record: AtualizarTotais leaves the old total,
  // AtualizarTotalVinculo sets it to NULL.
  Preencher(c, 1, QStringLiteral("2024"), QStringLiteral("05"), 1000.00);
  ASSERT_TRUE(c.Excluir(true, false));
  EXPECT_FALSE(c.PossuiComplemento());
  ASSERT_TRUE(c.AtualizarTotais(1, 11222333000181, -1, -1, NullDate));
  EXPECT_EQ(Numero(total), 136.00);
  ASSERT_TRUE(c.AtualizarTotalVinculo());
  EXPECT_TRUE(Texto(total).isEmpty());
}

// The totals of the bonds a filter chooses (every bond, a company, one bond)
// become the sums of their deposits, a sum of zero a null; the other bonds
// keep theirs. A bond without an admission date is found as well.
TEST_F(ComplementoTeste, TotaisDosVinculosDoFiltro) {
  struct TBond {
    const char *nome;
    qint64 inscricao;
    qint64 pis;
    const char *admissao;
    QList<double> depositos;
    double soma; // the total once written (-1 for null)
  };
  const QList<TBond> vinculos{{"A", 11222333000181, 12345678919, "2000-01-03", {10.10, 20.25}, 30.35},
                              {"B", 11222333000181, 10987654321, "", {7.00}, 7.00},
                              {"C", 11222333000181, 11111111111, "2001-02-01", {0.00, 0.00}, -1},
                              {"D", 44555666000199, 22222222222, "2000-01-03", {5.50}, 5.50}};
  for (const TBond &b : vinculos) {
    TVinculoTeste v = Vinculo();
    v.inscricao = b.inscricao;
    v.pis = b.pis;
    v.admissao = QString::fromLatin1(b.admissao);
    v.complemento = 1.00; // stale
    InserirVinculo(v);
    int mes = 1;
    for (const double d : b.depositos)
      Executar(QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                              "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, %1, %2, 1, %3, 1, 2020, %4, 100, %5)")
                   .arg(b.inscricao)
                   .arg(b.pis)
                   .arg(v.admissao.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.admissao + QLatin1Char('\''))
                   .arg(mes++)
                   .arg(d, 0, 'f', 2));
  }
  const auto total = [&](const TBond &b) {
    return Numero(QStringLiteral("SELECT COALESCE(VR_DEPOSITO_CMPLO_SALDO, -1) FROM QHBTBG06_INFORMACAO_RESCISAO "
                                 "WHERE NU_PIS = %1")
                      .arg(b.pis));
  };
  struct TCaso {
    const char *filtro;
    int tipo;
    qint64 inscricao, pis;
    const char *escritos; // the bonds whose total is written
  } casos[] = {{"um vínculo", 1, 11222333000181, 12345678919, "A"},
               {"uma empresa", 1, 11222333000181, -1, "ABC"},
               {"todos", -1, -1, -1, "ABCD"}};
  for (const TCaso &caso : casos) {
    SCOPED_TRACE(caso.filtro);
    Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = 1"));
    TComplementoSaldo c;
    ASSERT_TRUE(c.AtualizarTotais(caso.tipo, caso.inscricao, caso.pis, 1, D("2000-01-03")));
    for (const TBond &b : vinculos) {
      const bool escrito = QByteArray(caso.escritos).contains(b.nome);
      EXPECT_DOUBLE_EQ(total(b), escrito ? b.soma : 1.00) << b.nome;
    }
  }
}

// The worker screen's change with an agreement: the complements, their total
// and the worker go in one transaction; a worker that cannot be written
// leaves the complements in place.
TEST_F(ComplementoTeste, AlterarVinculoSubstituiComplementosNumaTransacao) {
  const QString total = QStringLiteral("SELECT COALESCE(VR_DEPOSITO_CMPLO_SALDO, -1) FROM QHBTBG06_INFORMACAO_RESCISAO");
  const QString complementos = QStringLiteral("SELECT COUNT(*) FROM QHBTBG07_COMPLEMENTO_SALDO");
  const QString nome = QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO");
  struct Caso {
    QString nome; // written for the worker
    bool substituir;
    bool gravado;
    double complementos, total; // total -1: none
  } casos[] = {
      {QStringLiteral("ANA NOVA"), true, true, 0, -1},
      {QStringLiteral("ANA SEM DISSIDIO"), false, true, 1, 80},
      // Longer than NO_EMPREGADO: the worker's UPDATE fails after the
      // complements' DELETE, and both are undone.
      {QString(120, QLatin1Char('A')), true, false, 1, 80},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome.toStdString());
    TearDown();
    SetUp();
    TVinculoTeste v = Vinculo();
    v.complemento = 80;
    InserirVinculo(v);
    Executar(QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                            "VR_REMUNERACAO, VR_DEPOSITO) VALUES (%1, %2, %3, %4, '%5', 1, 2008, 5, 1000, 80)")
                 .arg(v.tipo)
                 .arg(v.inscricao)
                 .arg(v.pis)
                 .arg(v.categoria)
                 .arg(v.admissao));
    TTrabalhador t;
    ASSERT_TRUE(t.LocalizarVinculo(v.tipo, v.inscricao, D("2000-01-03"), v.categoria, v.pis));
    const QString antes = Texto(nome);
    t.Nome = c.nome;
    bool gravado = true;
    try {
      AlterarVinculo(t, c.substituir);
    } catch (const std::exception &) {
      gravado = false;
    }
    EXPECT_EQ(gravado, c.gravado);
    EXPECT_EQ(Numero(complementos), c.complementos);
    EXPECT_EQ(Numero(total), c.total);
    EXPECT_EQ(Texto(nome), c.gravado ? c.nome : antes);
  }
}

TEST_F(ComplementoTeste, IncluirRecusaOQueNaoCalcula) {
  InserirVinculo(Vinculo());
  TComplementoSaldo c;
  Preencher(c, 1, QStringLiteral("2024"), QStringLiteral("13"), 1000.00);
  EXPECT_FALSE(c.Incluir());
  EXPECT_EQ(c.Mensagem, QStringLiteral("0372"));
  // Texts that are not numbers never reach a statement.
  Preencher(c, 1, QStringLiteral("2024"), QStringLiteral("05"), 1000.00, QStringLiteral("1) OR (1=1"));
  EXPECT_FALSE(c.Incluir());
  EXPECT_EQ(c.Mensagem, QStringLiteral("0144"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG07_COMPLEMENTO_SALDO")), 0);
}

TEST_F(ComplementoTeste, Validacoes) {
  TVinculoTeste v = Vinculo();
  v.opcao = QStringLiteral("1995-04-20");
  InserirVinculo(v);
  TComplementoSaldo c;
  struct Caso {
    const char *ano, *mes;
    bool aceitaZero;
    const char *esperado;
  } casos[] = {
      {"", "05", false, ""},         {"2005", "", false, ""},       {"0", "0", true, ""},
      {"0", "0", false, "0034"},     {"2005", "13", false, "0034"}, {"966", "05", false, "0034"},
      {"20a5", "05", false, "0034"}, {"1966", "05", false, "0102"}, {"1995", "03", false, "0395"},
      {"1995", "04", false, ""},     {"2026", "03", false, ""},     {"2026", "04", false, "0411"},
  };
  for (const Caso &k : casos) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(k.mes), QLatin1String(k.ano)).toStdString());
    Preencher(c, 1, QLatin1String(k.ano), QLatin1String(k.mes), 100);
    EXPECT_EQ(c.ValidarCompetencia(k.aceitaZero), QLatin1String(k.esperado).isEmpty());
    EXPECT_EQ(c.Mensagem, QLatin1String(k.esperado));
  }
  Preencher(c, 1, QStringLiteral("0"), QStringLiteral("0"), 100);
  EXPECT_FALSE(c.ValidarValor());
  EXPECT_EQ(c.Mensagem, QStringLiteral("0355"));
  Preencher(c, 1, QStringLiteral("2005"), QStringLiteral("05"), 0);
  EXPECT_FALSE(c.ValidarValor());
  EXPECT_EQ(c.Mensagem, QStringLiteral("0356"));
  Preencher(c, 1, QStringLiteral("2005"), QStringLiteral("05"), 10);
  EXPECT_TRUE(c.ValidarValor());

  EXPECT_TRUE(c.ValidarVinculo());
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = 'I3'"));
  TComplementoSaldo i3;
  Preencher(i3, 1, QStringLiteral("2005"), QStringLiteral("05"), 10);
  EXPECT_FALSE(i3.ValidarVinculo());
  EXPECT_EQ(i3.Mensagem, QStringLiteral("0489"));
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = 'I1'"));
  Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = '2026-04-01'"));
  TComplementoSaldo dissidio;
  Preencher(dissidio, 1, QStringLiteral("2005"), QStringLiteral("05"), 10);
  EXPECT_FALSE(dissidio.ValidarVinculo());
  EXPECT_EQ(dissidio.Mensagem, QStringLiteral("0489"));
}
