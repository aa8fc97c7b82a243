/*
 * Checks a termination collection file byte by byte. ConferirLeiauteRescisorio splits the data
 * into CR LF lines and hands them to TConferenciaLinhas, which checks each 500-character line and
 * dispatches it by its record type. TConferente holds the current line and its number and provides
 * the field checks: digits, fixed text, repeated fill, allowed letters, dates and no lowercase.
 * Every check reports through one Erro, which counts each error but keeps messages only up to the
 * limit. TConferenciaLinhas keeps a state number for record order, the current company and worker
 * keys, and TTotais sums that the company trailers (80) and the file trailer (90) must match.
 */
#include "movimento/leiauterescisorio.h"

#include "movimento/leiauterescisorio500.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <array>
#include <cstring>

namespace {

// Check digit of a digit text, weights 2 to 9 from the right; 0 for the
// remainders 0 and 1.
int Modulo11(const QByteArray &digitos) {
  // soma accumulates each digit times its weight, and peso cycles 2, 3, …, 9 and then back to 2.
  int soma = 0, peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    // Callers pass only text already confirmed as digits, such as the barcode inside its Digitos
    // check, so each character maps to 0-9.
    soma += (digitos.at(i) - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // Example: "123" gives 3·2 + 2·3 + 1·4 = 16, remainder 5, check digit 6.
  const int r = soma % 11;
  return r <= 1 ? 0 : 11 - r;
}

class TConferente {
public:
  // m_r receives every error, and m_limite caps only the stored messages, not the count.
  TConferente(TConferenciaRescisorio &r, int limite) : m_r(r), m_limite(limite) {}

  // Sets the line that every later check reads and the number that Erro prefixes, so it must be
  // called before any check of that line.
  void Linha(int numero, const QByteArray &l) {
    m_numero = numero;
    m_l = l;
  }

  // Counts every error in TotalErros but appends text only while fewer than m_limite messages
  // exist. With a limit of 50, the 51st error only raises the count.
  void Erro(const QString &texto) {
    ++m_r.TotalErros;
    if (m_r.Erros.size() < m_limite)
      m_r.Erros << QStringLiteral("linha %1: %2").arg(m_numero).arg(texto);
  }

  // A field of the layout in a text (the line, or the barcode for its parts).
  static QByteArray Em(const QByteArray &texto, const TCampoLeiaute &c) { return texto.mid(c.Inicio - 1, c.Tamanho); }
  // Reads the field from the current line. Em's Inicio - 1 turns the layout's 1-based start into
  // mid's 0-based offset, so a field starting at 3 is read from index 2.
  QByteArray Campo(const TCampoLeiaute &c) const { return Em(m_l, c); }

  // Empty text is rejected, so a field cut off by a short text never counts as numeric.
  bool SoDigitos(const QByteArray &t) const {
    if (t.isEmpty())
      return false;
    for (char c : t)
      if (c < '0' || c > '9')
        return false;
    return true;
  }

  // Reports an error and returns false unless every character is 0-9. Callers use the result to
  // skip checks that need digits.
  bool Digitos(const TCampoLeiaute &c, const char *nome) {
    if (SoDigitos(Campo(c)))
      return true;
    Erro(QStringLiteral("%1 (posições %2-%3) não é numérico: \"%4\"")
             .arg(QString::fromUtf8(nome))
             .arg(c.Inicio)
             .arg(c.Fim())
             .arg(QString::fromLatin1(Campo(c))));
    return false;
  }

  // Yields 0 after reporting a non-numeric field, so a bad amount adds nothing to a sum and a
  // trailer comparison sees 0.
  qint64 Numero(const TCampoLeiaute &c, const char *nome) { return Digitos(c, nome) ? Campo(c).toLongLong() : 0; }

  // Compares the exact bytes, spaces included.
  void Fixo(const TCampoLeiaute &c, const QByteArray &esperado, const char *nome) {
    if (Campo(c) != esperado)
      Erro(QStringLiteral("%1 (posições %2-%3) deveria ser \"%4\": \"%5\"")
               .arg(QString::fromUtf8(nome))
               .arg(c.Inicio)
               .arg(c.Fim())
               .arg(QString::fromLatin1(esperado), QString::fromLatin1(Campo(c))));
  }
  // Uses the fixed text stored in the layout entry itself.
  void Fixo(const TCampoLeiaute &c, const char *nome) { Fixo(c, QByteArray(c.Fixo), nome); }

  // Expects the whole field filled with c; for example, a 6-wide field with '0' must read
  // "000000".
  void Repetido(const TCampoLeiaute &campo, char c, const char *nome) {
    Fixo(campo, QByteArray(campo.Tamanho, c), nome);
  }

  // Checks only the single character at the field's start against the allowed set, so "12" accepts
  // just '1' or '2'.
  void UmDe(const TCampoLeiaute &campo, const char *permitidos, const char *nome) {
    const int pos = campo.Inicio;
    const char c = m_l.at(pos - 1);
    // strchr also finds the string terminator, so a NUL byte would pass without the explicit '\0'
    // test.
    if (!std::strchr(permitidos, c) || c == '\0')
      Erro(QStringLiteral("%1 (posição %2) inválido: \"%3\"").arg(QString::fromUtf8(nome)).arg(pos).arg(QLatin1Char(c)));
  }

  // Only the letters a-z are upper-cased by the writer.
  void SemMinusculas(const TCampoLeiaute &campo, const char *nome) {
    // Stops at the first lowercase letter, so a field gives at most one error.
    for (char c : Campo(campo))
      if (c >= 'a' && c <= 'z') {
        Erro(QStringLiteral("%1 (posições %2-%3) tem letra minúscula")
                 .arg(QString::fromUtf8(nome))
                 .arg(campo.Inicio)
                 .arg(campo.Fim()));
        return;
      }
  }

  // ddmmyyyy; with zeros, "00000000" is also accepted.
  void Data(const TCampoLeiaute &campo, const char *nome, bool zeros) {
    const int de = campo.Inicio;
    const QByteArray t = Campo(campo);
    // The all-zero shortcut applies only when zeros is true; otherwise "00000000" fails as a date.
    if (zeros && t == "00000000")
      return;
    // QDate rejects impossible days, such as day 31 of a 30-day month. The reported range is the 8
    // characters from the field's start.
    if (!SoDigitos(t) || !QDate::fromString(QString::fromLatin1(t), QStringLiteral("ddMMyyyy")).isValid())
      Erro(QStringLiteral("%1 (posições %2-%3) não é uma data: \"%4\"")
               .arg(QString::fromUtf8(nome))
               .arg(de)
               .arg(de + 7)
               .arg(QString::fromLatin1(t)));
  }

private:
  TConferenciaRescisorio &m_r;
  int m_limite;
  // Line number used in messages; it is 0 before the first line.
  int m_numero = 0;
  QByteArray m_l;
};

// Sums and counts of one company or of the file: remunerations, deposits,
// JAM, fines, contributions, charges, fine bases (cents); records 40 and 42,
// lines 44, 45, 46.
struct TTotais {
  std::array<qint64, 7> somas{};
  std::array<int, 5> contagens{};
  // Adds another set index by index; record 80 uses it to fold a company's totals into the file's.
  void Somar(const TTotais &o) {
    for (size_t i = 0; i < somas.size(); ++i)
      somas[i] += o.somas[i];
    for (size_t i = 0; i < contagens.size(); ++i)
      contagens[i] += o.contagens[i];
  }
};

namespace L = Leiaute500;
using namespace Leiaute500;

// The check of one file, line by line: the state a line's record leaves for
// the next (which records may follow, the company and worker being read, the
// totals) and one function per record type.
class TConferenciaLinhas {
public:
  // r receives the counters and errors, and c is the shared checker that holds the message limit.
  TConferenciaLinhas(TConferenciaRescisorio &r, TConferente &c) : r(r), c(c) {}

  // Lines are numbered from 1, both in messages and for the expected sequence number.
  void Conferir(const QList<QByteArray> &linhas) {
    for (int i = 0; i < linhas.size(); ++i) {
      const QByteArray &l = linhas.at(i);
      c.Linha(i + 1, l);
      // A wrong-length line is skipped entirely: its type is not read and the record-order state
      // does not advance.
      if (l.size() != 500) {
        c.Erro(QStringLiteral("tem %1 caracteres em vez de 500").arg(l.size()));
        continue;
      }
      // Only a lone CR or LF can remain here, since the split removed each CR LF pair.
      if (l.contains('\r') || l.contains('\n'))
        c.Erro(QStringLiteral("contém CR ou LF dentro da linha"));
      // The sequence field must be the 1-based line number padded to 6 digits; for example, the
      // third line must carry "000003".
      if (c.Campo(Leiaute500::Sequencial) != QByteArray::number(i + 1).rightJustified(6, '0'))
        c.Erro(QStringLiteral("número sequencial \"%1\" em vez de %2")
                   .arg(QString::fromLatin1(c.Campo(Leiaute500::Sequencial)))
                   .arg(i + 1, 6, 10, QLatin1Char('0')));
      tipo = c.Campo(Leiaute500::CampoTipo);
      // A non-numeric type becomes -1 and falls through to the unknown-type error.
      const int t = c.SoDigitos(tipo) ? tipo.toInt() : -1;
      if (t == 0)
        Registro00();
      else if (t == 10)
        Registro10();
      else if (t == 40)
        Registro40();
      else if (t == 42)
        Registro42();
      else if (t >= 44 && t <= 46)
        Complemento(t);
      else if (t == 80)
        Registro80();
      else if (t == 90)
        Registro90();
      else
        c.Erro(QStringLiteral("tipo de registro desconhecido \"%1\"").arg(QString::fromLatin1(tipo)));
    }
    // Any state short of 6 means no record 90 closed the file. The error goes on the last line
    // number, which r.Linhas holds because it is set before Conferir runs.
    if (estado != 6) {
      c.Linha(r.Linhas, QByteArray());
      c.Erro(r.Empresas == 0 ? QStringLiteral("o arquivo não tem empresas nem termina com o registro 90")
                             : QStringLiteral("o arquivo não termina com o registro 90"));
    }
  }

private:
  // Reports an out-of-order record. Callers still set their state and check the line, so checking
  // resumes from that record.
  void fora() { c.Erro(QStringLiteral("registro %1 fora de ordem").arg(QString::fromLatin1(tipo))); }


  void Registro00() {
  // Record 00 is accepted only as the first record (state 0).
  if (estado != 0)
    fora();
  estado = 1;
  c.Repetido(R00::Brancos, ' ', "brancos");
  c.Fixo(R00::TipoRemessa, "1", "tipo de remessa");
  c.Fixo(R00::CodigoServico, "02", "código de serviço");
  c.Fixo(R00::Fundo, "constante");
  c.UmDe(R00::TipoInscricao, "12", "tipo de inscrição do responsável");
  c.Digitos(R00::Inscricao, "inscrição do responsável");
  c.SemMinusculas(Faixa("", R00::RazaoSocial, R00::Uf), "dados do responsável");
  c.Digitos(R00::Cep, "CEP");
  c.Digitos(Faixa("", R00::Ddd, R00::Telefone), "telefone");
  c.SemMinusculas(R00::Email, "endereço eletrônico");
  c.Digitos(R00::Versao, "versão");
  c.Fixo(R00::TipoArquivo, "constante");
  c.Data(R00::DataRecolhimento, "data de recolhimento", false);
  const QByteArray d = c.Campo(R00::DataRecolhimento);
  // Reorders ddmmyyyy into yyyymmdd so Registro10 can compare it byte for byte with the barcode's
  // due date. It is taken even when the date check failed.
  cabecalhoData = d.mid(4, 4) + d.mid(2, 2) + d.left(2);
  c.Fixo(R00::Aplicativo, "constante");
  // The generation date and time must parse as ddMMyyyyHHmmss, so an hour of 24 or a minute of 60
  // fails.
  if (!QDateTime::fromString(QString::fromLatin1(c.Campo(R00::DataHoraGeracao)), QStringLiteral("ddMMyyyyHHmmss")).isValid())
    c.Erro(QStringLiteral("data e hora de geração (posições %1-%2) inválida")
               .arg(R00::DataHoraGeracao.Inicio)
               .arg(R00::DataHoraGeracao.Fim()));
  c.Repetido(R00::Zeros, '0', "zeros");
  c.Digitos(R00::Identificador, "identificador do arquivo");
  c.Fixo(R00::Final, "constante");
  c.Repetido(R00::BrancosFinais, ' ', "brancos");
  }

  void Registro10() {
  // A company follows either the header (state 1) or a closed company (state 5).
  if (estado != 1 && estado != 5)
    fora();
  estado = 2;
  ++r.Empresas;
  // Company totals restart here; they reach the file totals only at record 80.
  empresa = TTotais();
  empresaAtual = c.Campo(R10::Empresa);
  // A second record 10 with the same company key is reported but still checked in full.
  if (empresasVistas.contains(empresaAtual))
    c.Erro(QStringLiteral("empresa repetida no arquivo"));
  empresasVistas.insert(empresaAtual);
  c.UmDe(R10::TipoInscricao, "12", "tipo de inscrição");
  c.Digitos(R10::Inscricao, "inscrição");
  c.Repetido(R10::Zeros, '0', "zeros");
  c.SemMinusculas(Faixa("", R10::RazaoSocial, R10::Uf), "dados da empresa");
  c.Digitos(R10::Cep, "CEP");
  c.Digitos(Faixa("", R10::Ddd, R10::Telefone), "telefone");
  c.Digitos(Faixa("", R10::Simples, R10::Cnae), "SIMPLES, FPAS e CNAE");
  // Kept even when non-numeric, because record 80 reads it again.
  barrasAtual = c.Campo(R10::CodigoBarras);
  // The barcode's parts are checked only when all its characters are digits, which Modulo11 relies
  // on.
  if (c.Digitos(R10::CodigoBarras, "código de barras")) {
    if (barrasAtual == QByteArray(Barras::Tamanho, '9'))
      c.Erro(QStringLiteral("código de barras não preenchido"));
    c.Fixo(R10::NaLinha(Barras::Produto), "início do código de barras");
    c.Fixo(R10::NaLinha(Barras::Segmento), "código de barras");
    // The due date inside the barcode must equal record 00's date as yyyymmdd.
    if (c.Em(barrasAtual, Barras::Vencimento) != cabecalhoData)
      c.Erro(QStringLiteral("vencimento do código de barras difere da data de recolhimento"));
    // The general digit is the one of the other 43.
    const QByteArray semDigito = c.Em(barrasAtual, Barras::Produto) +
                                 barrasAtual.mid(Barras::DigitoGeral.Fim());
    // mid(DigitoGeral.Fim()) starts right after the general digit, because Fim is a 1-based end
    // and mid takes a 0-based offset.
    if (c.Em(barrasAtual, Barras::DigitoGeral).toInt() != Modulo11(semDigito))
      c.Erro(QStringLiteral("dígito geral do código de barras não confere"));
    // Each block's check digit becomes one character, so digits 6, 0, 3 and 9 make "6039", which
    // is compared with the field beside the barcode.
    QByteArray blocos;
    for (int b = 0; b < Barras::Blocos; ++b)
      blocos += char('0' + Modulo11(c.Em(barrasAtual, Barras::Bloco(b))));
    c.Fixo(R10::DigitosBlocos, blocos, "dígitos dos blocos");
  }
  c.Repetido(Faixa("", R10::Banco, R10::DataProcessamento), '0', "banco, agência e datas");
  c.Repetido(R10::Brancos, ' ', "brancos");
  }

  void Registro40() {
  // A worker follows its company (state 2) or the end of the previous worker's records (state 4).
  if (estado != 2 && estado != 4)
    fora();
  estado = 3;
  ++r.Trabalhadores;
  ++empresa.contagens[0];
  // Resets the complement order so the new worker may start again at 44.
  ultimoComplemento = 0;
  complementoFechado = false;
  // Records 42 and 44-46 must repeat this key exactly.
  chaveTrabalhador = c.Campo(Chave::Toda);
  // The company part of the key must equal the key from record 10.
  if (c.Campo(Chave::Empresa) != empresaAtual)
    c.Erro(QStringLiteral("trabalhador de outra empresa dentro da empresa"));
  c.UmDe(Chave::TipoInscricao, "12", "tipo de inscrição");
  c.Digitos(Chave::Inscricao, "inscrição");
  c.Digitos(Faixa("", Chave::TipoTomador, Chave::Pis), "tomador e PIS");
  c.Data(Chave::Admissao, "admissão", true);
  c.Digitos(Chave::Categoria, "categoria");
  c.SemMinusculas(R40::Nome, "nome");
  c.UmDe(R40::AlteracaoCadastral, "SN", "alteração cadastral");
  c.Digitos(Faixa("", R40::Ctps, R40::SerieCtps), "CTPS e série");
  c.Data(R40::DataOpcao, "opção", true);
  c.Data(R40::Nascimento, "nascimento", true);
  c.Data(R40::DataMovimentacao, "movimentação", true);
  c.SemMinusculas(R40::CodigoMovimentacao, "código de movimentação");
  c.Data(R40::DataDissidio, "dissídio", true);
  c.Digitos(R40::AvisoPrevio, "aviso prévio");
  c.Digitos(Faixa("", R40::Sexo, R40::HorasSemanais), "sexo, instrução e horas");
  c.Data(R40::InicioAviso, "início do aviso", true);
  c.SemMinusculas(R40::ReposicaoVagas, "reposição de vagas");
  c.Digitos(R40::ValorDissidio, "valor do dissídio");
  c.UmDe(R40::TipoPensao, "NPV", "tipo de pensão");
  c.Digitos(Faixa("", R40::PercentualPensao, R40::Cpf), "pensão e CPF");
  // TipoPensao was checked as one of N, P or V. Only P allows a percentage and only V a value, so
  // N needs both fields zero.
  const char tipoPensao = c.Campo(R40::TipoPensao).at(0);
  if (tipoPensao != 'P')
    c.Repetido(R40::PercentualPensao, '0', "percentual de pensão");
  if (tipoPensao != 'V')
    c.Repetido(R40::ValorPensao, '0', "valor de pensão");
  c.Repetido(Faixa("", R40::Banco, R40::Conta), '0', "banco, agência e conta");
  c.Data(R40::DevidaAnterior, "devida anterior", true);
  c.Data(R40::DevidaRescisao, "devida rescisão", true);
  c.Data(R40::DevidaAviso, "devida aviso", true);
  c.Data(R40::DevidaMulta, "devida multa", true);
  // somas[0] takes the three remuneration amounts; a non-numeric one adds 0 through Numero.
  empresa.somas[0] += c.Numero(R40::RemuneracaoAnterior, "remuneração anterior") +
                      c.Numero(R40::RemuneracaoRescisao, "remuneração rescisão") +
                      c.Numero(R40::AvisoIndenizado, "aviso prévio indenizado");
  // somas[6] collects the fine base.
  empresa.somas[6] += c.Numero(R40::SaldoRescisorio, "saldo para fins rescisórios");
  c.UmDe(R40::Consignado, "SN", "consignado");
  c.UmDe(R40::Aplicativo, "SN", "aplicativo");
  c.UmDe(R40::VagaPne, "SN", "vaga PNE");
  c.Digitos(Faixa("", R40::DddRecrutador, R40::TelefoneRecrutador), "telefone do recrutador");
  c.Digitos(Faixa("", R40::CboReposicao, R40::TelefoneCelular), "CBO de reposição e celular");
  c.Repetido(R40::Brancos, ' ', "brancos");
  }

  void Registro42() {
  // Exactly one record 42 must directly follow each record 40.
  if (estado != 3)
    fora();
  estado = 4;
  ++empresa.contagens[1];
  if (c.Campo(Chave::Toda) != chaveTrabalhador)
    c.Erro(QStringLiteral("chave do registro 42 difere da do registro 40"));
  // Values are summed only if the whole span is numeric, so a bad line adds nothing rather than
  // part of its values.
  if (c.Digitos(Faixa("", R42::Valor(0, 0), R42::Valor(R42::Parcelas - 1, R42::ValoresParcela - 1)), "valores")) {
    // Per parcel: deposit, JAM, fine, contribution, charge.
    for (int p = 0; p < R42::Parcelas; ++p)
      for (int k = 0; k < R42::ValoresParcela; ++k)
        empresa.somas[1 + k] += c.Campo(R42::Valor(p, k)).toLongLong();
  }
  c.Repetido(R42::Brancos, ' ', "brancos");
  }

  // Complements leave the state at 4, so 44-46 lines may repeat and then record 80 or a new record
  // 40 may follow.
  void Complemento(int t) {
  if (estado != 4)
    fora();
  // Types must not decrease within a worker; they run 44, 45, 46 in that order.
  if (t < ultimoComplemento)
    c.Erro(QStringLiteral("complemento de tipo %1 depois do tipo %2").arg(t).arg(ultimoComplemento));
  // Another line of the same type may follow only if the previous one used all its entries.
  if (t == ultimoComplemento && complementoFechado)
    c.Erro(QStringLiteral("linha de complemento depois de uma linha incompleta do mesmo tipo"));
  if (t != ultimoComplemento)
    complementoFechado = false;
  ultimoComplemento = t;
  // t - 42 maps 44, 45 and 46 to counts 2, 3 and 4, after the counts for records 40 and 42.
  ++empresa.contagens[t - 42];
  if (c.Campo(Chave::Toda) != chaveTrabalhador)
    c.Erro(QStringLiteral("chave do complemento difere da do registro 40"));
  // Entries fill from the start and an all-zero entry ends the list. Any filled entry after it is
  // reported once, and the scan stops.
  bool vazio = false;
  for (int k = 0; k < R44::Entradas; ++k) {
    const TCampoLeiaute entrada = R44::Entrada(k);
    const int de = entrada.Inicio;
    const QByteArray e = c.Campo(entrada);
    if (e == QByteArray(entrada.Tamanho, '0')) {
      vazio = true;
      continue;
    }
    if (vazio) {
      c.Erro(QStringLiteral("competência depois de uma entrada vazia (posição %1)").arg(de));
      break;
    }
    // Characters 5-6 of the entry are read as the month and must be 1 to 12; the digit test covers
    // the rest.
    const int mes = e.mid(4, 2).toInt();
    if (!c.SoDigitos(e) || mes < 1 || mes > 12)
      c.Erro(QStringLiteral("entrada de complemento inválida (posições %1-%2)").arg(de).arg(entrada.Fim()));
  }
  // A line with an empty entry closes its type for this worker, while a full line lets another of
  // the same type follow.
  complementoFechado = vazio;
  }

  void Registro80() {
  // Record 80 closes a company only after a worker's record 42 or complements (state 4).
  if (estado != 4)
    fora();
  estado = 5;
  if (c.Campo(R80::Empresa) != empresaAtual)
    c.Erro(QStringLiteral("registro 80 de outra empresa"));
  c.Fixo(R80::Noves, "noves");
  // The trailer lists deposit, JAM, fine, contribution and charge, then remuneration, then fine
  // base. Its k-th sum is therefore compared with somas[ordem[k]]; for example, its sixth field is
  // compared with somas[0].
  static const std::array<int, 7> ordem{1, 2, 3, 4, 5, 0, 6};
  for (int k = 0; k < 7; ++k) {
    const TCampoLeiaute &soma = R80::Somas[k];
    if (c.Numero(soma, "soma") != empresa.somas[ordem[k]])
      c.Erro(QStringLiteral("soma das posições %1-%2 (%3) difere da soma dos registros (%4)")
                 .arg(soma.Inicio)
                 .arg(soma.Fim())
                 .arg(QString::fromLatin1(c.Campo(soma)))
                 .arg(empresa.somas[ordem[k]]));
  }
  for (int k = 0; k < 5; ++k) {
    const TCampoLeiaute &contagem = R80::Contagens[k];
    if (c.Numero(contagem, "contagem") != empresa.contagens[k])
      c.Erro(QStringLiteral("contagem das posições %1-%2 (%3) difere das linhas (%4)")
                 .arg(contagem.Inicio)
                 .arg(contagem.Fim())
                 .arg(QString::fromLatin1(c.Campo(contagem)))
                 .arg(empresa.contagens[k]));
  }
  // The two remaining count fields must be all zeros.
  c.Repetido(Faixa("", R80::Contagens[5], R80::Contagens[6]), '0', "registros 50 e 51");
  c.Repetido(R80::Brancos, ' ', "brancos");
  // The guide's barcode carries the company's amount to pay.
  const qint64 a = empresa.somas[1] + empresa.somas[2] + empresa.somas[3] + empresa.somas[4] + empresa.somas[5];
  // Example: deposits of 1000, JAM of 50, a fine of 400 and no others give 1450, which must appear
  // zero-padded to the value's width. The check is skipped when no full barcode was read, such as
  // a record 80 with no record 10 before it.
  if (barrasAtual.size() == Barras::Tamanho &&
      c.Em(barrasAtual, Barras::Valor) != QByteArray::number(a).rightJustified(Barras::Valor.Tamanho, '0'))
    c.Erro(QStringLiteral("valor do código de barras da empresa difere do total da empresa (%1)").arg(a));
  // Only now do this company's totals reach the file totals, so a company without a record 80 is
  // left out of the record 90 check.
  arquivo.Somar(empresa);
  }

  void Registro90() {
  // Record 90 must follow a company trailer.
  if (estado != 5)
    fora();
  estado = 6;
  c.Fixo(R90::Noves, "noves");
  // The six sums are compared index by index with arquivo.somas[0] to [5].
  for (int k = 0; k < 6; ++k)
    if (c.Numero(R90::Somas[k], "soma") != arquivo.somas[k])
      c.Erro(QStringLiteral("soma das posições %1-%2 difere da soma das empresas (%3)")
                 .arg(R90::Somas[k].Inicio)
                 .arg(R90::Somas[k].Fim())
                 .arg(arquivo.somas[k]));
  for (int k = 0; k < 5; ++k) {
    const TCampoLeiaute &contagem = R90::Contagens[k];
    if (c.Numero(contagem, "contagem") != arquivo.contagens[k])
      c.Erro(QStringLiteral("contagem das posições %1-%2 difere das empresas (%3)")
                 .arg(contagem.Inicio)
                 .arg(contagem.Fim())
                 .arg(arquivo.contagens[k]));
  }
  // As in record 80, the last two counts must be zeros.
  c.Repetido(Faixa("", R90::Contagens[5], R90::Contagens[6]), '0', "registros 50 e 51");
  c.Repetido(R90::Brancos, ' ', "brancos");
  }

  TConferenciaRescisorio &r;
  TConferente &c;
  QByteArray tipo;             // the record type of the line being checked
  QByteArray cabecalhoData;    // payment date of record 00, yyyymmdd
  QByteArray empresaAtual;     // positions 3-17 of the company's record 10
  // Barcode of the current company's record 10, read again at its record 80.
  QByteArray barrasAtual;
  QByteArray chaveTrabalhador; // positions 3-53 of the current record 40
  // Company keys already seen, for the duplicate check.
  QSet<QByteArray> empresasVistas;
  // empresa restarts at each record 10, and arquivo accumulates each company at its record 80.
  TTotais empresa, arquivo;
  // Expected next records: 0 header; 1 company; 2 worker; 3 after a record
  // 40; 4 after record 42 or a complement; 5 after 80; 6 after 90.
  int estado = 0;
  int ultimoComplemento = 0;       // 44/45/46 of the current worker
  bool complementoFechado = false; // a line of that kind ended before its 21st entry
};

} // namespace

// Splits the data at each CR LF and checks the lines. The result carries the counts and errors,
// and Valido is true only if no error was counted.
TConferenciaRescisorio ConferirLeiauteRescisorio(const QByteArray &dados, int limite) {
  TConferenciaRescisorio r;
  TConferente c(r, limite);

  // Lines: exactly 500 characters each, every one ended by CR LF.
  QList<QByteArray> linhas;
  // Data ending in CR LF ends the loop without an empty last line.
  qsizetype inicio = 0;
  while (inicio < dados.size()) {
    const qsizetype fim = dados.indexOf("\r\n", inicio);
    // Text after the last CR LF is reported under its own line number and still checked as a line.
    if (fim < 0) {
      c.Linha(int(linhas.size()) + 1, QByteArray());
      c.Erro(QStringLiteral("a última linha não termina com CR LF"));
      linhas << dados.mid(inicio);
      break;
    }
    linhas << dados.mid(inicio, fim - inicio);
    inicio = fim + 2;
  }
  // Set before Conferir, which uses it to number the missing-trailer error.
  r.Linhas = int(linhas.size());
  if (linhas.isEmpty()) {
    c.Linha(0, QByteArray());
    c.Erro(QStringLiteral("arquivo vazio"));
    return r;
  }
  TConferenciaLinhas(r, c).Conferir(linhas);
  return r;
}
