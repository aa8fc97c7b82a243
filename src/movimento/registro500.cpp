#include "movimento/registro500.h"

#include "cadastro/endereco.h"
#include "util/utilitarios.h"

QString TLeitorRegistro500::Campo(const QString &linha, int inicio, int fim) {
  return linha.mid(inicio - 1, fim - inicio + 1);
}

double TLeitorRegistro500::Numero(const QString &linha, int inicio, int fim) {
  // Almost every field is plain digits: read them in place (up to 15 digits
  // a double holds the integer exactly, as the text conversion gives it).
  if (inicio >= 1 && fim >= inicio && fim <= linha.size() && fim - inicio < 15) {
    qint64 v = 0;
    bool digitos = true;
    for (int i = inicio - 1; i < fim && digitos; ++i) {
      const char16_t c = linha.at(i).unicode();
      digitos = c >= u'0' && c <= u'9';
      v = v * 10 + (c - u'0');
    }
    if (digitos)
      return static_cast<double>(v);
  }
  return Utilitarios().TextoParaReal(Campo(linha, inicio, fim));
}

double TLeitorRegistro500::Centavos(const QString &linha, int inicio, int fim) {
  return Numero(linha, inicio, fim) / 100.0;
}

double TLeitorRegistro500::Data(const QString &linha, int inicio, int fim) {
  // A date field is almost always eight digits, "ddmmyyyy" or zeros: read it
  // in place, with the same answers as the text conversion below gives
  // (zeros or a year 0 read as no date, nor does an impossible day).
  if (inicio >= 1 && fim - inicio == 7 && fim <= linha.size()) {
    int partes[3] = {0, 0, 0};
    const int tamanhos[3] = {2, 2, 4};
    bool digitos = true;
    int pos = inicio - 1;
    for (int p = 0; p < 3 && digitos; ++p)
      for (int n = 0; n < tamanhos[p] && digitos; ++n, ++pos) {
        const char16_t c = linha.at(pos).unicode();
        digitos = c >= u'0' && c <= u'9';
        partes[p] = partes[p] * 10 + (c - u'0');
      }
    if (digitos) {
      if (partes[2] < 1)
        return NullDate;
      const double d = CodificarData(partes[2], partes[1], partes[0]);
      return d == DataInvalida ? NullDate : d;
    }
  }
  const QString t = Campo(linha, inicio, fim);
  if (Utilitarios().TodosZeros(t, t.size()))
    return NullDate;
  const double d = Utilitarios().TextoParaData(t, false);
  return d == DataInvalida ? NullDate : d;
}

double TLeitorRegistro500::DataAnoPrimeiro(const QString &linha, int inicio, int fim) {
  const QString t = Campo(linha, inicio, fim);
  if (t.size() != 8 || Utilitarios().TodosZeros(t, t.size()))
    return NullDate;
  const double d = Utilitarios().TextoParaData(t, true);
  return d == DataInvalida ? NullDate : d;
}

bool TLeitorRegistro500::Ler(const QString &linha) {
  if (linha.size() != 500)
    return false;
  const QString tipo = linha.left(2);
  if (tipo == QLatin1String("00")) {
    IdentificadorArquivo = Campo(linha, 341, 370);
    DataPagamento = Data(linha, 305, 312);
  } else if (tipo == QLatin1String("10")) {
    LerEmpresa(linha);
  } else if (tipo == QLatin1String("40")) {
    LerTrabalhador(linha);
  } else if (tipo == QLatin1String("42")) {
    LerValores(linha);
  }
  return true;
}

QString TLeitorRegistro500::ChaveGuiaEmpresa(const QString &linha) {
  return Utilitarios().GerarLinhaDigitavel(Campo(linha, 217, 260));
}

void TLeitorRegistro500::LerEmpresa(const QString &linha) {
  TGuiaEmpresa &g = GuiaEmpresa;
  g.Chave = ChaveGuiaEmpresa(linha);
  g.IdentificadorArquivo = IdentificadorArquivo;
  g.Banco = Campo(linha, 261, 263);
  g.Agencia = Campo(linha, 264, 268);
  // The bank writes these two year first (yyyymmdd).
  g.DataQuitacao = DataAnoPrimeiro(linha, 269, 276);
  g.DataProcessamento = DataAnoPrimeiro(linha, 277, 284);
  g.DataRecolhimento = DataPagamento;
  g.Total = 0;
  TEmpresa &e = g.Empresa();
  e.TipoInscricao = static_cast<int>(Numero(linha, 3, 3));
  e.Inscricao = QString::number(static_cast<qint64>(Numero(linha, 4, 17)));
  e.RazaoSocial = Campo(linha, 54, 93).trimmed();
  e.Endereco().Logradouro = Campo(linha, 94, 143).trimmed();
  e.Endereco().Bairro = Campo(linha, 144, 163).trimmed();
  e.Endereco().CEP = Campo(linha, 164, 171);
  e.Endereco().Localidade = Campo(linha, 172, 191).trimmed();
  e.Endereco().UF = Campo(linha, 192, 193).trimmed();
  e.DDD = QString::number(static_cast<qint64>(Numero(linha, 194, 197)));
  e.Telefone = QString::number(static_cast<qint64>(Numero(linha, 198, 205)));
  e.Simples = static_cast<short>(Numero(linha, 206, 206));
  e.FPAS = Campo(linha, 207, 209);
  e.CNAE = Campo(linha, 210, 216);
}

void TLeitorRegistro500::LerTrabalhador(const QString &linha) {
  TGuiaTrabalhador &g = GuiaTrabalhador;
  g.Chave = GuiaEmpresa.Chave;
  TVinculo &v = g.Vinculo();
  v.TipoInscricao = static_cast<int>(Numero(linha, 3, 3));
  v.Inscricao = static_cast<qint64>(Numero(linha, 4, 17));
  v.TipoTomador = static_cast<int>(Numero(linha, 18, 18));
  v.InscricaoTomador = static_cast<qint64>(Numero(linha, 19, 32));
  v.PIS = static_cast<qint64>(Numero(linha, 33, 43));
  v.Admissao = Data(linha, 44, 51);
  v.Categoria = static_cast<int>(Numero(linha, 52, 53));
  v.DataOpcao = Data(linha, 137, 144);
  v.DataMovimentacao = Data(linha, 153, 160);
  v.CodigoMovimentacao = Campo(linha, 161, 162).trimmed();
  v.AvisoPrevio = static_cast<int>(Numero(linha, 171, 171));
  TTrabalhador &t = g.Trabalhador();
  t.PIS = Campo(linha, 33, 43);
  t.Nome = Campo(linha, 54, 123).trimmed();
  t.CTPS = Campo(linha, 125, 131);
  t.SerieCTPS = Campo(linha, 132, 136);
  t.Nascimento = Data(linha, 145, 152);
  TRescisao &r = g.Rescisao();
  r.DataDissidio = Data(linha, 163, 170);
  r.ValorDissidio = Centavos(linha, 195, 209);
  r.ParcelaAnterior.DataDevida = Data(linha, 262, 269);
  r.RemuneracaoAnterior = Centavos(linha, 270, 284);
  r.ParcelaRescisao.DataDevida = Data(linha, 285, 292);
  r.RemuneracaoRescisao = Centavos(linha, 293, 307);
  r.ParcelaAvisoPrevio.DataDevida = Data(linha, 308, 315);
  r.ValorAvisoPrevio = Centavos(linha, 316, 330);
  r.ParcelaMultaRescisoria.DataDevida = Data(linha, 331, 338);
  r.SaldoRescisorio = Centavos(linha, 339, 353);
}

void TLeitorRegistro500::LerValores(const QString &linha) {
  TRescisao &r = GuiaTrabalhador.Rescisao();
  GuiaTrabalhador.Chave = GuiaEmpresa.Chave;
  TotalTrabalhador = 0;
  int pos = 54;
  for (TParcelaRescisao *p : {&r.ParcelaAnterior, &r.ParcelaRescisao, &r.ParcelaAvisoPrevio,
                              &r.ParcelaMultaRescisoria})
    for (double *x : {&p->Deposito, &p->Jam, &p->Multa, &p->Contribuicao, &p->MultaContribuicao}) {
      *x = Centavos(linha, pos, pos + 12);
      TotalTrabalhador += *x;
      pos += 13;
    }
}
