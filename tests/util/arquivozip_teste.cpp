// Archives written from entries compressed ahead on other threads: the same
// archive, entry for entry, as the direct writing gives.

#include "util/arquivozip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

QByteArray Entrada(zip_t *z, zip_uint64_t i, const QString &senha) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  QString erro;
  EXPECT_TRUE(CopiarEntradaZip(z, i, senha, b, qint64(1) << 30, erro)) << erro.toStdString();
  return b.data();
}

// Per entry, the same name, size, checksum, method, encryption and the same
// bytes back, whether each file is given whole once written, or a block at a
// time (blocks cut anywhere) while it is written. Given whole, or in one
// block, the same compressed size (the same deflate stream); given in several
// blocks, compressed apart, still level 9 and each block starting from the
// data before it: within a few bytes a block of the whole file's stream.
TEST(CompressaoAntecipada, GravaOMesmoArquivoQueAGravacaoDireta) {
  for (const bool emBlocos : {false, true}) {
  SCOPED_TRACE(emBlocos ? "em blocos" : "arquivo inteiro");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QList<TEntradaZipNova> entradas;
  auto gravar = [&](const QString &nome, const QByteArray &conteudo) {
    QFile f(dir.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    entradas.append({nome, f.fileName()});
  };
  QByteArray grande; // past the reading block, repetitive like a table file
  for (int i = 0; grande.size() < (3 << 20); ++i)
    grande += "INSERT INTO T (\"A\", \"B\") VALUES (" + QByteArray::number(i * 7919 % 100003) + ", 'D''\xc1VILA');\r\n";
  gravar(QStringLiteral("VERSAO.txt"), "3.3.9 01/02/2024\r\n");
  gravar(QStringLiteral("T.txt"), grande);
  gravar(QStringLiteral("VAZIA.txt"), QByteArray());
  const QString senha = QStringLiteral("mavt1837");
  const QString direto = dir.filePath(QStringLiteral("direto.zip"));
  const QString antecipado = dir.filePath(QStringLiteral("antecipado.zip"));
  QString erro;
  ASSERT_TRUE(GravarZip(direto, entradas, senha, erro)) << erro.toStdString();
  {
    TCompressaoAntecipada c;
    for (const TEntradaZipNova &e : entradas) {
      if (emBlocos) {
        QFile f(e.caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray tudo = f.readAll();
        qsizetype de = 0;
        do {
          const qsizetype n = qMin<qsizetype>(700001, tudo.size() - de);
          c.Acrescentar(e.nome, tudo.mid(de, n));
          de += n;
        } while (de < tudo.size());
      }
      c.Adicionar(e);
    }
    ASSERT_TRUE(c.Gravar(antecipado, senha, erro)) << erro.toStdString();
  }
  zip_t *a = zip_open(QFile::encodeName(direto).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  zip_t *b = zip_open(QFile::encodeName(antecipado).constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(zip_get_num_entries(b, 0), entradas.size());
  for (zip_uint64_t i = 0; i < zip_uint64_t(entradas.size()); ++i) {
    zip_stat_t sa, sb;
    ASSERT_EQ(zip_stat_index(a, i, 0, &sa), 0);
    ASSERT_EQ(zip_stat_index(b, i, 0, &sb), 0);
    EXPECT_STREQ(sb.name, sa.name);
    EXPECT_EQ(sb.size, sa.size) << sa.name;
    QFile f(entradas.at(int(i)).caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 blocos = emBlocos ? qMax<qint64>(1, (f.size() + 700000) / 700001) : 1;
    if (blocos == 1)
      EXPECT_EQ(sb.comp_size, sa.comp_size) << sa.name;
    else
      EXPECT_LE(sb.comp_size, sa.comp_size + 16 * blocos) << sa.name;
    EXPECT_EQ(sb.crc, sa.crc) << sa.name;
    EXPECT_EQ(sb.comp_method, sa.comp_method) << sa.name;
    EXPECT_EQ(sb.encryption_method, ZIP_EM_AES_256) << sa.name;
    EXPECT_EQ(Entrada(b, i, senha), f.readAll()) << sa.name;
  }
  zip_discard(a);
  zip_discard(b);
  }
}

// A file that cannot be read, one given in blocks that was never said
// complete, one whose blocks are not what it holds: no archive, and the
// reason.
TEST(CompressaoAntecipada, ArquivoIlegivelOuIncompletoNaoGravaNada) {
  struct TCaso {
    const char *nome;
    std::function<void(TCompressaoAntecipada &, const QTemporaryDir &)> preparar;
    bool naCompressao = false; // the compressing thread itself fails: told at once (AoFalhar)
  };
  const QList<TCaso> casos{
      {"ilegível",
       [](TCompressaoAntecipada &c, const QTemporaryDir &d) {
         c.Adicionar({QStringLiteral("T.txt"), d.filePath(QStringLiteral("nao_existe.txt"))});
       },
       true},
      {"blocos sem fim", [](TCompressaoAntecipada &c, const QTemporaryDir &) {
         c.Acrescentar(QStringLiteral("T.txt"), QByteArrayLiteral("INSERT INTO T VALUES (1);\r\n"));
       }},
      {"blocos que não são o arquivo",
       [](TCompressaoAntecipada &c, const QTemporaryDir &d) {
         QFile f(d.filePath(QStringLiteral("T.txt")));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("INSERT INTO T VALUES (1);\r\n");
         f.close();
         c.Acrescentar(QStringLiteral("T.txt"), QByteArrayLiteral("INSERT"));
         c.Adicionar({QStringLiteral("T.txt"), f.fileName()});
       }},
  };
  for (const TCaso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("b.zip"));
    TCompressaoAntecipada c;
    QString avisado;
    c.AoFalhar = [&avisado](const QString &erro) { avisado = erro; };
    caso.preparar(c, dir);
    QString erro;
    EXPECT_FALSE(c.Gravar(destino, QStringLiteral("s"), erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(avisado, caso.naCompressao ? erro : QString());
    // Nothing left beside the file given: no archive, no temporary.
    QStringList restantes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    restantes.removeAll(QStringLiteral("T.txt"));
    EXPECT_EQ(restantes, QStringList());
  }
}

} // namespace
