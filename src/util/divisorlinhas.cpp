#include "util/divisorlinhas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The next CR or LF of a piece from a place on (the piece's end when none),
// found with memchr: each of the two is looked for again only once passed.
class TBuscaFim {
public:
  explicit TBuscaFim(const char *fim) : m_fim(fim) {}
  const char *Proximo(const char *p) {
    if (m_cr < p)
      m_cr = Achar(p, '\r');
    if (m_lf < p)
      m_lf = Achar(p, '\n');
    return m_cr < m_lf ? m_cr : m_lf;
  }

private:
  const char *Achar(const char *p, char c) const {
    const void *r = std::memchr(p, c, static_cast<size_t>(m_fim - p));
    return r ? static_cast<const char *>(r) : m_fim;
  }
  const char *m_fim;
  const char *m_cr = nullptr;
  const char *m_lf = nullptr;
};

} // namespace

bool TDivisorLinhas::Acrescentar(const char *p, qsizetype n) {
  if (m_parado)
    return false;
  qsizetype i = 0;
  if (m_crPendente && n > 0 && p[0] == '\n')
    i = 1;
  if (n > 0)
    m_crPendente = false;
  TBuscaFim busca(p + n);
  qsizetype inicio = i;
  while (i < n) {
    i = busca.Proximo(p + i) - p;
    if (i == n)
      break;
    Fim(p + inicio, i - inicio);
    if (m_parado)
      return false;
    if (p[i] == '\r') {
      if (i + 1 < n) {
        if (p[i + 1] == '\n')
          ++i;
      } else {
        m_crPendente = true;
      }
    }
    inicio = ++i;
  }
  if (inicio < n)
    Parte(p + inicio, n - inicio);
  return true;
}

void TDivisorLinhas::Fim(const char *p, qsizetype n) {
  if (m_cada) {
    if (m_resto.isEmpty()) {
      m_parado = !m_cada(QByteArrayView(p, n));
    } else {
      m_resto.append(p, n);
      m_parado = !m_cada(m_resto);
      m_resto.clear();
    }
  } else if (m_compactas) {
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
  if (m_cada) {
    if (!m_resto.isEmpty() && !m_parado)
      m_parado = !m_cada(m_resto);
  } else if (m_compactas) {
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

namespace {

// The file from where it stands, a block at a time, to `cada` until its end
// or until `cada` answers false; false on a read error.
bool LerBlocos(QFileDevice &arquivo, const std::function<bool(const QByteArray &)> &cada) {
  QByteArray bloco;
  for (;;) {
    bloco = arquivo.read(4 << 20);
    if (arquivo.error() != QFileDevice::NoError)
      return false;
    if (bloco.isEmpty() || !cada(bloco))
      return true;
  }
}

} // namespace

bool LerLinhas(QFileDevice &arquivo, TDivisorLinhas &divisor) {
  divisor.Reservar(arquivo.size() - arquivo.pos());
  return LerBlocos(arquivo, [&divisor](const QByteArray &bloco) {
    divisor.Acrescentar(bloco.constData(), bloco.size());
    return true;
  });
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

// ---------------------------------------------------------------- the rule

namespace {

const char kMarca[] = "\xEF\xBB\xBF";

bool FimOuCtrlZ(char c) { return c == '\r' || c == '\n' || c == '\x1a'; }

} // namespace

bool TRegraLinhas::Acrescentar(QByteArrayView bloco) {
  if (m_recusa != rNenhuma || m_divisor.Parado())
    return false;
  const char *p = bloco.data();
  qsizetype n = bloco.size();
  // The first three bytes, which may come in more than one block: a mark is
  // dropped, anything else is text.
  if (!m_inicioVisto) {
    while (n > 0 && m_inicio.size() < 3 && *p == kMarca[m_inicio.size()]) {
      m_inicio.append(*p++);
      --n;
    }
    if (m_inicio.size() == 3) {
      m_marca = true;
      m_inicio.clear();
      m_inicioVisto = true;
    } else if (n > 0) {
      m_inicioVisto = true;
      const QByteArray inicio = std::exchange(m_inicio, QByteArray());
      if (!inicio.isEmpty() && !Acrescentar(inicio))
        return false;
    }
  }
  // The line ends and Ctrl-Z that end the block: the end of the line still
  // open goes on (the line is whole), the rest is held back, as at the end
  // of the file it makes only empty lines and Ctrl-Z, and is dropped.
  qsizetype k = n;
  while (k > 0 && FimOuCtrlZ(p[k - 1]))
    --k;
  if (k > 0) {
    if (!m_pendente.isEmpty()) {
      const QByteArray pendente = std::exchange(m_pendente, QByteArray());
      if (!Soltar(pendente.constData(), pendente.size()))
        return false;
    }
    if (!Soltar(p, k))
      return false;
  }
  if (m_pendente.isEmpty() && m_aberta && k < n && p[k] != '\x1a') {
    const qsizetype fim = k + (p[k] == '\r' && k + 1 < n && p[k + 1] == '\n' ? 2 : 1);
    if (!Soltar(p + k, fim - k))
      return false;
    k = fim;
  }
  m_pendente.append(p + k, n - k);
  return true;
}

bool TRegraLinhas::Soltar(const char *p, qsizetype n) {
  const char *const fim = p + n;
  TBuscaFim busca(fim);
  for (const char *q = p; q < fim;) {
    const char *const fimTexto = busca.Proximo(q);
    if (fimTexto > q) { // a piece of a line's text
      const qsizetype tamanho = fimTexto - q;
      if (m_marca && !m_acentos)
        m_acentos = std::any_of(q, fimTexto, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      m_cr = false;
      m_aberta = true;
      m_comprimento += tamanho;
      if (m_comprimento > m_limite) {
        m_recusa = rLinhaLonga;
        return false;
      }
      q = fimTexto;
      continue;
    }
    if (!(*q == '\n' && m_cr))
      ++m_linha;
    m_cr = *q == '\r';
    m_comprimento = 0;
    m_aberta = false;
    ++q;
  }
  return m_divisor.Acrescentar(p, n);
}

bool TRegraLinhas::Concluir() {
  if (m_recusa != rNenhuma || m_divisor.Parado())
    return false;
  // A file shorter than a mark that begins like one: it is text.
  if (!m_inicioVisto) {
    m_inicioVisto = true;
    const QByteArray inicio = std::exchange(m_inicio, QByteArray());
    if (!inicio.isEmpty() && !Acrescentar(inicio))
      return false;
  }
  m_pendente.clear();
  if (m_marca && m_acentos && m_acentosLatin1) {
    m_recusa = rMarcaComAcentos;
    return false;
  }
  return true;
}

QString TRegraLinhas::Motivo(const QString &nome) const {
  switch (m_recusa) {
  case rLinhaLonga:
    return (nome.isEmpty() ? QString() : nome + QStringLiteral(", ")) +
           QStringLiteral("linha %1: mais de %2 caracteres").arg(m_linha).arg(m_limite);
  case rMarcaComAcentos:
    return (nome.isEmpty() ? QStringLiteral("o arquivo") : nome) +
           QStringLiteral(" começa com a marca EF BB BF (texto UTF-8) e tem letras acentuadas");
  case rNenhuma:
    break;
  }
  return QString();
}

bool LerLinhas(QFileDevice &arquivo, TRegraLinhas &regra, qint64 limite) {
  qint64 lidos = 0;
  bool grande = false;
  return LerBlocos(arquivo,
                   [&](const QByteArray &bloco) {
                     lidos += bloco.size();
                     grande = lidos > limite;
                     return !grande && regra.Acrescentar(bloco);
                   }) &&
         !grande;
}
