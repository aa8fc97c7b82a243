// criar-base and inconsistencias.

#include "base/ambiente.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "base/logrotativo.h"
#include "cli/comandos.h"
#include "dados/acessoservidor.h"
#include "dados/criacaobase.h"
#include "dados/sondagem.h"

#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// The administrator's password: asked on the terminal without echo, or read
// as one line of the standard input when it is not a terminal.
QString LerSenhaAdministrador(TContextoCli &ctx, const QString &usuario) {
  // When standard input is not a terminal, no prompt is printed and the line is read as it comes.
  const bool terminal = ::isatty(STDIN_FILENO);
  termios antes{};
  // Echo is turned off only if the current terminal attributes could be read; otherwise the
  // password is typed with echo.
  const bool semEco = terminal && ::tcgetattr(STDIN_FILENO, &antes) == 0;
  if (terminal)
    *ctx.erro << "Senha do administrador " << usuario << " do servidor: " << Qt::flush;
  // Only ECHO is cleared from a copy of the saved attributes. TCSAFLUSH also discards any input
  // typed before the prompt.
  if (semEco) {
    termios t = antes;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
  }
  // At end of input getline leaves the line empty, and the caller treats that as a missing
  // password.
  std::string linha;
  std::getline(std::cin, linha);
  // The saved attributes come back unchanged. A newline goes to the error stream because the
  // user's Enter was not echoed.
  if (semEco) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    *ctx.erro << Qt::endl;
  }
  // A carriage return left by a CRLF line, such as input piped from a file with Windows line
  // endings, is removed so it does not become part of the password.
  if (!linha.empty() && linha.back() == '\r')
    linha.pop_back();
  return QString::fromStdString(linha);
}

// The program's own login on the server database, made by the
// administrator (PrepararAcessoPrograma): this workstation's KLEP.ini gets
// it, and the lines for the others are printed. The password is told this
// once: the workstations keep it in their KLEP.ini, readable by its owner
// alone.
int PrepararAcessoCli(TContextoCli &ctx, const QString &banco, const QString &administrador,
                      const QString &senhaAdministrador, const QString &usuarioPrograma) {
  // A fresh password on every call. Running this again with an existing program login gives that
  // login a new password, so every workstation's KLEP.ini must be updated.
  const QString senha = GerarSenhaPrograma();
  // The name is upper-cased before it is used on the server and written to KLEP.ini, so both hold
  // the same form.
  const QString usuario = usuarioPrograma.toUpper();
  QString erro;
  // A server-side failure stops here, before this workstation's configuration is touched.
  if (!PrepararAcessoPrograma(banco, administrador, senhaAdministrador, usuario, senha, erro)) {
    *ctx.erro << erro << Qt::endl;
    return SaidaErro;
  }
  *ctx.saida << "Usuário do programa no servidor: " << usuario << " (papel " << PapelPrograma()
             << "), com acesso apenas às tabelas do programa nesta base." << Qt::endl;
  // A failure to write this workstation's configuration is reported but does not change the exit
  // code. The lines below are still printed so they can be copied by hand.
  if (GravarConfiguracao({{QStringLiteral("USUARIO_BD"), usuario}, {QStringLiteral("SENHA_BD"), senha}}, erro))
    *ctx.saida << "Configuração desta estação atualizada: " << QDir::toNativeSeparators(ArquivoConfiguracao())
               << " (USUARIO_BD e SENHA_BD)" << Qt::endl;
  else
    *ctx.erro << erro << Qt::endl;
  *ctx.saida << "No KLEP.ini de cada estação que usa esta base, ponha estas linhas (e deixe o arquivo legível só "
                "pelo seu usuário: chmod 600 KLEP.ini):\n"
             << "BANCO_DADOS=" << banco << "\nUSUARIO_BD=" << usuario << "\nSENHA_BD=" << senha << Qt::endl;
  return SaidaOk;
}

// criar-base: the database where BANCO_DADOS says (the program folder's file,
// another file or a database on a server). On a server only with the
// server's administrator login, which then also makes the program's own.
int CriarBaseCli(TContextoCli &ctx) {
  const QString administrador = ctx.Opcao(QStringLiteral("--administrador"));
  QString senhaAdministrador = ctx.Opcao(QStringLiteral("--senha-administrador"));
  QString usuarioPrograma = ctx.Opcao(QStringLiteral("--usuario-programa"));
  // A password or program user given without --administrador is a usage error, since only the
  // administrator path uses them.
  if (!ctx.argumentos.isEmpty() ||
      (administrador.isEmpty() && (!senhaAdministrador.isEmpty() || !usuarioPrograma.isEmpty()))) {
    *ctx.erro << "Uso: zorv-cli [--pasta PASTA] criar-base [--administrador USUARIO [--senha-administrador SENHA] "
                 "[--usuario-programa NOME]]"
              << Qt::endl;
    return SaidaErro;
  }
  const TConfiguracao cfg = LerConfiguracaoPrograma();
  const QString banco = BancoConfigurado(cfg);
  const bool remoto = BancoRemoto(banco);
  // Server names are kept as written; only local paths get native separators for display.
  const QString nomeBanco = remoto ? banco : QDir::toNativeSeparators(banco);
  const bool comAdministrador = !administrador.isEmpty();
  if (!remoto && comAdministrador) {
    *ctx.erro << "--administrador só vale para uma base em servidor (BANCO_DADOS=servidor:/caminho no KLEP.ini)."
              << Qt::endl;
    return SaidaErro;
  }
  if (comAdministrador) {
    // The login of KLEP.ini when it is the program's already (a new
    // password for it), else the default one.
    if (usuarioPrograma.isEmpty())
      usuarioPrograma = cfg.UsuarioBanco.compare(TConfiguracao().UsuarioBanco, Qt::CaseInsensitive) != 0 &&
                                cfg.UsuarioBanco.compare(administrador, Qt::CaseInsensitive) != 0
                            ? cfg.UsuarioBanco
                            : UsuarioProgramaPadrao();
    // Both comparisons above ignore case. With USUARIO_BD=SYSDBA and --administrador sysdba, the
    // default program user is chosen, not the administrator's own login. The name is checked
    // before any password is asked for.
    if (!NomeUsuarioProgramaValido(usuarioPrograma)) {
      *ctx.erro << "Nome inválido para o usuário do programa: " << usuarioPrograma
                << " (letras, algarismos e _, começando por letra, até 31 caracteres)." << Qt::endl;
      return SaidaErro;
    }
    // The prompt appears only when --senha-administrador was not given. The typed password is held
    // only in memory.
    if (senhaAdministrador.isEmpty())
      senhaAdministrador = LerSenhaAdministrador(ctx, administrador);
    // An empty line or end of input counts as no password.
    if (senhaAdministrador.isEmpty()) {
      *ctx.erro << "Informe a senha do administrador do servidor (ela não é guardada)." << Qt::endl;
      return SaidaErro;
    }
  }
  // The login that looks for and makes the database: on a server the
  // administrator's when given, else the workstation's.
  const QString usuario = comAdministrador ? administrador : cfg.UsuarioBanco;
  const QString senha = comAdministrador ? senhaAdministrador : cfg.SenhaBanco;
  const QString comoCriar = QStringLiteral("zorv-cli criar-base --administrador SYSDBA");
  // For a local base, existence starts as file existence. On a server it is replaced by the
  // probe's answer.
  bool existe = QFileInfo::exists(banco);
  if (remoto) {
    QString erro;
    // Falha and SemResposta stop the command. Any other state means the server answered, and only
    // Existe counts as the base being present.
    const TEstadoBanco estado = SondarBanco(banco, usuario, senha, cfg.TempoConexao, erro);
    if (estado == TEstadoBanco::Falha || estado == TEstadoBanco::SemResposta) {
      *ctx.erro << erro << Qt::endl;
      if (!comAdministrador)
        *ctx.erro << "Para criar a base no servidor, use o login do administrador do servidor: " << comoCriar << Qt::endl;
      return SaidaErro;
    }
    existe = estado == TEstadoBanco::Existe;
  } else if (existe) {
    // A file of that name is there: it must be a database the engine opens,
    // not a damaged or foreign file left in its place.
    QString erro;
    // A local file that does not probe as Existe stops the command, so a foreign or damaged file
    // is never treated as the base or built over.
    if (SondarBanco(banco, usuario, senha, cfg.TempoConexao, erro) != TEstadoBanco::Existe) {
      *ctx.erro << nomeBanco << ": " << erro << Qt::endl;
      return SaidaErro;
    }
  }
  // An existing base is not recreated. With an administrator the program login is still prepared
  // below.
  if (existe) {
    *ctx.saida << "A base de dados já existe: " << nomeBanco << Qt::endl;
  } else if (remoto && !comAdministrador) {
    *ctx.erro << "A base de dados não existe no servidor: " << nomeBanco
              << ". Ela é criada uma vez, com o login do administrador do servidor (que não fica guardado): "
              << comoCriar << Qt::endl;
    return SaidaErro;
  } else {
    // A scripts folder given in the context takes precedence over the search. schema.sql must be
    // present before CriarBase is tried.
    const QString scripts = ctx.pastaScripts.isEmpty() ? LocalizarPastaScripts() : ctx.pastaScripts;
    if (scripts.isEmpty() || !QFileInfo::exists(scripts + QStringLiteral("/schema.sql"))) {
      *ctx.erro << "Scripts de criação da base não encontrados (schema.sql)." << Qt::endl;
      return SaidaErro;
    }
    QString erro;
    // The engine's error text goes through OcultarSenhas before it is printed.
    if (!CriarBase(banco, scripts, usuario, senha, erro)) {
      *ctx.erro << OcultarSenhas(erro) << Qt::endl;
      return SaidaErro;
    }
    *ctx.saida << "Base de dados criada: " << nomeBanco << " (scripts de " << QDir::toNativeSeparators(scripts) << ")"
               << Qt::endl;
  }
  // Runs whether the base was just created or already existed, so with --administrador the program
  // login and its password are made anew each time.
  if (comAdministrador)
    return PrepararAcessoCli(ctx, banco, administrador, senhaAdministrador, usuarioPrograma);
  // The configuration file is written only when this run created the base and no file exists yet.
  // An existing KLEP.ini is never replaced here.
  if (!existe && !QFileInfo::exists(ArquivoConfiguracao())) {
    // The program refuses to start without its configuration file; the
    // explicit set-up command writes one.
    QString erro;
    if (!GravarConfiguracao({{QStringLiteral("LOGSQL"), QStringLiteral("N")},
                             {QStringLiteral("GRAVA_ARQUIVO"), QStringLiteral("N")}},
                            erro)) {
      *ctx.erro << erro << Qt::endl;
      return SaidaErro;
    }
    *ctx.saida << "Arquivo de configuração criado: " << QDir::toNativeSeparators(ArquivoConfiguracao()) << Qt::endl;
  }
  return SaidaOk;
}

int InconsistenciasCli(TContextoCli &ctx) {
  const QString tipoTexto = ctx.Opcao(QStringLiteral("--tipo"));
  bool ok = false;
  // toInt fails on an empty or non-numeric text, so a missing --tipo is also a usage error.
  const int tipo = tipoTexto.toInt(&ok);
  if (!ok || tipo < 1 || tipo > 5 || !ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli inconsistencias --tipo N   (N de 1 a 5: 1 folha de pagamento, 2 saldo "
                 "rescisório, 3 fechamento, 4 guias para recolhimento, 5 guias processadas)"
              << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TInconsistencia inc;
  inc.FiltroTipo = QString::number(tipo);
  inc.Carregar();
  QTextStream &o = *ctx.saida;
  if (ctx.json)
    o << "[";
  int n = 0;
  // The loop reads the current record before FimDeDados is tested, so an empty set must be skipped
  // here.
  if (!inc.ObterDataSet()->IsEmpty()) {
    inc.Primeiro();
    while (true) {
      // The message code is zero-padded to four digits: 78 becomes "0078".
      const QString chave = QStringLiteral("%1").arg(inc.CodigoMensagem, 4, 10, QLatin1Char('0'));
      if (ctx.json) {
        // Every element after the first is preceded by ",\n ". With n at zero it is only "\n ", so
        // the array never has a leading comma.
        o << (n ? ",\n " : "\n ") << "{\"numero\": " << inc.NumeroInconsistencia << ", \"mensagem\": "
          << TextoJson(chave) << ", \"texto\": " << TextoJson(inc.DescricaoMensagem)
          << ", \"registro\": " << TextoJson(inc.Registro) << ", \"linha\": " << inc.Linha
          << ", \"conteudo\": " << TextoJson(inc.ConteudoCampo.trimmed())
          << ", \"tipo_inscricao_empresa\": " << TextoJson(inc.TipoInscricaoEmpresa)
          << ", \"inscricao_empresa\": " << TextoJson(inc.InscricaoEmpresa)
          << ", \"empresa\": " << TextoJson(inc.RazaoSocialEmpresa) << ", \"pis\": " << TextoJson(inc.Pis)
          << ", \"empregado\": " << TextoJson(inc.NomeEmpregado) << ", \"admissao\": " << TextoJson(inc.DataAdmissao)
          << ", \"categoria\": " << TextoJson(inc.Categoria) << "}";
      } else {
        o << chave << " - " << inc.DescricaoMensagem;
        // Text mode leaves out each part that is zero or empty.
        if (inc.Linha > 0)
          o << " | linha " << inc.Linha;
        if (!inc.Registro.isEmpty())
          o << " | registro " << inc.Registro;
        if (!inc.ConteudoCampo.trimmed().isEmpty())
          o << " | conteúdo \"" << inc.ConteudoCampo.trimmed() << "\"";
        if (!inc.InscricaoEmpresa.isEmpty())
          o << " | empresa " << inc.InscricaoEmpresa << " " << inc.RazaoSocialEmpresa.trimmed();
        if (!inc.Pis.isEmpty())
          o << " | PIS " << inc.Pis << " " << inc.NomeEmpregado.trimmed();
        o << "\n";
      }
      ++n;
      inc.Proximo();
      if (inc.FimDeDados())
        break;
    }
  }
  // An empty result prints "[]". Otherwise the closing bracket goes on its own line.
  if (ctx.json)
    o << (n ? "\n]" : "]") << Qt::endl;
  else if (n == 0)
    o << "Nenhuma inconsistência registrada." << Qt::endl;
  else
    o << n << (n == 1 ? " inconsistência." : " inconsistências.") << Qt::endl;
  // The exit is SaidaOk whether or not inconsistencies were listed.
  return SaidaOk;
}

// Same pairing of name, usage, description and handler as in the other command files.
const TRegistroComando r1(QStringLiteral("criar-base"), QStringLiteral("criar-base [--administrador USUARIO]"),
                          QStringLiteral("cria a base de dados (BD/ZORV.FDB ou a de BANCO_DADOS), se ainda não existir; "
                                         "num servidor, com o login do administrador, e o usuário do programa"),
                          CriarBaseCli);
const TRegistroComando r2(QStringLiteral("inconsistencias"), QStringLiteral("inconsistencias --tipo N"),
                          QStringLiteral("lista as inconsistências registradas do tipo N (1 a 5)"),
                          InconsistenciasCli);

} // namespace
