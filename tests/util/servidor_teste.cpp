// The operations that read the database: server clock, system version and
// the file identifier built from the server clock.

#include "base_teste.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QSet>

#include <cmath>

namespace {

QString Carimbo(double data) {
  return Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyymmddhhnnsszzz"), false, data);
}

} // namespace

class ServidorTeste : public TesteComBase {};

TEST_F(ServidorTeste, DataHoraServidorComESemHora) {
  TUtilitarios &u = Utilitarios();
  const double local = Agora();
  const double comHora = DataHoraServidor(true);
  // The embedded engine runs on this machine's clock.
  EXPECT_LT(std::fabs(comHora - local), 60.0 / 86400.0);
  const double soData = DataHoraServidor(false);
  EXPECT_EQ(soData, std::floor(soData));
  EXPECT_LE(soData, comHora);
  EXPECT_GT(soData + 1.0, comHora);
}

TEST_F(ServidorTeste, VersaoSistema) {
  TUtilitarios &u = Utilitarios();
  EXPECT_EQ(VersaoSistema(false), QStringLiteral("3.3.9 "));

  // The latest version by date is the current one; its date follows " - ".
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBT22_PARAMETRO_SISTEMA (CO_VERSAO_SISTEMA, "
                                          "DT_VERSAO_SISTEMA) VALUES ('  4.0.1 ', '2099-02-01')"));
  EXPECT_EQ(VersaoSistema(false), QStringLiteral("4.0.1 "));
  EXPECT_EQ(VersaoSistema(true), QStringLiteral("4.0.1  - 01/02/2099"));
}

TEST_F(ServidorTeste, IdentificadorDeArquivoUsaORelogioDoServidor) {
  TUtilitarios &u = Utilitarios();
  const QString antes = Carimbo(DataHoraServidor(true));
  const QString id = u.GerarIdentificadorArquivo(QStringLiteral("AB"), DataHoraServidor(true));
  const QString depois = Carimbo(DataHoraServidor(true));
  ASSERT_EQ(id.size(), 30);
  EXPECT_TRUE(u.EhNumerico(id));
  EXPECT_GE(id.left(17), antes);
  EXPECT_LE(id.left(17), depois);
  EXPECT_EQ(id.mid(17), QStringLiteral("0000000000131")); // 'A' + 'B'
}

// Files asked for one after another within a millisecond (a request written
// right after an import) get identifiers of their own: the registry's key.
TEST_F(ServidorTeste, IdentificadoresSeguidosNuncaSeRepetem) {
  TUtilitarios &u = Utilitarios();
  QSet<QString> vistos;
  QString anterior;
  for (int i = 0; i < 200; ++i) {
    const QString id = u.GerarIdentificadorArquivo(QStringLiteral("AB"), DataHoraServidor(true));
    EXPECT_FALSE(vistos.contains(id)) << id.toStdString();
    EXPECT_GT(id, anterior);
    vistos.insert(id);
    anterior = id;
  }
}
