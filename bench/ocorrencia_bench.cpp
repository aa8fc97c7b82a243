// The identification-key occurrence file of a closing of N bonds (default
// 100,000: 1,000 companies of 100 workers), loaded into a fresh database:
// the whole run (both passes and the storing) and the peak memory.
//
//   build/bench/ocorrencia_bench [N]

#include "../tests/arquivos/ocorrencia_gerador.h"
#include "folha_gerador.h"

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "arquivos/arqchaveidentificacao.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

// Builds its own database and input in a temporary folder, then times only
// `TArqChaveIdentificacao::Gerar`. The printed peak is `ru_maxrss` for the whole process, so the
// file generation done before the timer also counts toward it. The exit code is 1 when `Gerar`
// fails.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // Workers are grouped 100 per company, with a smaller last company. For example, an argument of
  // 250 gives companies e = 0, 1 and 2, and the third has 50 workers. A non-numeric argument makes
  // `atoi` return 0, so no company is generated.
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  qputenv("FIREBIRD_LOCK", ZORV_FBLOCK);
  QTemporaryDir pasta;
  QDir().mkpath(pasta.path() + QStringLiteral("/BD"));
  const QString banco = pasta.path() + QStringLiteral("/BD/ZORV.FDB");
  QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco);
  // `QFile::copy` carries the template's permissions over to the copy, so the owner gets read and
  // write explicitly before the database is opened.
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile(pasta.path() + QStringLiteral("/KLEP.ini")).open(QIODevice::WriteOnly);
  DefinirPastaPrograma(pasta.path());
  FixarFormatosRegionais();
  TIbxUtils conexao;
  conexao.NomeBanco = banco;
  conexao.Usuario = QStringLiteral("SYSDBA");
  conexao.Senha = QStringLiteral("lorhavend");
  conexao.Conectar();
  DefinirConexaoGlobal(&conexao);

  TOcorrenciaArquivoTeste a;
  const int porEmpresa = 100;
  // The default n = 100000 runs e from 0 to 999. The inner loop stops at n, so the last company
  // may be short.
  for (int e = 0; e * porEmpresa < n; ++e) {
    TOcorrenciaEmpresaTeste emp;
    emp.Inscricao = CnpjValido(11000000 + e);
    emp.Nome = QStringLiteral("EMPRESA %1 LTDA").arg(e + 1);
    emp.Guia = QStringLiteral("%1").arg(15720060000000000LL + e, 17, 10, QLatin1Char('0'));
    for (int t = 0; t < porEmpresa && e * porEmpresa + t < n; ++t) {
      TOcorrenciaTrabalhadorTeste trab;
      // The PIS and the worker code both derive from the global index e*100+t, so every bond in
      // the file gets distinct values.
      trab.Pis = PisValido11(1200000000LL + e * porEmpresa + t);
      trab.Nome = QStringLiteral("TRABALHADOR NUMERO SILVA");
      trab.Codigo = QStringLiteral("%1").arg(90000000000LL + e * porEmpresa + t, 11, 10, QLatin1Char('0'));
      emp.Trabalhadores << trab;
    }
    a.Empresas << emp;
  }
  const QString arquivo = pasta.path() + QStringLiteral("/OCORRENCIA.ZV");
  {
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(BytesOcorrencia(LinhasOcorrencia(a)));
  }
  a.Empresas.clear();

  // The timer starts only after the file is written, so generating and writing it are not timed.
  QElapsedTimer relogio;
  relogio.start();
  TArqChaveIdentificacao leitor;
  leitor.NomeArquivo = arquivo;
  const bool ok = leitor.Gerar();
  const qint64 ms = relogio.elapsed();
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  std::printf("vinculos  %d\ncarregado %s (%s)\nempresas  %d\nempregados %d\ntempo     %.2f s\npico      %.0f MB\n", n,
              ok ? "sim" : "nao", qPrintable(leitor.Mensagem), leitor.EmpresasGravadas, leitor.EmpregadosGravados,
              ms / 1000.0, uso.ru_maxrss / 1024.0);
  // The global pointer is cleared before `conexao` is destroyed at the end of `main`.
  DefinirConexaoGlobal(nullptr);
  return ok ? 0 : 1;
}
