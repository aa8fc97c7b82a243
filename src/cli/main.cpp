// zorv-cli: the register, the collection and the bank files from the
// command line. zorv-cli [--pasta DIR] [--sim|--nao] [--json] COMANDO [args]

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interrupcao.h"
#include "base/permissoes.h"
#include "cli/comandos.h"
#include "cli/relatorioscli.h"
#include "dados/motorfirebird.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

void Ajuda(QTextStream &out) {
  out << "Uso: zorv-cli [--pasta PASTA] [--sim|--nao] [--json] COMANDO [argumentos]\n\n"
         "Opções gerais:\n"
         "  --pasta PASTA  pasta do programa (onde ficam KLEP.ini e BD/ZORV.FDB);\n"
         "                 também pela variável ZORV_PASTA\n"
         "  --sim, --nao   resposta às perguntas do sistema (sem elas, vale o botão padrão)\n"
         "  --json         listagens em JSON\n"
         "  --db PASTA     pasta dos scripts de criação da base (schema.sql e dados/)\n"
         "  --help         esta ajuda\n"
         "  --version      versão do programa\n\n"
         "Comandos:\n";
  for (const TComandoCli &c : TRegistroComando::Comandos())
    out << "  " << c.uso.leftJustified(40) << " " << c.descricao << "\n";
  out << "\n";
  ListarRelatoriosCli(out);
  out << "\nAjuda de um comando: zorv-cli COMANDO --help\n"
         "\nSaída: 0 concluído; 1 o comando encontrou problemas (inconsistências, arquivo rejeitado);\n"
         "2 uso incorreto, arquivo ausente ou falha de ambiente.\n";
  out.flush();
}

// The usage of one command; for "relatorio", of the report named, or the
// list of reports.
void AjudaComando(const TComandoCli &c, const QStringList &args, QTextStream &out) {
  if (c.nome == QLatin1String("relatorio")) {
    for (const TRelatorioCli &r : TRegistroRelatorioCli::Relatorios())
      if (args.contains(r.nome)) {
        out << "Uso: zorv-cli " << UsoRelatorioCli(r) << Qt::endl;
        return;
      }
  }
  out << "Uso: zorv-cli " << c.uso << "\n" << c.descricao << "\n";
  if (c.nome == QLatin1String("relatorio"))
    ListarRelatoriosCli(out);
  out.flush();
}

} // namespace

int main(int argc, char **argv) {
  ProtegerArquivosNovos();
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--version") {
      std::printf("zorv-cli %s\n", ZORV_VERSAO);
      return SaidaOk;
    }
  }
  // Reports are drawn with fonts and a paint device: that command runs
  // under a graphical application on the offscreen platform.
  bool grafica = false;
  for (int i = 1; i < argc; ++i)
    grafica = grafica || QByteArray(argv[i]) == "relatorio";
  if (grafica && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> aplicacao(grafica ? new QGuiApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));
  QCoreApplication &app = *aplicacao;
  QCoreApplication::setApplicationName(QStringLiteral("zorv-cli"));
  // SIGINT and SIGTERM: the running job sees the cancel, nothing is
  // committed any more, and the command ends with 128 + the signal.
  InstalarTratamentoSinais(QStringLiteral("zorv-cli"), 10);
  RecusarDesligamentoPorSinal();
  FixarFormatosRegionais();
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QString pastaInvalida = ConferirNomePastaPrograma(argc, argv);
  if (!pastaInvalida.isEmpty()) {
    err << pastaInvalida << Qt::endl;
    return SaidaErro;
  }

  QStringList args = app.arguments().mid(1);
  TContextoCli ctx;
  int resposta = 0;
  QString comando;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (a == QLatin1String("--pasta") && !args.isEmpty()) {
      DefinirPastaPrograma(args.takeFirst());
    } else if (a == QLatin1String("--db") && !args.isEmpty()) {
      ctx.pastaScripts = args.takeFirst();
    } else if (a == QLatin1String("--sim")) {
      resposta = 6;
    } else if (a == QLatin1String("--nao")) {
      resposta = 7;
    } else if (a == QLatin1String("--json")) {
      ctx.json = true;
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("ajuda")) {
      Ajuda(out);
      return SaidaOk;
    } else if (a.startsWith(QLatin1String("--"))) {
      err << "Opção desconhecida: " << a << "\n";
      Ajuda(err);
      return SaidaErro;
    } else {
      comando = a;
      break;
    }
  }
  if (comando.isEmpty()) {
    Ajuda(err);
    return SaidaErro;
  }
  // --json may also follow the command.
  if (args.removeAll(QStringLiteral("--json")) > 0)
    ctx.json = true;
  if (!ctx.pastaScripts.isEmpty())
    qputenv("ZORV_DB", QFile::encodeName(ctx.pastaScripts));

  // Once, before the command: a configuration holding a password that
  // other users can read.
  const QString aviso = AvisoConfiguracaoExposta();
  if (!aviso.isEmpty())
    err << aviso << Qt::endl;

  TInteracaoConsole interacao(resposta);
  DefinirInteracao(&interacao);
  ctx.argumentos = args;
  ctx.interacao = &interacao;
  ctx.saida = &out;
  ctx.erro = &err;

  for (const TComandoCli &c : TRegistroComando::Comandos()) {
    if (c.nome == comando) {
      // "--help" after a command is a question, never an argument.
      if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        AjudaComando(c, args, out);
        return SaidaOk;
      }
      int r = SaidaErro;
      try {
        r = c.executar(ctx);
      } catch (const EInterrompido &) {
        r = SaidaErro;
      } catch (const std::exception &e) {
        err << "Erro: " << QString::fromUtf8(e.what()) << Qt::endl;
        r = SaidaErro;
      }
      out.flush();
      err.flush();
      try {
        Finalizar();
      } catch (const std::exception &) {
        // Ending after a signal: the connection may already be gone.
      }
      DefinirInteracao(nullptr);
      if (Interrompido()) {
        err << TextoInterrupcao(SinalRecebido()) << Qt::endl;
        return SaidaSinal(SinalRecebido());
      }
      return r;
    }
  }
  err << "Comando desconhecido: " << comando << "\n";
  Ajuda(err);
  return SaidaErro;
}
