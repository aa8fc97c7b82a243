// libFuzzer: any bytes as the bank's balance file, through the balance
// reader's structure check, totals and record checks. The register holds the
// declarant, a company and a bond, so that a worker record of that bond
// reaches the storing; the balances stored are removed after each input so
// that every input meets the same database. A crash, a sanitizer report or
// an exception that escapes the reader is a finding; so is a run that
// answers clean while recording inconsistencies.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqcargasaldo.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

struct TAmbiente {
  int argc = 1;
  char nome[16] = "saldo_fuzz";
  char *argv[2] = {nome, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir pasta;
  TIbxUtils conexao;
  TInteracaoConsole interacao;
  QString arquivo;

  TAmbiente() {
    qputenv("FIREBIRD_LOCK", ZORV_FBLOCK);
    QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
    QDir().mkpath(pasta.path() + QStringLiteral("/BD"));
    const QString banco = pasta.path() + QStringLiteral("/BD/ZORV.FDB");
    QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco);
    QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile(pasta.path() + QStringLiteral("/KLEP.ini")).open(QIODevice::WriteOnly);
    DefinirPastaPrograma(pasta.path());
    FixarFormatosRegionais();
    interacao.Silenciar(true);
    DefinirInteracao(&interacao);
    conexao.NomeBanco = banco;
    conexao.Usuario = QStringLiteral("SYSDBA");
    conexao.Senha = QStringLiteral("lorhavend");
    conexao.Conectar();
    DefinirConexaoGlobal(&conexao);
    for (const char *sql :
         {"INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
          "VALUES (1, 11222333000181, 'ALFA COMERCIO LTDA', 'A')",
          "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (12000000004, 'ANA SOUZA')",
          "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
          "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
          "VALUES (1, 11222333000181, 12000000004, 1, '2010-01-01', 0, 'N')"})
      conexao.ExecutarComando(QString::fromLatin1(sql));
    CarregarDataEdital();
    CarregarDataPagamento();
    Arvore().MontarArvore();
    arquivo = pasta.path() + QStringLiteral("/SALDO.ZVF");
  }
  int Inconsistencias() {
    return conexao
        .AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2"))
        ->Campo(0)
        .AsInteger();
  }
};

TAmbiente &Ambiente() {
  static TAmbiente a;
  return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  TAmbiente &a = Ambiente();
  {
    QFile f(a.arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    f.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho));
  }
  TArqCargaSaldo carga;
  carga.NomeArquivo = a.arquivo;
  // Small caps, so that inputs reach them (the seeds hold a file just
  // under and just over each).
  carga.Limites = {16 * 1024, 600};
  carga.GuardarCopia = false;
  bool limpa = false;
  try {
    limpa = carga.Processar();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (limpa && a.Inconsistencias() != 0) {
    std::fprintf(stderr, "a clean load recorded inconsistencies\n");
    std::abort();
  }
  a.conexao.ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
  a.conexao.ExecutarComando(QStringLiteral("DELETE FROM QHBTBG05_ALTERACAO_CADASTRAL"));
  return 0;
}
