#pragma once
// Helpers of the backup tests: every table of the backup filled with rows
// that exercise each column type (quotes, accents, nulls, fractions of a
// second, doubles without an exact decimal form), a dump of those tables to
// compare two databases, and archives made by hand.

#include "base_teste.h"
#include "dados/dbutils.h"
#include "manutencao/backup.h"
#include "util/arquivozip.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// Every row of every table of the backup, one text per row, sorted within
// each table: equal dumps mean equal registers.
inline QStringList DumpTabelas(TIbxUtils &c) {
  QStringList dump;
  for (const QString &t : TBackup::TabelasBackup()) {
    QSqlQuery q(c.Comando().Banco());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + t)) << t.toStdString();
    QStringList linhas;
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant x = q.value(i);
        if (x.isNull())
          v << QStringLiteral("<null>");
        else if (x.typeId() == QMetaType::Double)
          v << QString::number(x.toDouble(), 'g', 17);
        else if (x.typeId() == QMetaType::QDateTime)
          v << x.toDateTime().toString(Qt::ISODateWithMs);
        else
          v << x.toString();
      }
      linhas << t + QLatin1Char('|') + v.join(QLatin1Char('|'));
    }
    std::sort(linhas.begin(), linhas.end());
    dump << linhas;
  }
  return dump;
}

// Two rows in every table of the backup, made from the catalogue: the first
// with every column filled, the second with nulls wherever a column allows.
inline void PreencherTodasAsTabelas(TIbxUtils &c) {
  for (const QString &t : TBackup::TabelasBackup()) {
    auto d = c.AbrirConsulta(
        QStringLiteral("SELECT RF.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SCALE AS ESCALA, "
                       "F.RDB$CHARACTER_LENGTH AS TAMANHO, COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) AS OBRIG "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = '") +
        t + QStringLiteral("' ORDER BY RF.RDB$FIELD_POSITION"));
    for (int linha = 1; linha <= 2; ++linha) {
      QStringList nomes, valores;
      for (d->First(); !d->Eof(); d->Next()) {
        const QString nome = d->Campo(QStringLiteral("NOME")).AsString().trimmed();
        const int tipo = d->Campo(QStringLiteral("TIPO")).AsInteger();
        const int escala = d->Campo(QStringLiteral("ESCALA")).AsInteger();
        const int tamanho = d->Campo(QStringLiteral("TAMANHO")).AsInteger();
        const bool obrigatoria = d->Campo(QStringLiteral("OBRIG")).AsInteger() != 0;
        nomes << nome;
        if (linha == 2 && !obrigatoria) {
          valores << QStringLiteral("NULL");
          continue;
        }
        QString v;
        switch (tipo) {
        case 14: case 37: { // texts: a quote and accents, cut to the column
          QString s = QStringLiteral("%1D'Ávila Ção \"x\"").arg(linha).left(tamanho);
          v = QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
          break;
        }
        case 12: v = QStringLiteral("'2024-02-2%1'").arg(linha + 7); break;
        case 35: v = QStringLiteral("'2024-05-06 07:08:0%1.1234'").arg(linha); break;
        case 13: v = QStringLiteral("'07:08:0%1'").arg(linha); break;
        case 10: case 27: v = QString::number(0.1 + linha / 3.0, 'g', 17); break;
        default: // whole and scaled numbers
          v = escala < 0 ? QStringLiteral("%1.%2").arg(linha * 7).arg(QString(-escala, QLatin1Char('3')))
                         : QString::number(linha * 7);
        }
        valores << v;
      }
      c.ExecutarComando(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
  }
}

// The text of a file.
inline QByteArray LerArquivo(const QString &caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void GravarArquivo(const QString &caminho, const QByteArray &conteudo) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(conteudo);
}

// An archive of every file of a folder, AES-encrypted with the password.
inline void CompactarPasta(const QString &pasta, const QString &arquivo, const QString &senha) {
  QList<TEntradaZipNova> entradas;
  for (const QString &n : QDir(pasta).entryList(QDir::Files))
    entradas.append({n, QDir(pasta).filePath(n)});
  QString erro;
  ASSERT_TRUE(GravarZip(arquivo, entradas, senha, erro)) << erro.toStdString();
}

// ----- the traditional zip encryption, written by hand (stored entries):
// archives of the earlier program's way.
namespace zipcrypto {
inline quint32 Crc(quint32 crc, quint8 b) {
  crc ^= b;
  for (int k = 0; k < 8; ++k)
    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  return crc;
}
struct Chaves {
  quint32 k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
  void Atualizar(quint8 c) {
    k0 = Crc(k0, c);
    k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
    k2 = Crc(k2, static_cast<quint8>(k1 >> 24));
  }
  quint8 Fluxo() const {
    const quint16 t = static_cast<quint16>(k2 | 2);
    return static_cast<quint8>((t * (t ^ 1)) >> 8);
  }
  quint8 Cifrar(quint8 c) {
    const quint8 r = c ^ Fluxo();
    Atualizar(c);
    return r;
  }
};
inline void U16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
inline void U32(QByteArray &b, quint32 v) { U16(b, quint16(v & 0xffff)); U16(b, quint16(v >> 16)); }
} // namespace zipcrypto

inline QByteArray ZipTradicional(const QList<QPair<QString, QByteArray>> &arquivos, const QByteArray &senha) {
  using namespace zipcrypto;
  QByteArray zip, central;
  for (const auto &[nome, dados] : arquivos) {
    quint32 crc = 0xffffffffu;
    for (const char c : dados)
      crc = Crc(crc, static_cast<quint8>(c));
    crc ^= 0xffffffffu;
    Chaves k;
    for (const char c : senha)
      k.Atualizar(static_cast<quint8>(c));
    QByteArray cifrado;
    for (int i = 0; i < 11; ++i)
      cifrado.append(char(k.Cifrar(static_cast<quint8>(i * 37 + 5))));
    cifrado.append(char(k.Cifrar(static_cast<quint8>(crc >> 24))));
    for (const char c : dados)
      cifrado.append(char(k.Cifrar(static_cast<quint8>(c))));
    const quint32 deslocamento = static_cast<quint32>(zip.size());
    const QByteArray n = nome.toLatin1();
    U32(zip, 0x04034b50); U16(zip, 20); U16(zip, 1); U16(zip, 0); U16(zip, 0); U16(zip, 0x5821);
    U32(zip, crc); U32(zip, quint32(cifrado.size())); U32(zip, quint32(dados.size()));
    U16(zip, quint16(n.size())); U16(zip, 0);
    zip += n;
    zip += cifrado;
    U32(central, 0x02014b50); U16(central, 20); U16(central, 20); U16(central, 1); U16(central, 0);
    U16(central, 0); U16(central, 0x5821); U32(central, crc); U32(central, quint32(cifrado.size()));
    U32(central, quint32(dados.size())); U16(central, quint16(n.size())); U16(central, 0); U16(central, 0);
    U16(central, 0); U16(central, 0); U32(central, 0); U32(central, deslocamento);
    central += n;
  }
  const quint32 inicio = static_cast<quint32>(zip.size());
  zip += central;
  U32(zip, 0x06054b50); U16(zip, 0); U16(zip, 0); U16(zip, quint16(arquivos.size()));
  U16(zip, quint16(arquivos.size())); U32(zip, quint32(central.size())); U32(zip, inicio); U16(zip, 0);
  return zip;
}
