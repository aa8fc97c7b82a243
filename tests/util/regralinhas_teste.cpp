// The rule of line ends of every file from outside: what it drops, what it
// keeps, what it refuses and how it says so, whatever the blocks the file
// arrives in.

#include "util/divisorlinhas.h"

#include <gtest/gtest.h>

namespace {

// Everything one read yields. The == compares lines, refusal kind and message together, so any
// difference fails a case.
struct TLeitura {
  QStringList linhas;
  TRegraLinhas::TRecusa recusa = TRegraLinhas::rNenhuma;
  QString motivo;
  bool operator==(const TLeitura &o) const { return linhas == o.linhas && recusa == o.recusa && motivo == o.motivo; }
};

// The bytes in up to three blocks cut at `a` and `b`, lines handed on one at a time.
TLeitura Ler(const QByteArray &dados, qsizetype a, qsizetype b, TRegraLinhas::TAcentos acentos, qsizetype limite) {
  TLeitura r;
  // Each line is received as Latin-1 bytes, and true tells the divisor to keep going.
  TDivisorLinhas divisor([&r](QByteArrayView l) {
    r.linhas << QString::fromLatin1(l);
    return true;
  });
  TRegraLinhas regra(divisor, limite, acentos);
  // Since first(a), sliced(a, b - a) and sliced(b) cover all the bytes for 0 <= a <= b <= size,
  // with empty blocks allowed, the && chain stops feeding at the first refused block. Concluir
  // runs only when every block was accepted.
  const bool lido = regra.Acrescentar(QByteArrayView(dados).first(a)) &&
                    regra.Acrescentar(QByteArrayView(dados).sliced(a, b - a)) &&
                    regra.Acrescentar(QByteArrayView(dados).sliced(b)) && regra.Concluir();
  // The divisor is concluded only after the rule accepted everything, so a refused read never
  // flushes a pending last line.
  if (lido)
    divisor.Concluir();
  r.recusa = regra.Recusa();
  // With no refusal the message is expected empty, which is what the cases with motivo "" compare
  // against.
  r.motivo = regra.Motivo(QStringLiteral("ARQ"));
  // Lines handed on before a refusal are dropped, so a refused read compares as no lines at all.
  if (r.recusa != TRegraLinhas::rNenhuma)
    r.linhas.clear();
  return r;
}

TEST(RegraLinhas, OQueCercaAsLinhasLidoEmQualquerCorte) {
  const TRegraLinhas::TAcentos L = TRegraLinhas::Latin1, U = TRegraLinhas::Utf8PorLinha;
  const QByteArray bom("\xEF\xBB\xBF");
  struct Caso {
    const char *nome;
    QByteArray dados;
    TRegraLinhas::TAcentos acentos;
    QByteArrayList linhas; // Latin-1
    const char *motivo = ""; // the refusal, said of the file "ARQ"
  };
  const Caso casos[] = {
      {"CR LF", "a\r\nb\r\n", L, {"a", "b"}},
      {"LF", "a\nb\n", L, {"a", "b"}},
      {"CR sozinho termina a linha", "a\rb\r", L, {"a", "b"}},
      {"última linha sem fim", "a\r\nb", L, {"a", "b"}},
      {"linhas vazias no fim caem", "a\r\n\r\n\n\r", L, {"a"}},
      {"linha vazia no meio fica", "a\r\n\r\nb", L, {"a", "", "b"}},
      {"Ctrl-Z final cai", "a\r\nb\x1a", L, {"a", "b"}},
      {"Ctrl-Z e linhas vazias no fim caem", "a\r\n\x1a\r\n\x1a\x1a", L, {"a"}},
      {"Ctrl-Z no meio fica na linha", "a\x1a\r\nb", L, {"a\x1a", "b"}},
      {"só fins de linha", "\r\n\r\n\x1a", L, {}},
      {"fins de linha antes do texto ficam", "\r\n\r\na", L, {"", "", "a"}},
      {"marca com texto ASCII cai", bom + "a\r\nb\r\n", L, {"a", "b"}},
      {"marca sozinha", bom, L, {}},
      {"começo de marca é texto", "\xEF\xBB", L, {"\xEF\xBB"}},
      {"começo de marca antes do texto é texto", "\xEF\xBBz\r\n", L, {"\xEF\xBBz"}},
      {"acentos sem marca", "JOS\xC9\r\n", L, {"JOS\xC9"}},
      {"marca antes de acentos lidos em Latin-1", bom + "a\r\nJOS\xC3\x89\r\n", L, {},
       "ARQ começa com a marca EF BB BF (texto UTF-8) e tem letras acentuadas"},
      {"marca antes de acentos lidos em UTF-8", bom + "a\r\nJOS\xC3\x89\r\n", U, {"a", "JOS\xC3\x89"}},
      {"linha no limite", "a\r\n12345678\r\n", L, {"a", "12345678"}},
      {"linha além do limite", "a\r\n123456789\r\nb", L, {}, "ARQ, linha 2: mais de 8 caracteres"},
      {"CR sozinho conta linha", "a\rb\r123456789", L, {}, "ARQ, linha 3: mais de 8 caracteres"},
      {"Ctrl-Z final não conta no limite", "12345678\x1a", L, {"12345678"}},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The refusal kind follows from the message: one mentioning "linha" is a long line, any other
    // is the mark followed by accents.
    TLeitura esperada{{}, TRegraLinhas::rNenhuma, QString::fromUtf8(c.motivo)};
    for (const QByteArray &l : c.linhas)
      esperada.linhas << QString::fromLatin1(l);
    if (!esperada.motivo.isEmpty())
      esperada.recusa =
          esperada.motivo.contains(QStringLiteral("linha")) ? TRegraLinhas::rLinhaLonga : TRegraLinhas::rMarcaComAcentos;
    // Every pair of cuts is tried, including cuts inside CR LF and inside the mark. n bytes give
    // (n+1)(n+2)/2 reads, so "a\r\nb\r\n" is read 28 ways, all of which must agree.
    for (qsizetype a = 0; a <= c.dados.size(); ++a)
      for (qsizetype b = a; b <= c.dados.size(); ++b) {
        const TLeitura lida = Ler(c.dados, a, b, c.acentos, 8);
        ASSERT_TRUE(lida == esperada) << "cortes " << a << ", " << b << ": " << lida.linhas.join('|').toStdString()
                                      << " / " << lida.motivo.toStdString();
      }
  }
}

// A reader that stops at a line gets no line after it, and the reading
// stops there.
TEST(RegraLinhas, LeitorQueParaNaoRecebeMaisLinhas) {
  QStringList lidas;
  TDivisorLinhas divisor([&lidas](QByteArrayView l) {
    lidas << QString::fromLatin1(l);
    // The reader stops at "pare" by returning false, after having received that line.
    return l != "pare";
  });
  TRegraLinhas regra(divisor, 100);
  // Once the reader stops, Acrescentar fails even though "b" and "c" remain in the same block, and
  // Concluir fails after it.
  EXPECT_FALSE(regra.Acrescentar("a\r\npare\r\nb\r\nc"));
  EXPECT_FALSE(regra.Concluir());
  EXPECT_TRUE(divisor.Parado());
  EXPECT_EQ(lidas, QStringList({"a", "pare"}));
  // A stop asked for by the reader is not a refusal of the file.
  EXPECT_EQ(regra.Recusa(), TRegraLinhas::rNenhuma);
}

} // namespace
