#include "manutencao/arquivotabela.h"

#include <QStringDecoder>

QByteArray CodificarArquivoTabela(const QString &texto) {
  for (const QChar c : texto)
    if (c.unicode() > 0xFF)
      return texto.toUtf8();
  return texto.toLatin1();
}

QString DecodificarArquivoTabela(const QByteArray &bytes) {
  bool ascii = true;
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii)
    return QString::fromLatin1(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = utf8(bytes);
  if (!utf8.hasError())
    return texto;
  return QString::fromLatin1(bytes);
}

bool LerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QList<TLinhaTabela> &linhas, QString &erro) {
  linhas.clear();
  const QStringList texto = DecodificarArquivoTabela(conteudo).split(QLatin1Char('\n'));
  for (int i = 0; i < texto.size(); ++i) {
    QString linha = texto.at(i);
    if (linha.endsWith(QLatin1Char('\r')))
      linha.chop(1);
    if (linha.trimmed().isEmpty())
      continue;
    TLinhaTabela l;
    l.numero = i + 1;
    if (!LerLinhaInsercao(linha, tabela, l.insercao)) {
      erro = QStringLiteral("linha %1: não é uma inclusão em %2").arg(i + 1).arg(tabela);
      linhas.clear();
      return false;
    }
    l.texto = linha.trimmed();
    if (l.texto.endsWith(QLatin1Char(';')))
      l.texto.chop(1);
    linhas << l;
  }
  return true;
}

