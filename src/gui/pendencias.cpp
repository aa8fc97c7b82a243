/*
 * A single non-modal window that lists the pending items LevantarPendencias reports and acts on
 * the selected one. Mostrar fills a model grid whose rows carry indices into the stored list.
 * Pendencia maps the current row back to its item, which drives the detail panel and the Resolver
 * button's text. Resolver triggers a main-window menu action, opens the sent-files window or
 * selects a tree node, then reloads the list, except where it only brings the main window forward.
 * The one instance lives in g_janela: Abrir and MostrarPendenciasAoIniciar create it on demand,
 * and it deletes itself when the main window is destroyed.
 */
#include "gui/pendencias.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/pesquisacadastro.h"
#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// QPointer becomes null once the window is deleted, so the next Abrir builds a new one.
QPointer<TfrmPendencias> g_janela;

// The main window's menu command of that name.
void Disparar(TNavegacao *navegacao, const char *nome) {
  // Looks up the action by object name among the main window's children. When no such action
  // exists, nothing happens. navegacao must not be null; Resolver checks it before calling.
  if (QAction *a = navegacao->Janela()->findChild<QAction *>(QString::fromLatin1(nome)))
    a->trigger();
}

} // namespace

TfrmPendencias::TfrmPendencias(TNavegacao *navegacao) : QDialog(nullptr), m_navegacao(navegacao) {
  // A window of its own, not one kept above the main window: going to the
  // tree brings the main window to the front. It goes with the main window
  // and never keeps the program open by itself.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Without navegacao there is no self-deletion hook, and Resolver does nothing.
  if (navegacao)
    connect(navegacao->Janela(), &QObject::destroyed, this, [this] { delete this; });
  setObjectName(QStringLiteral("frmPendencias"));
  setWindowTitle(QStringLiteral("Pendências"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  AjustarATela(this, QSize(980, 600));
  auto *layout = new QVBoxLayout(this);
  lblIndices = new QLabel(this);
  lblIndices->setObjectName(QStringLiteral("lblIndices"));
  lblIndices->setWordWrap(true);
  layout->addWidget(lblIndices);
  sgPendencias = new TGradeModelo({QStringLiteral("Situação"), QStringLiteral("Pendência"), QStringLiteral("Data"),
                                   QStringLiteral("Qtde")},
                                  QStringLiteral("sgPendencias"), colPendencia, this);
  // Each row's Icone below is the integer value of its level. The icons are given in the order
  // those values are meant to pick them.
  sgPendencias->Modelo()->DefinirIcones({style()->standardIcon(QStyle::SP_MessageBoxCritical),
                                         style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                         style()->standardIcon(QStyle::SP_MessageBoxInformation)});
  sgPendencias->Modelo()->DefinirAlinhamento(colData, Qt::AlignCenter);
  sgPendencias->Modelo()->DefinirAlinhamento(colQuantidade, Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(sgPendencias, 1);
  lblDetalhe = new QLabel(this);
  lblDetalhe->setObjectName(QStringLiteral("lblDetalhe"));
  lblDetalhe->setWordWrap(true);
  lblDetalhe->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblDetalhe->setFrameShape(QFrame::StyledPanel);
  lblDetalhe->setMinimumHeight(96);
  lblDetalhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(lblDetalhe);
  auto *botoes = new QHBoxLayout;
  btnResolver = new QPushButton(QStringLiteral("&Resolver"), this);
  btnResolver->setObjectName(QStringLiteral("btnResolver"));
  btnResolver->setDefault(true);
  btnAtualizar = new QPushButton(QStringLiteral("A&tualizar"), this);
  btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnResolver);
  botoes->addStretch();
  botoes->addWidget(btnAtualizar);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);

  // Selection changes refresh the detail panel and the button. Atualizar reads the list again.
  // Fechar only closes the window: the object stays, so Abrir can show it again.
  connect(sgPendencias, &TGradeModelo::RegistroMudou, this, &TfrmPendencias::SelecaoMudou);
  connect(sgPendencias, &QTableView::doubleClicked, this, &TfrmPendencias::Resolver);
  connect(btnResolver, &QPushButton::clicked, this, &TfrmPendencias::Resolver);
  connect(btnAtualizar, &QPushButton::clicked, this, &TfrmPendencias::Carregar);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmPendencias::Carregar() {
  TPendencias lidas;
  // The list is read off the main thread, then shown on the main thread.
  LerForaDaLinhaPrincipal([&lidas] { lidas = LevantarPendencias(); });
  Mostrar(std::move(lidas));
}

void TfrmPendencias::Mostrar(TPendencias pendencias) {
  // Replaces the stored list. Any pointer returned earlier by Pendencia no longer refers to it.
  m_pendencias = std::move(pendencias);
  const TUtilitarios &u = Utilitarios();
  const QString prazo = QStringLiteral("Retorno da BELVO esperado em até %1 dias úteis após o envio (DIAS_SEM_RETORNO "
                                       "no KLEP.ini).")
                            .arg(LerConfiguracaoPrograma().DiasSemRetorno);
  // A last payment date greater than zero means index tables are loaded, and that date is shown.
  // Otherwise the line says none is loaded. The return deadline text is appended either way.
  lblIndices->setText(
      (m_pendencias.UltimoPagamentoIndices > 0
           ? QStringLiteral("Tabelas de índices carregadas: calculam pagamentos até %1. ")
                 .arg(u.FormatarDataExibicao(m_pendencias.UltimoPagamentoIndices))
           : QStringLiteral("Nenhuma tabela de índices carregada. ")) +
      prazo);
  TLinhasGrade linhas;
  linhas.reserve(static_cast<size_t>(m_pendencias.Linhas.size()));
  for (qsizetype i = 0; i < m_pendencias.Linhas.size(); ++i) {
    const TPendencia &p = m_pendencias.Linhas.at(i);
    TLinhaGrade l;
    // The key is the item's index in the stored list, which Pendencia reads back whatever the
    // grid's sort.
    l.Chave = static_cast<int>(i);
    l.Icone = static_cast<int>(p.Nivel);
    l.Dica = TextoNivelPendencia(p.Nivel);
    // The urgency sorts the grid in its own order, not by its text.
    l.Celulas = {{TextoNivelPendencia(p.Nivel), static_cast<int>(p.Nivel)},
                 {p.Descricao, {}},
                 {p.Data > 0 ? u.FormatarDataExibicao(p.Data) : QString(), p.Data},
                 {p.Quantidade > 1 ? QString::number(p.Quantidade) : QString(), p.Quantidade}};
    linhas.push_back(std::move(l));
  }
  sgPendencias->Preencher(std::move(linhas));
  // SelecaoMudou is called directly because an empty grid selects nothing and so fires no
  // selection change.
  if (sgPendencias->Linhas() > 0)
    sgPendencias->SelecionarLinha(0);
  SelecaoMudou();
}

// Two checks apply: the grid row, then the key against the stored list. Either failing gives null.
const TPendencia *TfrmPendencias::Pendencia(int linha) const {
  if (linha < 0 || linha >= sgPendencias->Linhas())
    return nullptr;
  const int i = sgPendencias->Modelo()->Linha(linha).Chave.toInt();
  return i >= 0 && i < m_pendencias.Linhas.size() ? &m_pendencias.Linhas.at(i) : nullptr;
}

// Gives the Resolver label for each destination. A bond with a nonzero inscription goes to the
// worker, otherwise to the register. A value outside the listed destinations falls back to
// "&Resolver".
QString TfrmPendencias::TextoResolver(const TPendencia &p) {
  switch (p.Destino) {
  case TDestinoPendencia::ImportarIndices: return QStringLiteral("&Importar Índices...");
  case TDestinoPendencia::AbrirRecolhimento: return QStringLiteral("&Abrir Recolhimento");
  case TDestinoPendencia::ArquivoEnviado: return QStringLiteral("&Ver Arquivo Enviado");
  case TDestinoPendencia::CargaRetorno: return QStringLiteral("&Carregar Retorno...");
  case TDestinoPendencia::CargaSaldo: return QStringLiteral("&Carregar Saldo...");
  case TDestinoPendencia::OcorrenciaSaldo: return QStringLiteral("&Ver Ocorrências do Saldo");
  case TDestinoPendencia::OcorrenciaChave: return QStringLiteral("&Ver Ocorrências");
  case TDestinoPendencia::Vinculo:
    return p.Vinculo.Inscricao != 0 ? QStringLiteral("&Ir ao Trabalhador") : QStringLiteral("&Ir ao Cadastro");
  }
  return QStringLiteral("&Resolver");
}

void TfrmPendencias::SelecaoMudou() {
  const TPendencia *p = Pendencia(sgPendencias->LinhaAtual());
  btnResolver->setEnabled(p != nullptr);
  btnResolver->setText(p ? TextoResolver(*p) : QStringLiteral("&Resolver"));
  if (!p) {
    // An empty list says so. A list with no current row leaves the panel blank.
    lblDetalhe->setText(m_pendencias.Linhas.isEmpty() ? QStringLiteral("Nenhuma pendência.") : QString());
    return;
  }
  // Every piece of text is HTML-escaped because the panel renders the tags. A description
  // containing "<" or "&" would otherwise break the markup. The command line is added only when
  // the item has one.
  QString texto = QStringLiteral("<b>%1</b><br>%2<br><br><b>O que fazer:</b> %3<br><b>No programa:</b> %4")
                      .arg(TextoNivelPendencia(p->Nivel).toHtmlEscaped(), p->Descricao.toHtmlEscaped(),
                           p->Acao.toHtmlEscaped(), p->Janela.toHtmlEscaped());
  if (!p->Comando.isEmpty())
    texto += QStringLiteral("<br><b>Na linha de comando:</b> <tt>%1</tt>").arg(p->Comando.toHtmlEscaped());
  lblDetalhe->setText(texto);
}

void TfrmPendencias::Resolver() {
  const TPendencia *atual = Pendencia(sgPendencias->LinhaAtual());
  if (!atual || !m_navegacao)
    return;
  // The item is copied because the reload at the end replaces the stored list that atual points
  // into.
  const TPendencia p = *atual;
  switch (p.Destino) {
  case TDestinoPendencia::ImportarIndices:
    Disparar(m_navegacao, "ndicesKLEPQUAV1");
    break;
  case TDestinoPendencia::AbrirRecolhimento:
    // The collection is opened on the declarant's node of the movement tab.
    m_navegacao->SelecionarAba(abaMovimento);
    // With no root node, only the tab changes. This branch and the bond branch return without
    // reloading, since they hand the user over to the main window.
    if (TNoArvore *raiz = Arvore().Raiz())
      m_navegacao->SelecionarNo(raiz);
    MostrarPrincipal();
    return;
  case TDestinoPendencia::ArquivoEnviado:
    // The sent-files window opens over this one. The list is reloaded afterwards.
    TfrmArquivosEnviadosCx::Abrir(this, p.Arquivo);
    break;
  case TDestinoPendencia::CargaRetorno:
    Disparar(m_navegacao, "ArquivoProcessado3");
    break;
  case TDestinoPendencia::CargaSaldo:
    Disparar(m_navegacao, "ArquivodeSaldoIS1");
    break;
  case TDestinoPendencia::OcorrenciaSaldo:
    Disparar(m_navegacao, "OcorrenciaSaldo");
    break;
  case TDestinoPendencia::OcorrenciaChave:
    Disparar(m_navegacao, "OcorrnciaChaveIdentificao1");
    break;
  // The bond's key fields are copied into the record SelecionarRegistro looks up. With a zero
  // inscription, only the register tab is shown. When the tree does not hold the bond, message
  // 990092 is shown instead.
  case TDestinoPendencia::Vinculo: {
    m_navegacao->SelecionarAba(abaCadastro);
    TRecInscricao r;
    r.Tipo = 1;
    r.TipoInscricao = static_cast<qint16>(p.Vinculo.TipoInscricao);
    r.Inscricao = p.Vinculo.Inscricao;
    r.Pis = p.Vinculo.Pis;
    r.Categoria = static_cast<qint16>(p.Vinculo.Categoria);
    r.DataAdmissao = p.Vinculo.Admissao;
    if (p.Vinculo.Inscricao != 0 && !m_navegacao->SelecionarRegistro(r))
      MostrarMensagem("990092"_msg, mtInformacao, mbOKApenas, mbOK);
    MostrarPrincipal();
    return;
  }
  }
  // What the window did may have resolved it.
  Carregar();
}

void TfrmPendencias::MostrarPrincipal() {
  // This window is lowered first, so the main window ends up on top and active.
  lower();
  m_navegacao->Janela()->raise();
  m_navegacao->Janela()->activateWindow();
}

// Null when the window was never opened or has been deleted.
TfrmPendencias *TfrmPendencias::Aberta() { return g_janela; }

// An existing window is reused, and the navegacao passed now is then ignored. Every call reloads
// the list.
TfrmPendencias *TfrmPendencias::Abrir(TNavegacao *navegacao) {
  if (!g_janela)
    g_janela = new TfrmPendencias(navegacao);
  g_janela->show();
  g_janela->raise();
  g_janela->activateWindow();
  g_janela->Carregar();
  return g_janela;
}

// At start-up, a failed read is dropped and the window stays closed. The list already read is
// handed to Mostrar, so there is no second read. The window is shown and raised but not activated,
// and only when Atrasadas reports overdue items.
void MostrarPendenciasAoIniciar(TNavegacao *navegacao) {
  TPendencias lidas;
  try {
    LerForaDaLinhaPrincipal([&lidas] { lidas = LevantarPendencias(); });
  } catch (const std::exception &) {
    return; // the start-up goes on; the menu reads them again
  }
  if (!lidas.Atrasadas())
    return;
  if (!g_janela)
    g_janela = new TfrmPendencias(navegacao);
  g_janela->Mostrar(std::move(lidas));
  g_janela->show();
  g_janela->raise();
}
