/*
 * Turns fixed-width 500-character lines into the reader's fields and guide entities. Ler checks
 * the length, takes the record type from the line's leading field and dispatches: record 00 sets
 * the file identifier and payment date, record 10 fills the company guide, and records 40 and 42
 * fill the worker guide under the company guide's key of that moment. A record 10 must therefore
 * be read before its 40 and 42 lines for them to get its key, and record 00 before record 10 for
 * the payment date to be copied. Numbers, cents and dates go through static helpers that scan
 * digits in place and otherwise fall back to the Utilitarios text conversions.
 */
#include "movimento/registro500.h"

#include "cadastro/endereco.h"
#include "util/utilitarios.h"

using namespace Leiaute500;

namespace {

// The field's characters in place (fewer when the line is short).
QStringView Vista(const QString &linha, const TCampoLeiaute &campo) {
  // Clamping the start to the line's size keeps mid from starting past the end: a field beyond a
  // short line gives an empty view, and one running past the end gives only the characters
  // present.
  const qsizetype inicio = qMin<qsizetype>(campo.Inicio - 1, linha.size());
  return QStringView(linha).mid(inicio, campo.Tamanho);
}

} // namespace

double TLeitorRegistro500::Numero(const QString &linha, const TCampoLeiaute &campo) {
  // Almost every field is plain digits: read them in place (up to 15 digits
  // a double holds the integer exactly, as the text conversion gives it).
  if (campo.Inicio >= 1 && campo.Tamanho >= 1 && campo.Tamanho <= 15 && campo.Fim() <= linha.size()) {
    qint64 v = 0;
    bool digitos = true;
    for (int i = campo.Inicio - 1; i < campo.Fim() && digitos; ++i) {
      const char16_t c = linha.at(i).unicode();
      digitos = c >= u'0' && c <= u'9';
      // When c is not a digit this value is still updated, but it is then never returned.
      v = v * 10 + (c - u'0');
    }
    if (digitos)
      return static_cast<double>(v);
  }
  return Utilitarios().TextoParaReal(campo.Em(linha));
}

double TLeitorRegistro500::Centavos(const QString &linha, const TCampoLeiaute &campo) {
  // Amounts carry no decimal point: the digits "000000012345" give 12345 / 100 = 123.45.
  return Numero(linha, campo) / 100.0;
}

double TLeitorRegistro500::Data(const QString &linha, const TCampoLeiaute &campo) {
  const QStringView t = Vista(linha, campo);
  if (campo.Tipo == TTipoCampo::DataAMD) {
    // The bank's own dates: eight digits or no date.
    if (t.size() != 8 || Utilitarios().TodosZeros(t.toString(), t.size()))
      return NullDate;
    const double d = Utilitarios().TextoParaData(t.toString(), true);
    return d == DataInvalida ? NullDate : d;
  }
  // A date field is almost always eight digits, "ddmmyyyy" or zeros: read it
  // in place, with the same answers as the text conversion below gives
  // (zeros or a year 0 read as no date, nor does an impossible day).
  if (t.size() == 8 && campo.Tamanho == 8) {
    int partes[3] = {0, 0, 0};
    const int tamanhos[3] = {2, 2, 4};
    bool digitos = true;
    int pos = 0;
    // The first two digits fill the day, the next two the month and the last four the year.
    for (int p = 0; p < 3 && digitos; ++p)
      for (int n = 0; n < tamanhos[p] && digitos; ++n, ++pos) {
        const char16_t c = t.at(pos).unicode();
        digitos = c >= u'0' && c <= u'9';
        partes[p] = partes[p] * 10 + (c - u'0');
      }
    if (digitos) {
      if (partes[2] < 1)
        return NullDate;
      // CodificarData takes year, month and day in that order; an impossible day such as the 31st
      // of month 2 comes back as DataInvalida and is read as no date.
      const double d = CodificarData(partes[2], partes[1], partes[0]);
      return d == DataInvalida ? NullDate : d;
    }
  }
  const QString texto = t.toString();
  if (Utilitarios().TodosZeros(texto, texto.size()))
    return NullDate;
  const double d = Utilitarios().TextoParaData(texto, false);
  return d == DataInvalida ? NullDate : d;
}

bool TLeitorRegistro500::Ler(const QString &linha) {
  // Rejecting other lengths up front means every record below is read at the full layout width.
  if (linha.size() != Leiaute500::Tamanho)
    return false;
  // Any other record type leaves every field unchanged and still answers true.
  switch (TipoRegistro(linha, CampoTipo.Tamanho)) {
  case 0:
    IdentificadorArquivo = R00::Identificador.Em(linha);
    // Kept so that each later record 10 copies it into its company guide.
    DataPagamento = Data(linha, R00::DataRecolhimento);
    break;
  case 10: LerEmpresa(linha); break;
  case 40: LerTrabalhador(linha); break;
  case 42: LerValores(linha); break;
  default: break;
  }
  return true;
}

QString TLeitorRegistro500::ChaveGuiaEmpresa(const QString &linha) {
  return Utilitarios().GerarLinhaDigitavel(R10::CodigoBarras.Em(linha));
}

void TLeitorRegistro500::LerEmpresa(const QString &linha) {
  auto texto = [&](const TCampoLeiaute &c) { return c.Em(linha).trimmed(); };
  auto inteiro = [&](const TCampoLeiaute &c) { return static_cast<qint64>(Numero(linha, c)); };
  TGuiaEmpresa &g = GuiaEmpresa;
  // Set first because records 40 and 42 copy this key into the worker guide.
  g.Chave = ChaveGuiaEmpresa(linha);
  g.IdentificadorArquivo = IdentificadorArquivo;
  g.Banco = R10::Banco.Em(linha);
  g.Agencia = R10::Agencia.Em(linha);
  // The bank writes these two year first (yyyymmdd).
  g.DataQuitacao = Data(linha, R10::DataRecolhimento);
  g.DataProcessamento = Data(linha, R10::DataProcessamento);
  // This date comes from the last record 00 read, not from record 10.
  g.DataRecolhimento = DataPagamento;
  g.Total = 0;
  TEmpresa &e = g.Empresa();
  e.TipoInscricao = static_cast<int>(inteiro(R10::TipoInscricao));
  // Going through a number drops leading zeros, so "0012345678" becomes "12345678"; CEP, FPAS and
  // CNAE stay as text and keep them.
  e.Inscricao = QString::number(inteiro(R10::Inscricao));
  e.RazaoSocial = texto(R10::RazaoSocial);
  e.Endereco().Logradouro = texto(R10::Logradouro);
  e.Endereco().Bairro = texto(R10::Bairro);
  e.Endereco().CEP = R10::Cep.Em(linha);
  e.Endereco().Localidade = texto(R10::Localidade);
  e.Endereco().UF = texto(R10::Uf);
  e.DDD = QString::number(inteiro(R10::Ddd));
  e.Telefone = QString::number(inteiro(R10::Telefone));
  e.Simples = static_cast<short>(inteiro(R10::Simples));
  e.FPAS = R10::Fpas.Em(linha);
  e.CNAE = R10::Cnae.Em(linha);
}

void TLeitorRegistro500::LerTrabalhador(const QString &linha) {
  auto inteiro = [&](const TCampoLeiaute &c) { return static_cast<qint64>(Numero(linha, c)); };
  auto data = [&](const TCampoLeiaute &c) { return Data(linha, c); };
  auto centavos = [&](const TCampoLeiaute &c) { return Centavos(linha, c); };
  TGuiaTrabalhador &g = GuiaTrabalhador;
  g.Chave = GuiaEmpresa.Chave;
  TVinculo &v = g.Vinculo();
  v.TipoInscricao = static_cast<int>(inteiro(Chave::TipoInscricao));
  v.Inscricao = inteiro(Chave::Inscricao);
  v.TipoTomador = static_cast<int>(inteiro(Chave::TipoTomador));
  v.InscricaoTomador = inteiro(Chave::InscricaoTomador);
  v.PIS = inteiro(Chave::Pis);
  v.Admissao = data(Chave::Admissao);
  v.Categoria = static_cast<int>(inteiro(Chave::Categoria));
  v.DataOpcao = data(R40::DataOpcao);
  v.DataMovimentacao = data(R40::DataMovimentacao);
  v.CodigoMovimentacao = R40::CodigoMovimentacao.Em(linha).trimmed();
  v.AvisoPrevio = static_cast<int>(inteiro(R40::AvisoPrevio));
  TTrabalhador &t = g.Trabalhador();
  // The PIS is kept twice: as a number in the bond and as the raw text, with its zeros, in the
  // worker.
  t.PIS = Chave::Pis.Em(linha);
  t.Nome = R40::Nome.Em(linha).trimmed();
  t.CTPS = R40::Ctps.Em(linha);
  t.SerieCTPS = R40::SerieCtps.Em(linha);
  t.Nascimento = data(R40::Nascimento);
  TRescisao &r = g.Rescisao();
  r.DataDissidio = data(R40::DataDissidio);
  r.ValorDissidio = centavos(R40::ValorDissidio);
  r.ParcelaAnterior.DataDevida = data(R40::DevidaAnterior);
  r.RemuneracaoAnterior = centavos(R40::RemuneracaoAnterior);
  r.ParcelaRescisao.DataDevida = data(R40::DevidaRescisao);
  r.RemuneracaoRescisao = centavos(R40::RemuneracaoRescisao);
  r.ParcelaAvisoPrevio.DataDevida = data(R40::DevidaAviso);
  r.ValorAvisoPrevio = centavos(R40::AvisoIndenizado);
  r.ParcelaMultaRescisoria.DataDevida = data(R40::DevidaMulta);
  r.SaldoRescisorio = centavos(R40::SaldoRescisorio);
}

void TLeitorRegistro500::LerValores(const QString &linha) {
  TRescisao &r = GuiaTrabalhador.Rescisao();
  // The key is set again so that a record 42 read without a record 40 before it still points at
  // the current company.
  GuiaTrabalhador.Chave = GuiaEmpresa.Chave;
  // Reset so the total holds only this record's amounts, not those of an earlier worker.
  TotalTrabalhador = 0;
  // The parcels and their five amounts in the order of the record.
  TParcelaRescisao *parcelas[R42::Parcelas] = {&r.ParcelaAnterior, &r.ParcelaRescisao, &r.ParcelaAvisoPrevio,
                                               &r.ParcelaMultaRescisoria};
  for (int p = 0; p < R42::Parcelas; ++p) {
    double *valores[R42::ValoresParcela] = {&parcelas[p]->Deposito, &parcelas[p]->Jam, &parcelas[p]->Multa,
                                            &parcelas[p]->Contribuicao, &parcelas[p]->MultaContribuicao};
    for (int k = 0; k < R42::ValoresParcela; ++k) {
      *valores[k] = Centavos(linha, R42::Valor(p, k));
      TotalTrabalhador += *valores[k];
    }
  }
}
