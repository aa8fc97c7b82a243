#include "movimento/divisorlinhas.h"

void TDivisorLinhas::Acrescentar(const char *p, qsizetype n) {
  qsizetype i = 0;
  if (m_crPendente && n > 0 && p[0] == '\n')
    i = 1;
  if (n > 0)
    m_crPendente = false;
  qsizetype inicio = i;
  for (; i < n; ++i) {
    const char c = p[i];
    if (c != '\r' && c != '\n')
      continue;
    if (m_resto.isEmpty()) {
      m_linhas.append(QString::fromLatin1(p + inicio, i - inicio));
    } else {
      m_resto.append(p + inicio, i - inicio);
      m_linhas.append(QString::fromLatin1(m_resto));
      m_resto.clear();
    }
    if (c == '\r') {
      if (i + 1 < n) {
        if (p[i + 1] == '\n')
          ++i;
      } else {
        m_crPendente = true;
      }
    }
    inicio = i + 1;
  }
  if (inicio < n)
    m_resto.append(p + inicio, n - inicio);
}

QStringList TDivisorLinhas::Concluir() {
  if (!m_resto.isEmpty())
    m_linhas.append(QString::fromLatin1(m_resto));
  m_resto.clear();
  m_crPendente = false;
  QStringList r;
  r.swap(m_linhas);
  return r;
}
