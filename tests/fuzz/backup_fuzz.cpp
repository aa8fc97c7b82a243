// libFuzzer target over the reader of a backup's table files: the decoding
// of the file, the line split and the check that every line is one INSERT
// INTO the file's own table with literal values. A line it accepts must read
// the same again when written back from what was read (so nothing of a line
// goes unread), and no value may carry a line break; and each line read in
// the file must read the same by itself.

#include "manutencao/arquivotabela.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString Escrever(const TLinhaInsercao &l, const QString &tabela) {
  QStringList colunas;
  for (QString c : l.colunas)
    colunas << QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  QStringList valores;
  for (const TLinhaInsercao::TValor &v : l.valores) {
    switch (v.tipo) {
    case TLinhaInsercao::vNulo: valores << QStringLiteral("NULL"); break;
    case TLinhaInsercao::vTexto: {
      QString t = v.texto;
      valores << QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
      break;
    }
    default: valores << v.texto;
    }
  }
  QString s = QStringLiteral("INSERT INTO ") + tabela;
  if (l.temColunas)
    s += QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
  return s + QStringLiteral(" VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(");");
}

bool Iguais(const TLinhaInsercao &a, const TLinhaInsercao &b) {
  if (a.temColunas != b.temColunas || a.colunas != b.colunas || a.valores.size() != b.valores.size())
    return false;
  for (int i = 0; i < a.valores.size(); ++i)
    if (a.valores.at(i).tipo != b.valores.at(i).tipo || a.valores.at(i).texto != b.valores.at(i).texto)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  const QString tabela = QStringLiteral("QHBTBG02_EMPRESA");
  const QByteArray conteudo(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
  QList<TLinhaTabela> linhas;
  QString erro;
  if (!LerArquivoTabela(conteudo, tabela, linhas, erro))
    return 0;
  for (const TLinhaTabela &l : linhas) {
    if (l.texto.contains(QLatin1Char('\n')))
      std::abort();
    if (l.insercao.temColunas && l.insercao.colunas.isEmpty())
      std::abort();
    TLinhaInsercao outra;
    if (!LerLinhaInsercao(Escrever(l.insercao, tabela), tabela, outra))
      std::abort();
    // Plain column names are kept in upper case, quoted ones as written:
    // written back quoted, a plain name reads the same.
    if (!Iguais(l.insercao, outra))
      std::abort();
    // The file's reader takes a line's beginning from the line before when
    // they agree: the line read by itself must give the same.
    TLinhaInsercao sozinha;
    if (!LerLinhaInsercao(l.texto, tabela, sozinha) || !Iguais(l.insercao, sozinha))
      std::abort();
  }
  return 0;
}
