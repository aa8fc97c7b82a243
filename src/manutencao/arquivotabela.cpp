/*
 * Reads and writes the text of a backup's table files. Bytes are written as Latin-1, or as UTF-8
 * when Latin-1 cannot hold the text, and each line is read back the same way. TPercursoTabela
 * passes the byte blocks it is given to m_regra. The rule splits them through m_divisor, which
 * calls Linha for each line. Linha decodes the line, parses it as an INSERT and passes it to the
 * callback of the call under way. Percorrer may be called any number of times and Concluir once at
 * the end; Fim drops the callback and picks the error.
 */
#include "manutencao/arquivotabela.h"

#include <QStringDecoder>

QByteArray CodificarArquivoTabela(const QString &texto) {
  return QtPrivate::isLatin1(texto) ? texto.toLatin1() : texto.toUtf8();
}

QString DecodificarArquivoTabela(QByteArrayView bytes, bool *latin1) {
  // Pure ASCII reads the same under both encodings, so it is taken as Latin-1 without setting
  // latin1. For example, the bytes C3 A9 decode as UTF-8 "é", while a lone E9 fails UTF-8, falls
  // to Latin-1 and sets latin1.
  bool ascii = true;
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii)
    return QString::fromLatin1(bytes);
  // Stateless: each line is decoded on its own, with no partial sequence carried from the line
  // before.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = utf8(bytes);
  if (!utf8.hasError())
    return texto;
  if (latin1)
    *latin1 = true;
  return QString::fromLatin1(bytes);
}

QString TLinhaTabelaLida::Valor(int i) const {
  const TValorLido &v = valores.at(i);
  if (v.tipo == TLinhaInsercao::vNulo)
    return QString();
  // inicio and tamanho mark a span of linha; doubled quotes are collapsed only when the reader
  // flagged them.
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

TPercursoTabela::TPercursoTabela(const QString &tabela)
    : m_tabela(tabela), m_leitor(tabela), m_divisor([this](QByteArrayView bytes) { return Linha(bytes); }),
      m_regra(m_divisor, LimiteLinhaTabela, TRegraLinhas::Utf8PorLinha) {}

bool TPercursoTabela::Linha(QByteArrayView bytes) {
  // Blank lines are counted too, so the numbers in messages match the file's lines.
  ++m_numero;
  bool latin1 = false;
  const QString linha = DecodificarArquivoTabela(bytes, &latin1);
  // After a byte-order mark the text is UTF-8: a line that is not would
  // read wrong.
  if (latin1 && m_regra.Marca()) {
    m_erro = QStringLiteral("linha %1: o arquivo começa com a marca EF BB BF (texto UTF-8), mas a linha não é UTF-8")
                 .arg(m_numero);
    return false;
  }
  if (linha.trimmed().isEmpty())
    return true;
  if (!m_leitor.Ler(linha, m_valores)) {
    m_erro = QStringLiteral("linha %1: não é uma inclusão em %2").arg(m_numero).arg(m_tabela);
    return false;
  }
  (*m_cada)(TLinhaTabelaLida{m_numero, linha, m_leitor, m_valores});
  return true;
}

bool TPercursoTabela::Fim(bool lido, QString &erro) {
  m_cada = nullptr;
  // A line that is too long takes precedence over the message of a refused line.
  if (m_regra.Recusa() == TRegraLinhas::rLinhaLonga)
    erro = m_regra.Motivo() + QStringLiteral(", o limite de uma linha do backup");
  else if (!m_erro.isEmpty())
    erro = m_erro;
  return lido;
}

bool TPercursoTabela::Percorrer(QByteArrayView bloco, QString &erro, const TCada &cada) {
  m_cada = &cada;
  return Fim(m_regra.Acrescentar(bloco), erro);
}

bool TPercursoTabela::Concluir(QString &erro, const TCada &cada) {
  m_cada = &cada;
  const bool lido = m_regra.Concluir();
  // The divisor is concluded only when the rule accepted the end of the file; a stopped divisor
  // means a line was refused.
  if (lido)
    m_divisor.Concluir();
  return Fim(lido && !m_divisor.Parado(), erro);
}

bool TPercursoTabela::PercorrerArquivo(QFileDevice &arquivo, QString &erro, const TCada &cada) {
  m_cada = &cada;
  if (!LerLinhas(arquivo, m_regra)) {
    m_cada = nullptr;
    erro = QStringLiteral("falha de leitura: %1").arg(arquivo.errorString());
    return false;
  }
  // A refusal during reading ends the walk here, without calling Concluir.
  if (m_regra.Recusa() != TRegraLinhas::rNenhuma || m_divisor.Parado())
    return Fim(false, erro);
  return Concluir(erro, cada);
}

bool PercorrerLinhasTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                           const std::function<void(const TLinhaTabelaLida &)> &cada) {
  TPercursoTabela percurso(tabela);
  // Concluir runs only when Percorrer succeeded.
  return percurso.Percorrer(conteudo, erro, cada) && percurso.Concluir(erro, cada);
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
    // The list is cleared so that a failure never leaves some of the lines behind.
    linhas.clear();
    return false;
  }
  return true;
}
