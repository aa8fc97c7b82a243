// libFuzzer: any bytes as a payroll file, through the reader's record parser
// and its structure, key and validation phases; an input whose first line is
// longer than a payroll record (360) goes to the identification-key
// occurrence reader instead, through its key and record passes. The storing phase is
// cancelled as soon as it starts, so every input meets the same database.
// A crash, a sanitizer report or an exception that escapes the reader is a
// finding; so is a run that stores anything.

#include "app/ambiente.h"
#include "app/arvore.h"
#include "app/interacao.h"
#include "app/inicializacao.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/arqfolha.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  char nome[16] = "folha_fuzz";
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
    arquivo = pasta.path() + QStringLiteral("/ZORV.re");
  }
  int Ocorrencias() {
    return conexao.AbrirConsulta(QStringLiteral("SELECT (SELECT COUNT(*) FROM QHBTBG19_RESPONSAVEL_HMLGO) + (SELECT "
                                                "COUNT(*) FROM QHBTBG21_EMPREGADO_HMLGO) FROM RDB$DATABASE"))
        ->Campo(0)
        .AsInteger();
  }
  int Vinculos() {
    return conexao.AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO"))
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
  const uint8_t *fim = static_cast<const uint8_t *>(std::memchr(dados, '\n', tamanho));
  if ((fim ? static_cast<size_t>(fim - dados) : tamanho) > 400) {
    TArqChaveIdentificacao leitor;
    leitor.NomeArquivo = a.arquivo;
    leitor.Progresso = &progresso;
    try {
      if (leitor.Gerar()) {
        std::fprintf(stderr, "a run that should have been cancelled reported success\n");
        std::abort();
      }
    } catch (const std::exception &e) {
      std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
      std::abort();
    }
    if (a.Ocorrencias() != 0) {
      std::fprintf(stderr, "a cancelled run stored occurrences\n");
      std::abort();
    }
    return 0;
  }
  TArqFolha folha;
  folha.NomeArquivo = a.arquivo;
  folha.Progresso = &progresso;
  folha.AtualizarArvore = [] {};
  try {
    if (folha.Processar()) {
      std::fprintf(stderr, "a run that should have been cancelled reported success\n");
      std::abort();
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (a.Vinculos() != 0) {
    std::fprintf(stderr, "a cancelled run stored bonds\n");
    std::abort();
  }
  return 0;
}
