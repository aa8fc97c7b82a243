/*
 * Turns chunks of Latin-1 bytes into lines, either as QStrings or as byte ranges in a
 * TLinhasLatin1. Acrescentar finds each line end, Fim closes a line and Parte keeps the unfinished
 * tail until the next chunk; Concluir closes the last one. LerLinhas feeds a file through it in 4
 * MiB blocks.
 */
#include "movimento/divisorlinhas.h"

void TDivisorLinhas::Acrescentar(const char *p, qsizetype n) {
  qsizetype i = 0;
  // A piece ending in CR and the next starting with LF make one end: "AB\r" then "\nCD" gives
  // "AB", skips that LF and leaves "CD" open.
  if (m_crPendente && n > 0 && p[0] == '\n')
    i = 1;
  // An empty piece keeps a pending CR for the piece after it.
  if (n > 0)
    m_crPendente = false;
  qsizetype inicio = i;
  for (; i < n; ++i) {
    const char c = p[i];
    if (c != '\r' && c != '\n')
      continue;
    Fim(p + inicio, i - inicio);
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
    Parte(p + inicio, n - inicio);
}

void TDivisorLinhas::Fim(const char *p, qsizetype n) {
  if (m_compactas) {
    m_compactas->m_dados.append(p, n);
    m_compactas->m_inicios.append(m_inicioAberta);
    m_compactas->m_fins.append(m_compactas->m_dados.size());
    m_inicioAberta = m_compactas->m_dados.size();
  } else if (m_resto.isEmpty()) {
    m_linhas.append(QString::fromLatin1(p, n));
  } else {
    m_resto.append(p, n);
    m_linhas.append(QString::fromLatin1(m_resto));
    m_resto.clear();
  }
}

void TDivisorLinhas::Parte(const char *p, qsizetype n) {
  if (m_compactas)
    m_compactas->m_dados.append(p, n);
  else
    m_resto.append(p, n);
}

QStringList TDivisorLinhas::Concluir() {
  if (m_compactas) {
    // Only bytes past the last end make a final line, so "AB\r\n" gives one line, not two.
    if (m_compactas->m_dados.size() > m_inicioAberta) {
      m_compactas->m_inicios.append(m_inicioAberta);
      m_compactas->m_fins.append(m_compactas->m_dados.size());
    }
    m_compactas->m_dados.squeeze();
    m_inicioAberta = m_compactas->m_dados.size();
  } else if (!m_resto.isEmpty()) {
    m_linhas.append(QString::fromLatin1(m_resto));
  }
  m_resto.clear();
  m_crPendente = false;
  QStringList r;
  r.swap(m_linhas);
  return r;
}

void TDivisorLinhas::Reservar(qsizetype n) {
  if (m_compactas && n > 0)
    m_compactas->m_dados.reserve(m_compactas->m_dados.size() + n);
}

bool LerLinhas(QFileDevice &arquivo, TDivisorLinhas &divisor) {
  divisor.Reservar(arquivo.size() - arquivo.pos());
  QByteArray bloco;
  for (;;) {
    bloco = arquivo.read(4 << 20);
    if (arquivo.error() != QFileDevice::NoError)
      return false;
    if (bloco.isEmpty())
      return true;
    divisor.Acrescentar(bloco.constData(), bloco.size());
  }
}

void TLinhasLatin1::RemoverBrancosFinais() {
  for (qsizetype i = 0; i < m_fins.size(); ++i)
    while (m_fins[i] > m_inicios[i] && m_dados.at(m_fins[i] - 1) == ' ')
      --m_fins[i];
}

QStringList TLinhasLatin1::Lista() const {
  QStringList r;
  r.reserve(size());
  for (qsizetype i = 0; i < size(); ++i)
    r.append(Linha(i));
  return r;
}

void TLinhasLatin1::clear() {
  m_dados.clear();
  m_inicios.clear();
  m_fins.clear();
}
