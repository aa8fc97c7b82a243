// A run that reads its large sets once (the closing's checks and its file):
// a packed set asked again is answered from the first reading while the run
// keeps it, from the database once the run forgets it or ends the reading;
// outside a run, and for the sets a business object reads unpacked, every
// read goes to the database.

#include "base_teste.h"

#include "cadastro/vinculo.h"
#include "dados/leituraunica.h"

namespace {

const QString kLinhas = QStringLiteral("SELECT NU_LINHA FROM QHBTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA");

class LeituraUnica : public TesteComBase {
protected:
  void Inserir(int linha) {
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, "
                                            "NU_LINHA, DE_LINHA_ARQUIVO) VALUES ('A1', %1, 'x')")
                                 .arg(linha));
  }
  static QList<int> Linhas(TDataSet &d) {
    QList<int> r;
    for (d.First(); !d.Eof(); d.Next())
      r << d.Campo(0).AsInteger();
    return r;
  }
};

TEST_F(LeituraUnica, LidoUmaVezAteSerEsquecido) {
  Inserir(1);
  {
    TLeituraUnica leitura;
    EXPECT_EQ(TLeituraUnica::Atual(), &leitura);
    auto primeira = leitura.Consultar(*conexao, kLinhas);
    EXPECT_EQ(Linhas(*primeira), QList<int>{1});
    Inserir(2);
    // Answered from the first reading: each copy on its first row, packed.
    auto segunda = leitura.Consultar(*conexao, kLinhas);
    EXPECT_TRUE(segunda->Compacta());
    EXPECT_FALSE(segunda->Eof());
    EXPECT_EQ(Linhas(*segunda), QList<int>{1});
    EXPECT_EQ(Linhas(*leitura.CopiaComInicio(QStringLiteral("SELECT NU_LINHA"))), QList<int>{1});
    EXPECT_EQ(leitura.CopiaComInicio(QStringLiteral("SELECT NU_PIS")), nullptr);

    // Forgotten by the beginning of its statement: read again.
    leitura.Esquecer(QStringLiteral("SELECT NU_PIS"));
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), QList<int>{1});
    leitura.Esquecer(QStringLiteral("SELECT NU_LINHA"));
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2}));

    // Once the run writes, nothing is answered from memory.
    leitura.Encerrar();
    Inserir(3);
    EXPECT_EQ(Linhas(*leitura.Consultar(*conexao, kLinhas)), (QList<int>{1, 2, 3}));
    EXPECT_EQ(leitura.CopiaComInicio(QStringLiteral("SELECT NU_LINHA")), nullptr);
  }
  EXPECT_EQ(TLeituraUnica::Atual(), nullptr);
}

// A business object's packed sets go through the run's reading; its plain
// sets, and any set outside a run, come from the database.
TEST_F(LeituraUnica, ConjuntosDosObjetosDeNegocio) {
  auto contar = [](bool compacta) {
    TVinculo v;
    v.LeituraCompacta = compacta;
    v.CarregarTodos();
    return v.QuantidadeRegistros();
  };
  const int antes = contar(true);
  const auto inserirVinculo = [&] {
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (1, 11222333000181, 12345678919, 1, '2001-01-01', 0)"));
  };
  {
    TLeituraUnica leitura;
    EXPECT_EQ(contar(true), antes);
    inserirVinculo();
    EXPECT_EQ(contar(true), antes);     // the run's first reading
    EXPECT_EQ(contar(false), antes + 1); // unpacked: the database's
  }
  EXPECT_EQ(contar(true), antes + 1);
}

// Runs nest: the inner one is the thread's until it ends.
TEST(LeituraUnicaAninhada, InternaAteTerminar) {
  TLeituraUnica externa;
  {
    TLeituraUnica interna;
    EXPECT_EQ(TLeituraUnica::Atual(), &interna);
  }
  EXPECT_EQ(TLeituraUnica::Atual(), &externa);
}

} // namespace
