// System messages: a key (a four-digit code, or a screen prefix and the
// code) is looked up in the message table and shown through the
// interaction in force.

#include "app/mensagens.h"

#include "base/codigos.h"
#include "base/interacao.h"
#include "dados/dbutils.h"
#include "dados/negocio.h"
#include "util/utilitarios.h"

// A non-blank textoPronto replaces the table lookup, though the "0144" suffix and the argument
// filling still apply to it. Otherwise the last four characters of the key are the code. A
// six-character key is shown before the description: "AB0012" with text "X" gives "AB0012 - X",
// while "0012" gives only "X".
QString TextoMensagem(const QString &chave, const QStringList &argumentos, TTipoDialogo &tipo,
                                    const QString &textoPronto) {
  // A blank key is a programming error and throws instead of showing a dialog.
  if (chave.trimmed().isEmpty())
    throw ENegocio(QStringLiteral("Código de mensagem inválida: ''"));
  QString texto;
  if (!textoPronto.trimmed().isEmpty()) {
    texto = textoPronto;
  } else {
    // right(4) returns the whole key when it has fewer than four characters, so "12" is looked up
    // as code 12.
    const QString codigo = chave.right(4);
    bool numero = false;
    // A code that is not a number, such as "XX12", leaves d empty, which leads to the "Mensagem
    // não encontrada" text with the error type.
    codigo.toLongLong(&numero);
    try {
      TIbxUtils *c = ConexaoGlobal();
      // Throwing here lands in the catch below, so a missing connection gives the same text as a
      // failed query.
      if (!c)
        throw EBancoDados(QStringLiteral("sem conexão"));
      // The code goes into the statement as a bare number; a key that is not
      // one cannot name a message.
      std::unique_ptr<TDataSet> d;
      if (numero)
        d = c->AbrirConsulta(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM FROM  QHBTBT13_MENSAGEM_SISTEMA "
                                            "WHERE NU_MENSAGEM = ") +
                             QString::number(codigo.toLongLong()));
      if (d && !d->IsEmpty()) {
        const QString de = d->Campo(QStringLiteral("DE_MENSAGEM")).AsString();
        // Only a key of exactly six characters gets the key prefix; a key of any other length
        // shows only the description.
        texto = chave.size() == 6 ? chave + QStringLiteral(" - ") + de : de;
      } else {
        texto = QStringLiteral("Mensagem não encontrada - ") + chave;
        tipo = mtErro;
      }
    } catch (const std::exception &) {
      // Any failure of the lookup replaces the text and turns the dialog into an error, whatever
      // type the caller asked for.
      texto = QStringLiteral("Não foi possível acessar a base de dados");
      tipo = mtErro;
    }
  }
  // A job that failed on the database says why, when the engine said
  // something a user can act on (another program changing the same bonds,
  // a read-only database, ...).
  if (chave.right(4) == QLatin1String("0144")) {
    const QString falha = TomarFalhaMotor();
    if (!falha.isEmpty()) {
      // The engine's reason is appended after a space and forces the error type, even when the
      // text came from textoPronto.
      texto += QLatin1Char(' ') + falha;
      tipo = mtErro;
    }
  }
  // Each argument fills the first "&" still left in the text, in order. With text "de & até &" and
  // arguments {"1","2"}, the result is "de 1 até 2". Arguments beyond the number of "&" are
  // ignored.
  for (const QString &arg : argumentos) {
    const int pos = texto.indexOf(QLatin1Char('&'));
    if (pos < 0)
      break;
    texto.replace(pos, 1, arg);
  }
  return texto;
}

int MostrarMensagemArgumentos(const QString &chave, TTipoDialogo tipo, TBotoes botoes,
                                            const QStringList &argumentos, int padrao, const QString &textoPronto,
                                            int contextoAjuda) {
  // The type is copied so that TextoMensagem can turn it into an error without changing the
  // caller's value.
  TTipoDialogo t = tipo;
  const QString texto = TextoMensagem(chave, argumentos, t, textoPronto);
  return InteracaoAtual()->MostrarDialogo(texto, t, botoes, padrao, contextoAjuda);
}

int MostrarMensagem(const QString &chave, TTipoDialogo tipo, TBotoes botoes, int padrao,
                                  const QString &argumento, int contextoAjuda) {
  // The list always holds one element, so even the default empty argument fills the first "&" with
  // nothing.
  return MostrarMensagemArgumentos(chave, tipo, botoes, QStringList{argumento}, padrao, QString(), contextoAjuda);
}

bool ConfirmarExclusao(const QString &chave, const QStringList &argumentos) {
  // "Não" is passed as the default button. Any answer other than mrYes, such as closing the
  // dialog, counts as a refusal.
  return MostrarMensagemArgumentos(chave, mtConfirmacao, mbSimNao, argumentos, mbNao) == mrYes;
}

void MostrarMensagemCampo(const QString &prefixo, int tipo) {
  QString chave;
  // Kinds 0 to 2 map to their codes; any other kind returns before a dialog is built.
  switch (tipo) {
  case 0: chave = prefixo + "0078"_msg; break;
  case 1: chave = prefixo + "0001"_msg; break;
  case 2: chave = prefixo + "0068"_msg; break;
  default: return;
  }
  MostrarMensagem(chave, mtInformacao, mbOKApenas, mbOK);
}

bool ValidarCampoData(const QString &texto, const QString &prefixo, const QString &codigoVazio,
                      const QString &codigoInvalido) {
  TUtilitarios &u = Utilitarios();
  // Only digits are kept, so "12/03/..." is checked as "1203...". A text without any digit is
  // treated as empty.
  const QString digitos = u.SomenteDigitos(texto);
  if (!digitos.isEmpty()) {
    QString exibido;
    u.ValidarDataTexto(digitos, false, exibido);
    // The validation's outcome is read from ErroConversao. The formatted text it returns in
    // exibido is not used.
    if (u.ErroConversao.isEmpty())
      return true;
    MostrarMensagem(prefixo + codigoInvalido, mtErro, mbOKApenas, mbOK);
    return false;
  }
  // An empty codigoVazio makes the field optional: an empty field passes silently.
  if (codigoVazio.isEmpty())
    return true;
  MostrarMensagem(prefixo + codigoVazio, mtErro, mbOKApenas, mbOK);
  return false;
}

bool LimparInconsistencias(int tipoArquivo) {
  try {
    // Any exception, including one from the database, becomes false. The file kind is written into
    // the statement as a number.
    ConexaoGlobal()->ExecutarComando(
        QStringLiteral("DELETE FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = ") +
        QString::number(tipoArquivo));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
