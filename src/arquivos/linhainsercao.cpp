/*
 * Checks and reads SQL INSERT lines with a hand-written scanner. TLeitorInsercao moves one cursor
 * (m_p) over a borrowed text, and small matchers advance it or answer false when the shape does
 * not fit. It can fill a TLinhaInsercao with copied, unquoted values, a list of TValorLido spans,
 * or both. LerLinhaInsercao strips line ends and reads a whole statement. TLeitorLinhasInsercao
 * keeps the text of the last accepted line up to its VALUES "(" and, when the next line begins
 * with exactly that text, reads only the values, keeping the earlier column list.
 */
#include "arquivos/linhainsercao.h"

namespace {

// A small reader of one INSERT statement: it accepts only the shape
// INSERT INTO table [(col, ...)] VALUES (literal, ...) [;]
class TLeitorInsercao {
public:
  // With saida, the column names and the literals read are kept there.
  explicit TLeitorInsercao(const QString &texto, TLinhaInsercao *saida = nullptr,
                           QList<TValorLido> *brutos = nullptr)
      : m_t(texto), m_saida(saida), m_brutos(brutos) {}

  // Where the VALUES list begins, past its "(", once Ler has got there.
  int InicioValores() const { return m_inicioValores; }

  // Each keyword must be followed by at least one blank (Exigir), so "INSERTINTO" is refused.
  bool Ler(const QString &tabela) {
    Brancos();
    if (!Palavra(QLatin1String("INSERT")) || !Exigir() || !Palavra(QLatin1String("INTO")) || !Exigir())
      return false;
    QString nome;
    // Only a plain identifier is taken as the table name: a quoted table name fails here.
    if (!Identificador(nome) || nome.compare(tabela, Qt::CaseInsensitive) != 0)
      return false;
    Brancos();
    if (Caractere(QLatin1Char('('))) {
      if (!Lista([this] {
            QString coluna;
            const bool entreAspas = Atual() == QLatin1Char('"');
            if (!(entreAspas ? IdentificadorEntreAspas(coluna) : Identificador(coluna)))
              return false;
            // Plain names are upper-cased so that "cod" and "COD" compare equal when
            // TLeitorLinhasInsercao compares column lists; quoted names keep their case.
            if (m_saida)
              m_saida->colunas << (entreAspas ? coluna : coluna.toUpper());
            return true;
          }))
        return false;
      if (m_saida)
        m_saida->temColunas = true;
      Brancos();
    }
    if (!Palavra(QLatin1String("VALUES")))
      return false;
    Brancos();
    if (!Caractere(QLatin1Char('(')))
      return false;
    // Set only after VALUES and its "(" are matched, so a line that fails earlier leaves it at -1.
    m_inicioValores = m_p;
    return LerValores();
  }

  // The rest of a line from its VALUES list on, past the "(" at inicio.
  bool LerValoresDesde(int inicio) {
    m_p = inicio;
    return LerValores();
  }

private:
  // The line must end right after the list, an optional ";" and blanks; any further text, such as
  // a second statement, fails.
  bool LerValores() {
    if (!Lista([this] { return Literal(); }))
      return false;
    Brancos();
    if (Caractere(QLatin1Char(';')))
      Brancos();
    return m_p == m_t.size();
  }

  QChar Atual() const { return m_p < m_t.size() ? m_t.at(m_p) : QChar(); }
  void Brancos() {
    while (m_p < m_t.size() && (m_t.at(m_p) == QLatin1Char(' ') || m_t.at(m_p) == QLatin1Char('\t')))
      ++m_p;
  }
  // At least one blank.
  bool Exigir() {
    const int antes = m_p;
    Brancos();
    return m_p > antes;
  }
  static bool Letra(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
  }
  static bool Digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
  bool Caractere(QChar c) {
    if (Atual() != c)
      return false;
    ++m_p;
    return true;
  }
  // Matches without regard to case, and only at a word boundary: "VALUESX" fails, "VALUES("
  // matches. On failure m_p is unchanged, so the caller can try another word.
  bool Palavra(QLatin1String p) {
    if (QStringView(m_t).mid(m_p, p.size()).compare(p, Qt::CaseInsensitive) != 0)
      return false;
    const QChar depois = m_p + p.size() < m_t.size() ? m_t.at(m_p + p.size()) : QChar();
    if (Letra(depois) || Digito(depois) || depois == QLatin1Char('_') || depois == QLatin1Char('$'))
      return false;
    m_p += p.size();
    return true;
  }
  // ASCII only: a letter first, then letters, digits, "_" or "$".
  bool Identificador(QString &nome) {
    const int inicio = m_p;
    if (!Letra(Atual()))
      return false;
    while (Letra(Atual()) || Digito(Atual()) || Atual() == QLatin1Char('_') || Atual() == QLatin1Char('$'))
      ++m_p;
    nome = m_t.mid(inicio, m_p - inicio);
    return true;
  }
  // A name between double quotes, an inner double quote doubled; kept as written.
  bool IdentificadorEntreAspas(QString &nome) {
    if (!Caractere(QLatin1Char('"')))
      return false;
    nome.clear();
    while (m_p < m_t.size()) {
      if (m_t.at(m_p) == QLatin1Char('"')) {
        if (m_p + 1 < m_t.size() && m_t.at(m_p + 1) == QLatin1Char('"')) {
          nome += QLatin1Char('"');
          m_p += 2;
          continue;
        }
        ++m_p;
        return !nome.isEmpty();
      }
      nome += m_t.at(m_p++);
    }
    return false;
  }
  // Comma-separated items, with blanks allowed around each, then ")". An empty "()" fails because
  // the first item is required.
  template <typename F> bool Lista(F item) {
    do {
      Brancos();
      if (!item())
        return false;
      Brancos();
    } while (Caractere(QLatin1Char(',')));
    return Caractere(QLatin1Char(')'));
  }
  // Only moves past the text; a doubled '' stays inside it. An unclosed text fails.
  bool Texto() {
    if (!Caractere(QLatin1Char('\'')))
      return false;
    while (m_p < m_t.size()) {
      if (m_t.at(m_p) == QLatin1Char('\'')) {
        if (m_p + 1 < m_t.size() && m_t.at(m_p + 1) == QLatin1Char('\'')) {
          m_p += 2;
          continue;
        }
        ++m_p;
        return true;
      }
      ++m_p;
    }
    return false;
  }
  // Accepts an optional sign, digits and one optional dot, with at least one digit overall: "5.",
  // "-.5" pass, while "-" or "." fail and the position is reset. An exponent needs a digit, and a
  // trailing letter or "_" fails ("12abc").
  bool Numero() {
    const int inicio = m_p;
    if (Atual() == QLatin1Char('+') || Atual() == QLatin1Char('-'))
      ++m_p;
    int digitos = 0;
    while (Digito(Atual())) {
      ++m_p;
      ++digitos;
    }
    if (Caractere(QLatin1Char('.')))
      while (Digito(Atual())) {
        ++m_p;
        ++digitos;
      }
    if (digitos == 0) {
      m_p = inicio;
      return false;
    }
    if (Atual() == QLatin1Char('e') || Atual() == QLatin1Char('E')) {
      ++m_p;
      if (Atual() == QLatin1Char('+') || Atual() == QLatin1Char('-'))
        ++m_p;
      if (!Digito(Atual()))
        return false;
      while (Digito(Atual()))
        ++m_p;
    }
    return !Letra(Atual()) && Atual() != QLatin1Char('_');
  }
  // Chosen by the first character: a quote means text, a non-letter means a number. Among words,
  // NULL or a typed literal is tried; any other word falls to Numero, which fails for want of
  // digits.
  bool Literal() {
    const int inicio = m_p;
    TLinhaInsercao::TTipoValor tipo = TLinhaInsercao::vTexto;
    bool ok;
    if (Atual() == QLatin1Char('\'')) {
      ok = Texto();
    } else if (!Letra(Atual())) {
      tipo = TLinhaInsercao::vNumero;
      ok = Numero();
    } else if (Palavra(QLatin1String("NULL"))) {
      tipo = TLinhaInsercao::vNulo;
      ok = true;
    } else if (Palavra(QLatin1String("DATE")) || Palavra(QLatin1String("TIMESTAMP")) ||
               Palavra(QLatin1String("TIME"))) {
      tipo = TLinhaInsercao::vTipado;
      Brancos();
      ok = Texto();
    } else {
      tipo = TLinhaInsercao::vNumero;
      ok = Numero();
    }
    if (ok && m_brutos) {
      if (tipo == TLinhaInsercao::vTexto) {
        // Here inicio is the opening quote and m_p is past the closing one: 'ab' at 10 leaves m_p
        // at 14, giving the span 11 with length 2.
        const int tamanho = m_p - inicio - 2;
        m_brutos->append({tipo, inicio + 1, tamanho,
                          QStringView(m_t).mid(inicio + 1, tamanho).contains(QLatin1Char('\''))});
      } else {
        // A typed literal's span holds the keyword and its quoted text whole.
        m_brutos->append({tipo, inicio, m_p - inicio, false});
      }
    }
    if (ok && m_saida) {
      QString valor;
      if (tipo == TLinhaInsercao::vTexto) {
        const QStringView dentro = QStringView(m_t).mid(inicio + 1, m_p - inicio - 2);
        valor = dentro.contains(QLatin1Char('\'')) ? dentro.toString().replace(QStringLiteral("''"), QStringLiteral("'"))
                                                    : dentro.toString();
      } else if (tipo != TLinhaInsercao::vNulo) {
        valor = m_t.mid(inicio, m_p - inicio);
      }
      m_saida->valores.append({tipo, valor});
    }
    return ok;
  }

  // Only a reference is held: the text must outlive the reader.
  const QString &m_t;
  TLinhaInsercao *m_saida = nullptr;
  QList<TValorLido> *m_brutos = nullptr;
  int m_p = 0;
  int m_inicioValores = -1;
};

} // namespace

bool LinhaInsercaoValida(const QString &linha, const QString &tabela) {
  TLinhaInsercao descartada;
  return LerLinhaInsercao(linha, tabela, descartada);
}

bool LerLinhaInsercao(const QString &linha, const QString &tabela, TLinhaInsercao &saida) {
  QString texto = linha;
  // Only trailing CR and LF are removed.
  while (texto.endsWith(QLatin1Char('\r')) || texto.endsWith(QLatin1Char('\n')))
    texto.chop(1);
  // saida starts empty each call; after a failure it may hold what was read before the fault.
  saida = TLinhaInsercao();
  TLeitorInsercao leitor(texto, &saida);
  return leitor.Ler(tabela);
}


bool TLeitorLinhasInsercao::Ler(const QString &linha, QList<TValorLido> &valores) {
  valores.clear();
  m_colunasNovas = false;
  // This path keeps the column state as it was, so ColunasNovas answers false.
  if (!m_inicio.isEmpty() && linha.startsWith(m_inicio)) {
    TLeitorInsercao leitor(linha, nullptr, &valores);
    return leitor.LerValoresDesde(static_cast<int>(m_inicio.size()));
  }
  TLinhaInsercao lida;
  TLeitorInsercao leitor(linha, &lida, &valores);
  const bool ok = leitor.Ler(m_tabela);
  if (!ok || leitor.InicioValores() < 0) {
    m_inicio.clear();
    return false;
  }
  // The kept text includes the "(", which is why LerValoresDesde starts right past it.
  m_inicio = linha.left(leitor.InicioValores());
  // ColunasNovas is true only when the column list differs from the one kept before.
  if (lida.temColunas != m_temColunas || lida.colunas != m_colunas) {
    m_colunasNovas = true;
    m_temColunas = lida.temColunas;
    m_colunas = lida.colunas;
  }
  return true;
}
