// The whole closing of a collection on a generated register: the payroll
// file of N bonds imported into a fresh copy of the database with the sample
// index package, the collection opened for the generator's payment date,
// every bond marked, and the closing run to the envelope.
//
// fechamento_bench N [EMPRESAS]
// FECHAMENTO_MARCAR_SQL=1 selects every bond with one UPDATE instead of the
// tree's marking; FECHAMENTO_LOGSQL=file logs every statement;
// FECHAMENTO_DUMP=folder fixes the clock and writes the closing's tables
// (sorted rows) and the envelope there, to compare two builds
// (fechamento_comparar.sh); FECHAMENTO_SEM_SIMULACAO=1 leaves the
// simulation of every marked bond out (it runs between marking and closing).
// Prints one table row: bonds, companies, import, marking, simulation and
// closing seconds (wall, and the process's CPU for the last two)
// and the closing's stages (validation of the marked bonds; records,
// calculation, guides and registry rows; line check and commit; save dialog
// to envelope), then the envelope's size, the peak resident memory (MiB) and
// whether the file inside the envelope passes the layout check.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqfolha.h"
#include "dados/dbutils.h"
#include "folha_gerador.h"
#include "movimento/arqrescisorio.h"
#include "movimento/envelopador.h"
#include "movimento/fechamento.h"
#include "movimento/leiauterescisorio.h"
#include "movimento/movimento.h"
#include "movimento/simulacao.h"
#include "util/utilitarios.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

QElapsedTimer relogio;
double Segundos() { return relogio.nsecsElapsed() / 1e9; }
// The process's CPU time: on a shared machine the wall time of a stage says
// little alone.
double SegundosCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Notes when the writer starts (its maximum is set), when the lines are
// registered (stage 5) and when the save dialog is asked.
class TProgressoBench : public TProgresso {
public:
  double inicioArquivo = 0, linhasGravadas = 0;
  void PrepararProgresso(const QString &, const QStringList &) override {}
  void DefinirMaximo(int) override { inicioArquivo = Segundos(); }
  void AvancarProgresso(bool) override {}
  void MarcarEtapa(int etapa) override {
    if (etapa == 5)
      linhasGravadas = Segundos();
  }
  bool Cancelado() const override { return false; }
};

class TInteracaoBench : public TInteracaoConsole {
public:
  QString arquivo; // the envelope's place, chosen before the closing as the window does
  TInteracaoBench() { Silenciar(true); }
};

double PicoMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// FECHAMENTO_DUMP=folder: every row of the tables the closing writes, one
// sorted text file per table, to compare two builds on the same register.
void GravarTabelas(TIbxUtils &c, const QString &pasta) {
  QDir().mkpath(pasta);
  for (const char *tabela :
       {"QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG06_INFORMACAO_RESCISAO", "QHBTBG08_GUIA_TOTALIZADORA",
        "QHBTBG09_GUIA_INDIVIDUAL", "QHBTBG13_ARQUIVO", "QHBTBG14_OCORRENCIA_GUIA", "QHBTBG15_ENVIO_EMPRESA",
        "QHBTBG16_ENVIO_EMPREGADO", "QHBTBG18_INCONSISTENCIA_ARQUIVO"}) {
    const auto d = c.AbrirConsulta(QStringLiteral("SELECT * FROM ") + QLatin1String(tabela));
    QStringList linhas;
    for (d->First(); !d->Eof(); d->Next()) {
      QStringList valores;
      for (int i = 0; i < d->FieldCount(); ++i) {
        const QVariant v = d->Campo(i).Valor();
        valores << (v.isNull() ? QStringLiteral("<null>")
                               : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                 : v.toString());
      }
      linhas << valores.join(QLatin1Char('|'));
    }
    std::sort(linhas.begin(), linhas.end());
    QFile f(QDir(pasta).filePath(QLatin1String(tabela) + QStringLiteral(".txt")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream s(&f);
    s << d->Campos().join(QLatin1Char('|')) << "\n";
    for (const QString &l : linhas)
      s << l << "\n";
  }
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  FixarFormatosRegionais();
  qputenv("FIREBIRD_LOCK", ZORV_FBLOCK);
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  const QStringList a = app.arguments();
  TParametrosFolha p;
  p.vinculos = a.size() > 1 ? a.at(1).toInt() : 10000;
  p.empresas = a.size() > 2 ? a.at(2).toInt() : qMax(2, p.vinculos / 100);

  QTemporaryDir dir;
  QDir().mkpath(dir.path() + QStringLiteral("/BD"));
  QDir().mkpath(dir.path() + QStringLiteral("/saida"));
  const QString banco = dir.path() + QStringLiteral("/BD/ZORV.FDB");
  QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco);
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    QFile ini(dir.path() + QStringLiteral("/KLEP.ini"));
    ini.open(QIODevice::WriteOnly);
    QFile folha(dir.path() + QStringLiteral("/ZORV.re"));
    folha.open(QIODevice::WriteOnly);
    folha.write(GerarFolha(p));
  }
  DefinirPastaPrograma(dir.path());
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = banco;
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  DefinirConexaoGlobal(c.get());
  if (qEnvironmentVariableIsSet("FECHAMENTO_LOGSQL")) {
    c->DefinirArquivoLog(QString::fromLocal8Bit(qgetenv("FECHAMENTO_LOGSQL")));
    c->LogSql = true;
  }
  if (qEnvironmentVariableIsSet("FECHAMENTO_DUMP"))
    Utilitarios().Relogio = [] { return QDateTime(QDate(2025, 12, 10), QTime(10, 30, 0)); };
  CarregarDataEdital();
  CarregarDataPagamento();
  TInteracaoBench interacao;
  interacao.arquivo = dir.path() + QStringLiteral("/saida/GuiaZORV.ZVF");
  DefinirInteracao(&interacao);
  relogio.start();

  // Import.
  TArqFolha folha;
  folha.NomeArquivo = dir.path() + QStringLiteral("/ZORV.re");
  folha.AtualizarArvore = [] {
    CarregarDataPagamento();
    Arvore().MontarArvore();
  };
  if (!folha.Processar()) {
    std::fprintf(stderr, "importação falhou: %s\n", qPrintable(folha.Mensagem));
    return 1;
  }
  const double tImportacao = Segundos();

  // Opening and marking.
  TMovimento movimento(Arvore());
  const TResultadoAbertura abertura = movimento.AbrirRecolhimento(QDateParaData(QDate(2025, 12, 15)));
  if (!abertura.Gravada) {
    std::fprintf(stderr, "abertura falhou: %s\n", qPrintable(abertura.Codigo));
    return 1;
  }
  Arvore().MontarArvore();
  const double t0 = Segundos();
  if (qgetenv("FECHAMENTO_MARCAR_SQL") == "1") {
    // Every bond selected with one statement instead of the tree's marking.
    c->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"));
    Arvore().MontarArvore(); // the simulation and the closing start from the tree's states
  } else if (movimento.Participar(Arvore().Raiz()->Id(), true) != TMovimento::TParticipacao::Feita) {
    std::fprintf(stderr, "marcação deixou vínculos de fora: %s\n", qPrintable(movimento.Mensagem));
    return 1;
  }
  const double tMarcacao = Segundos() - t0;

  // Simulation of every marked bond (nothing stored), as "Simulação" on the
  // declarant runs it; FECHAMENTO_SEM_SIMULACAO=1 leaves it out.
  double tSimulacao = 0, cpuSimulacao = 0;
  if (qgetenv("FECHAMENTO_SEM_SIMULACAO") != "1") {
    const double ts = Segundos();
    const double cs = SegundosCpu();
    const TResultadoSimulacao s = CalcularSimulacao(esTodos, Arvore().Raiz()->Id());
    tSimulacao = Segundos() - ts;
    cpuSimulacao = SegundosCpu() - cs;
    std::fprintf(stderr, "simulação de %lld vínculos: %.2f s (CPU %.2f s)\n",
                 static_cast<long long>(s.Trabalhadores.size()), tSimulacao, cpuSimulacao);
    if (s.Trabalhadores.size() != p.vinculos || s.Falhas != 0) {
      std::fprintf(stderr, "simulação: %lld trabalhadores, %d falhas, %s\n",
                   static_cast<long long>(s.Trabalhadores.size()), s.Falhas, qPrintable(s.Codigo));
      return 1;
    }
  }

  // Closing.
  TProgressoBench progresso;
  const double t1 = Segundos();
  const double c1 = SegundosCpu();
  const TResultadoFechamento r = FecharMovimento(&progresso, interacao.arquivo);
  const double fim = Segundos();
  const double cpuFechamento = SegundosCpu() - c1;
  if (!r.Gerado) {
    std::fprintf(stderr, "fechamento falhou: %s %s\n", qPrintable(r.Codigo), qPrintable(r.MensagemArquivo));
    return 1;
  }
  const double validacao = progresso.inicioArquivo - t1;
  const double registros = progresso.linhasGravadas - progresso.inicioArquivo;
  // The writer takes the envelope's place and sets the progress maximum
  // first: the moment the save dialog used to mark.
  const double conferencia = progresso.inicioArquivo - progresso.linhasGravadas;
  const double envelope = fim - progresso.inicioArquivo;
  // The file inside the envelope, checked against the layout (not timed).
  QByteArray dados;
  QString erro;
  QString leiaute = QStringLiteral("ilegível");
  if (LerArquivoEnvelope(interacao.arquivo, QLatin1String(NomeArquivoRescisorio), dados, erro)) {
    const TConferenciaRescisorio conf = ConferirLeiauteRescisorio(dados);
    leiaute = conf.Valido() ? QStringLiteral("conforme") : QStringLiteral("%1 erro(s)").arg(conf.TotalErros);
    for (const QString &e : conf.Erros)
      std::fprintf(stderr, "%s\n", qPrintable(e));
  }
  std::printf("| %d | %d | %.2f | %.2f | %.2f (CPU %.2f) | %.2f (CPU %.2f) | %.2f | %.2f | %.2f | %.2f | %.1f | %.1f | "
              "%s |\n",
              r.Vinculos, r.Empresas, tImportacao, tMarcacao, tSimulacao, cpuSimulacao, fim - t1, cpuFechamento,
              validacao, registros, conferencia, envelope,
              QFileInfo(interacao.arquivo).size() / 1048576.0, PicoMiB(), qPrintable(leiaute));
  if (qEnvironmentVariableIsSet("FECHAMENTO_DUMP")) {
    const QString pasta = QString::fromLocal8Bit(qgetenv("FECHAMENTO_DUMP"));
    GravarTabelas(*c, pasta);
    QFile::remove(QDir(pasta).filePath(QStringLiteral("envelope.ZVF")));
    QFile::copy(interacao.arquivo, QDir(pasta).filePath(QStringLiteral("envelope.ZVF")));
  }
  Arvore().Limpar();
  DefinirConexaoGlobal(nullptr);
  return 0;
}
