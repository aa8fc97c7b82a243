// trabalhadores and validar: the bonds of the register and their complete
// validation.

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "cadastro/empresa.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "cli/comandos.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

namespace {

// Dates at or below NullDate print as an empty string.
QString DataTexto(double data) { return data <= NullDate ? QString() : Utilitarios().FormatarDataExibicao(data); }

QString InscricaoTexto(int tipo, qint64 inscricao) {
  // CEI inscriptions are zero-padded to 12 digits and all others to 14, e.g. 123 of type CEI gives
  // 000000000123.
  return QStringLiteral("%1").arg(inscricao, tipo == TipoInscricaoCei ? 12 : 14, 10, QLatin1Char('0'));
}

// The company named by --empresa (its inscription digits, with or without
// leading zeros): type and number, or false with the reason printed.
bool EmpresaDaOpcao(TContextoCli &ctx, const QString &texto, int &tipo, qint64 &inscricao) {
  // The outputs are reset first, so no --empresa yields type 0 and inscription 0, which the
  // callers pass unchanged to the loaders.
  tipo = 0;
  inscricao = 0;
  if (texto.isEmpty())
    return true;
  const QString digitos = Utilitarios().SomenteDigitos(texto);
  // Apart from surrounding spaces the text must be only digits, at most 14: "12.345" has 5 digits
  // against 6 characters and is rejected.
  if (digitos.isEmpty() || digitos.size() != texto.trimmed().size() || digitos.size() > 14) {
    *ctx.erro << "Inscrição inválida em --empresa: " << texto << Qt::endl;
    return false;
  }
  TEmpresa empresa;
  if (!empresa.CarregarEmpresas()) {
    EscreverMensagem(ctx, empresa.Mensagem);
    return false;
  }
  // The empty-register check runs first; a missing company is reported with the text as typed.
  if (empresa.QuantidadeRegistros() == 0 || !empresa.LocalizarInscricaoCarregada(digitos)) {
    *ctx.erro << "Empresa não cadastrada: " << texto << Qt::endl;
    return false;
  }
  // Type and number come from the located company, not from the typed text.
  tipo = empresa.TipoInscricao;
  inscricao = empresa.InscricaoNumero();
  return true;
}

int TrabalhadoresCli(TContextoCli &ctx) {
  const QString empresaTexto = ctx.Opcao(QStringLiteral("--empresa"));
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--json] trabalhadores [--empresa INSCRICAO]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  int tipo = 0;
  qint64 inscricao = 0;
  if (!EmpresaDaOpcao(ctx, empresaTexto, tipo, inscricao))
    return SaidaErro;

  TTrabalhador trabalhador;
  trabalhador.CarregaAssociados = false;
  TReferenciasCadastro referencias;
  try {
    // The category rule of every row is read from the tables in memory.
    referencias.Carregar();
    // The tables are loaded before they are attached and before CarregarPorEmpresa reads them.
    trabalhador.Referencias = &referencias;
    trabalhador.CarregarPorEmpresa(tipo, inscricao);
  } catch (const std::exception &e) {
    EscreverMensagem(ctx, "0144"_msg);
    *ctx.erro << MensagemExcecao(e) << Qt::endl;
    return SaidaErro;
  }
  QTextStream &o = *ctx.saida;
  TDataSet *d = trabalhador.ObterDataSet();
  // A missing dataset counts as zero rows.
  const int total = d ? d->RecordCount() : 0;
  if (ctx.json)
    o << "[";
  for (int i = 0; i < total; ++i) {
    // Each row is selected and its fields copied into trabalhador before Vinculo and Campo are
    // read.
    d->MoverPara(i);
    trabalhador.CarregarCampos();
    TVinculo *v = trabalhador.Vinculo();
    const QString empresa = trabalhador.Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
    // Only an S in IC_VALIDACAO_VINCULO, after trimming, marks the bond inconsistent.
    const bool inconsistente =
        trabalhador.Campo(QStringLiteral("IC_VALIDACAO_VINCULO")).AsString().trimmed() == QLatin1String("S");
    if (ctx.json) {
      // Items after the first are preceded by a comma and a newline, so the array stays valid
      // JSON.
      o << (i ? ",\n " : "\n ") << "{\"tipo_inscricao\": " << v->TipoInscricao
        << ", \"inscricao\": " << TextoJson(InscricaoTexto(v->TipoInscricao, v->Inscricao))
        << ", \"empresa\": " << TextoJson(empresa) << ", \"pis\": " << TextoJson(trabalhador.PIS)
        << ", \"nome\": " << TextoJson(trabalhador.Nome.trimmed()) << ", \"categoria\": " << v->Categoria
        << ", \"admissao\": " << TextoJson(DataTexto(v->Admissao))
        << ", \"movimentacao\": " << TextoJson(v->CodigoMovimentacao)
        << ", \"data_movimentacao\": " << TextoJson(DataTexto(v->DataMovimentacao))
        << ", \"estado_movimento\": " << v->EstadoMovimento
        << ", \"inconsistente\": " << (inconsistente ? "true" : "false") << "}";
    } else {
      o << InscricaoTexto(v->TipoInscricao, v->Inscricao) << " " << empresa << " | PIS " << trabalhador.PIS << " "
        << trabalhador.Nome.trimmed() << " | categoria " << v->Categoria << " | admissão " << DataTexto(v->Admissao)
        << " | movimentação " << v->CodigoMovimentacao << " " << DataTexto(v->DataMovimentacao)
        << " | estado " << v->EstadoMovimento << (inconsistente ? " | inconsistente" : "") << "\n";
    }
  }
  // An empty result closes as [], a non-empty one puts the bracket on its own line; text mode
  // prints either the count or a no-bond line.
  if (ctx.json)
    o << (total ? "\n]" : "]") << Qt::endl;
  else if (total == 0)
    o << "Nenhum vínculo cadastrado." << Qt::endl;
  else
    o << total << (total == 1 ? " vínculo." : " vínculos.") << Qt::endl;
  return SaidaOk;
}

int ValidarCli(TContextoCli &ctx) {
  const QString empresaTexto = ctx.Opcao(QStringLiteral("--empresa"));
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--json] validar [--empresa INSCRICAO]" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  int tipo = 0;
  qint64 inscricao = 0;
  if (!EmpresaDaOpcao(ctx, empresaTexto, tipo, inscricao))
    return SaidaErro;

  // A validation run replaces the validation inconsistencies of the last one.
  if (!LimparInconsistencias(tiFechamento)) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  TVinculo vinculo;
  TRetValidaCadastro resultado;
  try {
    // A load problem is reported through vinculo.Mensagem rather than an exception and stops
    // before validation.
    vinculo.CarregarPorEmpresa(tipo, inscricao);
    if (!vinculo.Mensagem.isEmpty()) {
      EscreverMensagem(ctx, vinculo.Mensagem);
      return SaidaErro;
    }
    vinculo.ValidarCadastro(true, nullptr, resultado);
  } catch (const std::exception &e) {
    EscreverMensagem(ctx, "0144"_msg);
    *ctx.erro << MensagemExcecao(e) << Qt::endl;
    return SaidaErro;
  }

  TInconsistencia inconsistencias;
  // The inconsistencies are read back from the base after validation has written them.
  inconsistencias.CarregarFechamento();
  QTextStream &o = *ctx.saida;
  TDataSet *d = inconsistencias.ObterDataSet();
  const int total = d ? d->RecordCount() : 0;
  if (ctx.json)
    o << "{\"vinculos\": " << resultado.VinculosExaminados
      << ", \"inconsistentes\": " << resultado.VinculosInconsistentes << ", \"inconsistencias\": [";
  for (int i = 0; i < total; ++i) {
    d->MoverPara(i);
    inconsistencias.CarregarCampos();
    // Message codes are zero-padded to four digits, e.g. 88 becomes 0088.
    const QString chave = QStringLiteral("%1").arg(inconsistencias.CodigoMensagem, 4, 10, QLatin1Char('0'));
    QString admissao = inconsistencias.DataAdmissao;
    // Only an eight-character admission date is reformatted, e.g. 01022020 becomes 01/02/2020;
    // other lengths print as stored.
    if (admissao.size() == 8)
      admissao = admissao.left(2) + QLatin1Char('/') + admissao.mid(2, 2) + QLatin1Char('/') + admissao.mid(4);
    if (ctx.json) {
      o << (i ? ",\n " : "\n ") << "{\"mensagem\": " << TextoJson(chave)
        << ", \"texto\": " << TextoJson(inconsistencias.DescricaoMensagem)
        << ", \"tipo_inscricao_empresa\": " << TextoJson(inconsistencias.TipoInscricaoEmpresa)
        << ", \"inscricao_empresa\": " << TextoJson(inconsistencias.InscricaoEmpresa)
        << ", \"empresa\": " << TextoJson(inconsistencias.RazaoSocialEmpresa.trimmed())
        << ", \"pis\": " << TextoJson(inconsistencias.Pis)
        << ", \"empregado\": " << TextoJson(inconsistencias.NomeEmpregado.trimmed())
        << ", \"categoria\": " << TextoJson(inconsistencias.Categoria) << ", \"admissao\": " << TextoJson(admissao)
        << "}";
    } else {
      o << chave << " - " << inconsistencias.DescricaoMensagem << " | empresa " << inconsistencias.InscricaoEmpresa
        << " " << inconsistencias.RazaoSocialEmpresa.trimmed() << " | PIS " << inconsistencias.Pis << " "
        << inconsistencias.NomeEmpregado.trimmed() << " | categoria " << inconsistencias.Categoria << " | admissão "
        << admissao << "\n";
    }
  }
  if (ctx.json) {
    o << (total ? "\n]}" : "]}") << Qt::endl;
  } else {
    o << resultado.VinculosExaminados << (resultado.VinculosExaminados == 1 ? " vínculo validado, " : " vínculos validados, ")
      << resultado.VinculosInconsistentes
      << (resultado.VinculosInconsistentes == 1 ? " inconsistente." : " inconsistentes.") << Qt::endl;
  }
  // SaidaProblemas is returned when at least one bond is inconsistent, even though the validation
  // itself ran to the end.
  return resultado.VinculosInconsistentes > 0 ? SaidaProblemas : SaidaOk;
}

const TRegistroComando r1(QStringLiteral("trabalhadores"), QStringLiteral("trabalhadores [--empresa INSCRICAO]"),
                          QStringLiteral("lista os vínculos dos trabalhadores, de todas as empresas ou de uma"),
                          TrabalhadoresCli);
const TRegistroComando r2(QStringLiteral("validar"), QStringLiteral("validar [--empresa INSCRICAO]"),
                          QStringLiteral("valida todos os vínculos (ou os de uma empresa) e lista as inconsistências; "
                                         "saída 1 quando algum vínculo está inconsistente"),
                          ValidarCli);

} // namespace
