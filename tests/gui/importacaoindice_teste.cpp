// The index-package import window: the dialog's name check, the import on
// the worker thread and the "TI" message at the end.

#include "base_teste.h"

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/importacaoindice.h"
#include "gui/importacaoindice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Answers the open dialog from a list and records every message shown.
class TInteracaoPacote : public TInteracao {
public:
  // Installs itself as the current interaction and restores the previous one on destruction, so
  // instances must be nested by scope.
  TInteracaoPacote() : m_anterior(InteracaoAtual()) { DefinirInteracao(this); }
  ~TInteracaoPacote() override { DefinirInteracao(m_anterior); }
  // Answers are taken from the front; once the list is empty the dialog returns an empty string.
  QStringList Arquivos;  // answers of the open dialog, in order (then "")
  QStringList Titulos;   // titles the dialog was opened with
  QStringList Propostos; // proposed names
  QStringList Mensagens;
  QList<TTipoDialogo> Tipos;

  // Records each message with its type and answers with the default button, so no dialog waits for
  // input.
  int MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes, int padrao, int) override {
    Mensagens << texto;
    Tipos << tipo;
    return ResultadoDoBotao(padrao);
  }
  // System boxes go into the same list, so `Mensagens` counts both kinds of message.
  void MostrarCaixaSistema(const QString &texto, const QString &, TTipoDialogo) override { Mensagens << texto; }
  // Choosing a file to save always returns empty.
  QString EscolherArquivoSalvar(const QString &, const QString &, const QString &, const QString &) override {
    return {};
  }
  // Records a title and a proposed name on every call, so the size of `Titulos` equals the number
  // of times the dialog opened.
  QString EscolherArquivoAbrir(const QString &titulo, const QString &, const QString &proposto,
                               const QString &) override {
    Titulos << titulo;
    Propostos << proposto;
    return Arquivos.isEmpty() ? QString() : Arquivos.takeFirst();
  }

private:
  TInteracao *m_anterior;
};

} // namespace

// Writes four files, each holding one INSERT line ending in CRLF, and packs them into
// ind_zorv.ZIP. It also copies the package as outro.zip: the same content under a name the dialog
// refuses.
class ImportacaoIndiceJanela : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    const QMap<QString, QByteArray> dados = {
        {QStringLiteral("DIAUTIL"), "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16')\r\n"},
        {QStringLiteral("GUIARESCISORIA"),
         "INSERT INTO QHBTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA) VALUES ('2026-03-01')\r\n"},
        {QStringLiteral("SIMPLIFICADO"),
         "INSERT INTO QHBTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO) VALUES ('2026-03-01')\r\n"},
        {QStringLiteral("PRORATA"), "INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, "
                                    "DT_RECOLHIMENTO_PRORATA) VALUES ('2026-03-01', '2026-03-16')\r\n"}};
    // `QMap` iterates in key order, and each `QFile` closes when it goes out of scope at the end
    // of its pass.
    for (auto it = dados.begin(); it != dados.end(); ++it) {
      QFile f(dir.filePath(it.key()));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
    QString erro;
    ASSERT_TRUE(EmpacotarIndices(dir.path(), dir.filePath(QStringLiteral("ind_zorv.ZIP")), erro));
    QFile::copy(dir.filePath(QStringLiteral("ind_zorv.ZIP")), dir.filePath(QStringLiteral("outro.zip")));
  }
  QTemporaryDir dir;
};

// The refused outro.zip reopens the dialog with the same title, and ind_zorv.ZIP is then taken.
// One informational TI0074 message follows, the callback runs once, and the prorata table and its
// edict date are loaded.
TEST_F(ImportacaoIndiceJanela, ImportaEMostraTI0074) {
  TInteracaoPacote interacao;
  // A name the dialog refuses is asked for again.
  interacao.Arquivos = {dir.filePath(QStringLiteral("outro.zip")), dir.filePath(QStringLiteral("ind_zorv.ZIP"))};
  int atualizacoes = 0;
  EXPECT_TRUE(AbrirImportacaoIndice(nullptr, [&atualizacoes] { ++atualizacoes; }));
  EXPECT_EQ(interacao.Titulos, QStringList({QStringLiteral("Importar arquivo de índice..."),
                                            QStringLiteral("Importar arquivo de índice...")}));
  EXPECT_EQ(interacao.Propostos.value(0), QStringLiteral("IND_ZORV.zip"));
  ASSERT_EQ(interacao.Mensagens.size(), 1);
  EXPECT_TRUE(interacao.Mensagens.first().startsWith(QStringLiteral("TI0074 - ")));
  EXPECT_EQ(interacao.Tipos.first(), mtInformacao);
  EXPECT_EQ(atualizacoes, 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT18_INDICE_PRORATA")), 1);
  EXPECT_EQ(DataEditalProrata, QDateParaData(QDate(2026, 3, 1)));
}

TEST_F(ImportacaoIndiceJanela, CancelarOuRecusar) {
  TInteracaoPacote interacao;
  // Cancel: nothing happens, nothing is shown.
  EXPECT_FALSE(AbrirImportacaoIndice(nullptr));
  EXPECT_TRUE(interacao.Mensagens.isEmpty());
  // The same refused name twice ends the choice.
  interacao.Arquivos = {dir.filePath(QStringLiteral("outro.zip")), dir.filePath(QStringLiteral("outro.zip")),
                        dir.filePath(QStringLiteral("ind_zorv.ZIP"))};
  EXPECT_FALSE(AbrirImportacaoIndice(nullptr));
  EXPECT_TRUE(interacao.Mensagens.isEmpty());
  // A package that is not one: "TI0192", the window reports it and nothing changes.
  QFile ruim(dir.filePath(QStringLiteral("x/IND_ZORV.zip")));
  QDir().mkpath(dir.filePath(QStringLiteral("x")));
  ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
  ruim.write("PK nada");
  ruim.close();
  interacao.Arquivos = {ruim.fileName()};
  TfrmImportacaoIndice janela;
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("ZORV Eletrônica"));
  EXPECT_FALSE(janela.Executar());
  EXPECT_EQ(janela.CodigoResultado, QStringLiteral("0192"));
  ASSERT_EQ(interacao.Mensagens.size(), 1);
  EXPECT_TRUE(interacao.Mensagens.first().startsWith(QStringLiteral("TI0192 - ")));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL")), 0);
}
