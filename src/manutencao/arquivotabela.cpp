#include "manutencao/arquivotabela.h"

#include <QStringDecoder>

QByteArray CodificarArquivoTabela(const QString &texto) {
  return QtPrivate::isLatin1(texto) ? texto.toLatin1() : texto.toUtf8();
}

QString DecodificarArquivoTabela(QByteArrayView bytes) {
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

QString TLinhaTabelaLida::Valor(int i) const {
  const TValorLido &v = valores.at(i);
  if (v.tipo == TLinhaInsercao::vNulo)
    return QString();
  QString t = linha.mid(v.inicio, v.tamanho);
  if (v.aspasDobradas)
    t.replace(QStringLiteral("''"), QStringLiteral("'"));
  return t;
}

QString TLinhaTabelaLida::Texto() const {
  QString t = linha.trimmed();
  if (t.endsWith(QLatin1Char(';')))
    t.chop(1);
  return t;
}

TPercursoTabela::TPercursoTabela(const QString &tabela) : m_tabela(tabela), m_leitor(tabela) {}

bool TPercursoTabela::Percorrer(QByteArrayView conteudo, QString &erro,
                                const std::function<void(const TLinhaTabelaLida &)> &cada) {
  qsizetype inicio = 0;
  while (inicio < conteudo.size()) {
    qsizetype fim = conteudo.indexOf('\n', inicio);
    if (fim < 0)
      fim = conteudo.size();
    ++m_numero;
    qsizetype tamanho = fim - inicio;
    if (tamanho > 0 && conteudo.at(inicio + tamanho - 1) == '\r')
      --tamanho;
    const QString linha = DecodificarArquivoTabela(conteudo.sliced(inicio, tamanho));
    inicio = fim + 1;
    if (linha.trimmed().isEmpty())
      continue;
    if (!m_leitor.Ler(linha, m_valores)) {
      erro = QStringLiteral("linha %1: não é uma inclusão em %2").arg(m_numero).arg(m_tabela);
      return false;
    }
    cada(TLinhaTabelaLida{m_numero, linha, m_leitor, m_valores});
  }
  return true;
}

bool PercorrerLinhasTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                           const std::function<void(const TLinhaTabelaLida &)> &cada) {
  return TPercursoTabela(tabela).Percorrer(conteudo, erro, cada);
}

bool PercorrerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                            const std::function<void(const TLinhaTabela &)> &cada) {
  return PercorrerLinhasTabela(conteudo, tabela, erro, [&](const TLinhaTabelaLida &lida) {
    TLinhaTabela l;
    l.numero = lida.numero;
    l.insercao.temColunas = lida.leitor.TemColunas();
    l.insercao.colunas = lida.leitor.Colunas();
    l.insercao.valores.reserve(lida.valores.size());
    for (int i = 0; i < lida.valores.size(); ++i)
      l.insercao.valores.append({lida.valores.at(i).tipo, lida.Valor(i)});
    l.texto = lida.Texto();
    cada(l);
  });
}

bool LerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QList<TLinhaTabela> &linhas, QString &erro) {
  linhas.clear();
  if (!PercorrerArquivoTabela(conteudo, tabela, erro, [&linhas](const TLinhaTabela &l) { linhas << l; })) {
    linhas.clear();
    return false;
  }
  return true;
}
