/*
 * An archive holds companies and each company holds its workers. LinhasOcorrencia walks them in
 * that order: the header first, then each company line followed by its workers' lines, each record
 * carrying its own 1-based line number as its sequence. The default field values form a consistent
 * one-company file once a worker is added. BytesOcorrencia turns the lines into the bytes the
 * tests write to disk.
 */
#pragma once
// Builds identification-key occurrence files (500-character records "00",
// "10" and "40") for the tests, the fuzzing seeds and the benchmark: each
// field is written where the bank's layout puts it, cut or blank-padded to
// its width, and the sequence numbers are the line numbers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TOcorrenciaTrabalhadorTeste {
  QString Pis = QStringLiteral("13000000010");
  QString Admissao = QStringLiteral("20000103"); // yyyymmdd
  QString Categoria = QStringLiteral("01");
  QString Nome = QStringLiteral("ANA PEREIRA");
  QString Codigo = QStringLiteral("00000012345"); // the bank's worker code, 11 digits
  QString Movimentacao = QStringLiteral("I1");
  QString DataMovimentacao = QStringLiteral("20060615");
  QString Saque = QStringLiteral("01");
  QString Pensao = QStringLiteral("N");
  QString Chave = QStringLiteral("1234567890123456789012"); // 22 or 23 digits
  QString DataPrevista = QStringLiteral("20060720");
  QString Base = QStringLiteral("SP");
  QString CodigoMensagem = QStringLiteral("0000");
  QString Mensagem = QStringLiteral("MOVIMENTACAO ACATADA");
};

struct TOcorrenciaEmpresaTeste {
  QString Tipo = QStringLiteral("1");
  QString Inscricao = QStringLiteral("11222333000181");
  QString Nome = QStringLiteral("PADARIA JOAO LTDA");
  QString Estabelecimento = QStringLiteral("00000000000001");
  QString Guia = QStringLiteral("00000000000000000"); // 17 digits
  QString CodigoMensagem = QStringLiteral("0000");
  QString Mensagem = QStringLiteral("EMPRESA PROCESSADA");
  QList<TOcorrenciaTrabalhadorTeste> Trabalhadores;
};

struct TOcorrenciaArquivoTeste {
  QString Tipo = QStringLiteral("1");
  QString Inscricao = QStringLiteral("12345678000195");
  QString Nome = QStringLiteral("CONTABIL DELTA");
  QString Identificacao = QStringLiteral("ARQ0001");
  QString Aplicativo = QStringLiteral("1");
  QString Estado = QStringLiteral("1");
  QString CodigoMensagem = QStringLiteral("0000");
  QString Mensagem = QStringLiteral("ARQUIVO PROCESSADO");
  QList<TOcorrenciaEmpresaTeste> Empresas;
};

namespace ocorrencia_teste {

// Cuts or pads to the width: C("ARQ0001", 20) gives the seven characters followed by 13 blanks.
inline QString C(const QString &texto, int tamanho) { return texto.left(tamanho).leftJustified(tamanho, QLatin1Char(' ')); }
inline QString B(int n) { return QString(n, QLatin1Char(' ')); }
inline QString Seq(int n) { return QStringLiteral("%1").arg(n % 100000, 5, 10, QLatin1Char('0')); } // five digits: they wrap

inline QString Cabecalho(const TOcorrenciaArquivoTeste &a) {
  // Widths add up to 500: 2+1+14+30+20+1+73+8+1+4+250+91+5. A message longer than 250 characters
  // continues in the 91-character field.
  return QStringLiteral("00") + C(a.Tipo, 1) + C(a.Inscricao, 14) + C(a.Nome, 30) + C(a.Identificacao, 20) +
         C(a.Aplicativo, 1) + B(73) + B(8) + C(a.Estado, 1) + C(a.CodigoMensagem, 4) + C(a.Mensagem, 250) +
         C(a.Mensagem.mid(250), 91) + Seq(1);
}

inline QString Empresa(const TOcorrenciaEmpresaTeste &e, int seq) {
  // 2+15+1+14+40+14+17+47+4+250+91+5 = 500; the guide field starts at column 87.
  return QStringLiteral("10") + B(15) + C(e.Tipo, 1) + C(e.Inscricao, 14) + C(e.Nome, 40) +
         C(e.Estabelecimento, 14) + C(e.Guia, 17) + B(47) + C(e.CodigoMensagem, 4) + C(e.Mensagem, 250) +
         C(e.Mensagem.mid(250), 91) + Seq(seq);
}

inline QString Trabalhador(const TOcorrenciaEmpresaTeste &e, const TOcorrenciaTrabalhadorTeste &t, int seq) {
  // Repeats the company's type and inscription. The key field is 23 wide, so a 22-digit key ends
  // in one blank. The second message part is 89 wide here, which keeps the line at 500.
  return QStringLiteral("40") + B(15) + C(e.Tipo, 1) + C(e.Inscricao, 14) + C(t.Pis, 11) + C(t.Admissao, 8) +
         C(t.Categoria, 2) + C(t.Nome, 40) + C(t.Codigo, 11) + C(t.Movimentacao, 2) + C(t.DataMovimentacao, 8) +
         C(t.Saque, 2) + B(1) + C(t.Pensao, 1) + C(t.Chave, 23) + C(t.DataPrevista, 8) + B(1) + C(t.Base, 2) +
         C(t.CodigoMensagem, 4) + C(t.Mensagem, 250) + C(t.Mensagem.mid(250), 89) + Seq(seq);
}

} // namespace ocorrencia_teste

inline QStringList LinhasOcorrencia(const TOcorrenciaArquivoTeste &a) {
  using namespace ocorrencia_teste;
  QStringList linhas{Cabecalho(a)};
  for (const TOcorrenciaEmpresaTeste &e : a.Empresas) {
    // The sequence is the line number the record will take: the header is 1 and the first company
    // 2.
    linhas << Empresa(e, static_cast<int>(linhas.size()) + 1);
    for (const TOcorrenciaTrabalhadorTeste &t : e.Trabalhadores)
      linhas << Trabalhador(e, t, static_cast<int>(linhas.size()) + 1);
  }
  return linhas;
}

inline QByteArray BytesOcorrencia(const QStringList &linhas) {
  QByteArray b;
  for (const QString &l : linhas)
    b += l.toLatin1() + "\r\n";
  return b;
}
