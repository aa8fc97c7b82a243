/*
 * Shows the registry's sent files of the four kinds passed to LocalizarPorTipos, and what each
 * file holds. A list tab has one row per file, and a details tab shows the file's companies and,
 * under the one selected, its workers. Data is read through LerForaDaLinhaPrincipal into row
 * vectors that each grid takes whole. Control runs from Carregar filling the list, through
 * SelecaoMudou on each change of file, to MudouAba loading the details when their tab opens; a new
 * current company then triggers CarregarTrabalhadores. m_identificadorDetalhes ties the details to
 * one file, and list rows are found by file identifier, so edits and deletions reach the right row
 * whatever the sort order.
 */
#include "gui/movimento/arquivosenviados.h"

#include "base/codigos.h"
#include "dados/dbutils.h"
#include "gui/utilitariosgui.h"
#include "movimento/apoiomovimento.h"
#include "movimento/arqrescisorio.h"
#include "movimento/guiaempresa.h"
#include "dialogos/protocolo.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "gui/relatorios/consultaguias.h"
#include "gui/localizar.h"
#include "gui/modelograde.h"
#include "gui/progimporta.h"
#include "gui/movimento/imprimirguias.h"
#include "relatorios/relcadastro.h"
#include "relatorios/relocorrenciachave.h"
#include "relatorios/relsaldo.h"
#include "app/mensagens.h"
#include "dialogos/oferta.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An invalid ordem leaves the cell to sort by its text.
TCelulaGrade Celula(const QString &texto, const QVariant &ordem = QVariant()) { return {texto, ordem}; }

QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }
// Dates of 0 or less show as blank text.
QString Data(double d) { return d > 0 ? Utilitarios().FormatarDataExibicao(d) : QString(); }

QString Inscricao(int tipo, const QString &numero) {
  return Utilitarios().FormatarInscricao(tipo, numero);
}
// Every message from these helpers has only an OK button.
void Mensagem(const QString &chave, TTipoDialogo tipo, const QString &argumento = QString()) {
  MostrarMensagem(chave, tipo, mbOKApenas, -1, argumento);
}

// The icons of the list's first column.
enum { icAtendido, icRejeitado };

// The list's row of the registry's current file.
TLinhaGrade LinhaArquivo(const TProtocolo &protocolo) {
  // The key is the file identifier, which Procurar looks up. The cells are sized to colQuantidade
  // first, so every column index assigned below exists, hidden columns included.
  TLinhaGrade l;
  l.Chave = protocolo.Identificador;
  l.Celulas.resize(TfrmArquivosEnviadosCx::colQuantidade);
  // Only answered files get an icon: valid ones get icAtendido, the others icRejeitado. The icon
  // column sorts by the tooltip word, so sorting it groups "Atendido" and "Rejeitado"; unanswered
  // rows keep an invalid value and empty text.
  if (protocolo.Atendido == QLatin1String("S")) {
    const bool valido = protocolo.Valido == QLatin1String("S");
    l.Icone = valido ? icAtendido : icRejeitado;
    l.Dica = valido ? QStringLiteral("Atendido") : QStringLiteral("Rejeitado");
    l.Celulas[TfrmArquivosEnviadosCx::colIcone].Ordem = l.Dica;
  }
  const QDateTime geracao = DataParaQDateTime(protocolo.DataGeracao);
  l.Celulas[TfrmArquivosEnviadosCx::colTipo] = Celula(QString::number(protocolo.TipoArquivo));
  l.Celulas[TfrmArquivosEnviadosCx::colArquivo] = Celula(protocolo.DescricaoTipo.trimmed());
  // Files made within one second keep their order.
  l.Celulas[TfrmArquivosEnviadosCx::colGeracao] =
      Celula(geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), protocolo.DataGeracao);
  l.Celulas[TfrmArquivosEnviadosCx::colNome] = Celula(QDir::toNativeSeparators(protocolo.NomeArquivo.trimmed()));
  // Hidden companion of the generation column, with milliseconds; both columns sort by the raw
  // DataGeracao.
  l.Celulas[TfrmArquivosEnviadosCx::colOrdemGeracao] =
      Celula(geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss,zzz")), protocolo.DataGeracao);
  l.Celulas[TfrmArquivosEnviadosCx::colValido] = Celula(protocolo.Valido);
  l.Celulas[TfrmArquivosEnviadosCx::colProtocolo] = Celula(protocolo.Protocolo.trimmed());
  // Hidden; IdentificadorSelecionado reads the file's identity from this cell.
  l.Celulas[TfrmArquivosEnviadosCx::colIdentificador] = Celula(protocolo.Identificador);
  l.Celulas[TfrmArquivosEnviadosCx::colAtendido] = Celula(protocolo.Atendido);
  return l;
}

// The companies of a file: their rows, keyed by inscription number and
// kind, and the payment date of the first.
struct TEmpresasArquivo {
  TLinhasGrade linhas;
  QString dataRecolhimento;
};

// Called inside LerForaDaLinhaPrincipal, so it only builds data and touches no widget. A failed
// query gives an empty result, which MostrarDetalhes reports as a file with no companies.
TEmpresasArquivo LerEmpresas(const QString &identificador) {
  TEmpresasArquivo r;
  TProtocolo protocolo;
  const auto empresas = protocolo.ConsultarEmpresasEnvio(identificador);
  if (!empresas)
    return r;
  r.linhas.reserve(static_cast<size_t>(empresas->RecordCount()));
  for (empresas->First(); !empresas->Eof(); empresas->Next()) {
    const QString numero = empresas->Campo(QStringLiteral("NU_INSCRICAO_ENVIO")).AsString().trimmed();
    const int tipo = empresas->Campo(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
    const QString recolhimento =
        Data(movimento::DataCampo(empresas->Campo(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA"))));
    // Only the first record's payment date is kept for the details label.
    if (r.linhas.empty())
      r.dataRecolhimento = recolhimento;
    TLinhaGrade l;
    // The key is {digits, kind}. InscricaoSelecionada takes element 0, the unformatted trimmed
    // number rather than the formatted cell.
    l.Chave = QStringList{numero, QString::number(tipo)};
    // Six cells in the order of sgEmpresa's titles; column 2 holds DT_PROCESSAMENTO even when
    // MostrarDetalhes retitles it.
    l.Celulas = {Celula(Inscricao(tipo, numero)),
                 Celula(empresas->Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed()),
                 Celula(Data(movimento::DataCampo(empresas->Campo(QStringLiteral("DT_PROCESSAMENTO"))))),
                 Celula(Valor(empresas->Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsCurrency())),
                 Celula(CodigoEmGrupos(empresas->Campo(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString())),
                 Celula(recolhimento)};
    r.linhas.push_back(std::move(l));
  }
  return r;
}

// The workers of one company of a file.
TLinhasGrade LerTrabalhadores(const QString &identificador, const QString &inscricao) {
  TLinhasGrade linhas;
  TProtocolo protocolo;
  const auto trabalhadores = protocolo.ConsultarEmpregadosEnvio(identificador, inscricao);
  if (!trabalhadores)
    return linhas;
  const TUtilitarios &u = Utilitarios();
  linhas.reserve(static_cast<size_t>(trabalhadores->RecordCount()));
  for (trabalhadores->First(); !trabalhadores->Eof(); trabalhadores->Next()) {
    const QString pis = trabalhadores->Campo(QStringLiteral("NU_PIS_ENVIO")).AsString().trimmed();
    const double admissao = movimento::DataCampo(trabalhadores->Campo(QStringLiteral("DT_ADMISSAO_ENVIO")));
    TLinhaGrade l;
    // The key is the PIS plus the admission date number without decimals, so one person admitted
    // twice gives two keys. For example, PIS 12345678901 with date 45000 gives
    // "12345678901-45000".
    l.Chave = pis + QLatin1Char('-') + QString::number(admissao, 'f', 0);
    l.Celulas = {Celula(u.FormatarPis(pis)),
                 Celula(trabalhadores->Campo(QStringLiteral("NO_EMPREGADO")).AsString().trimmed()),
                 Celula(Data(admissao)),
                 Celula(Valor(trabalhadores->Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsCurrency()))};
    linhas.push_back(std::move(l));
  }
  return linhas;
}

} // namespace

TfrmArquivosEnviadosCx::TfrmArquivosEnviadosCx(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmArquivosEnviadosCx"));
  setWindowTitle(QStringLiteral("Consulta de Arquivos Gerados para Envio à BELVO"));
  // Wide enough on a large screen for the barcode beside the names; a small
  // one scrolls the details sideways.
  AjustarATela(this, QSize(1400, 600));
  auto *layout = new QVBoxLayout(this);
  pgcArquivos = new QTabWidget(this);
  pgcArquivos->setObjectName(QStringLiteral("pgcArquivos"));
  layout->addWidget(pgcArquivos);

  // The list.
  auto *abaLista = new QWidget(pgcArquivos);
  auto *ll = new QVBoxLayout(abaLista);
  // Ten titles, one per column up to colQuantidade; the blank ones belong to the icon column and
  // the columns hidden below. colNome takes the leftover width.
  sgEnvio = new TGradeModelo({QString(), QStringLiteral("Tipo"), QStringLiteral("Arquivo"), QStringLiteral("Data de Geração"),
                              QStringLiteral("Nome do Arquivo"), QString(), QString(), QStringLiteral("Protocolo"),
                              QString(), QString()},
                             QStringLiteral("sgEnvio"), colNome, abaLista);
  // This order must follow the enum: icAtendido is index 0 and icRejeitado index 1.
  sgEnvio->Modelo()->DefinirIcones({style()->standardIcon(QStyle::SP_DialogApplyButton),
                                    style()->standardIcon(QStyle::SP_DialogCancelButton)});
  sgEnvio->Modelo()->DefinirAlinhamento(colTipo, Qt::AlignCenter);
  // Columns from colOrdemGeracao on are hidden, except colProtocolo; they stay in the model for
  // the lookups by text.
  for (int c = colOrdemGeracao; c < colQuantidade; ++c)
    sgEnvio->setColumnHidden(c, c != colProtocolo);
  // The protocol shows before the file name, which takes the rest of the row.
  sgEnvio->horizontalHeader()->moveSection(sgEnvio->horizontalHeader()->visualIndex(colProtocolo),
                                           sgEnvio->horizontalHeader()->visualIndex(colNome));
  ll->addWidget(sgEnvio);
  auto *botoesLista = new QHBoxLayout;
  btnSalvarArquivo = new QPushButton(QStringLiteral("&Salvar Arquivo"), abaLista);
  btnSalvarArquivo->setObjectName(QStringLiteral("btnSalvarArquivo"));
  btnExcluir = new QPushButton(QStringLiteral("Excl&uir"), abaLista);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnPorProtocolo = new QPushButton(QStringLiteral("Por &Protocolo"), abaLista);
  btnPorProtocolo->setObjectName(QStringLiteral("btnPorProtocolo"));
  btnPorProtocolo->setToolTip(QStringLiteral("Registra o protocolo devolvido pela BELVO para um arquivo enviado"));
  botoesLista->addWidget(btnSalvarArquivo);
  botoesLista->addWidget(btnExcluir);
  botoesLista->addWidget(btnPorProtocolo);
  btnImprimirGuias = new QPushButton(QStringLiteral("Imprimir &Guias"), abaLista);
  btnImprimirGuias->setObjectName(QStringLiteral("btnImprimirGuias"));
  btnImprimirGuias->setToolTip(QStringLiteral("Grava em PDF as guias (ou os demonstrativos dos trabalhadores) de "
                                              "todas as empresas do arquivo, ou das escolhidas"));
  botoesLista->addWidget(btnImprimirGuias);
  botoesLista->addStretch();
  ll->addLayout(botoesLista);
  pgcArquivos->addTab(abaLista, QStringLiteral("Controle de Arquivos"));

  // The details.
  auto *abaDetalhes = new QWidget(pgcArquivos);
  auto *ld = new QVBoxLayout(abaDetalhes);
  auto *form = new QFormLayout;
  auto rotulo = [abaDetalhes](const QString &nome, const QString &texto = QString()) {
    auto *l = new QLabel(texto, abaDetalhes);
    l->setObjectName(nome);
    return l;
  };
  lblArquivo = rotulo(QStringLiteral("lblArquivo"));
  lblDataGeracao = rotulo(QStringLiteral("lblDataGeracao"));
  lblTituloProtocolo = rotulo(QStringLiteral("lblTituloProtocolo"), QStringLiteral("Protocolo:"));
  lblProtocolo = rotulo(QStringLiteral("lblProtocolo"));
  lblTituloRecolhimento = rotulo(QStringLiteral("lblTituloRecolhimento"), QStringLiteral("Data de pagamento do recolhimento:"));
  lblDataRecolhimento = rotulo(QStringLiteral("lblDataRecolhimento"));
  form->addRow(QStringLiteral("Arquivo:"), lblArquivo);
  form->addRow(QStringLiteral("Data de Geração:"), lblDataGeracao);
  form->addRow(lblTituloProtocolo, lblProtocolo);
  form->addRow(lblTituloRecolhimento, lblDataRecolhimento);
  ld->addLayout(form);
  pgcDetalhes = new QTabWidget(abaDetalhes);
  pgcDetalhes->setObjectName(QStringLiteral("pgcDetalhes"));
  // Column 1, the company name, takes the leftover width; this grid is itself the "Empresa" tab
  // page.
  sgEmpresa = new TGradeModelo({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                                QStringLiteral("Data de Processamento"), QStringLiteral("Valor Total"),
                                QStringLiteral("Código de Barras"), QStringLiteral("Data de Pagamento")},
                               QStringLiteral("sgEmpresa"), 1, pgcDetalhes);
  // Dates are centred and the value is right-aligned.
  for (int c : {2, 5})
    sgEmpresa->Modelo()->DefinirAlinhamento(c, Qt::AlignCenter);
  sgEmpresa->Modelo()->DefinirAlinhamento(3, Qt::AlignRight | Qt::AlignVCenter);
  // The workers, under the company they belong to (the one selected on "Empresa").
  auto *abaTrabalhador = new QWidget(pgcDetalhes);
  auto *lt = new QVBoxLayout(abaTrabalhador);
  lblEmpresaTrabalhadores = rotulo(QStringLiteral("lblEmpresaTrabalhadores"));
  sgTrabalhador = new TGradeModelo({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                                    QStringLiteral("Valor")},
                                   QStringLiteral("sgTrabalhador"), 1, abaTrabalhador);
  sgTrabalhador->Modelo()->DefinirAlinhamento(2, Qt::AlignCenter);
  sgTrabalhador->Modelo()->DefinirAlinhamento(3, Qt::AlignRight | Qt::AlignVCenter);
  lt->addWidget(lblEmpresaTrabalhadores);
  lt->addWidget(sgTrabalhador);
  pgcDetalhes->addTab(sgEmpresa, QStringLiteral("Empresa"));
  pgcDetalhes->addTab(abaTrabalhador, QStringLiteral("Trabalhador"));
  ld->addWidget(pgcDetalhes);
  pgcArquivos->addTab(abaDetalhes, QStringLiteral("Detalhes"));

  auto *botoes = new QHBoxLayout;
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
  btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnImprimir);
  botoes->addWidget(btnLocalizar);
  botoes->addStretch();
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);

  connect(sgEnvio, &TGradeModelo::RegistroMudou, this, &TfrmArquivosEnviadosCx::SelecaoMudou);
  // A double-click opens the details tab, which loads the file's companies through MudouAba.
  connect(sgEnvio, &QTableView::doubleClicked, this, [this] { pgcArquivos->setCurrentIndex(1); });
  connect(pgcArquivos, &QTabWidget::currentChanged, this, &TfrmArquivosEnviadosCx::MudouAba);
  // Each new current company reloads the worker grid.
  connect(sgEmpresa, &TGradeModelo::RegistroMudou, this, &TfrmArquivosEnviadosCx::CarregarTrabalhadores);
  connect(btnSalvarArquivo, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnSalvarArquivoClick);
  connect(btnExcluir, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnExcluirClick);
  connect(btnPorProtocolo, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnPorProtocoloClick);
  connect(btnImprimirGuias, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnImprimirGuiasClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnImprimirClick);
  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnLocalizarClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns false, after a message, in two cases: the registry can't be read (the list is left as it
// was), or it holds none of these files (the list is emptied). Otherwise it fills the list,
// selects the first row and updates the buttons. lido and linhas are captured by reference and
// used once the call has returned.
bool TfrmArquivosEnviadosCx::Carregar() {
  // The registry is read off this thread; the list takes its rows in one step.
  bool lido = false;
  TLinhasGrade linhas;
  LerForaDaLinhaPrincipal([&lido, &linhas] {
    TProtocolo protocolo;
    lido = protocolo.LocalizarPorTipos({taRescisorio, taReenvio, taSolicitacaoSaldo, taRescisorioPagamento});
    if (!lido)
      return;
    linhas.reserve(static_cast<size_t>(protocolo.QuantidadeRegistros()));
    for (protocolo.Primeiro(); !protocolo.FimDeDados(); protocolo.Proximo())
      linhas.push_back(LinhaArquivo(protocolo));
  });
  if (!lido) {
    Mensagem("AE0144"_msg, mtErro);
    return false;
  }
  if (linhas.empty()) {
    sgEnvio->Preencher({});
    Mensagem("AE0310"_msg, mtInformacao);
    return false;
  }
  sgEnvio->Preencher(std::move(linhas));
  sgEnvio->SelecionarLinha(0);
  SelecaoMudou();
  return true;
}

// Modal; nothing is shown when loading fails. An identifier not in the list leaves the first row
// selected.
void TfrmArquivosEnviadosCx::Abrir(QWidget *pai, const QString &identificador) {
  TfrmArquivosEnviadosCx janela(pai);
  if (!janela.Carregar())
    return;
  if (!identificador.isEmpty())
    janela.SelecionarArquivo(identificador);
  janela.exec();
}

QString TfrmArquivosEnviadosCx::IdentificadorSelecionado() const {
  return sgEnvio->Texto(sgEnvio->LinhaAtual(), colIdentificador);
}

int TfrmArquivosEnviadosCx::TipoSelecionado() const {
  return sgEnvio->Texto(sgEnvio->LinhaAtual(), colTipo).toInt();
}

QString TfrmArquivosEnviadosCx::InscricaoSelecionada() const {
  const int linha = sgEmpresa->LinhaAtual();
  // Without a current company (-1), the inscription is empty.
  return linha < 0 ? QString() : sgEmpresa->Modelo()->Linha(linha).Chave.toStringList().value(0);
}

void TfrmArquivosEnviadosCx::SelecaoMudou() {
  // Save appears only for taRescisorio, and guide printing for it and taRescisorioPagamento;
  // delete needs a file identifier.
  btnSalvarArquivo->setVisible(TipoSelecionado() == taRescisorio);
  btnImprimirGuias->setVisible(TipoSelecionado() == taRescisorio || TipoSelecionado() == taRescisorioPagamento);
  btnExcluir->setEnabled(!IdentificadorSelecionado().isEmpty());
}

void TfrmArquivosEnviadosCx::MudouAba(int aba) {
  // A failed load sends the tab back to the list; that re-enters MudouAba with 0, which does
  // nothing.
  if (aba == 1 && !MostrarDetalhes())
    pgcArquivos->setCurrentIndex(0);
}

bool TfrmArquivosEnviadosCx::MostrarDetalhes() {
  // Returns false, after a message, when no file is selected or the file has no companies; the
  // details then keep what they showed before, m_identificadorDetalhes included.
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return false;
  }
  const int tipo = TipoSelecionado();
  const int linha = sgEnvio->LinhaAtual();
  TEmpresasArquivo empresas;
  LerForaDaLinhaPrincipal([&empresas, &identificador] { empresas = LerEmpresas(identificador); });
  if (empresas.linhas.empty()) {
    Mensagem("AE0297"_msg, mtInformacao);
    return false;
  }
  // Set only after a successful read; CarregarTrabalhadores, btnImprimirClick and Localizar use it
  // to know which file the details belong to.
  m_identificadorDetalhes = identificador;
  lblArquivo->setText(sgEnvio->Texto(linha, colArquivo));
  lblDataGeracao->setText(sgEnvio->Texto(linha, colGeracao));
  // The protocol is hidden for taReenvio and taSolicitacaoSaldo, and the payment date shows only
  // for the two rescission kinds. The workers' tab is hidden for taReenvio.
  const bool comProtocolo = tipo != taReenvio && tipo != taSolicitacaoSaldo;
  lblTituloProtocolo->setVisible(comProtocolo);
  lblProtocolo->setVisible(comProtocolo);
  lblProtocolo->setText(sgEnvio->Texto(linha, colProtocolo));
  const bool comRecolhimento = tipo == taRescisorio || tipo == taRescisorioPagamento;
  lblTituloRecolhimento->setVisible(comRecolhimento);
  lblDataRecolhimento->setVisible(comRecolhimento);
  lblDataRecolhimento->setText(empresas.dataRecolhimento);
  pgcDetalhes->setTabVisible(1, tipo != taReenvio);
  // Column 2 is retitled for each file shown.
  sgEmpresa->Modelo()->DefinirTitulo(2, tipo == taRescisorioPagamento ? QStringLiteral("Data de Pagamento")
                                                                        : QStringLiteral("Data de Processamento"));
  // The workers follow the company selected (the first at once).
  sgEmpresa->Preencher(std::move(empresas.linhas));
  // Gives the company grid a current row, whose RegistroMudou leads to CarregarTrabalhadores for
  // that company.
  sgEmpresa->SelecionarLinha(0);
  return true;
}

void TfrmArquivosEnviadosCx::CarregarTrabalhadores() {
  // Each call takes a new number. If another call has started by the time this read returns, the
  // numbers differ and these rows are dropped, so an older read never overwrites a newer company's
  // workers. For example, call 5 is still reading when call 6 fills the grid; 5 != 6, so call 5's
  // rows are discarded.
  const int leitura = ++m_leituraTrabalhadores;
  // Cleared first, so no current company, no details file or a hidden workers' tab leaves both the
  // grid and the label empty.
  sgTrabalhador->Preencher({});
  lblEmpresaTrabalhadores->clear();
  const int linha = sgEmpresa->LinhaAtual();
  if (linha < 0 || m_identificadorDetalhes.isEmpty() || !pgcDetalhes->isTabVisible(1))
    return;
  lblEmpresaTrabalhadores->setText(
      QStringLiteral("Empresa: %1 - %2").arg(sgEmpresa->Texto(linha, 0), sgEmpresa->Texto(linha, 1)));
  TLinhasGrade linhas;
  // The identifier and inscription are copied into the lambda, so later selection changes don't
  // affect this read.
  LerForaDaLinhaPrincipal([&linhas, identificador = m_identificadorDetalhes, inscricao = InscricaoSelecionada()] {
    linhas = LerTrabalhadores(identificador, inscricao);
  });
  if (leitura == m_leituraTrabalhadores)
    sgTrabalhador->Preencher(std::move(linhas));
}

void TfrmArquivosEnviadosCx::btnSalvarArquivoClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  TArqRescisorio arquivo;
  arquivo.Interacao = InteracaoAtual();
  // Returns an error code or empty. The last four characters of a code become an "AE" message key:
  // a code ending in 0306 shows AE0306 as information, and any other code shows as an error.
  const QString codigo = SalvarArquivoRegistrado(identificador, arquivo);
  if (!codigo.isEmpty()) {
    Mensagem(QStringLiteral("AE") + codigo.right(4), codigo.endsWith(QLatin1String("0306")) ? mtInformacao : mtErro);
    return;
  }
  if (arquivo.NomeArquivo.isEmpty())
    return; // the dialog was cancelled
  // The row is found by key, so the new name lands on the right row whatever the list's sort
  // order.
  sgEnvio->Modelo()->DefinirTexto(sgEnvio->Modelo()->Procurar(identificador), colNome,
                                  QDir::toNativeSeparators(arquivo.NomeArquivo));
  Mensagem("AE0485"_msg, mtInformacao, QStringLiteral("salvo"));
}

void TfrmArquivosEnviadosCx::btnImprimirGuiasClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  TfrmImprimirGuias::Abrir(identificador, this);
}

void TfrmArquivosEnviadosCx::btnExcluirClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  if (!ConfirmarExclusao("AE0036"_msg))
    return;
  bool excluido = false;
  // All in one transaction, committed only when the guides and then the protocol are deleted. &&
  // skips the protocol when the guides fail, and either failure rolls back. An exception is
  // reported like a failure.
  try {
    TTransacao transacao;
    // The worker lines hang on the company guides' keys; they go first.
    ConexaoGlobal()->ExecutarComando(
        QStringLiteral("DELETE FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS IN (SELECT CO_BARRAS FROM "
                       "QHBTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
        Utilitarios().FormatarTextoSql(identificador) + QStringLiteral(")"));
    TGuiaEmpresa guias;
    TProtocolo protocolo;
    protocolo.Identificador = identificador;
    excluido = guias.ExcluirGuiasArquivo(identificador) && protocolo.ExcluirProtocolo();
    if (excluido) {
      transacao.Confirmar();
    } else {
      transacao.Desfazer();
    }
  } catch (const std::exception &) {
    excluido = false;
  }
  if (!excluido) {
    Mensagem("AE0258"_msg, mtErro);
    return;
  }
  // Removed by key, then the buttons follow the new current row.
  sgEnvio->Modelo()->RemoverLinha(sgEnvio->Modelo()->Procurar(identificador));
  SelecaoMudou();
  Mensagem("AE0068"_msg, mtInformacao);
}

bool TfrmArquivosEnviadosCx::SelecionarArquivo(const QString &identificador) {
  // Returns false, changing nothing, when the identifier is not in the list.
  const int linha = sgEnvio->Modelo()->Procurar(identificador);
  if (linha < 0)
    return false;
  sgEnvio->SelecionarLinha(linha);
  SelecaoMudou();
  return true;
}

void TfrmArquivosEnviadosCx::btnImprimirClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  // Reenvio and saldo requests have their own reports and ignore the company.
  switch (TipoSelecionado()) {
  case taReenvio:
    AvisarSeVazio(TRelArqSolicitaReenvio().Imprimir(identificador));
    return;
  case taSolicitacaoSaldo:
    AvisarSeVazio(TRelArqSolicitaSaldo().Imprimir(identificador));
    return;
  default:
    break;
  }
  // On the details, the company selected there; otherwise the whole file.
  qint64 inscricao = 0;
  // The company is used only when the details tab is open, shows this same file and has a company
  // selected; otherwise 0 asks for the whole file.
  if (pgcArquivos->currentIndex() == 1 && identificador == m_identificadorDetalhes &&
      sgEmpresa->selectionModel()->hasSelection())
    inscricao = InscricaoSelecionada().toLongLong();
  AvisarSeVazio(TRelArquivosEnviados().Imprimir(identificador, inscricao));
}

void TfrmArquivosEnviadosCx::btnLocalizarClick() {
  QString chave;
  // The search dialog follows the tab: protocols on the list, workers or companies on the details.
  // The company search gets 1 for taReenvio files and 3 otherwise.
  if (pgcArquivos->currentIndex() == 0)
    chave = PesquisarProtocolo(2, this);
  else if (pgcDetalhes->currentIndex() == 1)
    chave = PesquisarTrabalhador(this);
  else
    chave = PesquisarEmpresa(TipoSelecionado() == taReenvio ? 1 : 3, this);
  if (!chave.isEmpty())
    Localizar(chave);
}

namespace {

// "Seleção de Arquivo": one of the files that hold the key; its row in the
// list, or -1.
int EscolherArquivo(QWidget *pai, const TGradeModelo *lista, const QList<int> &linhas) {
  // Each item keeps its row in lista under Qt::UserRole, so the answer is a row of lista even
  // after this dialog's grid is sorted. The first row starts selected; OK or a double-click
  // accepts, while Cancel or no current row gives -1.
  QDialog dialogo(pai);
  dialogo.setObjectName(QStringLiteral("frmSelecaoArquivo"));
  dialogo.setWindowTitle(QStringLiteral("Seleção de Arquivo"));
  auto *layout = new QVBoxLayout(&dialogo);
  auto *grade = CriarGradeLeitura({QStringLiteral("Tipo Arquivo"), QStringLiteral("Data"), QStringLiteral("Protocolo")},
                                  QStringLiteral("sgSelecaoArquivo"), 2, &dialogo);
  for (int linha : linhas) {
    const int l = grade->rowCount();
    grade->insertRow(l);
    const int colunas[] = {TfrmArquivosEnviadosCx::colArquivo, TfrmArquivosEnviadosCx::colGeracao,
                           TfrmArquivosEnviadosCx::colProtocolo};
    for (int c = 0; c < 3; ++c) {
      auto *item = new QTableWidgetItem(lista->Texto(linha, colunas[c]));
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      item->setData(Qt::UserRole, linha); // the row follows its file when sorted here
      grade->setItem(l, c, item);
    }
  }
  grade->selectRow(0);
  layout->addWidget(grade);
  auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
  layout->addWidget(botoes);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
  QObject::connect(grade, &QTableWidget::cellDoubleClicked, &dialogo, &QDialog::accept);
  dialogo.resize(560, 260);
  if (dialogo.exec() != QDialog::Accepted || grade->currentRow() < 0 || !grade->item(grade->currentRow(), 0))
    return -1;
  return grade->item(grade->currentRow(), 0)->data(Qt::UserRole).toInt();
}

} // namespace

bool TfrmArquivosEnviadosCx::Localizar(const QString &chave) {
  TUtilitarios &u = Utilitarios();
  const TChaveBusca busca = SepararChave(chave);
  // For the number kinds only the digits count. More than 18 are refused, which also keeps
  // toLongLong below within qint64 (18 digits stay under about 9.2·10^18).
  const QString digitos = u.SomenteDigitos(busca.Valor);
  const bool numero = busca.Tipo == QLatin1String("INSCRICAO") || busca.Tipo == QLatin1String("PIS/PASEP");
  if (numero && (digitos.isEmpty() || digitos.size() > 18)) {
    Mensagem("AE0092"_msg, mtInformacao);
    return false;
  }
  // On the details tab the search looks within the grids shown; on the list it picks a file.
  if (pgcArquivos->currentIndex() == 1) {
    if (pgcDetalhes->currentIndex() == 1)
      return PosicionarPorChave(sgTrabalhador, {{QStringLiteral("PIS/PASEP"), 0}, {QStringLiteral("NOME"), 1}},
                                QStringLiteral("AE"), true, chave);
    // Any kind other than PIS/PASEP searches the company grid, INSCRICAO in column 0 and RAZAO in
    // column 1.
    if (busca.Tipo != QLatin1String("PIS/PASEP"))
      return PosicionarPorChave(sgEmpresa, {{QStringLiteral("INSCRICAO"), 0}, {QStringLiteral("RAZAO"), 1}},
                                QStringLiteral("AE"), true, chave);
    // A PIS on the companies: the company of this file that holds the worker.
    const auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT NU_INSCRICAO_ENVIO FROM QHBTBG16_ENVIO_EMPREGADO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
        u.FormatarTextoSql(m_identificadorDetalhes) + QStringLiteral(" AND NU_PIS_ENVIO = ") +
        QString::number(digitos.toLongLong()));
    if (d->IsEmpty()) {
      Mensagem("AE0092"_msg, mtInformacao);
      return false;
    }
    // Only the first matching company is taken.
    d->First();
    // The inscription found is passed as an INSCRICAO key, matched against column 0.
    if (!PosicionarPorChave(sgEmpresa, {{QStringLiteral("INSCRICAO"), 0}}, QStringLiteral("AE"), false,
                            QStringLiteral("INSCRICAO-") + d->Campo(0).AsString()))
      return false;
    // The company's workers were read as it became the current row.
    pgcDetalhes->setCurrentIndex(1);
    return PosicionarPorChave(sgTrabalhador, {{QStringLiteral("PIS/PASEP"), 0}}, QStringLiteral("AE"), false, chave);
  }
  // The list: the files that match.
  QList<int> linhas;
  if (busca.Tipo == QLatin1String("PROTOCOLO")) {
    // Dots and spaces are ignored on both sides, and the match is a case-insensitive prefix, so
    // "12.345 6" finds protocol "1234567890". An empty search text matches nothing.
    const QString procurado = u.RemoverPontos(busca.Valor).remove(QLatin1Char(' '));
    for (int l = 0; l < sgEnvio->Linhas(); ++l) {
      const QString protocolo = u.RemoverPontos(sgEnvio->Texto(l, colProtocolo)).remove(QLatin1Char(' '));
      if (!procurado.isEmpty() && protocolo.startsWith(procurado, Qt::CaseInsensitive))
        linhas << l;
    }
  } else if (numero) {
    const bool pis = busca.Tipo == QLatin1String("PIS/PASEP");
    // A PIS searches workers and an inscription searches companies, across all files. The distinct
    // identifiers found are then matched to list rows by their trimmed identifier.
    const auto d = ConexaoGlobal()->AbrirConsulta(
        pis ? QStringLiteral("SELECT DISTINCT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG16_ENVIO_EMPREGADO WHERE NU_PIS_ENVIO = ") +
                  QString::number(digitos.toLongLong())
            : QStringLiteral("SELECT DISTINCT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG15_ENVIO_EMPRESA WHERE NU_INSCRICAO_ENVIO = ") +
                  QString::number(digitos.toLongLong()));
    QSet<QString> arquivos;
    for (d->First(); !d->Eof(); d->Next())
      arquivos << d->Campo(0).AsString().trimmed();
    for (int l = 0; l < sgEnvio->Linhas(); ++l)
      if (arquivos.contains(sgEnvio->Texto(l, colIdentificador).trimmed()))
        linhas << l;
  }
  // Other kinds of key, and keys with no match, end here.
  if (linhas.isEmpty()) {
    Mensagem("AE0092"_msg, mtInformacao);
    return false;
  }
  // A single match is selected directly; several go through EscolherArquivo, where cancelling
  // gives -1.
  const int linha = linhas.size() == 1 ? linhas.first() : EscolherArquivo(this, sgEnvio, linhas);
  if (linha < 0)
    return false;
  sgEnvio->SelecionarLinha(linha, colArquivo);
  SelecaoMudou();
  return true;
}

void TfrmArquivosEnviadosCx::btnPorProtocoloClick() {
  const QString identificador = EscolherERegistrarProtocolo();
  if (identificador.isEmpty())
    return;
  // The recorded protocol, in the list and in the details.
  pgcArquivos->setCurrentIndex(0);
  if (Carregar())
    SelecionarArquivo(identificador);
}

// Returns the identifier of the file whose protocol was recorded, or empty in four cases: the file
// choice is cancelled, the file can't be read, the user keeps the protocol already recorded
// (FE1192, with no message), or recording fails (its code is shown).
QString EscolherERegistrarProtocolo() {
  const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(
      QStringLiteral("Selecione o arquivo de Protocolo"), QStringLiteral("Protocolo (*.xml);;Todos (*.*)"), QString(),
      QString());
  if (arquivo.isEmpty())
    return {};
  TDadosProtocolo dados;
  QString erro;
  if (!LerArquivoProtocolo(arquivo, dados, erro)) {
    Mensagem("FE0385"_msg, mtErro);
    return {};
  }
  bool conferido = false;
  const QString codigo = RegistrarProtocoloPerguntando(dados, nullptr, &conferido);
  if (codigo == QLatin1String("FE1192"))
    return {}; // the user kept the protocol already recorded
  if (!codigo.isEmpty()) {
    Mensagem(codigo, mtErro);
    return {};
  }
  // An unchecked protocol is still recorded; only a warning is shown, and the identifier is still
  // returned.
  if (!conferido)
    Mensagem("FE1193"_msg, mtAviso);
  return dados.Identificador;
}

// The same recording from outside the dialog; on success, the file's informative guides are
// consulted.
void PorProtocolo(QWidget *pai, TNavegacao *navegacao) {
  const QString identificador = EscolherERegistrarProtocolo();
  if (!identificador.isEmpty())
    ConsultarGuiasInformativas(pai, navegacao, identificador);
}
