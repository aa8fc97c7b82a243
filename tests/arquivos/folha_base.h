#pragma once
// Fixture of the payroll import tests: a fresh copy of the ready database
// with the sample index package (its pro-rata window holds the payment date
// 15/12/2025 of the fixture file), the register tree built from it, and the
// fixture file tests/fixtures/folha/ZORV.re - a declarant that is also its
// first company, two companies, six bonds and two complement records - with
// helpers to alter it.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "arquivos/arqfolha.h"
#include "base_teste.h"

#include <QDir>
#include <QFile>
#include <QStringList>

class TesteFolha : public ::testing::Test {
protected:
  void SetUp() override {
    conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
    Arvore().MontarArvore();
    QFile f(QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }

  // Replaces the text at a 1-based position of a line of the fixture.
  static void Trocar(QStringList &ls, int linha, int posicao, const QString &texto) {
    ls[linha].replace(posicao - 1, texto.size(), texto);
  }
  QString Gravar(const QByteArray &conteudo, const QString &nome = QStringLiteral("ZORV.re")) {
    const QString caminho = pasta->Caminho() + nome;
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    GuardarCasoLeitor(QStringLiteral("folha"), caminho, pasta->Banco());
    return caminho;
  }
  QString Gravar(const QStringList &ls) { return Gravar((ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()); }

  // Runs the import of a file; the reader stays for inspection.
  bool Importar(const QString &arquivo) {
    folha = std::make_unique<TArqFolha>();
    folha->NomeArquivo = arquivo;
    return folha->Processar();
  }

  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }
  int Quantos(const char *tabela) {
    return conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela))
        ->Campo(0)
        .AsInteger();
  }
  // Rows of the register that an import writes.
  int RegistroGravado() {
    return Quantos("QHBTBG02_EMPRESA") + Quantos("QHBTBG03_EMPREGADO") + Quantos("QHBTBG04_VINCULO_EMPREGATICIO") +
           Quantos("QHBTBG06_INFORMACAO_RESCISAO") + Quantos("QHBTBG07_COMPLEMENTO_SALDO") +
           Quantos("QHBTBG22_EMPREGADO_CNSGTRA") + Quantos("QHBTBG01_ABERTURA_RECOLHIMENTO");
  }
  // "code@line" of every inconsistency of the payroll import, in order.
  QStringList Inconsistencias() {
    QStringList r;
    auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_MENSAGEM, NU_LINHA_ERRO FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1 "
        "ORDER BY NU_INCONSISTENCIA"));
    for (d->First(); !d->Eof(); d->Next())
      r << QStringLiteral("%1@%2").arg(d->Campo(0).AsInteger(), 4, 10, QLatin1Char('0')).arg(d->Campo(1).AsInteger());
    return r;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  std::unique_ptr<TArqFolha> folha;
  QStringList linhas; // the fixture's lines, without their ends
};
