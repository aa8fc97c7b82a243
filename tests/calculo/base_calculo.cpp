/*
 * Test fixture that gives each test a fresh copy of the model database and writes register and
 * index rows by formatted SQL. SetUp copies the database into a temporary folder, connects to it,
 * then loads the edital and payment dates. TearDown undoes this in reverse order. Contar, Texto
 * and Numero read query results. The Definir helpers delete the row of an index key before
 * inserting, so each key holds one row. DefinirPagamento rewrites the payment row and reloads the
 * payment date so the two stay in step.
 */
#include "base_calculo.h"

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>

namespace {

// The factor columns of QHBTBT17. One list supplies both the column names and the value positions
// in DefinirIndiceSimplificado, so position i always pairs with the value built for it.
const QStringList kColunasSimplificado = {
    QStringLiteral("IN_JAM_OPCAO_67"),         QStringLiteral("IN_JAM_OPCAO_68"),
    QStringLiteral("IN_JAM_OPCAO_69"),         QStringLiteral("IN_JAM_OPCAO_70"),
    QStringLiteral("IN_JAM_OPCAO_ATE_0971"),   QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"),
    QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_67"), QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_68"),
    QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_69"), QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_70"),
    QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_67"), QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_68"),
    QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_69"), QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_70"),
    QStringLiteral("IN_SMPLO_1_OPCAO_ATE_0971"), QStringLiteral("IN_SMPLO_1_OPCAO_MAIOR_0971"),
    QStringLiteral("IN_SMPLO_2_OPCAO_ATE_0971"), QStringLiteral("IN_SMPLO_2_OPCAO_MAIOR_0971")};

// An empty text becomes an unquoted SQL NULL; anything else is quoted, so "2000-01-03" becomes
// '2000-01-03'.
QString Data(const QString &iso) { return iso.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + iso + QLatin1Char('\''); }
// Seventeen significant digits in 'g' format let the stored number read back as the same double
// the test passed in.
QString Num(double v) { return QString::number(v, 'g', 17); }

} // namespace

double D(const char *iso) { return QDateParaData(QDate::fromString(QLatin1String(iso), Qt::ISODate)); }

// The copy must exist before connecting, and both date loads come after the connection is open.
void TesteComIndices::SetUp() {
  pasta = std::make_unique<PastaTemporaria>();
  pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  conexao = ConectarBase(*pasta);
  CarregarDataEdital();
  CarregarDataPagamento();
}

// Reverse of SetUp: the global connection is cleared before the connection object is freed, and
// the folder is released only after the connection is gone.
void TesteComIndices::TearDown() {
  DefinirConexaoGlobal(nullptr);
  conexao.reset();
  pasta.reset();
}

void TesteComIndices::Executar(const QString &sql) { conexao->ExecutarComando(sql); }
// The row count of the result serves as an existence test in InserirVinculo.
int TesteComIndices::Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }

QString TesteComIndices::Texto(const QString &sql) {
  const auto d = conexao->AbrirConsulta(sql);
  return d->IsEmpty() ? QString() : d->Campo(0).AsString();
}

// No row gives 0.0, which cannot be told apart from a stored zero.
double TesteComIndices::Numero(const QString &sql) {
  const auto d = conexao->AbrirConsulta(sql);
  return d->IsEmpty() ? 0.0 : d->Campo(0).AsFloat();
}

void TesteComIndices::InserirVinculo(const TVinculoTeste &v) {
  // The company is inserted only when its key is absent. Bonds sharing a company therefore keep
  // the SIMPLES and FPAS of the first bond written.
  if (Contar(QStringLiteral("SELECT 1 FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2")
                 .arg(v.tipo)
                 .arg(v.inscricao)) == 0)
    Executar(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, NU_INSS, "
                            "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (%1, %2, %3, %4, 'EMPRESA %2', 'E')")
                 .arg(v.tipo)
                 .arg(v.inscricao)
                 .arg(v.simples)
                 .arg(v.fpas));
  // Same rule for the worker, keyed by PIS alone.
  if (Contar(QStringLiteral("SELECT 1 FROM QHBTBG03_EMPREGADO WHERE NU_PIS = %1").arg(v.pis)) == 0)
    Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'TRABALHADOR %1')")
                 .arg(v.pis));
  // The multi-argument arg fills %5, %6 and %7 in one pass, so a substituted text is not rescanned
  // for markers. Empty dates become NULL through Data.
  Executar(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, DT_OPCAO, IC_AVISO_PREVIO, "
                          "DT_MOVIMENTACAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (%1, %2, %3, %4, %5, '%6', %7, '%8', %9, 1)")
               .arg(v.tipo)
               .arg(v.inscricao)
               .arg(v.pis)
               .arg(v.categoria)
               .arg(Data(v.admissao), v.movimento, Data(v.opcao))
               .arg(v.aviso)
               .arg(Data(v.movimentacao)));
  // The computed columns are prefilled with marker values (12.34, 1999-09-09, 999.99). A test can
  // then tell whether a calculation overwrote the row.
  Executar(QStringLiteral("INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                          "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO, "
                          "VR_JAM_SALDO_RESCISORIO, VR_DEPOSITO_CMPLO_SALDO, DT_DEVIDA_RESCISAO, VR_DEPOSITO_RESCISAO) "
                          "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, '%11', %12, 12.34, %13, "
                          "'1999-09-09', 999.99)")
               .arg(v.tipo)
               .arg(v.inscricao)
               .arg(v.pis)
               .arg(v.categoria)
               .arg(Data(v.admissao), Data(v.dissidio), Num(v.valorDissidio), Num(v.remAnterior),
                    Num(v.remRescisao), Num(v.avisoPrevio), v.origem, Num(v.saldo))
               .arg(Num(v.complemento)));
}

// Every collection row is removed first, so exactly one row remains, always under the fixed
// company key.
void TesteComIndices::DefinirPagamento(const QString &data) {
  Executar(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  Executar(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                          "DT_PAGAMENTO) VALUES (1, 11222333000181, '%1')")
               .arg(data));
  // Reloaded after the insert so the in-memory payment date matches the new row.
  CarregarDataPagamento();
}

void TesteComIndices::DefinirIndiceProRata(const QString &edital, const QString &pagamento, double mes, double umMes,
                                           double doisMeses) {
  // Deleting the key first makes a call replace any sample row instead of adding a second one.
  Executar(QStringLiteral("DELETE FROM QHBTBT18_INDICE_PRORATA WHERE DT_EDITAL_PRORATA = '%1' AND "
                          "DT_RECOLHIMENTO_PRORATA = '%2'")
               .arg(edital, pagamento));
  Executar(QStringLiteral("INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                          "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('%1', '%2', %3, %4, %5)")
               .arg(edital, pagamento, Num(mes), Num(umMes), Num(doisMeses)));
}

void TesteComIndices::DefinirIndiceGuia(const QString &edital, const QString &vencimento, const QString &pagamento,
                                        double indice, double multa) {
  Executar(QStringLiteral("DELETE FROM QHBTBT16_INDICE_GUIA_RESCISORIA WHERE DT_EDITAL_GUIA = '%1' AND "
                          "DT_VENCIMENTO = '%2' AND DT_RCLTO_INDICE_RESCISORIA = '%3'")
               .arg(edital, vencimento, pagamento));
  Executar(QStringLiteral("INSERT INTO QHBTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                          "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA) "
                          "VALUES ('%1', '%2', '%3', %4, %5)")
               .arg(edital, vencimento, pagamento, Num(indice), Num(multa)));
}

void TesteComIndices::DefinirIndiceSimplificado(const QString &edital, const QString &competencia,
                                                const QList<QPair<QString, double>> &valores) {
  Executar(QStringLiteral("DELETE FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO = '%1' AND "
                          "DT_COMPETENCIA_SIMPLIFICADO = '%2'")
               .arg(edital, competencia));
  // Column i defaults to 90 + i, so column 0 holds 90 and column 17 holds 107. A pair with a
  // matching name overrides it, and if a name repeats the last pair wins. Names that match no
  // column are ignored.
  QStringList lista;
  for (int i = 0; i < kColunasSimplificado.size(); ++i) {
    double v = 90 + i;
    for (const auto &par : valores)
      if (par.first == kColunasSimplificado.at(i))
        v = par.second;
    lista << Num(v);
  }
  Executar(QStringLiteral("INSERT INTO QHBTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, "
                          "DT_COMPETENCIA_SIMPLIFICADO, %1) VALUES ('%2', '%3', %4)")
               .arg(kColunasSimplificado.join(QStringLiteral(", ")), edital, competencia,
                    lista.join(QStringLiteral(", "))));
}
