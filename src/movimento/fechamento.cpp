#include "movimento/fechamento.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/vinculo.h"
#include "dados/leituraunica.h"
#include "dados/sessaoexecucao.h"
#include "movimento/arqrescisorio.h"
#include "movimento/apoiomovimento.h"
#include "movimento/movimento.h"
#include "movimento/participacaolote.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QFileInfo>
#include <QSet>

#include <optional>
#include <vector>

// The termination rows of the register, which the participation checks read
// right after the participants (TParticipacaoLote::Carregar), read ahead: the
// tree and the participants are read from other tables meanwhile. The
// participants are not: two connections reading the same table at once slow
// each other down (each keeps its own page cache and page locks, and the
// first reading after a marking also clears the old row versions).
namespace {
const QString kTabelaVinculos = QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO");
} // namespace

void AnteciparRescisoes(TLeituraUnica &leitura) {
  const TRescisao rescisoes;
  leitura.Antecipar(movimento::Sessao(nullptr), {rescisoes.SqlPorEmpresa(0, 0)},
                    QStringLiteral("leitura das rescisões"));
}

QString ValidarFechamento(TArvore &arvore, TResponsavel &responsavel, int &inconsistentes, TProgresso *progresso,
                          TSessaoExecucao *sessao) {
  inconsistentes = 0;
  std::vector<TChaveVinculo> selecionados;
  for (const TRecArvore &r : arvore.Registros())
    if (r.TipoNo == QLatin1String("F") && r.Estado == 1)
      selecionados.push_back(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao});
  if (selecionados.empty())
    return "FE0108"_msg;

  if (progresso) {
    progresso->MarcarEtapa(1);
    progresso->DefinirMaximo(static_cast<int>(selecionados.size()));
  }
  LimparInconsistencias(tiFechamento);
  // The checks read the register's large sets once; run alone they read
  // them for themselves.
  std::optional<TSessaoExecucao> propria;
  if (!sessao) {
    sessao = &propria.emplace();
    AnteciparRescisoes(sessao->Leitura());
  }
  TSessaoExecucao::TEtapa etapa(*sessao);
  TLeituraUnica &leitura = sessao->Leitura();
  // The participation checks of the closing, the same as marking and the
  // simulation run, on the bonds, terminations, accounts and pending changes
  // read once; the bonds that fail return to state 0 together.
  TMovimento movimento(arvore);
  QList<TChaveVinculo> falhas;
  // Within a run that reads its sets once (TLeituraUnica), the participants
  // read here serve the complete validation and the file as long as none of
  // their rows changes: no bond unmarked, none flagged inconsistent (its
  // mark is written again when it is validated again). The complete
  // validation writes 'N' on every bond that passes, which a bond read
  // before with another mark that is not 'S' reads alike (not inconsistent):
  // the reading keeps its sets across that mark, and the checks forget the
  // bonds' sets themselves when a participant's row changes otherwise. A
  // bond that fails stops the closing before the file.
  leitura.Manter(kTabelaVinculos, QStringLiteral("IC_VALIDACAO_VINCULO"));
  bool participantesIntactos = true;
  {
    TParticipacaoLote lote;
    lote.SomenteParticipantes = true;
    lote.Leitura = &leitura;
    lote.Carregar(arvore, 0, 0, movimento::Sessao(nullptr));
    // The workers and terminations the complete validation reads for these
    // participants are read while their participation is checked. The checks
    // write no bond, worker or company row unless a bond is flagged
    // inconsistent or fails, and then every set is forgotten below, one still
    // being read as well.
    leitura.Antecipar(movimento::Sessao(nullptr), lote.Vinculo().ConjuntosCadastro(),
                      QStringLiteral("leitura do cadastro dos participantes"));
    TExecucaoLote execucao(movimento, lote);
    QSet<int> posicionados;
    for (const TChaveVinculo &chave : selecionados) {
      if (progresso) {
        if (progresso->Cancelado())
          return QString();
        progresso->AvancarProgresso();
      }
      bool valido = lote.Posicionar(chave);
      if (valido) {
        const TVinculo &v = lote.Vinculo();
        posicionados.insert(v.ObterDataSet()->RecNo());
        if (v.Inconsistente)
          participantesIntactos = false;
        valido = movimento.ValidarParticipacao(lote, QStringLiteral("FECHAMENTO"), responsavel);
      }
      if (!valido) {
        falhas << chave;
        ++inconsistentes;
      }
    }
    const TDataSet *lidos = lote.Vinculo().ObterDataSet();
    if (!lidos || lidos->RecordCount() != posicionados.size())
      participantesIntactos = false;
  }
  // A set the checks could not read failed their bonds: the run stops
  // before it unmarks any.
  sessao->Falha().LevantarSeFalhou();
  if (!falhas.isEmpty())
    participantesIntactos = false;
  // The bonds' sets are read again when a bond's row may have changed (the
  // workers' sets hold the bonds' columns too).
  if (!participantesIntactos)
    leitura.Esquecer(kTabelaVinculos);
  if (movimento.DesmarcarVinculos(falhas) < 0)
    return movimento.Mensagem;
  if (progresso) {
    if (progresso->Cancelado())
      return QString();
    progresso->MarcarEtapa(5);
    progresso->MarcarEtapa(2);
  }
  // Every bond that goes to the bank passes the complete validation as
  // well; the inconsistent ones are recorded and return to state 0. It
  // starts once the sets it reads are read (one that could not be stops the
  // run before any bond is flagged).
  leitura.Aguardar();
  TVinculo vinculo;
  TRetValidaCadastro validacao;
  vinculo.LeituraCompacta = true;
  vinculo.Leitura = &leitura;
  if (vinculo.CarregarParticipantes(true)) {
    vinculo.Primeiro();
    vinculo.ValidarCadastro(true, &responsavel, validacao);
  } else if (!vinculo.Mensagem.isEmpty()) {
    return vinculo.Mensagem;
  }
  if (progresso)
    progresso->MarcarEtapa(6);
  if (validacao.VinculosInconsistentes > 0)
    leitura.Esquecer(kTabelaVinculos);
  inconsistentes += validacao.VinculosInconsistentes;
  return inconsistentes > 0 ? "FE0368"_msg : QString();
}

TResultadoFechamento FecharMovimento(TProgresso *progresso, const QString &destino, bool substituir) {
  TResultadoFechamento r;
  if (!ConexaoGlobal() || destino.trimmed().isEmpty())
    return r;
  // What a killed run left beside the envelope goes first.
  LimparPastasAbandonadas(QFileInfo(destino).absolutePath());
  TArvore &arvore = Arvore();
  // The checks and the file are two stages of one run session: they read
  // the register's large sets once (the writer ends the reading once it
  // starts writing), and a helper's failure stops the run.
  TSessaoExecucao sessao;
  // The terminations the checks read are read while the tree is built.
  AnteciparRescisoes(sessao.Leitura());
  TResponsavel responsavel;
  responsavel.CarregarResponsavel();
  if (!arvore.MontarArvore()) {
    r.Codigo = "0144"_msg;
    return r;
  }
  r.Codigo = ValidarFechamento(arvore, responsavel, r.Inconsistentes, progresso, &sessao);
  if (progresso && progresso->Cancelado())
    return r;
  if (!r.Codigo.isEmpty())
    return r;

  TArqRescisorio arquivo;
  arquivo.Execucao = &sessao;
  arquivo.Progresso = progresso;
  arquivo.Destino = destino;
  arquivo.Substituir = substituir;
  r.Gerado = arquivo.Gerar();
  r.Registrado = arquivo.Registrado;
  r.MensagemArquivo = arquivo.Mensagem;
  r.Identificador = arquivo.Identificador();
  r.Empresas = arquivo.QuantidadeEmpresas();
  r.Vinculos = arquivo.VinculosEncerrados;
  r.Envelope = arquivo.Destino;
  if (r.Gerado) {
    r.Codigo = "990245"_msg;
    return r;
  }
  if (r.Registrado) {
    // Closed and registered; the envelope is saved again from the registry.
    r.Codigo = r.MensagemArquivo;
    return r;
  }
  if (progresso && progresso->Cancelado())
    return r;
  // The run that recorded inconsistency rows has the closing inconsistency
  // report to offer; any other failure has its own code.
  TInconsistencia relatorio;
  if (relatorio.CarregarFechamento())
    r.Codigo = "FE0367"_msg;
  else if (!r.MensagemArquivo.isEmpty())
    r.Codigo = r.MensagemArquivo;
  return r;
}
