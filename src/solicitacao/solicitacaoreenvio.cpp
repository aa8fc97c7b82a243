/*
 * Checks the guides typed in for a resend request, builds the request file as 90-character lines
 * (a header, one detail line per guide and a trailer) and delivers it through TEntregaEnvelope.
 * ConferirGuiaReenvio checks the fields in a fixed order, sets campo to the field that failed and
 * fills the guide only when every check passes. Montar rebuilds Linhas and Identificador from
 * Guias and the loaded responsible. Gerar calls Montar and then delivers the lines. It passes a
 * callback that registers the protocol and one company row per guide in a transaction, and a
 * second callback that removes the sending by Identificador.
 */
#include "solicitacao/solicitacaoreenvio.h"

#include "base/codigos.h"
#include "cadastro/estabelecimento.h"
#include "cadastro/responsavel.h"
#include "dados/dbutils.h"
#include "movimento/arqrescisorio.h"
#include "movimento/entregaenvelope.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int TamanhoLinha = 90;

// Six digits with leading zeros: 1 becomes "000001".
QString Sequencia(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Keeps only the digits and pads them on the left to the size; a longer number is not cut, so
// "12.345" with size 6 gives "012345".
QString Numero(const QString &digitos, int tamanho) {
  return Utilitarios().SomenteDigitos(digitos).rightJustified(tamanho, QLatin1Char('0'));
}

} // namespace

// Splits the 48-digit line into 4 blocks of 11 digits, each followed by its 1 check digit, and
// joins the 8 parts with spaces.
QString TGuiaReenvio::LinhaExibida() const {
  QStringList partes;
  for (int b = 0; b < 4; ++b)
    partes << LinhaDigitavel.mid(b * 12, 11) << LinhaDigitavel.mid(b * 12 + 11, 1);
  return partes.join(QLatin1Char(' '));
}

// Masks 14 digits for a CNPJ and 12 for a CEI; any other type gives the bare 12 digits.
QString TGuiaReenvio::InscricaoExibida() const {
  if (TipoInscricao == TipoInscricaoCnpj)
    return Utilitarios().FormatarCnpj(Numero(Inscricao, 14));
  if (TipoInscricao == TipoInscricaoCei)
    return Utilitarios().FormatarCei(Numero(Inscricao, 12));
  return Numero(Inscricao, 12);
}

// The checks run in this order: type, inscription, date, bar code parts, line check and duplicate.
// On a failure, campo names the field and guia is left as it was. On success, campo is set to
// Nenhum and guia is replaced.
QString ConferirGuiaReenvio(int tipo, const QString &inscricao, double dataPagamento, const QStringList &partes,
                            const QList<TGuiaReenvio> &lista, TGuiaReenvio &guia, TCampoGuia &campo) {
  TUtilitarios &u = Utilitarios();
  const QString digitos = u.SomenteDigitos(inscricao);
  if (tipo != TipoInscricaoCnpj && tipo != TipoInscricaoCei) {
    campo = TCampoGuia::Tipo;
    return "0239"_msg;
  }
  if (digitos.isEmpty()) {
    campo = TCampoGuia::Inscricao;
    return "0240"_msg;
  }
  TEstabelecimento verificador;
  verificador.TipoInscricao = tipo;
  verificador.Inscricao = digitos;
  // A number longer than its kind is no inscription of that kind.
  if (digitos.size() > (tipo == TipoInscricaoCnpj ? 14 : 12) || !verificador.ValidarInscricao()) {
    campo = TCampoGuia::Inscricao;
    return tipo == TipoInscricaoCnpj ? "0021"_msg : "0018"_msg;
  }
  // The date must be set, must not be the invalid marker and must be classified as 0 by
  // ClassificarData.
  if (dataPagamento <= NullDate || dataPagamento == DataInvalida || u.ClassificarData(dataPagamento) != 0) {
    campo = TCampoGuia::Data;
    return "0063"_msg;
  }
  // From here on, every failure points to the bar code field.
  campo = TCampoGuia::CodigoBarras;
  if (partes.size() != 8)
    return "0241"_msg;
  // Even parts must have 11 digits and odd parts 1, the same layout LinhaExibida shows. A blank
  // part gives 0241; a wrong length or a non-digit gives 0242.
  for (int i = 0; i < 8; ++i) {
    const int tamanho = i % 2 == 0 ? 11 : 1;
    const QString p = partes.at(i).trimmed();
    if (p.isEmpty())
      return "0241"_msg;
    if (p.size() != tamanho || !u.EhNumerico(p))
      return "0242"_msg;
  }
  const QString linha = partes.join(QString()).remove(QLatin1Char(' '));
  if (!u.ConferirLinhaDigitavel(linha))
    return "0242"_msg;
  // A line already in the list is refused with 0471.
  for (const TGuiaReenvio &g : lista)
    if (g.LinhaDigitavel == linha)
      return "0471"_msg;
  campo = TCampoGuia::Nenhum;
  guia = TGuiaReenvio();
  guia.TipoInscricao = tipo;
  guia.Inscricao = digitos;
  guia.DataPagamento = dataPagamento;
  guia.LinhaDigitavel = linha;
  guia.CodigoBarras = u.RemoverPosicoesVerificadoras(linha);
  return QString();
}

bool TSolicitacaoReenvio::Montar() {
  Mensagem.clear();
  Linhas.clear();
  Identificador.clear();
  // With no guides, there are no lines and the message is 0088.
  if (Guias.isEmpty()) {
    Mensagem = "0088"_msg;
    return false;
  }
  TResponsavel responsavel;
  // The responsible must load with at least one record, because the header needs its inscription
  // and name.
  if (!responsavel.CarregarResponsavel() || responsavel.QuantidadeRegistros() == 0) {
    Mensagem = "0144"_msg;
    return false;
  }
  TUtilitarios &u = Utilitarios();
  // The header is "0", the date, "02QUAV", the type, a 14-digit inscription, a 21-character
  // upper-case name and "QZW". The file identifier is generated from this prefix and the server
  // time, and the sequence follows it.
  const QString inicio = QStringLiteral("0") + TArqRescisorio::Data(DataHoraServidor(false)) +
                         QStringLiteral("02QUAV") + QString::number(responsavel.TipoInscricao) +
                         Numero(responsavel.InscricaoFormatada(), 14) +
                         TArqRescisorio::Esquerda(TArqRescisorio::Maiusculas(responsavel.RazaoSocial), 21) +
                         QStringLiteral("QZW");
  Identificador = u.GerarIdentificadorArquivo(inicio, DataHoraServidor(true));
  Linhas << inicio + Identificador + Sequencia(1);
  // Each detail line's sequence is the current line count plus 1, so the first guide gets 000002.
  for (const TGuiaReenvio &g : Guias)
    Linhas << QStringLiteral("1") + QString::number(g.TipoInscricao) + Numero(g.Inscricao, 14) +
                  TArqRescisorio::Data(g.DataPagamento) + g.CodigoBarras + QString(16, QLatin1Char(' ')) +
                  Sequencia(static_cast<int>(Linhas.size()) + 1);
  // The trailer is "9", the guide count in 8 digits, 75 spaces and the sequence.
  Linhas << QStringLiteral("9") + QStringLiteral("%1").arg(Guias.size(), 8, 10, QLatin1Char('0')) +
                QString(75, QLatin1Char(' ')) + Sequencia(static_cast<int>(Linhas.size()) + 1);
  // Any line that is not 90 characters long, for example an inscription over 14 digits, which
  // Numero does not cut, discards every line and gives 0144.
  for (const QString &l : Linhas)
    if (l.size() != TamanhoLinha) {
      Mensagem = "0144"_msg;
      Linhas.clear();
      return false;
    }
  return true;
}

bool TSolicitacaoReenvio::Gerar(const QString &envelope) {
  if (!Montar())
    return false;
  TResponsavel responsavel;
  // The responsible is loaded again for the envelope fields; Montar has just loaded it
  // successfully.
  responsavel.CarregarResponsavel();
  const QList<QPair<QString, QString>> pares{{QStringLiteral("tparquivo"), QStringLiteral("6")},
                                             {QStringLiteral("tpresponsavel"),
                                              QString::number(responsavel.TipoInscricao)},
                                             {QStringLiteral("inscresponsavel"), responsavel.InscricaoFormatada()},
                                             {QStringLiteral("nomeresponsavel"), responsavel.RazaoSocial},
                                             {QStringLiteral("nra"), Identificador}};
  // The registration, committed once the envelope is sealed beside its
  // place and before it is put there.
  const auto registrar = [this, &envelope] {
    // The registration stops at the first include that fails and undoes the transaction; an
    // exception also answers false.
    try {
      TTransacao transacao;
      TProtocolo protocolo;
      protocolo.Identificador = Identificador;
      protocolo.Protocolo.clear();
      protocolo.DataEnvio = NullDate;
      protocolo.TipoArquivo = taReenvio;
      protocolo.NomeArquivo = QFileInfo(envelope).absoluteFilePath();
      protocolo.DataGeracao = DataHoraServidor(false);
      bool ok = protocolo.IncluirProtocolo();
      for (int i = 0; ok && i < Guias.size(); ++i) {
        const TGuiaReenvio &g = Guias.at(i);
        ok = protocolo.IncluirEmpresaEnvio(Identificador, g.TipoInscricao, g.DataPagamento, g.LinhaDigitavel, 0,
                                           QString(), g.Inscricao);
      }
      if (!ok) {
        transacao.Desfazer();
        return false;
      }
      transacao.Confirmar();
      return true;
    } catch (const std::exception &) {
      return false;
    }
  };
  TEntregaEnvelope entrega;
  entrega.Destino = envelope;
  entrega.Substituir = true; // the save dialog, or the command line, has asked
  // Mensagem takes the delivery's message whether the delivery succeeds or fails.
  const bool ok = entrega.Entregar(QLatin1String(NomeArquivoTrabalho), LinhasLatin1(Linhas), pares, registrar,
                                   [this] { TProtocolo::ExcluirEnvio(Identificador); });
  Mensagem = entrega.Mensagem;
  return ok;
}
