// libFuzzer: any bytes as a processed-guide return (or a rejected-resend
// file), through the reader's record parser and its structure, key and
// validation phases. The storing phase is cancelled as soon as it starts, so
// every input meets the same database. A crash, a sanitizer report or an
// exception that escapes the reader is a finding; so is a run that reports
// success or stores a guide.

#include "app/ambiente.h"
#include "app/inicializacao.h"
#include "app/interacao.h"
#include "arquivos/arqguia.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class TProgressoFuzz : public TProgresso {
public:
  void PrepararProgresso(const QString &, const QStringList &) override {}
  void DefinirMaximo(int) override {}
  void AvancarProgresso(bool) override {}
  void MarcarEtapa(int etapa) override {
    if (etapa == 3)
      gravando = true;
  }
  bool Cancelado() const override { return gravando; }
  bool gravando = false;
};

struct TAmbiente {
  int argc = 1;
  char nome[16] = "retorno_fuzz";
  char *argv[2] = {nome, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir pasta;
  TIbxUtils conexao;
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
    conexao.NomeBanco = banco;
    conexao.Usuario = QStringLiteral("SYSDBA");
    conexao.Senha = QStringLiteral("lorhavend");
    conexao.Conectar();
    DefinirConexaoGlobal(&conexao);
    CarregarDataEdital();
    CarregarDataPagamento();
    // A registry row for the identifier of the seed returns, so that inputs
    // derived from them reach the validation of every record.
    conexao.ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO) VALUES "
        "('202606010930001230000000001234', 3, 'GuiaZORV.ZV')"));
    arquivo = pasta.path() + QStringLiteral("/RETORNO.ZVF");
  }
  int Guias() {
    return conexao.AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG08_GUIA_TOTALIZADORA"))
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
  TProgressoFuzz progresso;
  TArqRetornoGuia retorno(5);
  retorno.NomeArquivo = a.arquivo;
  retorno.Progresso = &progresso;
  try {
    if (retorno.Processar()) {
      std::fprintf(stderr, "a run that should have been cancelled reported success\n");
      std::abort();
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (a.Guias() != 0) {
    std::fprintf(stderr, "a cancelled run stored guides\n");
    std::abort();
  }
  return 0;
}
