#include "gui/movimento/arquivosenviados.h"

#include "app/codigos.h"
#include "dados/dbutils.h"
#include "gui/principal.h"
#include "gui/utilitariosgui.h"
#include "movimento/apoiomovimento.h"
#include "movimento/arqrescisorio.h"
#include "movimento/guiaempresa.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "gui/relatorios/consultaguias.h"
#include "gui/localizar.h"
#include "relatorios/relcadastro.h"
#include "relatorios/relocorrenciachave.h"
#include "relatorios/relsaldo.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An item that sorts by its UserRole value when it has one.
class TItemOrdenado : public QTableWidgetItem {
public:
  explicit TItemOrdenado(const QString &texto) : QTableWidgetItem(texto) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
  bool operator<(const QTableWidgetItem &outro) const override {
    const QVariant a = data(Qt::UserRole);
    const QVariant b = outro.data(Qt::UserRole);
    if (a.isValid() && b.isValid())
      return a.toDouble() < b.toDouble();
    return QTableWidgetItem::operator<(outro);
  }
};

QTableWidgetItem *Item(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
  auto *item = new TItemOrdenado(texto);
  item->setTextAlignment(alinhamento);
  return item;
}


QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }
QString Data(double d) { return d > 0 ? Utilitarios().FormatarDataExibicao(d) : QString(); }

QString Inscricao(int tipo, const QString &numero) {
  return Utilitarios().FormatarInscricao(tipo, numero);
}
void Mensagem(const QString &chave, TTipoDialogo tipo, const QString &argumento = QString()) {
  Utilitarios().MostrarMensagem(chave, tipo, mbOKApenas, -1, argumento);
}

} // namespace

TfrmArquivosEnviadosCx::TfrmArquivosEnviadosCx(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmArquivosEnviadosCx"));
  setWindowTitle(QStringLiteral("Consulta de Arquivos Gerados para Envio à BELVO"));
  AjustarATela(this, QSize(1100, 560));
  auto *layout = new QVBoxLayout(this);
  pgcArquivos = new QTabWidget(this);
  pgcArquivos->setObjectName(QStringLiteral("pgcArquivos"));
  layout->addWidget(pgcArquivos);

  // The list.
  auto *abaLista = new QWidget(pgcArquivos);
  auto *ll = new QVBoxLayout(abaLista);
  sgEnvio = CriarGradeLeitura({QString(), QStringLiteral("Tipo"), QStringLiteral("Arquivo"), QStringLiteral("Data de Geração"),
                   QStringLiteral("Nome do Arquivo"), QString(), QString(), QStringLiteral("Protocolo"), QString(),
                   QString()},
                  QStringLiteral("sgEnvio"), colNome, abaLista);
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
  sgEmpresa = CriarGradeLeitura({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                     QStringLiteral("Data de Processamento"), QStringLiteral("Valor Total"),
                     QStringLiteral("Código de Barras"), QStringLiteral("Data de Pagamento")},
                    QStringLiteral("sgEmpresa"), 1, pgcDetalhes);
  // The workers, under the company they belong to (the one selected on "Empresa").
  auto *abaTrabalhador = new QWidget(pgcDetalhes);
  auto *lt = new QVBoxLayout(abaTrabalhador);
  lblEmpresaTrabalhadores = rotulo(QStringLiteral("lblEmpresaTrabalhadores"));
  sgTrabalhador = CriarGradeLeitura({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                         QStringLiteral("Valor")},
                        QStringLiteral("sgTrabalhador"), 1, abaTrabalhador);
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

  connect(sgEnvio, &QTableWidget::itemSelectionChanged, this, &TfrmArquivosEnviadosCx::SelecaoMudou);
  connect(sgEnvio, &QTableWidget::cellDoubleClicked, this, [this] { pgcArquivos->setCurrentIndex(1); });
  connect(pgcArquivos, &QTabWidget::currentChanged, this, &TfrmArquivosEnviadosCx::MudouAba);
  connect(sgEmpresa, &QTableWidget::itemSelectionChanged, this, &TfrmArquivosEnviadosCx::CarregarTrabalhadores);
  connect(btnSalvarArquivo, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnSalvarArquivoClick);
  connect(btnExcluir, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnExcluirClick);
  connect(btnPorProtocolo, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnPorProtocoloClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnImprimirClick);
  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmArquivosEnviadosCx::btnLocalizarClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmArquivosEnviadosCx::Carregar() {
  sgEnvio->setSortingEnabled(false);
  sgEnvio->setRowCount(0);
  TProtocolo protocolo;
  if (!protocolo.LocalizarPorTipos({taRescisorio, taReenvio, taSolicitacaoSaldo, taRescisorioPagamento})) {
    Mensagem("AE0144"_msg, mtErro);
    return false;
  }
  if (protocolo.QuantidadeRegistros() == 0) {
    Mensagem("AE0310"_msg, mtInformacao);
    return false;
  }
  for (protocolo.Primeiro(); !protocolo.FimDeDados(); protocolo.Proximo()) {
    const int linha = sgEnvio->rowCount();
    sgEnvio->insertRow(linha);
    QTableWidgetItem *icone = Item(QString());
    if (protocolo.Atendido == QLatin1String("S")) {
      const bool valido = protocolo.Valido == QLatin1String("S");
      icone->setIcon(style()->standardIcon(valido ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
      icone->setToolTip(valido ? QStringLiteral("Atendido") : QStringLiteral("Rejeitado"));
      icone->setData(PapelOrdemGrade, icone->toolTip());
    }
    sgEnvio->setItem(linha, colIcone, icone);
    QTableWidgetItem *tipo = Item(QString::number(protocolo.TipoArquivo), Qt::AlignCenter);
    tipo->setData(Qt::UserRole, protocolo.TipoArquivo);
    sgEnvio->setItem(linha, colTipo, tipo);
    sgEnvio->setItem(linha, colArquivo, Item(protocolo.DescricaoTipo.trimmed()));
    const QDateTime geracao = DataParaQDateTime(protocolo.DataGeracao);
    QTableWidgetItem *textoGeracao = Item(geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    textoGeracao->setData(PapelOrdemGrade, protocolo.DataGeracao); // files made within one second keep their order
    sgEnvio->setItem(linha, colGeracao, textoGeracao);
    sgEnvio->setItem(linha, colNome, Item(QDir::toNativeSeparators(protocolo.NomeArquivo.trimmed())));
    QTableWidgetItem *ordem = Item(geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss,zzz")));
    ordem->setData(Qt::UserRole, protocolo.DataGeracao);
    sgEnvio->setItem(linha, colOrdemGeracao, ordem);
    sgEnvio->setItem(linha, colValido, Item(protocolo.Valido));
    sgEnvio->setItem(linha, colProtocolo, Item(protocolo.Protocolo.trimmed()));
    sgEnvio->setItem(linha, colIdentificador, Item(protocolo.Identificador));
    sgEnvio->setItem(linha, colAtendido, Item(protocolo.Atendido));
  }
  sgEnvio->selectRow(0);
  SelecaoMudou();
  return true;
}

void TfrmArquivosEnviadosCx::Abrir(QWidget *pai) {
  TfrmArquivosEnviadosCx janela(pai);
  if (janela.Carregar())
    janela.exec();
}

QString TfrmArquivosEnviadosCx::IdentificadorSelecionado() const {
  const int linha = sgEnvio->currentRow();
  if (linha < 0 || !sgEnvio->item(linha, colIdentificador))
    return {};
  return sgEnvio->item(linha, colIdentificador)->text();
}

int TfrmArquivosEnviadosCx::TipoSelecionado() const {
  const int linha = sgEnvio->currentRow();
  if (linha < 0 || !sgEnvio->item(linha, colTipo))
    return 0;
  return sgEnvio->item(linha, colTipo)->text().toInt();
}

void TfrmArquivosEnviadosCx::SelecaoMudou() {
  btnSalvarArquivo->setVisible(TipoSelecionado() == taRescisorio);
  btnExcluir->setEnabled(!IdentificadorSelecionado().isEmpty());
}

void TfrmArquivosEnviadosCx::MudouAba(int aba) {
  if (aba == 1 && !MostrarDetalhes())
    pgcArquivos->setCurrentIndex(0);
}

bool TfrmArquivosEnviadosCx::MostrarDetalhes() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return false;
  }
  const int tipo = TipoSelecionado();
  const int linha = sgEnvio->currentRow();
  TProtocolo protocolo;
  const auto empresas = protocolo.ConsultarEmpresasEnvio(identificador);
  if (!empresas || empresas->IsEmpty()) {
    Mensagem("AE0297"_msg, mtInformacao);
    return false;
  }
  m_identificadorDetalhes = identificador;
  lblArquivo->setText(sgEnvio->item(linha, colArquivo)->text());
  lblDataGeracao->setText(sgEnvio->item(linha, colGeracao)->text());
  const bool comProtocolo = tipo != taReenvio && tipo != taSolicitacaoSaldo;
  lblTituloProtocolo->setVisible(comProtocolo);
  lblProtocolo->setVisible(comProtocolo);
  lblProtocolo->setText(sgEnvio->item(linha, colProtocolo)->text());
  const bool comRecolhimento = tipo == taRescisorio || tipo == taRescisorioPagamento;
  lblTituloRecolhimento->setVisible(comRecolhimento);
  lblDataRecolhimento->setVisible(comRecolhimento);
  empresas->First();
  lblDataRecolhimento->setText(Data(movimento::DataCampo(empresas->Campo(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA")))));
  pgcDetalhes->setTabVisible(1, tipo != taReenvio);
  sgEmpresa->horizontalHeaderItem(2)->setText(tipo == taRescisorioPagamento ? QStringLiteral("Data de Pagamento")
                                                                            : QStringLiteral("Data de Processamento"));

  sgEmpresa->blockSignals(true);
  sgEmpresa->setRowCount(0);
  for (empresas->First(); !empresas->Eof(); empresas->Next()) {
    const int l = sgEmpresa->rowCount();
    sgEmpresa->insertRow(l);
    const QString numero = empresas->Campo(QStringLiteral("NU_INSCRICAO_ENVIO")).AsString().trimmed();
    QTableWidgetItem *inscricao =
        Item(Inscricao(empresas->Campo(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger(), numero));
    inscricao->setData(Qt::UserRole + 1, numero);
    sgEmpresa->setItem(l, 0, inscricao);
    sgEmpresa->setItem(l, 1, Item(empresas->Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed()));
    sgEmpresa->setItem(l, 2, Item(Data(movimento::DataCampo(empresas->Campo(QStringLiteral("DT_PROCESSAMENTO")))),
                                  Qt::AlignCenter));
    sgEmpresa->setItem(l, 3, Item(Valor(empresas->Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsCurrency()),
                                  Qt::AlignRight | Qt::AlignVCenter));
    sgEmpresa->setItem(l, 4, Item(CodigoEmGrupos(empresas->Campo(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString())));
    sgEmpresa->setItem(
        l, 5, Item(Data(movimento::DataCampo(empresas->Campo(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA")))),
                   Qt::AlignCenter));
  }
  sgEmpresa->selectRow(0);
  sgEmpresa->blockSignals(false);
  CarregarTrabalhadores();
  return true;
}

void TfrmArquivosEnviadosCx::CarregarTrabalhadores() {
  sgTrabalhador->setRowCount(0);
  lblEmpresaTrabalhadores->clear();
  const int linha = sgEmpresa->currentRow();
  if (linha < 0 || m_identificadorDetalhes.isEmpty() || !pgcDetalhes->isTabVisible(1))
    return;
  lblEmpresaTrabalhadores->setText(QStringLiteral("Empresa: %1 - %2")
                                       .arg(sgEmpresa->item(linha, 0)->text(), sgEmpresa->item(linha, 1)->text()));
  const QString inscricao = sgEmpresa->item(linha, 0)->data(Qt::UserRole + 1).toString();
  TProtocolo protocolo;
  const auto trabalhadores = protocolo.ConsultarEmpregadosEnvio(m_identificadorDetalhes, inscricao);
  if (!trabalhadores)
    return;
  for (trabalhadores->First(); !trabalhadores->Eof(); trabalhadores->Next()) {
    const int l = sgTrabalhador->rowCount();
    sgTrabalhador->insertRow(l);
    sgTrabalhador->setItem(
        l, 0, Item(Utilitarios().FormatarPis(trabalhadores->Campo(QStringLiteral("NU_PIS_ENVIO")).AsString().trimmed())));
    sgTrabalhador->setItem(l, 1, Item(trabalhadores->Campo(QStringLiteral("NO_EMPREGADO")).AsString().trimmed()));
    sgTrabalhador->setItem(
        l, 2, Item(Data(movimento::DataCampo(trabalhadores->Campo(QStringLiteral("DT_ADMISSAO_ENVIO")))), Qt::AlignCenter));
    sgTrabalhador->setItem(l, 3, Item(Valor(trabalhadores->Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsCurrency()),
                                      Qt::AlignRight | Qt::AlignVCenter));
  }
}

void TfrmArquivosEnviadosCx::btnSalvarArquivoClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  TArqRescisorio arquivo;
  const QString codigo = SalvarArquivoRegistrado(identificador, arquivo);
  if (!codigo.isEmpty()) {
    Mensagem(QStringLiteral("AE") + codigo.right(4), codigo.endsWith(QLatin1String("0306")) ? mtInformacao : mtErro);
    return;
  }
  if (arquivo.NomeArquivo.isEmpty())
    return; // the dialog was cancelled
  sgEnvio->item(sgEnvio->currentRow(), colNome)->setText(QDir::toNativeSeparators(arquivo.NomeArquivo));
  Mensagem("AE0485"_msg, mtInformacao, QStringLiteral("salvo"));
}

void TfrmArquivosEnviadosCx::btnExcluirClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  if (!Utilitarios().ConfirmarExclusao("AE0036"_msg))
    return;
  bool excluido = false;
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
  sgEnvio->removeRow(sgEnvio->currentRow());
  SelecaoMudou();
  Mensagem("AE0068"_msg, mtInformacao);
}

bool TfrmArquivosEnviadosCx::SelecionarArquivo(const QString &identificador) {
  for (int l = 0; l < sgEnvio->rowCount(); ++l)
    if (sgEnvio->item(l, colIdentificador) && sgEnvio->item(l, colIdentificador)->text() == identificador) {
      sgEnvio->selectRow(l);
      SelecaoMudou();
      return true;
    }
  return false;
}

void TfrmArquivosEnviadosCx::btnImprimirClick() {
  const QString identificador = IdentificadorSelecionado();
  if (identificador.isEmpty()) {
    Mensagem("AE0299"_msg, mtInformacao);
    return;
  }
  switch (TipoSelecionado()) {
  case taReenvio:
    TRelArqSolicitaReenvio().Imprimir(identificador);
    return;
  case taSolicitacaoSaldo:
    TRelArqSolicitaSaldo().Imprimir(identificador);
    return;
  default:
    break;
  }
  // On the details, the company selected there; otherwise the whole file.
  qint64 inscricao = 0;
  const int linha = sgEmpresa->currentRow();
  if (pgcArquivos->currentIndex() == 1 && identificador == m_identificadorDetalhes && linha >= 0 &&
      sgEmpresa->item(linha, 0) && !sgEmpresa->selectedItems().isEmpty())
    inscricao = sgEmpresa->item(linha, 0)->data(Qt::UserRole + 1).toString().toLongLong();
  TRelArquivosEnviados().Imprimir(identificador, inscricao);
}

void TfrmArquivosEnviadosCx::btnLocalizarClick() {
  QString chave;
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
int EscolherArquivo(QWidget *pai, QTableWidget *lista, const QList<int> &linhas) {
  QDialog dialogo(pai);
  dialogo.setObjectName(QStringLiteral("frmSelecaoArquivo"));
  dialogo.setWindowTitle(QStringLiteral("Seleção de Arquivo"));
  auto *layout = new QVBoxLayout(&dialogo);
  auto *grade = CriarGradeLeitura({QStringLiteral("Tipo Arquivo"), QStringLiteral("Data"), QStringLiteral("Protocolo")},
                                  QStringLiteral("sgSelecaoArquivo"), 2, &dialogo);
  for (int linha : linhas) {
    const int l = grade->rowCount();
    grade->insertRow(l);
    grade->setItem(l, 0, Item(lista->item(linha, TfrmArquivosEnviadosCx::colArquivo)->text()));
    grade->setItem(l, 1, Item(lista->item(linha, TfrmArquivosEnviadosCx::colGeracao)->text()));
    grade->setItem(l, 2, Item(lista->item(linha, TfrmArquivosEnviadosCx::colProtocolo)->text()));
  }
  grade->selectRow(0);
  layout->addWidget(grade);
  auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
  layout->addWidget(botoes);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
  QObject::connect(grade, &QTableWidget::cellDoubleClicked, &dialogo, &QDialog::accept);
  dialogo.resize(560, 260);
  if (dialogo.exec() != QDialog::Accepted || grade->currentRow() < 0)
    return -1;
  return linhas.value(grade->currentRow(), -1);
}

} // namespace

bool TfrmArquivosEnviadosCx::Localizar(const QString &chave) {
  TUtilitarios &u = Utilitarios();
  const TChaveBusca busca = SepararChave(chave);
  const QString digitos = u.SomenteDigitos(busca.Valor);
  const bool numero = busca.Tipo == QLatin1String("INSCRICAO") || busca.Tipo == QLatin1String("PIS/PASEP");
  if (numero && (digitos.isEmpty() || digitos.size() > 18)) {
    Mensagem("AE0092"_msg, mtInformacao);
    return false;
  }
  if (pgcArquivos->currentIndex() == 1) {
    if (pgcDetalhes->currentIndex() == 1)
      return PosicionarPorChave(sgTrabalhador, {{QStringLiteral("PIS/PASEP"), 0}, {QStringLiteral("NOME"), 1}},
                                QStringLiteral("AE"), true, chave);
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
    d->First();
    if (!PosicionarPorChave(sgEmpresa, {{QStringLiteral("INSCRICAO"), 0}}, QStringLiteral("AE"), false,
                            QStringLiteral("INSCRICAO-") + d->Campo(0).AsString()))
      return false;
    CarregarTrabalhadores();
    pgcDetalhes->setCurrentIndex(1);
    return PosicionarPorChave(sgTrabalhador, {{QStringLiteral("PIS/PASEP"), 0}}, QStringLiteral("AE"), false, chave);
  }
  // The list: the files that match.
  QList<int> linhas;
  if (busca.Tipo == QLatin1String("PROTOCOLO")) {
    const QString procurado = u.RemoverPontos(busca.Valor).remove(QLatin1Char(' '));
    for (int l = 0; l < sgEnvio->rowCount(); ++l) {
      const QString protocolo = u.RemoverPontos(sgEnvio->item(l, colProtocolo)->text()).remove(QLatin1Char(' '));
      if (!procurado.isEmpty() && protocolo.startsWith(procurado, Qt::CaseInsensitive))
        linhas << l;
    }
  } else if (numero) {
    const bool pis = busca.Tipo == QLatin1String("PIS/PASEP");
    const auto d = ConexaoGlobal()->AbrirConsulta(
        pis ? QStringLiteral("SELECT DISTINCT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG16_ENVIO_EMPREGADO WHERE NU_PIS_ENVIO = ") +
                  QString::number(digitos.toLongLong())
            : QStringLiteral("SELECT DISTINCT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG15_ENVIO_EMPRESA WHERE NU_INSCRICAO_ENVIO = ") +
                  QString::number(digitos.toLongLong()));
    QStringList arquivos;
    for (d->First(); !d->Eof(); d->Next())
      arquivos << d->Campo(0).AsString().trimmed();
    for (int l = 0; l < sgEnvio->rowCount(); ++l)
      if (arquivos.contains(sgEnvio->item(l, colIdentificador)->text().trimmed()))
        linhas << l;
  }
  if (linhas.isEmpty()) {
    Mensagem("AE0092"_msg, mtInformacao);
    return false;
  }
  const int linha = linhas.size() == 1 ? linhas.first() : EscolherArquivo(this, sgEnvio, linhas);
  if (linha < 0)
    return false;
  sgEnvio->clearSelection();
  sgEnvio->setCurrentCell(linha, colArquivo);
  sgEnvio->selectRow(linha);
  sgEnvio->scrollToItem(sgEnvio->item(linha, colArquivo));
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
  const QString codigo = RegistrarProtocolo(dados, nullptr, &conferido);
  if (codigo == QLatin1String("FE1192"))
    return {}; // the user kept the protocol already recorded
  if (!codigo.isEmpty()) {
    Mensagem(codigo, mtErro);
    return {};
  }
  if (!conferido)
    Mensagem("FE1193"_msg, mtAviso);
  return dados.Identificador;
}

void PorProtocolo(QWidget *pai) {
  const QString identificador = EscolherERegistrarProtocolo();
  if (!identificador.isEmpty())
    ConsultarGuiasInformativas(pai, identificador);
}
