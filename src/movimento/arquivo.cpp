/*
 * Holds one fixed-width text file for its readers and writers: AbrirLeitura checks the path, opens
 * the file and loads every line into Linhas through TDivisorLinhas, and Fechar gives up the handle
 * and the mode. Problems found in the lines become inconsistency rows through a single recorder
 * owned by the object, refilled for each row and stamped with Sessao and NumeroArquivo. A write
 * answering 396 stops the run with EArquivoInterrompido.
 */
#include "movimento/arquivo.h"

#include "base/codigos.h"
#include "util/divisorlinhas.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>

// Without a target for compact lines the divisor keeps QStrings, so Concluir hands back the lines
// themselves.
QStringList DividirLinhasLatin1(const QByteArray &dados) {
  TDivisorLinhas d;
  d.Acrescentar(dados.constData(), dados.size());
  return d.Concluir();
}

QString SemBrancosFinais(const QString &texto) {
  qsizetype fim = texto.size();
  // Only ' ' is trimmed: "AB \t " becomes "AB \t".
  while (fim > 0 && texto.at(fim - 1) == QLatin1Char(' '))
    --fim;
  return texto.left(fim);
}

bool TodosBrancos(QStringView texto) {
  for (QChar c : texto)
    if (c != QLatin1Char(' '))
      return false;
  return true;
}

QString TextoLegivel(const QString &texto) {
  QString r = texto;
  // C0 controls (below 0x20), DEL and the C1 range (0x7F to 0x9F) become '?', one character for
  // one, so the length is kept: "A\tB" becomes "A?B".
  for (QChar &c : r)
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
      c = QLatin1Char('?');
  return r;
}

TArquivo::TArquivo() : m_inconsistencia(std::make_unique<TInconsistencia>()) {
  // The recorder gets Sessao here and again before every clear or write, so a Sessao set after
  // construction still reaches the rows.
  m_inconsistencia->Sessao = Sessao;
}

TArquivo::~TArquivo() {
  Fechar();
  Linhas.clear();
}

void TArquivo::Inicializar() {}

void TArquivo::LiberarAssociados() {}

bool TArquivo::Processar() { return false; }

bool TArquivo::Gerar() { return false; }

bool TArquivo::ValidarCaminho(bool verificarAberto) {
  if (NomeArquivo.isEmpty())
    return false;
  const QFileInfo info(NomeArquivo);
  // A relative name resolves against the current folder; only the folder must exist, not the file.
  if (!info.absoluteDir().exists())
    return false;
  if (verificarAberto && m_aberto)
    return false;
  return true;
}

bool TArquivo::AbrirLeitura() {
  if (!ValidarCaminho(true))
    return false;
  m_arquivo.setFileName(NomeArquivo);
  if (!m_arquivo.open(QIODevice::ReadOnly)) {
    m_aberto = false;
    return false;
  }
  m_modo = QLatin1Char('L');
  m_aberto = true;
  // Lines of an earlier file go before loading, so a failed load leaves Linhas empty rather than
  // holding the old lines.
  Linhas.clear();
  if (!CarregarLinhas()) {
    Fechar();
    return false;
  }
  return true;
}

bool TArquivo::CarregarLinhas() {
  if (!m_aberto || !m_arquivo.isReadable())
    return false;
  // A path that names a folder opens but cannot be read as a file.
  if (QFileInfo(m_arquivo.fileName()).isDir())
    return false;
  // Read in pieces and split as it comes: a file of hundreds of megabytes
  // is never held whole beside its lines.
  TDivisorLinhas divisor;
  if (!LerLinhas(m_arquivo, divisor))
    return false;
  Linhas = divisor.Concluir();
  return true;
}

void TArquivo::Fechar() {
  if (!m_aberto)
    return;
  m_arquivo.close();
  // When closing failed and the device still reports open, the open state and the mode are kept,
  // so Aberto() still answers true.
  if (m_arquivo.error() != QFileDevice::NoError && m_arquivo.isOpen())
    return;
  m_aberto = false;
  m_modo = QChar();
}

void TArquivo::ExcluirArquivo() {
  if (!NomeArquivo.isEmpty() && QFileInfo::exists(NomeArquivo))
    QFile::remove(NomeArquivo);
}

void TArquivo::LimparInconsistencias() {
  m_inconsistencia->Sessao = Sessao;
  m_inconsistencia->TipoArquivo = NumeroArquivo;
  // A failed delete is raised as EBancoDados naming the file kind instead of being answered.
  if (!m_inconsistencia->Excluir())
    throw EBancoDados(QStringLiteral("Não foi possível excluir as inconsistências do arquivo ") +
                      QString::number(NumeroArquivo));
}

int TArquivo::GravarInconsistencia(TInconsistencia &registro) { return registro.Gravar(ComandoInconsistencia); }

void TArquivo::AnotarInconsistencia(const TContextoInconsistencia &c, const QString &codigo, const QString &conteudo) {
  Anotado();
  // The qualified call runs the base version directly, bypassing any override of the
  // fourteen-argument form; only the code text goes through NumeroMensagem.
  TArquivo::AnotarInconsistencia(TextoLegivel(conteudo), TextoLegivel(c.Registro), TextoLegivel(c.NomeEmpregado),
                                 TextoLegivel(c.DataAdmissao), TextoLegivel(c.Categoria), TextoLegivel(c.Pis),
                                 TextoLegivel(c.RazaoSocialEmpresa), TextoLegivel(c.InscricaoEmpresa),
                                 TextoLegivel(c.TipoInscricaoEmpresa), TextoLegivel(c.RazaoSocialResponsavel),
                                 TextoLegivel(c.InscricaoResponsavel), TextoLegivel(c.TipoInscricaoResponsavel),
                                 NumeroMensagem(codigo), c.Linha);
}

void TArquivo::AnotarInconsistencia(const QString &conteudo, const QString &registro, const QString &nomeEmpregado,
                                    const QString &dataAdmissao, const QString &categoria, const QString &pis,
                                    const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                                    const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                                    const QString &inscricaoResponsavel, const QString &tipoInscricaoResponsavel,
                                    int codigo, int linha) {
  TInconsistencia &r = *m_inconsistencia;
  r.Sessao = Sessao;
  r.CodigoMensagem = codigo;
  r.TipoArquivo = NumeroArquivo;
  r.Registro = registro;
  r.Linha = linha;
  r.ConteudoCampo = conteudo;
  r.NomeEmpregado = nomeEmpregado;
  r.DataAdmissao = dataAdmissao;
  r.Categoria = categoria;
  r.Pis = pis;
  r.RazaoSocialEmpresa = razaoSocialEmpresa;
  r.InscricaoEmpresa = inscricaoEmpresa;
  r.TipoInscricaoEmpresa = tipoInscricaoEmpresa;
  r.RazaoSocialResponsavel = razaoSocialResponsavel;
  r.InscricaoResponsavel = inscricaoResponsavel;
  r.TipoInscricaoResponsavel = tipoInscricaoResponsavel;
  // The code as four digits padded with zeros: 7 becomes "0007", 396 becomes "0396".
  Mensagem = QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0'));
  if (GravarInconsistencia(r) == 396) {
    Mensagem = "0396"_msg;
    throw EArquivoInterrompido();
  }
}
