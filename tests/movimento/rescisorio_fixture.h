/*
 * Shared fixture for the termination file tests: each test gets a copy of the index model database
 * in a temporary folder, filled by the rescisorio_base.sql script, a silenced console installed as
 * the global interaction, and an output folder. Gerar points the console's file answer at an
 * envelope in that folder before running the writer, and LinhasDoEnvelope reads the text back out
 * of it. RescisorioCli adds a run of the command-line binary as a child process against the same
 * base folder, closing the test's connections first.
 */
#pragma once
// The register of the termination file tests (a declarant, two companies and
// one selected worker, the collection open on 05/06/2006), an output folder
// whose envelope the save dialog answers, and the command line run on it.

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/arqrescisorio.h"
#include "movimento/envelopador.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Cuts a field by 1-based inclusive positions: Pos(l, 3, 5) returns the three characters at
// indexes 2 to 4.
[[maybe_unused]] QString Pos(const QString &linha, int inicio, int fim) { return linha.mid(inicio - 1, fim - inicio + 1); }

class Rescisorio : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    console.Silenciar(true);
    DefinirInteracao(&console);
    // Without a valid output folder every envelope path would be unusable, so setup stops here.
    ASSERT_TRUE(saida.isValid());
  }
  void TearDown() override {
    // Both globals are cleared before the connection and the folder behind it are destroyed.
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }
  QString Texto(const QString &sql) {
    const auto d = conexao->AbrirConsulta(sql);
    // Empty when the query returns no row; otherwise the first column of the first row, trimmed.
    return d->IsEmpty() ? QString() : d->Campo(0).AsString().trimmed();
  }
  void Executar(const QString &sql) { conexao->ExecutarComando(sql); }

  // A further worker of a company, a copy of the fixture's worker with a new PIS.
  void CopiarVinculo(qint64 pis, int tipo, qint64 inscricao) {
    // Each insert copies the remaining columns from the fixture worker's rows with PIS
    // 13000000010, so the new worker shares category and admission date while belonging to the
    // given company.
    Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                            "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO) VALUES (%1, 7, 'Bruno %1', 7654321, 321, '1', "
                            "'1981-01-02')")
                 .arg(pis));
    // The copied bond gets movement state 1 and validation flag N instead of the source's values.
    Executar(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                            "IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
                            "DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) SELECT %1, %2, %3, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                            "IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, 1, DT_MOVIMENTACAO_VINCULO, "
                            "IC_CONSIGNADO, 'N' FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000010")
                 .arg(tipo)
                 .arg(inscricao)
                 .arg(pis));
    // Dissidio, notice and pension are zeroed and the balance origin set to E; the balance itself
    // is copied.
    Executar(QStringLiteral("INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                            "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, "
                            "IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) SELECT %1, %2, %3, NU_CATEGORIA, "
                            "DT_ADMISSAO_VINCULO, 0, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, 0, 'N', "
                            "0, 'E', VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = "
                            "13000000010")
                 .arg(tipo)
                 .arg(inscricao)
                 .arg(pis));
  }
  // Adds quantidade monthly rows for the fixture worker from January 2001, with tipo as
  // NU_COMPLEMENTO: i = 13 gives year 2002, month 2 and deposit 23.05.
  void InserirComplementos(int tipo, int quantidade) {
    for (int i = 0; i < quantidade; ++i)
      Executar(QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                              "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                              "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, 11222333000181, 13000000010, 1, '2000-01-03', "
                              "%1, %2, %3, 1000.00, %4)")
                   .arg(tipo)
                   .arg(2001 + i / 12)
                   .arg(i % 12 + 1)
                   .arg(QString::number(10 + i) + QStringLiteral(".05")));
  }

  // Runs the writer; the save dialog answers the envelope path in `saida`
  // (or cancels when cancelar).
  bool Gerar(TArqRescisorio &arq, bool cancelar = false) {
    // An empty path makes the dialog answer a cancel.
    console.DefinirArquivo(cancelar ? QString() : saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
    arq.Interacao = &console;
    return arq.Gerar();
  }
  QStringList LinhasDoEnvelope() {
    // The text must end with CRLF, so splitting leaves a final empty item, which is dropped.
    const QByteArray dados = LerDoEnvelope(saida.filePath(QStringLiteral("GuiaZORV.ZVF")), "GuiaZORV.ZV");
    EXPECT_TRUE(dados.endsWith("\r\n"));
    QStringList linhas = QString::fromLatin1(dados).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
      linhas.removeLast();
    return linhas;
  }
  QStringList ArquivosSaida() const { return QDir(saida.path()).entryList(QDir::Files); }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoConsole console;
  QTemporaryDir saida;
};

// The command line: "simular" and "fechar --saida".
class RescisorioCli : public Rescisorio {
protected:
  struct Resultado {
    int saida = -1;
    QString out;
  };
  // One variable, or none when the name is empty.
  Resultado Cli(const QStringList &args, const QString &variavel = QString(), const QString &valor = QString()) {
    QList<QPair<QString, QString>> variaveis;
    if (!variavel.isEmpty())
      variaveis << qMakePair(variavel, valor);
    return Cli(args, variaveis);
  }
  // With these environment variables set as well.
  Resultado Cli(const QStringList &args, const QList<QPair<QString, QString>> &variaveis) {
    conexao->FecharConexoes(); // the command opens the database itself
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    for (const auto &[nome, valor] : variaveis)
      env.insert(nome, valor);
    p.setProcessEnvironment(env);
    // The base folder always comes first as --pasta, ahead of the caller's arguments.
    p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta->Caminho()} + args);
    p.waitForFinished(60000);
    // A crash maps to -1, and standard error is appended after standard output in one text.
    return {p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode(),
            QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
  }
};

} // namespace
