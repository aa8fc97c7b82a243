// The database server's clock and the system's version as the database
// records it.

#include "dados/sistema.h"

#include "dados/dbutils.h"
#include "util/utilitarios.h"

// Reads current_timestamp from the server rather than the local clock. Without the hour, the value
// is formatted as a display date and parsed back, which drops the time of day.
double DataHoraServidor(bool comHora) {
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    throw EBancoDados(QStringLiteral("Sem conexão com a base de dados"));
  const auto consulta = conexao->AbrirConsulta(QStringLiteral("Select current_timestamp AS DATA from rdb$database"));
  const double agora = consulta->Campo(QStringLiteral("DATA")).AsDateTime();
  if (comHora)
    return agora;
  TUtilitarios &u = Utilitarios();
  return u.TextoParaData(u.FormatarDataExibicao(agora), false);
}

// Sorting by date descending makes the first row the latest version. The code is trimmed and given
// a trailing space, and the date is added only when it is not null and formats to non-empty text.
QString VersaoSistema(bool comData) {
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    throw EBancoDados(QStringLiteral("Sem conexão com a base de dados"));
  const auto consulta = conexao->AbrirConsulta(
      QStringLiteral("SELECT CO_VERSAO_SISTEMA, DT_VERSAO_SISTEMA FROM QHBTBT22_PARAMETRO_SISTEMA "
                     "ORDER BY DT_VERSAO_SISTEMA DESC"));
  if (consulta->IsEmpty())
    return QStringLiteral(" ");
  QString r = consulta->Campo(QStringLiteral("CO_VERSAO_SISTEMA")).AsString().trimmed() + QLatin1Char(' ');
  if (comData) {
    const TCampo campoData = consulta->Campo(QStringLiteral("DT_VERSAO_SISTEMA"));
    const QString data = campoData.IsNull() ? QString() : Utilitarios().FormatarDataExibicao(campoData.AsDateTime());
    if (!data.isEmpty())
      r += QStringLiteral(" - ") + data;
  }
  return r;
}
