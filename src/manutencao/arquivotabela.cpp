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

bool PercorrerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                            const std::function<void(const TLinhaTabela &)> &cada) {
  qsizetype inicio = 0;
  int numero = 0;
  QStringList colunasAnteriores;
  while (inicio < conteudo.size()) {
    qsizetype fim = conteudo.indexOf('\n', inicio);
    if (fim < 0)
      fim = conteudo.size();
    ++numero;
    QByteArray bytes = conteudo.mid(inicio, fim - inicio);
    inicio = fim + 1;
    if (bytes.endsWith('\r'))
      bytes.chop(1);
    const QString linha = DecodificarArquivoTabela(bytes);
    if (linha.trimmed().isEmpty())
      continue;
    TLinhaTabela l;
    l.numero = numero;
    if (!LerLinhaInsercao(linha, tabela, l.insercao)) {
      erro = QStringLiteral("linha %1: não é uma inclusão em %2").arg(numero).arg(tabela);
      return false;
    }
    // Lines of one file name the same columns: one list serves them all.
    if (l.insercao.colunas == colunasAnteriores)
      l.insercao.colunas = colunasAnteriores;
    else
      colunasAnteriores = l.insercao.colunas;
    l.texto = linha.trimmed();
    if (l.texto.endsWith(QLatin1Char(';')))
      l.texto.chop(1);
    cada(l);
  }
  return true;
}

bool LerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QList<TLinhaTabela> &linhas, QString &erro) {
  linhas.clear();
  if (!PercorrerArquivoTabela(conteudo, tabela, erro, [&linhas](const TLinhaTabela &l) { linhas << l; })) {
    linhas.clear();
    return false;
  }
  return true;
}
