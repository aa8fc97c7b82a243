/*
 * Runs the backup and restore windows and the office-password dialog. Each step window's Avançar
 * handler checks the backup folder, asks for an archive and then calls ExecutarTrabalho.
 * ExecutarTrabalho opens a modal progress window whose worker is a TArqBackup, built through the
 * two operations registered during static initialisation. When the job ends, the Finalizar hook
 * copies the inconsistency flag and detail from the worker's TResultadoBackup onto the progress
 * window as dynamic properties, and ExecutarTrabalho reads them back after exec returns. The
 * handlers turn the result code into a message, and a successful restore also rebuilds the
 * navigation tree before the window closes.
 */
#include "gui/manutencao/backupgui.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "base/tratamentoerros.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "dialogos/restauracao.h"
#include "manutencao/backup.h"
#include "movimento/arquivo.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dialogos/oferta.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Operation codes of the progress window for the two jobs.
constexpr int opBackup = 10;
constexpr int opRestauracao = 11;

// The job run by the progress window's worker: the archive is NomeArquivo,
// the result stays in Resultado for the window that started it.
class TArqBackup : public TArquivo {
public:
  explicit TArqBackup(bool restaurar, TProgresso *progresso) : m_restaurar(restaurar), m_progresso(progresso) {}
  // Marks step 1 before the work and step 5 after it. Mensagem gets the code in every case. The
  // return value is true only for the success code of the job's own kind: "0255" for a restore and
  // "0252" for a backup.
  bool Processar() override {
    m_progresso->MarcarEtapa(1);
    Resultado = m_restaurar ? RestaurarBackupPerguntando(NomeArquivo, m_progresso) : FazerBackup(NomeArquivo, m_progresso);
    Mensagem = Resultado.codigo;
    m_progresso->MarcarEtapa(5);
    return Resultado.codigo == (m_restaurar ? QLatin1String("0255") : QLatin1String("0252"));
  }
  // Filled by Processar and read afterwards by the Finalizar hook, which reaches it through a cast
  // of the worker.
  TResultadoBackup Resultado;

private:
  bool m_restaurar;
  // The progress window passed to Criar; used only to mark steps and to report progress to the
  // backup routines.
  TProgresso *m_progresso;
};

// Registers both operation codes once, while this file's statics are initialised. op is captured
// by value, so Criar builds a restoring job for opRestauracao and a backing-up job for opBackup.
// ExecutarTrabalho reads registrado so that this initialiser is referenced.
const bool registrado = [] {
  for (const int op : {opBackup, opRestauracao}) {
    TDefinicaoOperacao d;
    d.Criar = [op](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
      return std::make_unique<TArqBackup>(op == opRestauracao, &janela);
    };
    // The window that started the job shows its end itself; what it needs
    // of the job stays on the progress window.
    d.Finalizar = [](TfrmProgImporta &janela, TArquivo &objeto) {
      // The cast relies on objeto having been made by this definition's Criar, which always
      // returns a TArqBackup.
      const TResultadoBackup &r = static_cast<TArqBackup &>(objeto).Resultado;
      janela.setProperty("inconsistencias", r.inconsistencias);
      janela.setProperty("detalhe", r.detalhe);
    };
    TfrmProgImporta::RegistrarOperacao(op, std::move(d));
  }
  return true;
}();

// Logs under the TBackup tag as "operation (archive): detail", for example "Restaurar Backup
// (copia.zip): some detail". An empty detail logs nothing.
void RegistrarDetalhe(const QString &operacao, const QString &arquivo, const QString &detalhe) {
  if (!detalhe.isEmpty())
    GravarLogErro(QStringLiteral("%1 (%2): %3").arg(operacao, arquivo, detalhe), QStringLiteral("TBackup"));
}

// Runs a job behind the progress window; the result code, empty when the
// user cancelled.
TResultadoBackup ExecutarTrabalho(QWidget *pai, int operacao, const QString &arquivo, const QString &titulo,
                                  const QString &etapa) {
  (void)registrado;
  // The window lives on the stack. Its dynamic properties must be read after exec returns and
  // before it is destroyed at the end of this function.
  TfrmProgImporta janela(pai);
  janela.NomeArquivo = arquivo;
  janela.PrepararProgresso(operacao, titulo, {etapa});
  janela.exec();
  TResultadoBackup r;
  // On a cancel the result stays default-constructed, so its code is empty; callers take that as
  // "cancelled", and nothing is logged.
  if (janela.Cancelado())
    return r;
  r.codigo = janela.CodigoResultado;
  r.inconsistencias = janela.property("inconsistencias").toBool();
  r.detalhe = janela.property("detalhe").toString();
  RegistrarDetalhe(titulo, arquivo, r.detalhe);
  return r;
}

} // namespace

// ---------------------------------------------------------------- base

TfrmPassoBackup::TfrmPassoBackup(QWidget *pai, const QString &titulo, const QStringList &textos) : QDialog(pai) {
  setWindowTitle(titulo);
  // A fixed-size dialog with a title bar and a close button only.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  auto *painel = new QFrame(this);
  painel->setFrameShape(QFrame::StyledPanel);
  auto *lp = new QVBoxLayout(painel);
  lp->setContentsMargins(16, 16, 16, 16);
  lp->setSpacing(14);
  // QStringList::value returns an empty string past the end, so a list with fewer than two texts
  // leaves the missing labels blank.
  lblTexto1 = new QLabel(textos.value(0), painel);
  lblTexto1->setObjectName(QStringLiteral("lblTexto1"));
  lblTexto2 = new QLabel(textos.value(1), painel);
  lblTexto2->setObjectName(QStringLiteral("lblTexto2"));
  QFont negrito = lblTexto1->font();
  negrito.setBold(true);
  lblTexto1->setFont(negrito);
  lp->addWidget(lblTexto1);
  lp->addWidget(lblTexto2);
  lp->addStretch(1);
  lblStatus = new QLabel(painel);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  // Reserves one text line so the panel keeps its height when a status appears or is cleared.
  lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 4);
  lp->addWidget(lblStatus);
  layout->addWidget(painel, 1);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnAvancar = new QPushButton(QStringLiteral("&Avançar"), this);
  btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
  btnAvancar->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  botoes->addWidget(btnAvancar);
  botoes->addWidget(btnCancelar);
  layout->addLayout(botoes);
  // Both buttons call virtual handlers. btnAvancarClick is pure in this base, so each subclass
  // supplies its own step.
  connect(btnAvancar, &QPushButton::clicked, this, [this] { btnAvancarClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  setMinimumSize(440, 230);
}

void TfrmPassoBackup::Status(const QString &texto) {
  lblStatus->setText(texto);
  // Repaints at once so the text is visible before the handler blocks in the modal progress window
  // during the same call.
  lblStatus->repaint();
}

bool TfrmPassoBackup::CriarPastaBackup(const QString &pasta, QString &codigo) {
  // mkpath also returns true when the folder already exists. On failure the code becomes
  // "0137"_msg, and the message shown uses that code with a "99" prefix.
  if (QDir().mkpath(pasta))
    return true;
  codigo = "0137"_msg;
  MostrarMensagem(QStringLiteral("99") + codigo, mtErro, mbOKApenas, mbOK);
  return false;
}

// Both buttons switch together; they are off while a job runs, so a second click cannot start
// another job.
void TfrmPassoBackup::HabilitarBotoes(bool sim) {
  btnAvancar->setEnabled(sim);
  btnCancelar->setEnabled(sim);
}

// ---------------------------------------------------------------- backup

TfrmBackup::TfrmBackup(QWidget *pai)
    : TfrmPassoBackup(pai, QStringLiteral("Backup do Sistema"),
                      {QStringLiteral("O Backup permite a geração de uma cópia de segurança\n"
                                      "dos dados cadastrais do sistema."),
                       QStringLiteral("Serão armazenados os dados do responsável, empresas \ne empregados.")}) {
  setObjectName(QStringLiteral("frmBackup"));
}

void TfrmBackup::ConferirSenhaPadrao() {
  // Asks at most once per process. The static flag is set before the question, so answering "no"
  // also counts. The check happens only when the configuration reports the shared default
  // password.
  if (SenhaPadraoAvisada || !LerConfiguracaoPrograma().SenhaBackupPadrao())
    return;
  SenhaPadraoAvisada = true;
  if (InteracaoAtual()->MostrarDialogo(AvisoSenhaBackupPadrao() +
                                           QStringLiteral("\n\nDeseja definir agora a senha do escritório para os "
                                                          "backups?"),
                                       mtAviso, mbSimNao, mbSim, 0) != mrYes)
    return;
  TfrmSenhaBackup senha(this);
  if (senha.exec() != QDialog::Accepted)
    return;
  QString erro;
  // Writes SENHA_BACKUP. On failure the error is shown in a system box and the backup goes on with
  // the password unchanged.
  if (!GravarConfiguracao({{QStringLiteral("SENHA_BACKUP"), senha.Senha()}}, erro)) {
    InteracaoAtual()->MostrarCaixaSistema(erro, windowTitle(), mtErro);
    return;
  }
  InteracaoAtual()->MostrarDialogo(QStringLiteral("Senha do escritório gravada em SENHA_BACKUP no KLEP.ini. Use a mesma "
                                                  "senha nas estações que forem restaurar estes backups."),
                                   mtInformacao, mbOKApenas, mbOK, 0);
}

// Steps in order: clear the code, offer the password, make sure the folder exists, get a proposed
// name, ask where to save, run the job, report. An early return at the folder or name step leaves
// the buttons enabled. Leaving the save dialog empty also leaves CodigoResultado empty.
void TfrmBackup::btnAvancarClick() {
  TUtilitarios &u = Utilitarios();
  CodigoResultado.clear();
  ConferirSenhaPadrao();
  const QString pastaBackup = TBackup::PastaBackup();
  if (!CriarPastaBackup(pastaBackup, CodigoResultado))
    return;
  QString proposto;
  try {
    proposto = TBackup::NomeProposto();
  } catch (const std::exception &e) {
    // An exception from the proposed name is handled here, and the step ends with CodigoResultado
    // still empty.
    TratarExcecao(e);
    return;
  }
  const QString arquivo = InteracaoAtual()->EscolherArquivoSalvar(
      QStringLiteral("Salvar Backup da Base de Dados"), QStringLiteral("Arquivos Zip|*.zip"), proposto, pastaBackup);
  if (arquivo.trimmed().isEmpty())
    return;
  QString destino = arquivo;
  // Adds ".zip" only when the chosen name has no suffix: "copia" becomes "copia.zip", while
  // "copia.bak" is kept as it is.
  if (QFileInfo(destino).suffix().isEmpty())
    destino += QStringLiteral(".zip");
  Status(QStringLiteral("Aguarde geração do Backup!"));
  HabilitarBotoes(false);
  const TResultadoBackup r =
      ExecutarTrabalho(this, opBackup, destino, windowTitle(), QStringLiteral("Aguarde geração do Backup!"));
  // Buttons and status come back whatever the outcome, including a cancel.
  HabilitarBotoes(true);
  Status(QString());
  CodigoResultado = r.codigo;
  if (r.codigo.isEmpty())
    return; // cancelled
  // On success the message is shown and the dialog closes with accept. Any other non-empty code
  // keeps it open so the user can try again.
  if (r.codigo == QLatin1String("0252")) {
    MostrarMensagem("990252"_msg, mtInformacao, mbOKApenas, mbOK);
    accept();
    return;
  }
  MostrarMensagem(QStringLiteral("99") + r.codigo, mtErro, mbOKApenas, mbOK);
}

// ---------------------------------------------------------------- office password

TfrmSenhaBackup::TfrmSenhaBackup(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmSenhaBackup"));
  setWindowTitle(QStringLiteral("Senha dos Backups"));
  auto *layout = new QVBoxLayout(this);
  auto *texto = new QLabel(QStringLiteral("A senha protege os arquivos de backup deste escritório. Guarde-a: sem ela "
                                          "os backups não podem ser restaurados em outra estação."),
                           this);
  texto->setWordWrap(true);
  layout->addWidget(texto);
  auto *grade = new QFormLayout;
  edtSenha = new QLineEdit(this);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtConfirmacao = new QLineEdit(this);
  edtConfirmacao->setObjectName(QStringLiteral("edtConfirmacao"));
  // Both fields hide what is typed.
  for (QLineEdit *e : {edtSenha, edtConfirmacao})
    e->setEchoMode(QLineEdit::Password);
  grade->addRow(QStringLiteral("&Senha:"), edtSenha);
  grade->addRow(QStringLiteral("&Repita a senha:"), edtConfirmacao);
  layout->addLayout(grade);
  lblProblema = new QLabel(this);
  lblProblema->setObjectName(QStringLiteral("lblProblema"));
  lblProblema->setWordWrap(true);
  layout->addWidget(lblProblema);
  auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK goes to the overridden accept, which validates before closing.
  connect(botoes, &QDialogButtonBox::accepted, this, &TfrmSenhaBackup::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &TfrmSenhaBackup::reject);
  layout->addWidget(botoes);
  setMinimumWidth(420);
}

QString TfrmSenhaBackup::Senha() const { return edtSenha->text(); }

// Rules are checked in order and the first one that fails is returned. For example, "  abcdefgh"
// (10 characters) passes the length rule but fails the blank rule. A mismatch between the two
// fields is reported only once the first password passes every other rule.
QString TfrmSenhaBackup::Problema() const {
  const QString s = edtSenha->text();
  if (s.size() < 8)
    return QStringLiteral("A senha deve ter pelo menos 8 caracteres.");
  if (s != s.trimmed())
    return QStringLiteral("A senha não pode começar nem terminar com espaço.");
  for (const QChar c : s)
    if (c.unicode() > 0xFF || c.unicode() < 0x20)
      return QStringLiteral("A senha tem um caractere que o KLEP.ini não guarda.");
  if (s == TConfiguracao::SenhaBackupCompartilhada())
    return QStringLiteral("Essa é a senha padrão, a mesma de todas as instalações.");
  if (edtConfirmacao->text() != s)
    return QStringLiteral("As duas senhas digitadas não são iguais.");
  return QString();
}

// The label always gets the result, so an earlier complaint is cleared on success. While a problem
// remains, the dialog stays open.
void TfrmSenhaBackup::accept() {
  const QString problema = Problema();
  lblProblema->setText(problema);
  if (problema.isEmpty())
    QDialog::accept();
}

// ---------------------------------------------------------------- restore

TfrmRestaurarBackup::TfrmRestaurarBackup(QWidget *pai, TNavegacao *navegacao)
    : TfrmPassoBackup(pai, QStringLiteral("Restaurar Backup"),
                      {QStringLiteral("Ao restaurar o backup do sistema, todos os dados\nexistentes serão substituídos."),
                       QStringLiteral("Clique em Avançar e selecione o local onde se encontra \no arquivo do backup.")}),
      m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmRestaurarBackup"));
}

// Unlike the backup step, an empty choice returns before the buttons are disabled. A missing file
// is caught here, before the job runs, and reported as "0251".
void TfrmRestaurarBackup::btnAvancarClick() {
  TUtilitarios &u = Utilitarios();
  CodigoResultado.clear();
  const QString pastaBackup = TBackup::PastaBackup();
  if (!CriarPastaBackup(pastaBackup, CodigoResultado))
    return;
  const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(
      QStringLiteral("Escolha o Arquivo de Backup"), QStringLiteral("Arquivos Zip|*.zip"), QString(), pastaBackup);
  if (arquivo.trimmed().isEmpty())
    return;
  Status(QStringLiteral("Aguarde validação do Backup!"));
  HabilitarBotoes(false);
  // Besides existing, the chosen path must be a regular file; on failure the code is set and the
  // buttons and status are restored.
  if (!QFileInfo(arquivo).isFile()) {
    CodigoResultado = "0251"_msg;
    MostrarMensagem("990251"_msg, mtErro, mbOKApenas, mbOK);
    Status(QString());
    HabilitarBotoes(true);
    return;
  }
  Status(QStringLiteral("Aguarde restauração do Backup!"));
  const TResultadoBackup r =
      ExecutarTrabalho(this, opRestauracao, arquivo, windowTitle(), QStringLiteral("Aguarde restauração do Backup!"));
  CodigoResultado = r.codigo;
  HabilitarBotoes(true);
  // Every code other than "0255", including the empty code after a cancel, ends here. A message is
  // shown only when the code is not empty.
  if (r.codigo != QLatin1String("0255")) {
    Status(QString());
    if (!r.codigo.isEmpty())
      MostrarMensagem(QStringLiteral("99") + r.codigo, mtErro, mbOKApenas, mbOK);
    return;
  }
  Status(QStringLiteral("Preparando visualização da tela!"));
  // The tree is rebuilt and the date reloaded under a wait cursor. The cursor is restored on both
  // paths, so the override stack stays balanced.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    AtualizarArvore(m_navegacao, abaCadastro);
    CarregarDataEdital();
  } catch (const std::exception &e) {
    QApplication::restoreOverrideCursor();
    TratarExcecao(e);
    // If the refresh fails after a restore that succeeded, the exception is handled and the dialog
    // still closes.
    accept();
    return;
  }
  QApplication::restoreOverrideCursor();
  // When the restore found inconsistencies, a report is offered instead of the plain success
  // message.
  if (r.inconsistencias)
    OferecerRelatorio("990478"_msg, [] { AvisarSeVazio(TRelInconsistenciaFechamento().ImprimirFechamento()); },
                      QString());
  else
    MostrarMensagem("990255"_msg, mtInformacao, mbOKApenas, mbOK);
  accept();
}
