// The transmission envelope: creation, validation, tampering, additions.

#include "base_teste.h"
#include "movimento/envelopador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>

namespace {

// ASSERT inside a void helper only returns from the helper, so the caller carries on after a
// failure here.
void Escrever(const QString &caminho, const QByteArray &dados) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(dados);
}

// Changes an envelope behind the module's back: replaces (or adds) an entry,
// or deletes it when dados is null.
void Adulterar(const QString &envelope, const char *nome, const QByteArray &dados) {
  int erro = 0;
  // Flags 0 open an existing archive only; a missing file or one that is not a zip gives nullptr.
  zip_t *z = zip_open(QFile::encodeName(envelope).constData(), 0, &erro);
  ASSERT_NE(z, nullptr);
  // QByteArray() is null, but QByteArray("") is not, so an empty string would replace the entry
  // with empty content instead of deleting it.
  if (dados.isNull()) {
    const zip_int64_t i = zip_name_locate(z, nome, 0);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_delete(z, static_cast<zip_uint64_t>(i)), 0);
  } else {
    // With freep 0, libzip neither frees the buffer nor copies it, and it reads the buffer at
    // zip_close, so dados must stay alive until then, which it does here.
    zip_source_t *fonte = zip_source_buffer(z, dados.constData(), static_cast<zip_uint64_t>(dados.size()), 0);
    // ZIP_FL_OVERWRITE replaces an entry of the same name, or adds the entry when there is none.
    ASSERT_GE(zip_file_add(z, nome, fonte, ZIP_FL_OVERWRITE), 0);
  }
  // The changes are written to disk only by zip_close.
  ASSERT_EQ(zip_close(z), 0);
}

class Envelope : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets a fresh temporary folder that is removed when the fixture is destroyed.
    ASSERT_TRUE(dir.isValid());
    pasta = dir.path();
    // The content is 19 bytes, 12 for the first line and 7 for the second, the size the manifest
    // must report.
    Escrever(Caminho("RESC.txt"), QByteArray("00linha um\r\n90fim\r\n"));
    // This file is used only as the later addition in AdicionarConfereNraEValidade.
    Escrever(Caminho("QHBTBG08_GUIA_TOTALIZADORA.txt"), QByteArray("INSERT INTO ...;\r\n"));
  }
  QString Caminho(const char *nome) const { return QDir(pasta).filePath(QString::fromLatin1(nome)); }
  bool Criar() {
    // The seal of a balance request.
    return CriarEnvelope(pasta, QStringLiteral("RESC.zip"),
                         {{QStringLiteral("tparquivo"), QStringLiteral("7")},
                          {QStringLiteral("tpresponsavel"), QStringLiteral("1")},
                          {QStringLiteral("inscresponsavel"), QStringLiteral("11.222.333/0001-81")},
                          {QStringLiteral("nomeresponsavel"), QStringLiteral("EMPRESA ALFA")},
                          {QStringLiteral("nra"), QStringLiteral("123456789012345678901234567890")}},
                         {QStringLiteral("RESC.txt")});
  }
  // Status is copied out because the envelopador object is local to this call.
  int Validar() {
    TEnvelopadorWXB env;
    const int r = env.ValidaEnvelope(Caminho("RESC.zip"));
    status = env.Status;
    return r;
  }
  QTemporaryDir dir;
  QString pasta;
  QString status;
};

TEST_F(Envelope, CriaSelaEApagaOsArquivosDeOrigem) {
  ASSERT_TRUE(Criar()) << ErroEnvelope().toStdString();
  EXPECT_TRUE(ErroEnvelope().isEmpty());
  // Creating the envelope deletes the source file from the folder.
  EXPECT_FALSE(QFileInfo::exists(Caminho("RESC.txt")));
  EXPECT_EQ(Validar(), 0);
  EXPECT_TRUE(status.isEmpty());

  TEnvelopadorWXB env;
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  ASSERT_TRUE(env.LerManifesto(Caminho("RESC.zip"), selo, arquivos));
  // The seal maps each tag to an index and a value. A business field's index is its position in
  // the list given to CriarEnvelope: tparquivo is 0, tpresponsavel is 1 and nra is 4.
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.envelope.requiredlevel")][0], QStringLiteral("2"));
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.content.file.name")][0], QStringLiteral("RESC.txt"));
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.bussinessinfo.field.nra")][4],
            QStringLiteral("123456789012345678901234567890"));
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.bussinessinfo.field.tpresponsavel")][1], QStringLiteral("1"));
  ASSERT_EQ(arquivos.size(), 1);
  EXPECT_EQ(arquivos[0].Nome, QStringLiteral("RESC.txt"));
  EXPECT_EQ(arquivos[0].Tamanho, 19);
  EXPECT_EQ(arquivos[0].Sha256, QStringLiteral("f8e538be7b94aa02a1cf0da4901564116676d344a717e3bba6936df6b9dd14d2"));

  // The seal is read back through the entry points.
  const int h = (env.IniciaEnvelopador(1, pasta), env.CriaEnvelopadorHandle());
  ASSERT_GT(h, 0);
  ASSERT_EQ(env.CarregaDadosSelo(h, Caminho("RESC.zip")), 0);
  QString valor;
  EXPECT_EQ(env.LeSeloDeEnvio(h, QStringLiteral("WXBStamp.bussinessinfo.field.tpresponsavel"), 1, valor), 0);
  EXPECT_EQ(valor, QStringLiteral("1"));
  // Index 0 holds no tpresponsavel value, so reading it fails with 1146.
  EXPECT_NE(env.LeSeloDeEnvio(h, QStringLiteral("WXBStamp.bussinessinfo.field.tpresponsavel"), 0, valor), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1146"));
}

TEST_F(Envelope, ValidacaoDetectaAlteracaoFaltaEAcrescimo) {
  struct Caso {
    const char *descricao;
    const char *entrada;
    QByteArray dados; // null: the entry is deleted
  };
  // Each tampering of an entry is rejected with 1117.
  const Caso casos[] = {
      {"conteúdo alterado", "RESC.txt", QByteArray("00linha um\r\n90FIM\r\n")},
      {"conteúdo truncado", "RESC.txt", QByteArray("00linha um\r\n")},
      {"arquivo retirado", "RESC.txt", QByteArray()},
      {"arquivo não selado acrescentado", "OUTRO.txt", QByteArray("x")},
      {"manifesto retirado", NomeManifestoEnvelope, QByteArray()},
      {"manifesto adulterado", NomeManifestoEnvelope, QByteArray("{\"formato\":\"x\"}")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.descricao);
    // RESC.txt is written again each time because Criar deletes it.
    Escrever(Caminho("RESC.txt"), QByteArray("00linha um\r\n90fim\r\n"));
    ASSERT_TRUE(Criar());
    // A fresh envelope is first shown to validate, so the failure that follows comes from the
    // tampering alone.
    ASSERT_EQ(Validar(), 0);
    Adulterar(Caminho("RESC.zip"), c.entrada, c.dados);
    EXPECT_NE(Validar(), 0);
    EXPECT_EQ(status, QStringLiteral("1117"));
  }
  // The manifest rewritten along with the archive: what the seal must say.
  using Alteracao = std::function<void(QJsonArray &selo, QJsonArray &arquivos)>;
  // Every entry with the tag is removed, walking backwards so that a removal never shifts an index
  // still to be visited.
  auto tirarCampo = [](const char *tag) {
    return Alteracao([tag](QJsonArray &selo, QJsonArray &) {
      for (qsizetype i = selo.size() - 1; i >= 0; --i)
        if (selo.at(i).toObject().value(QStringLiteral("tag")).toString() == QLatin1String(tag))
          selo.removeAt(i);
    });
  };
  // at() returns a copy, so the changed object is written back with replace; every entry with the
  // tag gets the new value.
  auto trocarCampo = [](const char *tag, const char *valor) {
    return Alteracao([tag, valor](QJsonArray &selo, QJsonArray &) {
      for (qsizetype i = 0; i < selo.size(); ++i) {
        QJsonObject c = selo.at(i).toObject();
        if (c.value(QStringLiteral("tag")).toString() == QLatin1String(tag)) {
          c.insert(QStringLiteral("valor"), QString::fromUtf8(valor));
          selo.replace(i, c);
        }
      }
    });
  };
  const struct {
    const char *descricao;
    Alteracao alterar;
    bool tirarArquivo; // RESC.txt also leaves the archive
  } selos[] = {
      {"só o manifesto, sem arquivos", [](QJsonArray &, QJsonArray &a) { a = QJsonArray(); }, true},
      {"arquivo tirado da lista e do envelope", [](QJsonArray &, QJsonArray &a) { a.removeAt(0); }, true},
      {"sem nível exigido", tirarCampo("WXBStamp.envelope.requiredlevel"), false},
      {"nível exigido alterado", trocarCampo("WXBStamp.envelope.requiredlevel", "1"), false},
      {"sem nome do conteúdo", tirarCampo("WXBStamp.content.file.name"), false},
      {"nome do conteúdo de outro arquivo", trocarCampo("WXBStamp.content.file.name", "OUTRO.txt"), false},
      {"sem tipo de arquivo", tirarCampo("WXBStamp.bussinessinfo.field.tparquivo"), false},
      {"tipo de arquivo desconhecido", trocarCampo("WXBStamp.bussinessinfo.field.tparquivo", "9"), false},
      {"sem nra", tirarCampo("WXBStamp.bussinessinfo.field.nra"), false},
      {"nra alterado", trocarCampo("WXBStamp.bussinessinfo.field.nra", "12345"), false},
      {"sem responsável", tirarCampo("WXBStamp.bussinessinfo.field.nomeresponsavel"), false},
      // A termination file's seal must carry its own fields too.
      {"fechamento sem data de recolhimento", trocarCampo("WXBStamp.bussinessinfo.field.tparquivo", "3"), false},
  };
  for (const auto &c : selos) {
    SCOPED_TRACE(c.descricao);
    Escrever(Caminho("RESC.txt"), QByteArray("00linha um\r\n90fim\r\n"));
    ASSERT_TRUE(Criar());
    ASSERT_EQ(Validar(), 0);
    // The manifest is JSON with a selo array of tag and valor objects and an arquivos array.
    QJsonObject raiz = QJsonDocument::fromJson(LerDoEnvelope(Caminho("RESC.zip"), NomeManifestoEnvelope)).object();
    QJsonArray selo = raiz.value(QStringLiteral("selo")).toArray();
    QJsonArray arquivos = raiz.value(QStringLiteral("arquivos")).toArray();
    c.alterar(selo, arquivos);
    raiz.insert(QStringLiteral("selo"), selo);
    raiz.insert(QStringLiteral("arquivos"), arquivos);
    Adulterar(Caminho("RESC.zip"), NomeManifestoEnvelope, QJsonDocument(raiz).toJson());
    if (c.tirarArquivo)
      Adulterar(Caminho("RESC.zip"), "RESC.txt", QByteArray());
    EXPECT_NE(Validar(), 0);
    EXPECT_EQ(status, QStringLiteral("1117"));
  }

  // Not an archive at all.
  Escrever(Caminho("RESC.zip"), QByteArray("não é zip"));
  EXPECT_NE(Validar(), 0);
  EXPECT_EQ(status, QStringLiteral("1117"));
}

TEST_F(Envelope, ArquivoAusenteDa0489ENaoCriaEnvelope) {
  // One missing file makes the whole creation fail with 0489, and no archive is left behind.
  EXPECT_FALSE(CriarEnvelope(pasta, QStringLiteral("RESC.zip"), {},
                             {QStringLiteral("RESC.txt"), QStringLiteral("INEXISTENTE.txt")}));
  EXPECT_EQ(ErroEnvelope(), QStringLiteral("0489"));
  EXPECT_FALSE(QFileInfo::exists(Caminho("RESC.zip")));
  // The given files are deleted in every case.
  EXPECT_FALSE(QFileInfo::exists(Caminho("RESC.txt")));
}

TEST_F(Envelope, AdicionarConfereNraEValidade) {
  ASSERT_TRUE(Criar());
  const QString lateral = Caminho("QHBTBG08_GUIA_TOTALIZADORA.txt");

  // An nra that differs from the seal's is refused with 0488.
  EXPECT_FALSE(AdicionarArquivoEnvelope(pasta, QStringLiteral("RESC.zip"), QStringLiteral("999"), lateral));
  EXPECT_EQ(ErroEnvelope(), QStringLiteral("0488"));

  ASSERT_TRUE(AdicionarArquivoEnvelope(pasta, QStringLiteral("RESC.zip"),
                                       QStringLiteral("123456789012345678901234567890"), lateral))
      << ErroEnvelope().toStdString();
  EXPECT_TRUE(ErroEnvelope().isEmpty());
  EXPECT_EQ(Validar(), 0);
  TEnvelopadorWXB env;
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  ASSERT_TRUE(env.LerManifesto(Caminho("RESC.zip"), selo, arquivos));
  ASSERT_EQ(arquivos.size(), 2);
  // The added file comes after RESC.txt in the file list.
  EXPECT_EQ(arquivos[1].Nome, QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA.txt"));
  // The seal survives the addition.
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.content.file.name")][0], QStringLiteral("RESC.txt"));

  // A tampered envelope takes no additions.
  Adulterar(Caminho("RESC.zip"), "RESC.txt", QByteArray("adulterado"));
  // The tampered envelope is refused with the same 0488, here given an empty nra.
  EXPECT_FALSE(AdicionarArquivoEnvelope(pasta, QStringLiteral("RESC.zip"), QString(), lateral));
  EXPECT_EQ(ErroEnvelope(), QStringLiteral("0488"));
}

TEST_F(Envelope, PontosDeEntradaRecusamUsoForaDeOrdem) {
  TEnvelopadorWXB env;
  // Creating a handle before IniciaEnvelopador gives 0 and Status 1147, as does starting with a
  // folder that does not exist.
  EXPECT_EQ(env.CriaEnvelopadorHandle(), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1147"));
  EXPECT_NE(env.IniciaEnvelopador(1, Caminho("nao-existe")), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1147"));
  ASSERT_EQ(env.IniciaEnvelopador(1, pasta), 0);
  const int h = env.CriaEnvelopadorHandle();
  ASSERT_GT(h, 0);
  // Adding to an existing envelope needs one loaded first.
  EXPECT_NE(env.InsereArquivo(h, Caminho("RESC.txt"), 5, pasta), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1108"));
  EXPECT_NE(env.AtualizaMudancasEmEnvelope(h, Caminho("RESC.zip"), 0, 0, 0), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1108"));
  // RESC.zip was never created in this test, so loading it fails with 1146 and validating it fails
  // with 1117.
  EXPECT_NE(env.CarregaListaDeArquivos(h, Caminho("RESC.zip")), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1146"));
  EXPECT_NE(env.ValidaEnvelope(Caminho("RESC.zip")), 0);
  EXPECT_EQ(env.Status, QStringLiteral("1117"));
}

} // namespace
