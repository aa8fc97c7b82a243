/*
 * Builds, registers and delivers the balance request. The loaders fill the request screen's lists,
 * and RegistroSolicitacao turns each selected worker into a type-40 key record. GerarSolicitacao
 * asks for the place, builds the lines with MontarLinhas, and lets the envelope delivery seal the
 * file and call RegistrarSolicitacao as its commit step, with ExcluirEnvio as its undo.
 * MontarLinhas and RegistrarSolicitacao both start a new company whenever a record's inscription
 * differs from the one before it. Records must therefore come grouped by company to get one
 * company entry each. The constructor loads the declarant that MontarLinhas and ParesEnvelope
 * read.
 */
#include "solicitacao/solicitacaosaldo.h"

#include "app/resumos.h"
#include "base/ambiente.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "movimento/entregaenvelope.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Both loops skip any key record of another type, so it yields neither a line nor a registry row.
constexpr int TipoRegistroTrabalhador = 40;

QString Brancos(int n) { return QString(n, QLatin1Char(' ')); }

// Digits given their leading zeros and cut to the width.
QString Zeros(const QString &texto, int tamanho) {
  const TUtilitarios &u = Utilitarios();
  return u.AjustarTamanho(u.SomenteDigitos(texto), QLatin1Char('0'), tamanho, true);
}

// Six zero-padded digits, e.g. 7 gives "000007"; wider numbers are not cut.
QString Sequencia(int numero) { return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')); }

// A DDMMAAAA text as a date (the empty date when it is not one).
double DataDDMMAAAA(const QString &texto) {
  const double d = Utilitarios().TextoParaData(texto, false);
  // Text that does not parse is registered as the empty date rather than the invalid-date marker.
  return d == DataInvalida ? NullDate : d;
}

} // namespace

bool CarregarEmpresasSolicitacao(QList<TEmpresaSolicitacao> &empresas) {
  empresas.clear();
  TEmpresa e;
  if (!e.CarregarEmpresasComVinculos())
    return false;
  // A database with no such companies is a success with an empty list.
  if (e.ObterDataSet()->IsEmpty())
    return true;
  for (e.Primeiro(); !e.FimDeDados(); e.Proximo())
    empresas << TEmpresaSolicitacao{e.TipoInscricao, e.InscricaoNumero(), e.RazaoSocial.trimmed()};
  // Orders numerically by inscription within each type; stable_sort keeps the load order of equal
  // keys.
  std::stable_sort(empresas.begin(), empresas.end(), [](const TEmpresaSolicitacao &a, const TEmpresaSolicitacao &b) {
    return a.TipoInscricao != b.TipoInscricao ? a.TipoInscricao < b.TipoInscricao : a.Inscricao < b.Inscricao;
  });
  return true;
}

bool CarregarTrabalhadoresSolicitacao(const TEmpresaSolicitacao &empresa, QList<TTrabalhadorSolicitacao> &lista,
                                      const TReferenciasCadastro *referencias) {
  lista.clear();
  try {
    TTrabalhador t;
    t.Referencias = referencias;
    t.CarregarPorEmpresaComRescisao(empresa.TipoInscricao, empresa.Inscricao);
    if (t.ObterDataSet()->IsEmpty())
      return true;
    for (t.Primeiro(); !t.FimDeDados(); t.Proximo()) {
      const TVinculo *v = t.Vinculo();
      lista << TTrabalhadorSolicitacao{Utilitarios().TextoParaInteiro64(t.PIS), t.Nome.trimmed(), v->Categoria,
                                       v->Admissao, v->EstadoMovimento};
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

TRegRegistro RegistroSolicitacao(const TEmpresaSolicitacao &empresa, const TTrabalhadorSolicitacao &trabalhador) {
  const TUtilitarios &u = Utilitarios();
  TRegRegistro r;
  r.Tipo = TipoRegistroTrabalhador;
  r.TipoInscricao = QString::number(empresa.TipoInscricao);
  // Widths of the file's fields: inscription 14 digits, PIS 11, category 2 (5 gives "05").
  r.Inscricao = u.PreencherZerosEsquerda(QString::number(empresa.Inscricao), 14);
  r.Nome = empresa.RazaoSocial;
  r.Pis = u.PreencherZerosEsquerda(QString::number(trabalhador.Pis), 11);
  r.Categoria = QStringLiteral("%1").arg(trabalhador.Categoria, 2, 10, QLatin1Char('0'));
  r.Admissao = u.FormatarDataOuZeros(QStringLiteral("ddmmyyyy"), false, trabalhador.Admissao);
  r.NomeEmpregado = trabalhador.Nome;
  return r;
}

TSolicitacaoSaldoRecisorio::TSolicitacaoSaldoRecisorio()
    : m_protocolo(std::make_unique<TProtocolo>()), m_responsavel(std::make_unique<TResponsavel>()) {
  m_responsavel->CarregarResponsavel();
}

TSolicitacaoSaldoRecisorio::~TSolicitacaoSaldoRecisorio() = default;

QStringList TSolicitacaoSaldoRecisorio::MontarLinhas(const TArrRegRegistro &registros, QString &identificador) {
  TUtilitarios &u = Utilitarios();
  const TResponsavel &r = *m_responsavel;
  // Before the identifier the header holds 1 + 1 + 14 + 8 + 3 + 3 + 1 = 31 characters, assuming a
  // one-digit inscription type. The 30-character identifier and the 6-digit sequence bring it to
  // 67.
  QString cabecalho = QStringLiteral("0") + QString::number(r.TipoInscricao) +
                      u.AjustarTamanhoBrancos(r.InscricaoFormatada(), 14, false) +
                      u.FormatarDataOuZeros(QStringLiteral("ddmmyyyy"), false, DataHoraServidor(false)) +
                      QStringLiteral("QZW") + Brancos(3) + QStringLiteral("1");
  // The identifier is computed from the header as it stands here, before the identifier and
  // sequence are added to it.
  identificador = u.GerarIdentificadorArquivo(cabecalho, DataHoraServidor(true));
  cabecalho += identificador + Sequencia(1);
  QStringList linhas{cabecalho};
  // The counters restart on each call; Resumo and the trailer read them.
  QuantidadeEmpresas = 0;
  QuantidadeTrabalhadores = 0;
  QString anterior;
  bool primeira = true;
  for (const TRegRegistro &k : registros) {
    if (k.Tipo != TipoRegistroTrabalhador)
      continue;
    const QString tipo = u.AjustarTamanho(k.TipoInscricao.trimmed(), QLatin1Char('0'), 1, true);
    const QString inscricao = Zeros(k.Inscricao, 14);
    // The comparison uses the raw inscription text. Records for companies A, A, B, A give three
    // company lines, and QuantidadeEmpresas ends at 3.
    if (primeira || k.Inscricao != anterior) {
      linhas << QStringLiteral("1") + tipo + inscricao + Brancos(10) + QStringLiteral("1") + Brancos(34) +
                    Sequencia(linhas.size() + 1);
      ++QuantidadeEmpresas;
    }
    primeira = false;
    anterior = k.Inscricao;
    // 1 + 1 + 14 + 11 + 2 + 8 + 24 + 6 = 67 characters.
    linhas << QStringLiteral("2") + tipo + inscricao + Zeros(k.Pis, 11) + Zeros(k.Categoria, 2) +
                  u.AjustarTamanhoBrancos(k.Admissao, 8, false) + Brancos(24) + Sequencia(linhas.size() + 1);
    ++QuantidadeTrabalhadores;
  }
  // The trailer counts companies, not workers: 1 + 6 + 54 + 6 = 67 characters.
  linhas << QStringLiteral("9") + Sequencia(QuantidadeEmpresas) + Brancos(54) + Sequencia(linhas.size() + 1);
  return linhas;
}

QString TSolicitacaoSaldoRecisorio::Resumo() const {
  return ResumoSolicitacaoSaldo(Identificador, Envelope, QuantidadeEmpresas, QuantidadeTrabalhadores);
}

bool TSolicitacaoSaldoRecisorio::GerarSolicitacao(const TArrRegRegistro &registros, TInteracao &interacao) {
  Mensagem.clear();
  const QString escolhido = interacao.EscolherArquivoSalvar(
      QStringLiteral("Salvar solicitação de saldo rescisório"), QStringLiteral("Arquivo de Solicitação de Saldo Rescisório|*.ZVF"),
      QLatin1String(NomeArquivoSolicitacaoSaldo) + QLatin1Char('F'),
      QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Solicitacao de Saldo")));
  // A cancelled dialog returns false with Mensagem still empty, which tells it apart from a
  // failure.
  if (escolhido.trimmed().isEmpty())
    return false;
  const QFileInfo destino(escolhido);
  QString identificador;
  QStringList linhas = MontarLinhas(registros, identificador);
  // Set before delivery, so the registration step and Resumo both see this run's identifier and
  // path.
  Identificador = identificador;
  Envelope = destino.absoluteFilePath();
  // The file is written and sealed beside its place first; the
  // registration is committed only then, and the envelope goes into its
  // place after it: a folder that takes no file leaves nothing registered.
  TEntregaEnvelope entrega;
  entrega.Destino = Envelope;
  entrega.Substituir = true; // the dialog, or the command line, has asked
  // The registration lambda runs inside the delivery. If the delivery fails after that, the second
  // lambda removes the registry rows for this identifier.
  const bool ok = entrega.Entregar(
      QLatin1String(NomeArquivoSolicitacaoSaldo), LinhasLatin1(linhas), ParesEnvelope(identificador),
      [&] { return RegistrarSolicitacao(identificador, Envelope, registros); },
      [&] { TProtocolo::ExcluirEnvio(identificador); });
  Mensagem = entrega.Mensagem;
  return ok;
}

QList<QPair<QString, QString>> TSolicitacaoSaldoRecisorio::ParesEnvelope(const QString &identificador) const {
  const TResponsavel &r = *m_responsavel;
  // The "7" matches the file kind registered in RegistrarSolicitacao.
  return {{QStringLiteral("tparquivo"), QStringLiteral("7")},
          {QStringLiteral("tpresponsavel"), QString::number(r.TipoInscricao)},
          {QStringLiteral("inscresponsavel"), r.InscricaoFormatada()},
          {QStringLiteral("nomeresponsavel"), r.RazaoSocial},
          {QStringLiteral("nra"), identificador}};
}

bool TSolicitacaoSaldoRecisorio::RegistrarSolicitacao(const QString &identificador, const QString &caminho,
                                                      const TArrRegRegistro &registros) {
  TUtilitarios &u = Utilitarios();
  TProtocolo &p = *m_protocolo;
  try {
    // Everything below is committed together or not at all: the registry row, its companies and
    // its workers.
    TTransacao transacao(ConexaoGlobal());
    p.Inicializar();
    p.Identificador = identificador;
    p.TipoArquivo = taSolicitacaoSaldo;
    p.NomeArquivo = caminho;
    // The empty date marks the request as generated but not yet sent.
    p.DataEnvio = NullDate;
    p.DataGeracao = DataHoraServidor(false);
    // Workers are collected in a batch and written by DescarregarEmpregados; on failure
    // DescartarEmpregados drops the batch.
    p.EmpregadosEmLote = true;
    bool ok = p.IncluirProtocolo();
    QString anterior;
    bool primeira = true;
    for (const TRegRegistro &k : registros) {
      // After the first failed insert, the remaining records are skipped.
      if (!ok)
        break;
      if (k.Tipo != TipoRegistroTrabalhador)
        continue;
      const int tipo = u.TextoParaInteiro(k.TipoInscricao.trimmed());
      const QString inscricao = u.SomenteDigitos(k.Inscricao);
      // The company row follows the same inscription-change rule as MontarLinhas, so the
      // registry's companies match the file's company lines.
      if (primeira || k.Inscricao != anterior)
        ok = p.IncluirEmpresaEnvio(identificador, tipo, 0, QString(), 0, k.Nome.trimmed(), inscricao);
      primeira = false;
      anterior = k.Inscricao;
      ok = ok && p.IncluirEmpregadoEnvio(identificador, tipo, 0, QString(), 0, k.NomeEmpregado.trimmed(),
                                         u.TextoParaInteiro64(u.SomenteDigitos(k.Pis)), inscricao,
                                         u.TextoParaInteiro(k.Categoria.trimmed()), DataDDMMAAAA(k.Admissao));
    }
    // Flushes the batched workers only when every insert so far has succeeded.
    ok = ok && p.DescarregarEmpregados();
    if (!ok) {
      p.DescartarEmpregados();
      transacao.Desfazer();
      return false;
    }
    transacao.Confirmar();
    return true;
  } catch (const std::exception &) {
    p.DescartarEmpregados();
    return false;
  }
}
