// The engine's English failures a user meets are told in Portuguese, the
// engine's text kept after "Detalhe:"; other texts pass unchanged, and a
// text already told is not told twice. The texts are the engine's own.

#include "dados/dbutils.h"
#include "dados/errosmotor.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrosMotor, CadaFalhaConhecidaEmPortuguesComODetalhe) {
  struct Caso {
    const char *motor;
    TErroMotor tipo;
    const char *inicio;
  } casos[] = {
      {"Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection.\n"
       "-Connection refused",
       TErroMotor::SemServidor, "Não foi possível conectar ao servidor da base de dados"},
      {"attempt to write a read-only database", TErroMotor::SomenteLeitura, "A base de dados não pode ser alterada"},
      {"I/O error during \"open\" operation for file \"/x/BD/ZORV.FDB\"\n-Error while trying to open file\n"
       "-Permission denied",
       TErroMotor::SomenteLeitura, "A base de dados não pode ser alterada"},
      {"file /x/BD/ZORV.FDB is not a valid database", TErroMotor::NaoEBase,
       "O arquivo não é uma base de dados utilizável"},
      {"unsupported on-disk structure for file /x/BD/ZORV.FDB; found 32781.10, support 12.0", TErroMotor::NaoEBase,
       "O arquivo não é uma base de dados utilizável"},
      {"lock conflict on no wait transaction\n-deadlock\n-update conflicts with concurrent update\n"
       "-concurrent transaction number is 1234",
       TErroMotor::Conflito, "Outro programa está alterando estes dados; tente de novo."},
      {"Could not fetch next item: page 2080, page type 0 lock denied", TErroMotor::Conflito,
       "Outro programa está alterando estes dados; tente de novo."},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.motor);
    const QString motor = QString::fromUtf8(c.motor);
    EXPECT_EQ(ClassificarErroMotor(motor), c.tipo);
    const QString texto = TraduzirErroMotor(motor);
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(" Detalhe: ") + motor.simplified())) << texto.toStdString();
    // Told once, even when it comes back through another layer.
    EXPECT_EQ(TraduzirErroMotor(texto), texto);
  }
  // A failure of no such kind keeps the engine's words (the statement's
  // own error, which the log and support need as they are).
  const QString outro = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"");
  EXPECT_EQ(ClassificarErroMotor(outro), TErroMotor::Outro);
  EXPECT_EQ(TraduzirErroMotor(outro), outro);
}

// The statements that take the bonds' lock: those that set a bond's
// movement state, and no other (an import adding bonds goes on beside a
// marking; a validation mark that only reads the state does not wait).
TEST(ErrosMotor, TravaSoParaQuemMudaOEstadoDosVinculos) {
  struct Caso {
    const char *sql;
    bool trava;
  } casos[] = {
      {"UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE IC_ESTADO_MOVIMENTO = 1", true},
      {"update QHBTBG04_VINCULO_EMPREGATICIO V set IC_ESTADO_MOVIMENTO = 3 where V.NU_PIS = 1", true},
      {"UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ? WHERE NU_TIPO_INSO_EMPRA = ?", true},
      {"UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = 'I1',\n IC_ESTADO_MOVIMENTO = 0 WHERE NU_PIS = 1",
       true},
      {"UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'N' WHERE IC_ESTADO_MOVIMENTO = 1", false},
      {"EXECUTE BLOCK (A INTEGER = ?) AS BEGIN INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (IC_ESTADO_MOVIMENTO) "
       "VALUES (0); END",
       false},
      {"UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_ESTADO_MOVIMENTO = 1", false},
      {"SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO", false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(AlteraVinculos(QString::fromUtf8(c.sql)), c.trava) << c.sql;
}

} // namespace
