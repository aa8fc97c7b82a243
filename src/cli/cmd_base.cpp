// criar-base and inconsistencias.

#include "app/ambiente.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cli/comandos.h"
#include "dados/criacaobase.h"
#include "dados/sondagem.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace {

int CriarBaseCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--pasta PASTA] criar-base" << Qt::endl;
    return SaidaErro;
  }
  const TConfiguracao cfg = LerConfiguracaoPrograma();
  const QFile ini(ArquivoConfiguracao());
  // Where BANCO_DADOS says: the program folder's file, another file or a
  // database on a server.
  const QString banco = BancoConfigurado(cfg);
  const QString nomeBanco = BancoRemoto(banco) ? banco : QDir::toNativeSeparators(banco);
  if (BancoRemoto(banco)) {
    QString erro;
    switch (SondarBanco(banco, cfg.UsuarioBanco, cfg.SenhaBanco, cfg.TempoConexao, erro)) {
    case TEstadoBanco::Existe:
      *ctx.saida << "A base de dados já existe: " << nomeBanco << Qt::endl;
      return SaidaOk;
    case TEstadoBanco::Ausente:
      break;
    case TEstadoBanco::Falha:
    case TEstadoBanco::SemResposta:
      *ctx.erro << erro << Qt::endl;
      return SaidaErro;
    }
  } else if (QFileInfo::exists(banco)) {
    *ctx.saida << "A base de dados já existe: " << nomeBanco << Qt::endl;
    return SaidaOk;
  }
  const QString scripts = ctx.pastaScripts.isEmpty() ? LocalizarPastaScripts() : ctx.pastaScripts;
  if (scripts.isEmpty() || !QFileInfo::exists(scripts + QStringLiteral("/schema.sql"))) {
    *ctx.erro << "Scripts de criação da base não encontrados (schema.sql)." << Qt::endl;
    return SaidaErro;
  }
  QString erro;
  if (!CriarBase(banco, scripts, cfg.UsuarioBanco, cfg.SenhaBanco, erro)) {
    *ctx.erro << erro << Qt::endl;
    return SaidaErro;
  }
  *ctx.saida << "Base de dados criada: " << nomeBanco << " (scripts de " << QDir::toNativeSeparators(scripts) << ")"
             << Qt::endl;
  if (!ini.exists()) {
    // The program refuses to start without its configuration file; the
    // explicit set-up command writes an empty one.
    QFile novo(ArquivoConfiguracao());
    if (novo.open(QIODevice::WriteOnly)) {
      novo.write("LOGSQL=N\r\nGRAVA_ARQUIVO=N\r\n");
      *ctx.saida << "Arquivo de configuração criado: " << QDir::toNativeSeparators(novo.fileName()) << Qt::endl;
    }
  }
  return SaidaOk;
}

int InconsistenciasCli(TContextoCli &ctx) {
  const QString tipoTexto = ctx.Opcao(QStringLiteral("--tipo"));
  bool ok = false;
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
  if (!inc.ObterDataSet()->IsEmpty()) {
    inc.Primeiro();
    while (true) {
      const QString chave = QStringLiteral("%1").arg(inc.CodigoMensagem, 4, 10, QLatin1Char('0'));
      if (ctx.json) {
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
  if (ctx.json)
    o << (n ? "\n]" : "]") << Qt::endl;
  else if (n == 0)
    o << "Nenhuma inconsistência registrada." << Qt::endl;
  else
    o << n << (n == 1 ? " inconsistência." : " inconsistências.") << Qt::endl;
  return SaidaOk;
}

const TRegistroComando r1(QStringLiteral("criar-base"), QStringLiteral("criar-base"),
                          QStringLiteral("cria a base de dados (BD/ZORV.FDB ou a de BANCO_DADOS), se ainda não existir"),
                          CriarBaseCli);
const TRegistroComando r2(QStringLiteral("inconsistencias"), QStringLiteral("inconsistencias --tipo N"),
                          QStringLiteral("lista as inconsistências registradas do tipo N (1 a 5)"),
                          InconsistenciasCli);

} // namespace
