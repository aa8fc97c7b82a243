// Start-up without windows: KLEP.ini reading rules, the database and the
// working folders, the process-wide values.

#include "base_teste.h"

#include "base/ambiente.h"
#include "app/inicializacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QFileInfo>

namespace {

TEST(Configuracao, RegrasDeLeituraDoKlepIni) {
  struct Caso {
    QStringList linhas;
    bool logSql;
    bool gravaArquivo;
  } casos[] = {
      {{}, false, false},
      {{QStringLiteral("LOGSQL=S")}, true, false},
      {{QStringLiteral("LOGSQL=s")}, true, false},          // compared in upper case
      {{QStringLiteral("LOGSQL= S")}, false, false},        // not trimmed
      {{QStringLiteral("LOGSQL=S ")}, false, false},
      {{QStringLiteral("MEULOGSQLX=S")}, true, false},      // the key is found anywhere in the line
      {{QStringLiteral("LOGSQL")}, false, false},           // no value
      {{QStringLiteral("logsql=S")}, false, false},         // the key itself is case-sensitive
      {{QStringLiteral("GRAVA_ARQUIVO=S"), QStringLiteral("GRAVA_ARQUIVO=N")}, false, true}, // never switched back
      {{QStringLiteral("LOGSQL GRAVA_ARQUIVO=S")}, true, true}, // one line, two keys
      {{QStringLiteral("LOGSQL=S=S")}, false, false},       // value after the first "="
      {{QStringLiteral("OUTRA=S"), QStringLiteral("; comentário")}, false, false},
  };
  for (const Caso &c : casos) {
    const TConfiguracao cfg = LerConfiguracao(c.linhas);
    EXPECT_EQ(cfg.LogSql, c.logSql) << c.linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cfg.GravaArquivo, c.gravaArquivo) << c.linhas.join(QLatin1Char('|')).toStdString();
  }
}

TEST(Configuracao, SenhaDoBancoEConfiguravelComPadrao) {
  EXPECT_EQ(LerConfiguracao({}).SenhaBanco, QStringLiteral("lorhavend"));
  const TConfiguracao c = LerConfiguracao({QStringLiteral("SENHA_BD=outra"), QStringLiteral("BANCO_DADOS=srv:/b/Z.FDB")});
  EXPECT_EQ(c.SenhaBanco, QStringLiteral("outra"));
  EXPECT_EQ(c.BancoDados, QStringLiteral("srv:/b/Z.FDB"));
}

// DIAS_SEM_RETORNO: a positive whole number of business days; anything
// else keeps the default of 5.
TEST(Configuracao, DiasSemRetornoDoKlepIni) {
  const struct {
    const char *linha;
    int dias;
  } casos[] = {{"", 5},
               {"DIAS_SEM_RETORNO=8", 8},
               {"dias_sem_retorno = 3", 3},
               {"DIAS_SEM_RETORNO=0", 5},
               {"DIAS_SEM_RETORNO=-2", 5},
               {"DIAS_SEM_RETORNO=cinco", 5},
               {"MEUS_DIAS_SEM_RETORNO=9", 5}};
  for (const auto &c : casos)
    EXPECT_EQ(LerConfiguracao({QString::fromLatin1(c.linha)}).DiasSemRetorno, c.dias) << c.linha;
}

TEST(Configuracao, LimiteDosLogs) {
  struct Caso {
    QStringList linhas;
    int megabytes;
    int arquivos;
  } casos[] = {
      {{}, 10, 3},
      {{QStringLiteral("TAMANHO_LOG=1"), QStringLiteral("ARQUIVOS_LOG=5")}, 1, 5},
      {{QStringLiteral("TAMANHO_LOG = 25 ")}, 25, 3},
      {{QStringLiteral("TAMANHO_LOG=0"), QStringLiteral("ARQUIVOS_LOG=-1")}, 10, 3}, // not a size: the default
      {{QStringLiteral("TAMANHO_LOG=dez"), QStringLiteral("ARQUIVOS_LOG=")}, 10, 3},
      {{QStringLiteral("ARQUIVOS_LOG=1")}, 10, 1},
  };
  for (const Caso &c : casos) {
    const TConfiguracao cfg = LerConfiguracao(c.linhas);
    EXPECT_EQ(cfg.TamanhoLogMb, c.megabytes) << c.linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cfg.ArquivosLog, c.arquivos) << c.linhas.join(QLatin1Char('|')).toStdString();
  }
}

// Settings the program writes replace the key's line in place (a repeated
// one goes), are added when missing, and leave every other line alone; the
// file becomes its owner's alone, as it may now hold a password.
TEST(Configuracao, GravarSubstituiAsChavesEFechaOArquivo) {
  PastaTemporaria pasta;
  DefinirPastaPrograma(pasta.Caminho());
  pasta.EscreverIni("LOGSQL=S\r\nSENHA_BD=antiga\r\n; nota do escritório\r\nsenha_bd=repetida\r\nBANCO_DADOS=srv:/b.fdb");
  const QString ini = pasta.Caminho() + QStringLiteral("KLEP.ini");
  QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
  QString erro;
  ASSERT_TRUE(GravarConfiguracao({{QStringLiteral("SENHA_BD"), QStringLiteral("nova")},
                                  {QStringLiteral("USUARIO_BD"), QStringLiteral("ZORV")}},
                                 erro))
      << erro.toStdString();
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("LOGSQL=S\r\nSENHA_BD=nova\r\n; nota do escritório\r\nBANCO_DADOS=srv:/b.fdb\r\n"
                                    "USUARIO_BD=ZORV\r\n"));
  EXPECT_EQ(QFileInfo(ini).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const TConfiguracao cfg = LerConfiguracaoPrograma();
  EXPECT_EQ(cfg.SenhaBanco, QStringLiteral("nova"));
  EXPECT_EQ(cfg.UsuarioBanco, QStringLiteral("ZORV"));
  EXPECT_TRUE(cfg.LogSql);
}

// A KLEP.ini that others can read is told of once at start only when it
// holds a password of its own; the warning says how to fix it, and the fix
// silences it.
TEST(Configuracao, AvisoDoKlepIniLegivelPorOutros) {
  constexpr auto dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  struct Caso {
    QByteArray conteudo;
    QFileDevice::Permissions permissoes;
    bool aviso;
  } casos[] = {
      {"SENHA_BACKUP=do escritorio\r\n", dono | QFileDevice::ReadOther, true},
      {"SENHA_BD=segredo\r\n", dono | QFileDevice::ReadGroup, true},
      {"SENHA_BD=segredo\r\n", dono, false},
      {"LOGSQL=S\r\nBANCO_DADOS=srv:/b.fdb\r\n", dono | QFileDevice::ReadOther, false}, // no password in it
      {"SENHA_BACKUP=mavt1837\r\n", dono | QFileDevice::ReadOther, false}, // the shared one is no secret
  };
  for (const Caso &c : casos) {
    PastaTemporaria pasta;
    DefinirPastaPrograma(pasta.Caminho());
    pasta.EscreverIni(c.conteudo);
    const QString ini = pasta.Caminho() + QStringLiteral("KLEP.ini");
    ASSERT_TRUE(QFile::setPermissions(ini, c.permissoes));
    const QString aviso = AvisoConfiguracaoExposta();
    EXPECT_EQ(!aviso.isEmpty(), c.aviso) << c.conteudo.toStdString();
    if (c.aviso) {
      EXPECT_TRUE(aviso.contains(QStringLiteral("chmod 600 \"%1\"").arg(ini))) << aviso.toStdString();
      QString erro;
      ASSERT_TRUE(RestringirConfiguracao(erro)) << erro.toStdString();
      EXPECT_TRUE(AvisoConfiguracaoExposta().isEmpty());
    }
  }
}

class Inicio : public ::testing::Test {
protected:
  void TearDown() override { Finalizar(); }
  PastaTemporaria pasta;
};

TEST_F(Inicio, SemKlepIniNaoAbreNemCriaNada) {
  QFile::remove(pasta.Caminho() + QStringLiteral("KLEP.ini"));
  DefinirPastaPrograma(pasta.Caminho());
  QString erro;
  EXPECT_EQ(Inicializar(erro), TResultadoInicio::SemConfiguracao);
  EXPECT_FALSE(QFileInfo::exists(pasta.Caminho() + QStringLiteral("KLEP.ini")));
  EXPECT_FALSE(QFileInfo::exists(pasta.Banco()));
  EXPECT_FALSE(QFileInfo::exists(pasta.Caminho() + QStringLiteral("Arquivos")));
}

TEST_F(Inicio, IniVazioAbreABaseECriaAsPastas) {
  pasta.CopiarBase();
  DefinirPastaPrograma(pasta.Caminho());
  DataEditalProrata = 1.0;
  DataPagamentoRecolhimento = 1.0;
  GravaArquivo = QStringLiteral("S");
  QString erro;
  ASSERT_EQ(Inicializar(erro), TResultadoInicio::Ok) << erro.toStdString();
  EXPECT_FALSE(ConexaoGlobal()->LogSql);
  EXPECT_EQ(GravaArquivo, QStringLiteral("N"));
  EXPECT_EQ(DataEditalProrata, NullDate); // empty pro-rata table
  EXPECT_EQ(DataPagamentoRecolhimento, NullDate);
  for (const QString &p : PastasTrabalho())
    EXPECT_TRUE(QFileInfo(pasta.Caminho() + p).isDir()) << p.toStdString();
  EXPECT_FALSE(ExistemEmpresas());

  ConexaoGlobal()->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
      "VALUES (1, 191, '2026-12-15')"));
  CarregarDataPagamento();
  EXPECT_EQ(DataPagamentoRecolhimento, QDateParaData(QDate(2026, 12, 15)));
}

TEST_F(Inicio, ConfiguracoesLigadasPeloIni) {
  pasta.CopiarBase();
  pasta.EscreverIni("LOGSQL=S\r\nGRAVA_ARQUIVO=s\r\n");
  DefinirPastaPrograma(pasta.Caminho());
  QString erro;
  ASSERT_EQ(Inicializar(erro), TResultadoInicio::Ok) << erro.toStdString();
  EXPECT_TRUE(ConexaoGlobal()->LogSql);
  EXPECT_EQ(GravaArquivo, QStringLiteral("S"));
}

TEST_F(Inicio, BaseAusenteECriadaAPartirDosScripts) {
  DefinirPastaPrograma(pasta.Caminho());
  qputenv("ZORV_DB", QByteArray(ZORV_DB_DIR));
  QString erro;
  ASSERT_EQ(Inicializar(erro), TResultadoInicio::Ok) << erro.toStdString();
  qunsetenv("ZORV_DB");
  EXPECT_TRUE(QFileInfo::exists(pasta.Banco()));
  EXPECT_EQ(QDir(pasta.Caminho() + QStringLiteral("BD")).entryList(QDir::Files), QStringList{QStringLiteral("ZORV.FDB")});
  auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT CO_VERSAO_SISTEMA FROM QHBTBT22_PARAMETRO_SISTEMA"));
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->Campo(QStringLiteral("CO_VERSAO_SISTEMA")).AsString().trimmed(), QStringLiteral("3.3.9"));
}

// Only the program folder's own database is created, and only when the
// caller allows it; a database named by BANCO_DADOS that is missing is
// reported. A half-built file of a killed creation goes at the next start;
// one of a creation still running stays.
TEST_F(Inicio, BaseAusenteSoECriadaNoLugarPadraoEQuandoPermitido) {
  DefinirPastaPrograma(pasta.Caminho());
  qputenv("ZORV_DB", QByteArray(ZORV_DB_DIR));
  QString erro;
  EXPECT_EQ(Inicializar(erro, false), TResultadoInicio::Falha);
  EXPECT_TRUE(erro.contains(QStringLiteral("Base de dados não encontrada"))) << erro.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pasta.Banco()));
  Finalizar();

  const QString outra = pasta.Caminho() + QStringLiteral("outra/ZORV.FDB");
  pasta.EscreverIni("BANCO_DADOS=" + outra.toUtf8() + "\r\n");
  erro.clear();
  EXPECT_EQ(Inicializar(erro, true), TResultadoInicio::Falha);
  EXPECT_TRUE(erro.contains(QStringLiteral("BANCO_DADOS"))) << erro.toStdString();
  EXPECT_FALSE(QFileInfo::exists(outra));
  EXPECT_FALSE(QFileInfo::exists(pasta.Banco()));
  qunsetenv("ZORV_DB");
}

TEST_F(Inicio, ArquivosDeCriacaoInterrompidaSaoRemovidos) {
  pasta.CopiarBase();
  DefinirPastaPrograma(pasta.Caminho());
  // The id of a process that has ended, and this (running) process's.
  qint64 morto = 0;
  ASSERT_TRUE(QProcess::startDetached(QStringLiteral("true"), {}, QString(), &morto));
  for (int i = 0; i < 100 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(morto)); ++i)
    QThread::msleep(20);
  ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(morto)));
  const QString velho = pasta.Banco() + QStringLiteral(".criando-%1").arg(morto);
  const QString vivo = pasta.Banco() + QStringLiteral(".criando-%1").arg(QCoreApplication::applicationPid());
  for (const QString &f : {velho, vivo}) {
    QFile arquivo(f);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("meia base");
  }
  QString erro;
  ASSERT_EQ(Inicializar(erro), TResultadoInicio::Ok) << erro.toStdString();
  EXPECT_FALSE(QFileInfo::exists(velho));
  EXPECT_TRUE(QFileInfo::exists(vivo));
  QFile::remove(vivo);
}

} // namespace
