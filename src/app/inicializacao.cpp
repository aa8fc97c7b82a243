#include "app/inicializacao.h"

#include "app/ambiente.h"
#include "dados/criacaobase.h"
#include "dados/dbutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <clocale>
#include <memory>

double DataEditalProrata = NullDate;
double DataPagamentoRecolhimento = NullDate;
QString GravaArquivo = QStringLiteral("N");

namespace {
std::unique_ptr<TIbxUtils> g_conexao;

// The value of a "KEY=value" line for the settings added on this platform:
// the key must be the whole text before the first "=".
bool ValorExato(const QString &linha, const QString &chave, QString &valor) {
  const int igual = linha.indexOf(QLatin1Char('='));
  if (igual < 0 || linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) != 0)
    return false;
  valor = linha.mid(igual + 1).trimmed();
  return true;
}
} // namespace

TConfiguracao LerConfiguracao(const QStringList &linhas) {
  TConfiguracao c;
  for (const QString &linha : linhas) {
    const int igual = linha.indexOf(QLatin1Char('='));
    // A line without "=" has the whole line after its "first =": none.
    const QString valor = igual >= 0 ? linha.mid(igual + 1) : QString();
    const bool sim = igual >= 0 && valor.toUpper() == QLatin1String("S");
    if (linha.contains(QLatin1String("LOGSQL")) && sim)
      c.LogSql = true;
    if (linha.contains(QLatin1String("GRAVA_ARQUIVO")) && sim)
      c.GravaArquivo = true;
    QString v;
    if (ValorExato(linha, QStringLiteral("SENHA_BD"), v) && !v.isEmpty())
      c.SenhaBanco = v;
    if (ValorExato(linha, QStringLiteral("USUARIO_BD"), v) && !v.isEmpty())
      c.UsuarioBanco = v;
    if (ValorExato(linha, QStringLiteral("BANCO_DADOS"), v))
      c.BancoDados = v;
    if (ValorExato(linha, QStringLiteral("SENHA_BACKUP"), v) && !v.isEmpty())
      c.SenhaBackup = v;
  }
  return c;
}

QString ArquivoConfiguracao() { return CaminhoPrograma(QStringLiteral("KLEP.ini")); }
QString ArquivoBanco() { return CaminhoPrograma(QStringLiteral("BD/ZORV.FDB")); }

QStringList PastasTrabalho() {
  return {QStringLiteral("Arquivos"),
          QStringLiteral("Arquivos/Solicitacao de Saldo"),
          QStringLiteral("Arquivos/Solicitacao de Reenvio"),
          QStringLiteral("Arquivos/Saldo Rescisorio"),
          QStringLiteral("Arquivos/Guia Processada"),
          QStringLiteral("Arquivos/Guia Rescisoria"),
          QStringLiteral("Arquivos/Arquivo de Ocorrencia")};
}

void CriarPastasTrabalho() {
  for (const QString &p : PastasTrabalho()) {
    const QString caminho = CaminhoPrograma(p);
    if (!QFileInfo::exists(caminho))
      QDir().mkdir(caminho); // a failure is not reported: the folder is simply missing
  }
}

void FixarFormatosRegionais() {
  // Every formatting helper writes its own separators; the Qt default locale
  // only matters to widgets, which show Brazilian formats.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  std::setlocale(LC_NUMERIC, "C");
}

QString TextoSemConfiguracao() { return QStringLiteral("Arquivo KLEP.ini não existente."); }
QString TituloSemConfiguracao() { return QStringLiteral("ZORV Eletrônica - Arquivo não encontrado"); }

void CarregarDataEdital() {
  DataEditalProrata = NullDate;
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM QHBTBT18_INDICE_PRORATA"));
  if (!d->IsEmpty())
    DataEditalProrata = d->Campo(QStringLiteral("DATA_EDITAL")).AsDateTime();
}

void CarregarDataPagamento() {
  DataPagamentoRecolhimento = NullDate;
  auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT DT_PAGAMENTO FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  if (!d->IsEmpty())
    DataPagamentoRecolhimento = d->Campo(QStringLiteral("DT_PAGAMENTO")).AsDateTime();
}

bool ExistemEmpresas() {
  return !ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA"))->IsEmpty();
}

TResultadoInicio Inicializar(QString &erro, bool criarBaseSeAusente) {
  FixarFormatosRegionais();
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
    // Every process that opens the same file must share one lock folder.
    const QString trava = QDir::tempPath() + QStringLiteral("/zorv-firebird");
    QDir().mkpath(trava);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(trava));
  }
  try {
    g_conexao = std::make_unique<TIbxUtils>();
    DefinirConexaoGlobal(g_conexao.get());
    QFile ini(ArquivoConfiguracao());
    if (!ini.exists())
      return TResultadoInicio::SemConfiguracao;
    QStringList linhas;
    if (ini.open(QIODevice::ReadOnly | QIODevice::Text)) {
      const QString texto = QString::fromLatin1(ini.readAll());
      linhas = texto.split(QLatin1Char('\n'));
      for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
          l.chop(1);
    } else {
      erro = QStringLiteral("Não foi possível ler %1: %2").arg(ini.fileName(), ini.errorString());
      return TResultadoInicio::Falha;
    }
    const TConfiguracao cfg = LerConfiguracao(linhas);

    const QString banco = cfg.BancoDados.isEmpty() ? ArquivoBanco() : cfg.BancoDados;
    const bool local = cfg.BancoDados.isEmpty() || QFileInfo(cfg.BancoDados).isAbsolute();
    if (local && !QFileInfo::exists(banco)) {
      if (!criarBaseSeAusente) {
        erro = QStringLiteral("Base de dados não encontrada: %1").arg(banco);
        return TResultadoInicio::Falha;
      }
      const QString scripts = LocalizarPastaScripts();
      if (scripts.isEmpty()) {
        erro = QStringLiteral("Base de dados não encontrada (%1) e scripts de criação ausentes.").arg(banco);
        return TResultadoInicio::Falha;
      }
      if (!CriarBase(banco, scripts, cfg.UsuarioBanco, cfg.SenhaBanco, erro))
        return TResultadoInicio::Falha;
    }
    g_conexao->NomeBanco = banco;
    g_conexao->Usuario = cfg.UsuarioBanco;
    g_conexao->Senha = cfg.SenhaBanco;
    g_conexao->Conectar();
    GravaArquivo = QStringLiteral("N");
    CarregarDataEdital();
    CarregarDataPagamento();
    if (cfg.GravaArquivo)
      GravaArquivo = QStringLiteral("S");
    g_conexao->DefinirLogSql(cfg.LogSql);
  } catch (const std::exception &e) {
    erro = MensagemExcecao(e);
    return TResultadoInicio::Falha;
  }
  CriarPastasTrabalho();
  return TResultadoInicio::Ok;
}

void Finalizar() {
  DefinirConexaoGlobal(nullptr);
  g_conexao.reset();
}
