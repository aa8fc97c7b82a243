#pragma once
// What the libFuzzer targets share: a progress that cancels the run as soon
// as the storing stage starts (so every input meets the same database), and
// a program folder with a copy of the database holding the sample indices,
// connected as the run's global connection.

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqchaveidentificacao.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

struct TAmbienteFuzz {
  int argc = 1;
  char nome[16] = "zorv_fuzz";
  char *argv[2] = {nome, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir pasta;
  TIbxUtils conexao;
  QString arquivo; // the input of each run, in the program folder

  explicit TAmbienteFuzz(const QString &nomeArquivo) {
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
    arquivo = pasta.path() + QLatin1Char('/') + nomeArquivo;
  }
  int Contar(const QString &tabela) {
    return conexao.AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabela)->Campo(0).AsInteger();
  }
  // Writes the input bytes as the file of the run.
  void Escrever(const uint8_t *dados, size_t tamanho) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    f.write(reinterpret_cast<const char *>(dados), static_cast<qint64>(tamanho));
  }
};

// The identification-key occurrence reader over the run's file, under small
// caps (the seeds hold a file just under and just over each): a run that
// reports success, stores an occurrence or lets an exception escape is a
// finding.
inline void ExecutarOcorrencia(TAmbienteFuzz &a, TProgressoFuzz &progresso) {
  TArqChaveIdentificacao leitor;
  leitor.NomeArquivo = a.arquivo;
  leitor.Limites = {16 * 1024, 600};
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
  if (a.Contar(QStringLiteral("QHBTBG19_RESPONSAVEL_HMLGO")) + a.Contar(QStringLiteral("QHBTBG21_EMPREGADO_HMLGO")) != 0) {
    std::fprintf(stderr, "a cancelled run stored occurrences\n");
    std::abort();
  }
}
