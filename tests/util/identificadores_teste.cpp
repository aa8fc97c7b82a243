// Guide identifier, collection barcode, typeable line and their check digits.

#include "util/utilitarios.h"

#include <QSet>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

QString T(const char *texto) { return QString::fromLatin1(texto); }

// A clock that stands still at the given local time.
std::function<QDateTime()> RelogioParado(const QDateTime &instante) {
  return [instante] { return instante; };
}

const qint64 kCnpj = 11444777000161LL;

} // namespace

TEST(Identificadores, DigitoModulo11) {
  TUtilitarios u;
  struct Caso {
    const char *digitos;
    int esperado;
  };
  const Caso casos[] = {
      {"0", 0},         // sum 0: multiple of 11
      {"6", 0},         // 6 x 2 = 12: remainder 1
      {"1", 9},         // 1 x 2 = 2: remainder 2
      {"10000000", 2},  // leftmost digit weighs 9
      {"100000000", 9}, // the ninth digit from the right weighs 2 again
      {"8587000001", 1}, // remainder 10
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.digitos);
    EXPECT_EQ(u.DigitoModulo11(T(c.digitos)), c.esperado);
  }
}

TEST(Identificadores, SomaCaracteres) {
  TUtilitarios u;
  EXPECT_EQ(u.SomaCaracteres(QString()), 0);
  EXPECT_EQ(u.SomaCaracteres(T("AB")), 131);
  EXPECT_EQ(u.SomaCaracteres(QString::fromUtf8("Ç")), 199); // its Latin-1 code
}

TEST(Identificadores, GuiaNuncaRepeteOCampoDeSegundos) {
  TUtilitarios u;
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(10, 20, 30)));
  // day 034, year digit 1, 37230 s since midnight, digits 2-8 of the CNPJ, "2".
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj), T("03413723014447772"));
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj), T("03413723114447772"));
  EXPECT_EQ(u.GerarIdentificadorGuia(191), T("03413723200000002"));

  // The clock moves ahead of the last guide: its own second is used.
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(10, 30, 0)));
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj).mid(4, 5), T("37800"));
  // The clock goes back: still after the last guide.
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(9, 0, 0)));
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj).mid(4, 5), T("37801"));
}

TEST(Identificadores, GuiaQuePassaDaMeiaNoiteVaiParaOOutroDia) {
  TUtilitarios u;
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59)));
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj).left(9), T("365186399"));
  EXPECT_EQ(u.GerarIdentificadorGuia(kCnpj).left(9), T("001200000"));
}

TEST(Identificadores, GuiasDeVariasThreadsSaoDistintas) {
  TUtilitarios u;
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(10, 0, 0)));
  std::mutex trava;
  QSet<QString> vistos;
  std::vector<std::thread> threads;
  constexpr int kThreads = 4;
  constexpr int kPorThread = 100;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kPorThread; ++i) {
        const QString id = u.GerarIdentificadorGuia(kCnpj);
        std::lock_guard<std::mutex> l(trava);
        vistos.insert(id);
      }
    });
  for (std::thread &t : threads)
    t.join();
  EXPECT_EQ(vistos.size(), kThreads * kPorThread);
}

TEST(Identificadores, CodigoDeBarrasELinhaDigitavel) {
  TUtilitarios u;
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(10, 20, 30)));
  const QString cb = u.GerarCodigoBarras(kCnpj, CodificarData(2021, 3, 10), 1234.56);
  // 858, check digit 7, 123456 cents in eleven digits, 0239, due date, guide id.
  EXPECT_EQ(cb, T("85870000012345602392021031003413723014447772"));
  EXPECT_EQ(cb.mid(4, 11), T("00000123456"));

  const QString linha = u.GerarLinhaDigitavel(cb);
  EXPECT_EQ(linha, T("858700000120345602392020103100341374230144477720"));
  EXPECT_EQ(u.DigitosBlocos(cb), T("0040"));
  EXPECT_EQ(u.RemoverPosicoesVerificadoras(linha), cb);
  EXPECT_TRUE(u.ConferirLinhaDigitavel(linha));

  // Dots and blanks typed between the blocks are ignored.
  EXPECT_TRUE(u.ConferirLinhaDigitavel(T("85870000012 0 34560239202 0 10310034137 4 23014447772 0")));
  EXPECT_TRUE(u.ConferirLinhaDigitavel(T("85870000012-0 3456023920.2-0 10310034137-4 23014447772-0")));

  // A changed check digit or block digit, a missing digit or an extra one fails.
  for (int posicao : {1, 11, 12, 24, 30, 36, 48}) {
    QString alterada = linha;
    alterada[posicao - 1] = QChar('0' + (alterada.at(posicao - 1).unicode() - '0' + 1) % 10);
    EXPECT_FALSE(u.ConferirLinhaDigitavel(alterada)) << "position " << posicao;
  }
  EXPECT_FALSE(u.ConferirLinhaDigitavel(linha.left(47)));
  EXPECT_FALSE(u.ConferirLinhaDigitavel(linha + QLatin1Char('0')));
}

TEST(Identificadores, LinhaDigitavelSoDeCodigoNumericoCompleto) {
  TUtilitarios u;
  EXPECT_EQ(u.GerarLinhaDigitavel(QString()), QString());
  EXPECT_EQ(u.GerarLinhaDigitavel(T("123")), QString());
  EXPECT_EQ(u.GerarLinhaDigitavel(QString(43, QLatin1Char('9')) + QLatin1Char('X')), QString());
  EXPECT_EQ(u.DigitosBlocos(QString(44, QLatin1Char(' '))), QString());
  // The placeholder key of a company guide that has no barcode yet.
  const QString noves = u.GerarLinhaDigitavel(QString(44, QLatin1Char('9')));
  EXPECT_EQ(noves.size(), 48);
  EXPECT_TRUE(u.ConferirLinhaDigitavel(noves));
}

TEST(Identificadores, CodigoDeBarrasArredondaCentavosEDataVazia) {
  TUtilitarios u;
  u.Relogio = RelogioParado(QDateTime(QDate(2021, 2, 3), QTime(10, 20, 30)));
  const QString cb = u.GerarCodigoBarras(kCnpj, NullDate, 0.125);
  EXPECT_EQ(cb.size(), 44);
  EXPECT_EQ(cb.mid(4, 11), T("00000000013")); // 12.5 cents, rounded
  EXPECT_EQ(cb.mid(19, 8), T("00000000"));
  EXPECT_EQ(u.DigitoModulo11(cb.left(3) + cb.mid(4)), cb.at(3).unicode() - '0');
}
