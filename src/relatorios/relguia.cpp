/*
 * Lays out the collection guides as free-form pages, built point by point instead of as bands.
 * TRelGuiaTotalizadora makes one page per company guide: a company copy and a bank copy, each made
 * of numbered caption boxes, the digitable line and the barcode bars, with a dashed cut line
 * between them. TRelPadraoRecolhimento makes one page per worker line of a guide, with employer,
 * worker and financial sections, plus the payment data when the guide is settled. Both fill
 * m_paginas directly and set Erro when they answer false. The file also builds the SQL that lists
 * company guides, and deletes guides in one transaction.
 */
#include "relatorios/relguia.h"

#include "base/ambiente.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "dados/dbutils.h"
#include "movimento/guiaempresa.h"
#include "movimento/guiatrabalhador.h"
#include "relatorios/codigobarras.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QFont>

namespace {

// The content runs from x = 28 to 567 points, leaving a 28-point margin on each side of an A4
// portrait page, which is 595 points wide.
constexpr double Esquerda = 28;
constexpr double Largura = 539;

QFont Fonte(int pontos, bool negrito = false, bool fixa = false) { return FonteRelatorio(pontos, negrito, fixa); }

// A guide's company in a file name: its inscription's digits and its name.
QString AssuntoEmpresa(const TEmpresa &e) {
  // The inscription number and the trimmed company name, joined by one space.
  return QString::number(e.InscricaoNumero()) + QStringLiteral(" ") + e.RazaoSocial.trimmed();
}

void Texto(TPaginaRelatorio &p, const QRectF &area, const QString &texto, const QFont &fonte,
           Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter, const QString &papel = QStringLiteral("campo")) {
  // Largura stays at -1: these texts are placed without being measured. The role is "campo" unless
  // the caller gives another.
  p.Textos << TTextoPagina{area, texto, fonte, alinhamento, papel};
}

void Retangulo(TPaginaRelatorio &p, const QRectF &r) {
  // Four separate lines tracing the box outline, not a filled rectangle.
  p.Linhas << QLineF(r.topLeft(), r.topRight()) << QLineF(r.topRight(), r.bottomRight())
           << QLineF(r.bottomRight(), r.bottomLeft()) << QLineF(r.bottomLeft(), r.topLeft());
}

// A numbered box of the form: its caption small at the top, its value below.
void Caixa(TPaginaRelatorio &p, double x, double y, double w, double h, const QString &rotulo, const QString &valor,
           bool destaque = false) {
  // Both texts are inset 3 points from the sides. The caption sits in the top 9 points; the value
  // fills the rest down to 1 point above the bottom edge. Highlighting makes the value bold and
  // raises it from 8 to 9 points.
  Retangulo(p, QRectF(x, y, w, h));
  Texto(p, QRectF(x + 3, y + 1, w - 6, 9), rotulo, Fonte(6), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("rotulo"));
  Texto(p, QRectF(x + 3, y + 10, w - 6, h - 11), valor, Fonte(destaque ? 9 : 8, destaque));
}

QString Inscricao(int tipo, const QString &inscricao) {
  return Utilitarios().FormatarInscricao(tipo, inscricao);
}

QString Cep(const QString &cep) {
  // Non-digits are removed and the rest left-padded to 8 digits: "1310-100" becomes "01310100",
  // then "01.310-100". An empty CEP prints "00.000-000". Digits past the eighth are not shown.
  const QString d = Utilitarios().SomenteDigitos(cep).rightJustified(8, QLatin1Char('0'));
  return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5, 3);
}

QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }

// Characters 28 to 44 of the 44-digit barcode: the guide identifier.
QString Identificador(const QString &linhaDigitavel) {
  // The check positions are removed first, so mid(27, 17) counts on the barcode's digits. Position
  // 27 counted from zero is the 28th digit.
  return Utilitarios().RemoverPosicoesVerificadoras(linhaDigitavel).mid(27, 17).trimmed();
}

QString LinhaEmGrupos(const QString &linha) {
  // Four 12-character slices joined by three spaces. A line shorter than 48 characters gives short
  // or empty trailing groups.
  return QStringList{linha.mid(0, 12), linha.mid(12, 12), linha.mid(24, 12), linha.mid(36, 12)}.join(
      QStringLiteral("   "));
}

} // namespace

QString ChaveTrabalhadorGuia(qint64 pis, double admissao, int categoria) {
  // PIS, the admission date as FormatarDataOuZeros writes it with this pattern, and the category,
  // joined with no separator. For example, PIS 123 and category 1 give "123", then the date text,
  // then "1".
  return QString::number(pis) + Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyy-mm-dd"), true, admissao) +
         QString::number(categoria);
}

TRelGuiaPadrao::TRelGuiaPadrao() { TituloPreview = QStringLiteral("Guia de Recolhimento"); }

// ---------------------------------------------------------------- company guide

bool TRelGuiaTotalizadora::DadoDaGuia(const QString &linhaDigitavel, TDadoEmpresa &dado) {
  TGuiaEmpresa g;
  // Only the digits are kept, and they are stored in dado even when the lookup below fails.
  dado.LinhaDigitavel = Utilitarios().SomenteDigitos(linhaDigitavel);
  // Fails both when the lookup fails and when it succeeds but finds nothing.
  if (!g.LocalizarPorCodigoBarras(dado.LinhaDigitavel) || g.FimDeDados())
    return false;
  g.CarregarCampos();
  dado.Total = g.Total;
  TGuiaTrabalhador t;
  t.Chave = dado.LinhaDigitavel;
  t.ConsultarGuiasTrabalhador();
  // The worker count comes from walking the guide's worker lines one by one.
  dado.Trabalhadores = 0;
  for (t.Primeiro(); !t.FimDeDados(); t.Proximo())
    ++dado.Trabalhadores;
  return true;
}

QString TRelGuiaTotalizadora::ArquivoImagemBanco() {
  return QDir(PastaPrograma()).filePath(QStringLiteral("KLEP/_img/QUAV.bmp"));
}

bool TRelGuiaTotalizadora::Montar(const TListaDadoEmpresa &guias, const QString &ordem) {
  // ChavesPaginas runs in step with m_paginas: entry i is the guide key of page i.
  m_paginas.clear();
  ChavesPaginas.clear();
  Erro.clear();
  // A file that is not a picture is left out, as a missing one is.
  m_imagemBanco = QImage();
  if (const QString imagem = ArquivoImagemBanco(); QFileInfo::exists(imagem)) {
    QImageReader leitor(imagem);
    // The allocation limit is in megabytes. A picture that needs more memory fails to load and
    // ends up as a null image, as does a missing file. Via draws no picture when the image is
    // null.
    leitor.setAllocationLimit(64);
    m_imagemBanco = leitor.read();
  }
  Titulo = QStringLiteral("ZORV - Guia de Recolhimento Rescisório do QUAV");
  QStringList chaves;
  for (const TDadoEmpresa &d : guias)
    chaves << d.LinhaDigitavel;
  // With no guide requested it answers false and leaves Erro empty.
  if (chaves.isEmpty())
    return false;
  TGuiaEmpresa g;
  if (!g.LocalizarPorCodigosBarras(chaves, ordem)) {
    Erro = g.Mensagem;
    return false;
  }
  // Both lines are built once and shared by every page. The generation time is Emissao when that
  // is valid, otherwise the current time.
  const QString versao = QStringLiteral("Versão do Aplicativo: ") + VersaoSistema(true);
  const QString gerada = QStringLiteral("Gerada em ") +
                         (Emissao.isValid() ? Emissao : QDateTime::currentDateTime()).toString(
                             QStringLiteral("dd/MM/yyyy hh:mm"));
  for (g.Primeiro(); !g.FimDeDados(); g.Proximo()) {
    g.CarregarCampos();
    // One guide: its company names the file.
    Assunto = guias.size() == 1 ? AssuntoEmpresa(g.Empresa()) : QString();
    TDadoEmpresa d;
    // The requested entry whose key matches this guide supplies the total and the worker count; if
    // several match, the last one wins.
    for (const TDadoEmpresa &x : guias)
      if (x.LinhaDigitavel == g.Chave)
        d = x;
    const QString barras = Utilitarios().RemoverPosicoesVerificadoras(g.Chave);
    QList<QRectF> bars;
    // The bars are built once at the origin, and each copy moves them into place. A failure stops
    // the run at once, with the reason in Erro.
    if (!BarrasIntercalado2de5(barras, QPointF(0, 0), bars, &Erro))
      return false;
    TPaginaRelatorio p;
    // Company copy at y = 24, bank copy at y = 436. The cut line at y = 424 is drawn as 4-point
    // dashes every 8 points across the width.
    Via(p, 24, g, d, false, versao, gerada, bars);
    // The cut line between the two copies.
    for (double x = Esquerda; x < Esquerda + Largura; x += 8)
      p.Linhas << QLineF(x, 424, x + 4, 424);
    Via(p, 436, g, d, true, versao, gerada, bars);
    m_paginas << p;
    ChavesPaginas << g.Chave;
  }
  // Reached when the lookup succeeded but none of the keys matched a guide.
  if (m_paginas.isEmpty())
    Erro = QStringLiteral("Guia não encontrada.");
  return !m_paginas.isEmpty();
}

void TRelGuiaTotalizadora::Via(TPaginaRelatorio &p, double y, const TGuiaEmpresa &g, const TDadoEmpresa &d,
                               bool banco, const QString &versao, const QString &gerada,
                               const QList<QRectF> &barras) const {
  // Empresa() is reached through a non-const guide, even though Via receives the guide as const.
  TGuiaEmpresa &guia = const_cast<TGuiaEmpresa &>(g);
  TEmpresa &e = guia.Empresa();
  const double x = Esquerda;
  // The title takes the left 400 points. The copy label is right-aligned in the remaining 139
  // points.
  Texto(p, QRectF(x, y, 400, 16), Titulo, Fonte(11, true), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("titulo"));
  Texto(p, QRectF(x + 400, y, Largura - 400, 16), banco ? QStringLiteral("Via Banco") : QStringLiteral("Via Empresa"),
        Fonte(9, true), Qt::AlignRight | Qt::AlignVCenter);
  if (banco && !m_imagemBanco.isNull())
    p.Imagens << TImagemPagina{QRectF(x + 400, y, Largura - 470, 16), m_imagemBanco};
  // The boxes come in 26-point rows, starting 20 points below the copy's top.
  double l = y + 20;
  const double h = 26;
  Caixa(p, x, l, 360, h, QStringLiteral("01 - Razão social/Nome"), e.RazaoSocial);
  Caixa(p, x + 360, l, Largura - 360, h, QStringLiteral("02 - CNPJ/CEI"), Inscricao(e.TipoInscricao, e.Inscricao));
  l += h;
  Caixa(p, x, l, 360, h, QStringLiteral("03 - Endereço (logradouro, nº, andar, apartamento)"),
        e.Endereco().Logradouro);
  Caixa(p, x + 360, l, Largura - 360, h, QStringLiteral("04 - Contato/DDD/telefone"),
        e.DDD.trimmed() + QStringLiteral("-") + e.Telefone.trimmed());
  l += h;
  Caixa(p, x, l, 80, h, QStringLiteral("05 - CEP"), Cep(e.Endereco().CEP));
  Caixa(p, x + 80, l, 150, h, QStringLiteral("06 - Bairro/distrito"), e.Endereco().Bairro);
  Caixa(p, x + 230, l, 170, h, QStringLiteral("07 - Município"), e.Endereco().Localidade);
  Caixa(p, x + 400, l, 40, h, QStringLiteral("08 - UF"), e.Endereco().UF);
  Caixa(p, x + 440, l, Largura - 440, h, QStringLiteral("09 - FPAS"), e.FPAS);
  l += h;
  Caixa(p, x, l, 80, h, QStringLiteral("10 - Simples"), QString::number(e.Simples));
  Caixa(p, x + 80, l, 200, h, QStringLiteral("11- Identificador"), Identificador(g.Chave));
  Caixa(p, x + 280, l, Largura - 280, h, QStringLiteral("12- Total a Recolher"), Valor(d.Total), true);
  l += h;
  Caixa(p, x, l, 360, h, QStringLiteral("13- Data de Validade ="),
        Utilitarios().FormatarDataExibicao(g.DataRecolhimento) +
            QStringLiteral("      Atenção: não receber após Validade"),
        true);
  Caixa(p, x + 360, l, Largura - 360, h, QStringLiteral("14 - Qtde Trabalhadores"),
        QString::number(d.Trabalhadores > 0 ? d.Trabalhadores : 0));
  // Five rows of boxes end 150 points below the copy's top. After an 8-point gap comes the
  // digitable line, in bold fixed-width 11-point type.
  l += h + 8;
  Texto(p, QRectF(x, l, Largura, 16), LinhaEmGrupos(g.Chave), Fonte(11, true, true), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("linhadigitavel"));
  l += 20;
  Texto(p, QRectF(x, l, 200, 10), QStringLiteral("Código de Barras"), Fonte(6), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("rotulo"));
  l += 11;
  for (const QRectF &b : barras)
    p.Barras << b.translated(x, l);
  // The bars' height comes from AlturaBarrasPontos. The footer is placed below the bars, not below
  // the 60-point authentication box.
  const double fimBarras = l + AlturaBarrasPontos;
  // The authentication box runs from x + 390 to the right edge, 149 points wide, level with the
  // top of the bars.
  Retangulo(p, QRectF(x + 390, l, Largura - 390, 60));
  Texto(p, QRectF(x + 393, l + 1, Largura - 396, 9), QStringLiteral("Autenticação mecânica"), Fonte(6),
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("rotulo"));
  l = fimBarras + 8;
  Texto(p, QRectF(x, l, 380, 10), versao, Fonte(7));
  Texto(p, QRectF(x, l + 11, 380, 10), gerada, Fonte(7));
}

// ---------------------------------------------------------------- worker statement

bool TRelPadraoRecolhimento::Montar(const QString &linhaDigitavel, const QStringList &chaves, const QString &ordem) {
  m_paginas.clear();
  Erro.clear();
  TUtilitarios &u = Utilitarios();
  // The guide key is the digits of the typed line.
  const QString chave = u.SomenteDigitos(linhaDigitavel);
  TGuiaEmpresa g;
  if (!g.LocalizarPorCodigoBarras(chave) || g.FimDeDados()) {
    Erro = QStringLiteral("Guia não encontrada.");
    return false;
  }
  g.CarregarCampos();
  TGuiaTrabalhador t;
  t.Chave = chave;
  // The worker lines can be limited to the keys in chaves and ordered by ordem; on failure, the
  // reason comes from TGuiaTrabalhador.
  if (!t.ConsultarGuiasTrabalhador(chaves, ordem)) {
    Erro = t.Mensagem;
    return false;
  }
  // A settlement date chooses the receipt title over the statement title, and adds the payment
  // section to each page.
  const bool quitada = g.DataQuitacao > 0;
  Titulo = quitada ? QStringLiteral("Comprovante do Trabalhador de Recolhimento QUAV Rescisório")
                   : QStringLiteral("Demonstrativo do Trabalhador de Recolhimento QUAV Rescisório");
  TituloPreview = quitada ? QStringLiteral("Comprovante do Trabalhador") : QStringLiteral("Demonstrativo do Trabalhador");
  Assunto = AssuntoEmpresa(g.Empresa());
  const QString versao = QStringLiteral("Versão do Aplicativo: ") + VersaoSistema(true);
  TEmpresa &e = g.Empresa();
  // One page per worker line. Every page repeats the same employer block and the same identifier.
  for (t.Primeiro(); !t.FimDeDados(); t.Proximo()) {
    t.CarregarCampos();
    TTrabalhador &w = t.Trabalhador();
    TVinculo &v = t.Vinculo();
    TRescisao &r = t.Rescisao();
    TPaginaRelatorio p;
    const double x = Esquerda;
    // y moves down the page as it is filled. secao writes a heading, draws a rule 15 points lower
    // and moves y down by 19. par writes "label value" at the current y without moving it, so each
    // row of pairs is followed by y += 13.
    double y = 30;
    Texto(p, QRectF(x, y, Largura, 18), Titulo, Fonte(12, true), Qt::AlignHCenter | Qt::AlignVCenter,
          QStringLiteral("titulo"));
    y += 24;
    Texto(p, QRectF(x, y, Largura, 12), QStringLiteral("Identificador:  ") + Identificador(g.Chave), Fonte(9, true));
    y += 18;
    auto secao = [&](const QString &nome) {
      Texto(p, QRectF(x, y, Largura, 14), nome, Fonte(10, true));
      p.Linhas << QLineF(x, y + 15, x + Largura, y + 15);
      y += 19;
    };
    auto par = [&](double dx, double largura, const QString &rotulo, const QString &valor) {
      Texto(p, QRectF(x + dx, y, largura, 12), rotulo + QLatin1Char(' ') + valor, Fonte(8));
    };
    secao(QStringLiteral("Dados do Empregador"));
    par(0, 360, QStringLiteral("Razão Social:"), e.RazaoSocial);
    par(360, 179, QStringLiteral("CNPJ/CEI:"), Inscricao(e.TipoInscricao, e.Inscricao));
    y += 13;
    par(0, 360, QStringLiteral("Logradouro:"), e.Endereco().Logradouro);
    par(360, 179, QStringLiteral("Bairro:"), e.Endereco().Bairro);
    y += 13;
    par(0, 130, QStringLiteral("CEP: "), Cep(e.Endereco().CEP));
    par(130, 230, QStringLiteral("Cidade:"), e.Endereco().Localidade);
    par(360, 60, QStringLiteral("UF:"), e.Endereco().UF);
    y += 13;
    par(0, 130, QStringLiteral("FPAS: "), e.FPAS);
    par(130, 100, QStringLiteral("Simples: "), QString::number(e.Simples));
    par(230, 130, QStringLiteral("CNAE:"), e.CNAE);
    // An inscription of zero leaves the tomador empty. Type 1 is padded to 14 digits and formatted
    // as a CNPJ; any other type goes through FormatarInscricao.
    const QString tomador = v.InscricaoTomador == 0 ? QString()
                            : v.TipoTomador == 1
                                ? u.FormatarCnpj(QString::number(v.InscricaoTomador).rightJustified(14, QLatin1Char('0')))
                                : u.FormatarInscricao(v.TipoTomador, QString::number(v.InscricaoTomador));
    y += 13;
    par(0, Largura, QStringLiteral("CNPJ/CEI Tomador de serviço: "), tomador);
    y += 20;
    secao(QStringLiteral("Dados do Trabalhador"));
    par(0, 360, QStringLiteral("Nome:"), w.Nome);
    par(360, 179, QStringLiteral("PIS/PASEP:"), w.PIS);
    y += 13;
    par(0, 180, QStringLiteral("Admissão:"), u.FormatarDataExibicao(v.Admissao));
    par(180, 180, QStringLiteral("Data Opção:"), u.FormatarDataExibicao(v.DataOpcao));
    par(360, 179, QStringLiteral("Data Nascimento:"), u.FormatarDataExibicao(w.Nascimento));
    y += 13;
    // Shown only when the CTPS is numeric and not blank. The number is padded to 7 digits and the
    // series to 5: CTPS "1234" with series "12" gives "0001234/00012".
    const QString ctps = u.EhNumerico(w.CTPS.trimmed()) && !w.CTPS.trimmed().isEmpty()
                             ? w.CTPS.trimmed().rightJustified(7, QLatin1Char('0')) + QLatin1Char('/') +
                                   w.SerieCTPS.trimmed().rightJustified(5, QLatin1Char('0'))
                             : QString();
    // Always two digits: category 1 prints "01".
    par(0, 180, QStringLiteral("Categoria:"), QStringLiteral("%1").arg(v.Categoria, 2, 10, QLatin1Char('0')));
    par(180, 180, QStringLiteral("CTPS:"), ctps);
    par(360, 179, QStringLiteral("Movimentação:"),
        u.FormatarDataExibicao(v.DataMovimentacao) + QStringLiteral(" - ") + v.CodigoMovimentacao);
    y += 13;
    par(0, 180, QStringLiteral("Aviso Prévio: "), QString::number(v.AvisoPrevio));
    // The dissídio date is printed only when it is greater than zero.
    par(180, 180, QStringLiteral("Dissídio/Acordo:"), r.DataDissidio > 0 ? u.FormatarDataExibicao(r.DataDissidio) : QString());
    y += 20;
    secao(QStringLiteral("Informações Financeiras"));
    const QStringList cabecalho{QString(), QStringLiteral("Remuneração/Saldo"), QStringLiteral("Depósito"),
                                QStringLiteral("JAM"), QStringLiteral("Encargos"), QStringLiteral("Contrib.Social")};
    // The six widths add up to the full 539 points. Each text box is 4 points narrower than its
    // column, which leaves a gap after right-aligned values.
    const double larguras[6] = {124, 95, 80, 80, 80, 80};
    double cx = x;
    for (int c = 0; c < 6; ++c) {
      Texto(p, QRectF(cx, y, larguras[c] - 4, 12), cabecalho[c], Fonte(8, true),
            (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      cx += larguras[c];
    }
    y += 14;
    const QStringList linhas{QStringLiteral("Mês Anterior à Rescisão"), QStringLiteral("Mês Rescisão"),
                             QStringLiteral("Aviso Prévio Indenizado"), QStringLiteral("Multa Rescisória")};
    // Row k pairs its base amount with the matching entry in parcelas.
    const double bases[4] = {r.RemuneracaoAnterior, r.RemuneracaoRescisao, r.ValorAvisoPrevio, r.SaldoRescisorio};
    const TParcelaRescisao *parcelas[4] = {&r.ParcelaAnterior, &r.ParcelaRescisao, &r.ParcelaAvisoPrevio,
                                           &r.ParcelaMultaRescisoria};
    double trabalhador = 0, empresa = 0;
    for (int k = 0; k < 4; ++k) {
      const TParcelaRescisao &pc = *parcelas[k];
      // The "Encargos" cell shows the fine plus the fine's contribution.
      const QStringList celulas{linhas[k],        Valor(bases[k]),
                                Valor(pc.Deposito), Valor(pc.Jam),
                                Valor(pc.Multa + pc.MultaContribuicao), Valor(pc.Contribuicao)};
      cx = x;
      for (int c = 0; c < 6; ++c) {
        Texto(p, QRectF(cx, y, larguras[c] - 4, 12), celulas[c], Fonte(8),
              (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, QStringLiteral("detalhe"));
        cx += larguras[c];
      }
      // Only deposit and JAM go to the worker; the company owes every part. With a deposit of 80,
      // JAM of 2, a fine of 40, a contribution of 8 and a fine contribution of 4, the worker's
      // value is 82 and the company owes 134.
      trabalhador += pc.Deposito + pc.Jam;
      empresa += pc.Deposito + pc.Jam + pc.Multa + pc.Contribuicao + pc.MultaContribuicao;
      y += 13;
    }
    p.Linhas << QLineF(x, y + 2, x + Largura, y + 2);
    y += 8;
    Texto(p, QRectF(x, y, Largura, 12),
          QStringLiteral("Valor Trabalhador: ") + Valor(trabalhador) +
              QStringLiteral("   Cabe ao trabalhador os valores de Depósito e JAM"),
          Fonte(8, true));
    y += 14;
    Texto(p, QRectF(x, y, Largura, 12), QStringLiteral("Valor Devido pela Empresa: ") + Valor(empresa),
          Fonte(8, true));
    y += 22;
    if (quitada) {
      secao(QStringLiteral("Informações de Pagamento da Guia"));
      const QString agencia = u.SomenteDigitos(g.Agencia);
      // The last digit of the agency is printed as its check digit: "12345" prints "1234-5". An
      // empty agency stays empty.
      const QString agenciaTexto =
          agencia.isEmpty() ? QString() : agencia.left(agencia.size() - 1) + QLatin1Char('-') + agencia.right(1);
      par(0, 270, QStringLiteral("Banco/Agência:"),
          u.AjustarTamanho(u.SomenteDigitos(g.Banco), QLatin1Char('0'), 3, true) + QLatin1Char('/') +
              u.AjustarTamanho(agenciaTexto, QLatin1Char('0'), 6, true));
      par(270, 269, QStringLiteral("Data de Quitação:"), u.FormatarDataExibicao(g.DataQuitacao));
      y += 20;
    }
    // The version line is always at y = 800, near the bottom of the 842-point A4 page, however
    // much content is above it.
    Texto(p, QRectF(x, 800, Largura, 10), versao, Fonte(7));
    m_paginas << p;
  }
  if (m_paginas.isEmpty())
    Erro = QStringLiteral("Nenhum trabalhador na guia.");
  return !m_paginas.isEmpty();
}

// tipo is "Processadas", "Informativas" or empty. An empty tipo lists the sent guides (when
// enviados) together with every processed guide.
QString SqlListaGuiasEmpresa(const QString &tipo, bool enviados, const QString &identificador) {
  const QString select = QStringLiteral(
      "SELECT TOT.CO_BARRAS, TOT.NU_TIPO_INSCRICAO_GUIA, TOT.NU_INSCRICAO_GUIA, TOT.NO_RAZAO_SOCIAL, "
      "       TOT.DT_QUITACAO, TOT.DT_RECOLHIMENTO, TOT.VR_TOTAL_RECOLHIDO AS VALOR_TOTAL "
      "FROM QHBTBG08_GUIA_TOTALIZADORA TOT ");
  QString sql = select;
  // Uses WHERE if the text has no "WHERE" yet, and AND otherwise. The test covers the whole text,
  // including the second SELECT of a union.
  auto juntar = [&sql](const QString &condicao) {
    sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicao;
  };
  // With enviados, only guides whose file has a non-empty protocol are kept.
  if ((tipo == QLatin1String("Informativas") || tipo.isEmpty()) && enviados)
    sql += QStringLiteral("JOIN QHBTBG13_ARQUIVO ARQ ON  TOT.NU_IDENTIFICADOR_ARQUIVO = ARQ.NU_IDENTIFICADOR_ARQUIVO "
                          "WHERE ARQ.CO_PROTOCOLO IS NOT NULL AND ARQ.CO_PROTOCOLO <> '' ");
  if (tipo.isEmpty())
    sql += QStringLiteral("UNION ") + select + QStringLiteral("WHERE TOT.DT_PROCESSAMENTO IS NOT NULL ");
  if (tipo == QLatin1String("Processadas"))
    juntar(QStringLiteral("TOT.DT_PROCESSAMENTO IS NOT NULL "));
  else if (tipo == QLatin1String("Informativas"))
    juntar(QStringLiteral("TOT.DT_PROCESSAMENTO IS NULL "));
  if (!identificador.isEmpty())
    juntar(QStringLiteral("TOT.NU_IDENTIFICADOR_ARQUIVO = ") + Utilitarios().FormatarTextoSql(identificador) +
           QStringLiteral(" "));
  // UNION already removes duplicate rows. The other forms group by every selected column to merge
  // the rows the file join can repeat. ORDER BY 4 sorts by the company name, the fourth column
  // selected.
  if (tipo.isEmpty())
    return sql + QStringLiteral("ORDER BY 4");
  return sql + QStringLiteral("GROUP BY TOT.CO_BARRAS, TOT.NU_TIPO_INSCRICAO_GUIA, TOT.NU_INSCRICAO_GUIA, "
                              "TOT.NO_RAZAO_SOCIAL, TOT.DT_QUITACAO, TOT.DT_RECOLHIMENTO, TOT.VR_TOTAL_RECOLHIDO "
                              "ORDER BY 4");
}

bool ExcluirGuiasEmpresa(const QStringList &linhasDigitaveis, int *vinculosDevolvidos) {
  TUtilitarios &u = Utilitarios();
  TIbxUtils &c = *ConexaoGlobal();
  // The guides, their worker lines and the bonds they leave without a
  // processed guide change together: a run cut short changes nothing.
  int devolvidos = 0;
  try {
    TTransacao transacao(&c);
    QList<QPair<int, qint64>> empresas;
    for (const QString &linha : linhasDigitaveis) {
      // The key is reduced to digits and quoted before it goes into the SQL.
      const QString chave = u.FormatarTextoSql(u.SomenteDigitos(linha));
      const auto e = c.AbrirConsulta(
          QStringLiteral("SELECT NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA FROM QHBTBG08_GUIA_TOTALIZADORA WHERE "
                         "CO_BARRAS = ") +
          chave);
      // The company is read before the guide row that names it is deleted. A company with several
      // guides is listed again; running its update twice has no further effect.
      if (!e->IsEmpty())
        empresas << qMakePair(e->Campo(0).AsInteger(), e->Campo(1).AsInt64());
      // The worker lines are deleted before the company guide they belong to.
      c.ExecutarComando(QStringLiteral("DELETE FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = ") + chave);
      c.ExecutarComando(QStringLiteral("DELETE FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = ") + chave);
    }
    // A bond whose processed guide is gone is again only in a closed movement.
    // The state is compared as "+ 0" so that the engine keeps to the bond key's
    // index: ANDed with the state index it would walk every bond in that state
    // for each company.
    for (const auto &[tipo, inscricao] : empresas)
      devolvidos += c.ExecutarComando(
          QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO V SET IC_ESTADO_MOVIMENTO = 2 WHERE "
                         "V.IC_ESTADO_MOVIMENTO + 0 = 3 AND V.NU_TIPO_INSO_EMPRA = ") +
          u.FormatarInteiroSql(tipo) + QStringLiteral(" AND V.NU_INSCRICAO = ") + u.FormatarInteiro64Sql(inscricao) +
          QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL G JOIN QHBTBG08_GUIA_TOTALIZADORA T "
                         "ON T.CO_BARRAS = G.CO_BARRAS WHERE T.NU_TIPO_INSCRICAO_GUIA = V.NU_TIPO_INSO_EMPRA AND "
                         "T.NU_INSCRICAO_GUIA = V.NU_INSCRICAO AND G.NU_PIS_GUIA = V.NU_PIS AND G.NU_CATEGORIA_GUIA = "
                         "V.NU_CATEGORIA AND G.DT_ADMISSAO_GUIA = V.DT_ADMISSAO_VINCULO AND T.DT_QUITACAO IS NOT NULL "
                         "AND T.DT_PROCESSAMENTO IS NOT NULL)"));
    // Nothing is committed until every guide and every bond update has succeeded.
    transacao.Confirmar();
  } catch (const std::exception &) {
    // If any step throws, the function answers false, and the count returned through
    // vinculosDevolvidos is left as it was.
    return false;
  }
  if (vinculosDevolvidos)
    *vinculosDevolvidos = devolvidos;
  return true;
}
