// What the program asks the client library itself: the handle of a Qt
// connection (so a statement under way can be cancelled from another
// thread, and the cancel disabled afterwards), the values bound to a
// prepared statement, a database file created and dropped, the first
// contact with a database that exists and one that does not, and where the
// client library lives.

#include "base_teste.h"

#include "dados/motorfirebird.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <thread>

namespace {

class MotorFirebird : public TesteComBase {};

// A statement that runs for minutes unless it is cancelled.
const QString kDemorada = QStringLiteral(
    "EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN N = 0; WHILE (N < 4000000000) DO N = N + 1; SUSPEND; END");

TEST_F(MotorFirebird, HandleCancelaOperacaoEmOutraLinha) {
  const QSqlDatabase banco = conexao->Comando().Banco();
  const THandleBanco handle = HandleBanco(banco);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(HandleBanco(QSqlDatabase()), 0u);

  std::thread cancelar([handle] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    CancelarOperacao(handle);
  });
  QElapsedTimer relogio;
  relogio.start();
  QSqlQuery q(banco);
  const bool ok = q.exec(kDemorada) && q.next();
  cancelar.join();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(q.lastError().text().contains(QLatin1String("cancel"), Qt::CaseInsensitive))
      << q.lastError().text().toStdString();
  EXPECT_LT(relogio.elapsed(), 60000);

  // Disabled, a cancel asked between two statements fails neither the next
  // one nor the connection.
  DesativarCancelamento(handle);
  QSqlQuery seguinte(banco);
  EXPECT_TRUE(seguinte.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && seguinte.next())
      << seguinte.lastError().text().toStdString();
}

TEST_F(MotorFirebird, ValoresVinculadosDoComandoPreparado) {
  QSqlQuery q(conexao->Comando().Banco());
  ASSERT_TRUE(q.prepare(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE CAST(? AS INTEGER) > 0 AND CAST(? AS VARCHAR(10)) <> ''")));
  q.addBindValue(7);
  q.addBindValue(QStringLiteral("sete"));
  const QVariantList &valores = ValoresVinculados(q.result());
  ASSERT_EQ(valores.size(), 2);
  EXPECT_EQ(valores.at(0).toInt(), 7);
  EXPECT_EQ(valores.at(1).toString(), QStringLiteral("sete"));
}

TEST_F(MotorFirebird, BaseCriadaContatadaEApagada) {
  const QString arquivo = pasta->Caminho() + QStringLiteral("NOVA.FDB");
  const QString usuario = conexao->Usuario;
  const QString senha = conexao->Senha;

  TContatoBanco contato = ContatarBanco(QFile::encodeName(arquivo), usuario, senha, 10);
  EXPECT_FALSE(contato.aceitou);
  EXPECT_TRUE(contato.ausente) << contato.texto.toStdString();

  QString erro;
  ASSERT_TRUE(CriarBancoVazio(arquivo, usuario, senha, erro)) << erro.toStdString();
  EXPECT_TRUE(QFileInfo::exists(arquivo));
  contato = ContatarBanco(QFile::encodeName(arquivo), usuario, senha, 10);
  EXPECT_TRUE(contato.aceitou) << contato.texto.toStdString();

  // A second creation over it says why it failed.
  EXPECT_FALSE(CriarBancoVazio(arquivo, usuario, senha, erro));
  EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar a base de dados"))) << erro.toStdString();

  ApagarBanco(arquivo, usuario, senha);
  EXPECT_FALSE(QFileInfo::exists(arquivo));
  // Dropping what does not exist does nothing.
  ApagarBanco(arquivo, usuario, senha);
}

TEST(MotorFirebirdBiblioteca, ArquivoDaBibliotecaCliente) {
  const QString arquivo = ArquivoBibliotecaCliente();
  EXPECT_TRUE(QFileInfo(arquivo).isFile()) << arquivo.toStdString();
  EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QLatin1String("libfbclient"))) << arquivo.toStdString();
}

} // namespace
