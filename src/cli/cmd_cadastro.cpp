// responsavel and empresas: the declarant and the companies of the register.

#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cli/comandos.h"
#include "util/utilitarios.h"

namespace {

// Any type other than CNPJ or CEI is shown as "?".
QString NomeTipo(int tipo) {
  switch (tipo) {
  case TipoInscricaoCnpj: return QStringLiteral("CNPJ");
  case TipoInscricaoCei: return QStringLiteral("CEI");
  default: return QStringLiteral("?");
  }
}

// Only CNPJ and CEI get a formatting mask. Any other type shows InscricaoFormatada's text as it
// is.
QString InscricaoExibicao(const TEstabelecimento &e) {
  const QString digitos = e.InscricaoFormatada();
  return e.TipoInscricao == TipoInscricaoCnpj || e.TipoInscricao == TipoInscricaoCei
             ? Utilitarios().FormatarInscricao(e.TipoInscricao, digitos)
             : digitos;
}

// Unknown states give an empty description, which the responsavel listing shows as empty
// parentheses.
QString DescricaoEstado(const QString &estado) {
  if (estado == QLatin1String("R"))
    return QStringLiteral("somente responsável");
  if (estado == QLatin1String("A"))
    return QStringLiteral("responsável e empresa");
  if (estado == QLatin1String("E"))
    return QStringLiteral("empresa");
  return QString();
}

// The CEP is parsed as an integer and re-padded to eight digits, so "01310100" becomes 1310100,
// then "01310100", then "01310-100". A zero value gives an empty text, which the callers treat as
// no CEP.
QString CepExibicao(const QString &cep) {
  const qint64 n = Utilitarios().TextoParaInteiro64(cep.trimmed());
  if (n == 0)
    return QString();
  const QString d = QString::number(n).rightJustified(8, QLatin1Char('0'));
  return d.left(5) + QLatin1Char('-') + d.mid(5);
}

// Gives a bare JSON number or the literal null. Leading zeros are dropped ("011" becomes 11), and
// a stored zero becomes null.
QString Numero(const QString &texto) {
  const qint64 n = Utilitarios().TextoParaInteiro64(texto.trimmed());
  return n == 0 ? QStringLiteral("null") : QString::number(n);
}

// The fields both listings share, as JSON members.
QString CamposJson(TEstabelecimento &e) {
  TEndereco &end = e.Endereco();
  return QStringLiteral("\"tipo_inscricao\": ") + QString::number(e.TipoInscricao) +
         QStringLiteral(", \"inscricao\": ") + TextoJson(e.InscricaoFormatada()) + QStringLiteral(", \"estado\": ") +
         TextoJson(e.Estado) + QStringLiteral(", \"razao_social\": ") + TextoJson(e.RazaoSocial) +
         QStringLiteral(", \"logradouro\": ") + TextoJson(end.Logradouro.trimmed()) +
         QStringLiteral(", \"bairro\": ") + TextoJson(end.Bairro.trimmed()) + QStringLiteral(", \"cidade\": ") +
         TextoJson(end.Localidade.trimmed()) + QStringLiteral(", \"cep\": ") + TextoJson(CepExibicao(end.CEP)) +
         QStringLiteral(", \"uf\": ") + TextoJson(end.UF.trimmed()) + QStringLiteral(", \"ddd\": ") + Numero(e.DDD) +
         QStringLiteral(", \"telefone\": ") + Numero(e.Telefone);
}

// Example: street, district and city become "Rua A, Centro, Cidade". Then " - SP" and ", CEP
// 01310-100" are appended, each only when present; empty parts are skipped with their separators.
QString EnderecoTexto(TEstabelecimento &e) {
  TEndereco &end = e.Endereco();
  QStringList partes;
  for (const QString &p : {end.Logradouro.trimmed(), end.Bairro.trimmed(), end.Localidade.trimmed()})
    if (!p.isEmpty())
      partes << p;
  QString texto = partes.join(QStringLiteral(", "));
  if (!end.UF.trimmed().isEmpty())
    texto += QStringLiteral(" - ") + end.UF.trimmed();
  const QString cep = CepExibicao(end.CEP);
  if (!cep.isEmpty())
    texto += QStringLiteral(", CEP ") + cep;
  return texto;
}

// Without a phone nothing is shown, even if a DDD is stored. A zero or unparsable DDD shows the
// phone alone. DDD "5" becomes "(05) 3333-4444".
QString TelefoneTexto(const TEstabelecimento &e) {
  const QString tel = e.Telefone.trimmed();
  if (tel.isEmpty())
    return QString();
  const qint64 ddd = Utilitarios().TextoParaInteiro64(e.DDD.trimmed());
  return ddd > 0 ? QStringLiteral("(%1) %2").arg(QString::number(ddd).rightJustified(2, QLatin1Char('0')), tel) : tel;
}

int ResponsavelCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--json] responsavel" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TResponsavel r;
  // Only a load failure is an error. No registered record is handled below as a normal result.
  if (!r.CarregarResponsavel()) {
    EscreverMensagem(ctx, r.Mensagem);
    return SaidaErro;
  }
  QTextStream &o = *ctx.saida;
  const bool existe = r.QuantidadeRegistros() > 0;
  if (ctx.json) {
    // JSON prints null when no declarant is registered, and the exit is still SaidaOk.
    if (!existe)
      o << "null" << Qt::endl;
    else
      o << "{" << CamposJson(r) << ", \"contato\": " << TextoJson(r.Contato.trimmed())
        << ", \"email\": " << TextoJson(r.Email.trimmed()) << "}" << Qt::endl;
    return SaidaOk;
  }
  if (!existe) {
    o << "Nenhum responsável cadastrado." << Qt::endl;
    return SaidaOk;
  }
  o << "Responsável: " << r.RazaoSocial << "\n"
    << "  Inscrição: " << NomeTipo(r.TipoInscricao) << " " << InscricaoExibicao(r) << "\n"
    << "  Situação:  " << r.Estado << " (" << DescricaoEstado(r.Estado) << ")\n"
    << "  Contato:   " << r.Contato.trimmed() << "\n"
    << "  Telefone:  " << TelefoneTexto(r) << "\n"
    << "  E-mail:    " << r.Email.trimmed() << "\n"
    << "  Endereço:  " << EnderecoTexto(r) << Qt::endl;
  return SaidaOk;
}

int EmpresasCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--json] empresas" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TEmpresa e;
  if (!e.CarregarEmpresas()) {
    EscreverMensagem(ctx, e.Mensagem);
    return SaidaErro;
  }
  QTextStream &o = *ctx.saida;
  // The loop runs by the record count, with Proximo after each record, instead of testing for end
  // of data.
  const int total = e.QuantidadeRegistros();
  if (ctx.json)
    o << "[";
  if (total > 0) {
    e.Primeiro();
    for (int n = 0; n < total; ++n) {
      if (ctx.json) {
        // Simples 0 is written as null; any other value is written as its number.
        o << (n ? ",\n " : "\n ") << "{" << CamposJson(e) << ", \"cnae\": " << Numero(e.CNAE)
          << ", \"fpas\": " << Numero(e.FPAS) << ", \"simples\": " << (e.Simples ? QString::number(e.Simples) : QStringLiteral("null"))
          << "}";
      } else {
        // The type column is padded to 4 characters and the inscription to 18. leftJustified does
        // not truncate, so a longer value shifts the rest of the line.
        o << NomeTipo(e.TipoInscricao).leftJustified(4) << " " << InscricaoExibicao(e).leftJustified(18) << "  "
          << e.Estado.leftJustified(1) << "  " << e.RazaoSocial;
        if (!e.CNAE.trimmed().isEmpty())
          o << " | CNAE " << e.CNAE.trimmed().rightJustified(7, QLatin1Char('0'));
        if (!e.FPAS.trimmed().isEmpty())
          o << " | FPAS " << e.FPAS.trimmed();
        if (e.Simples)
          o << " | SIMPLES " << e.Simples;
        const QString end = EnderecoTexto(e);
        if (!end.isEmpty())
          o << " | " << end;
        o << "\n";
      }
      e.Proximo();
    }
  }
  // Closing mirrors the opening: "[]" when empty, otherwise "\n]".
  if (ctx.json)
    o << (total ? "\n]" : "]") << Qt::endl;
  else if (total == 0)
    o << "Nenhuma empresa cadastrada." << Qt::endl;
  else
    o << total << (total == 1 ? " empresa." : " empresas.") << Qt::endl;
  return SaidaOk;
}

// Both commands are read-only listings. Each opens the database itself through AbrirBaseCli.
const TRegistroComando r1(QStringLiteral("responsavel"), QStringLiteral("responsavel"),
                          QStringLiteral("mostra o responsável (declarante) cadastrado"), ResponsavelCli);
const TRegistroComando r2(QStringLiteral("empresas"), QStringLiteral("empresas"),
                          QStringLiteral("lista as empresas cadastradas"), EmpresasCli);

} // namespace
