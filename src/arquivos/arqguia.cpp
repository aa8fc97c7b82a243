/*
 * Checks and loads a bank return of termination guides made of 500-character records: header 00,
 * company 10, worker 40, values 42, periods 44 to 46, company trailer 80 and file trailer 90.
 * TArqRetornoGuia::Processar reads the lines and first tests for a rejected resend. Otherwise it
 * starts a background read of the worker guides already stored and runs three TArqGuia passes in
 * order. ValidarEstrutura builds m_registros with one entry per line, ValidarChaves checks their
 * keys, and ValidarInformacoes checks every field and sum. Only when all three pass does
 * GravarInformacoes store company and worker guides, move bonds to state 3 in one transaction and
 * then update the register tree.
 */
#include "arquivos/arqguia.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "arquivos/arqreenviorejeitado.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "dados/dbutils.h"
#include "movimento/protocolo.h"
#include "movimento/registro500.h"
#include "movimento/leiauterescisorio500.h"
#include "util/utilitarios.h"
#include "calculo/periodorecolhimento.h"
#include "dados/sistema.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <array>
#include <atomic>

namespace {

// ValidarInformacoes requires every line to be exactly this long; any other length stops that pass
// with code 0410.
constexpr int TamanhoRegistro = 500;

// Reads a line's record type through the global helper with a width of 2; the local name shadows
// it so that calls in this file take one argument.
int TipoRegistro(const QString &l) { return ::TipoRegistro(l, 2); }

// The nine record types a return may hold; ValidarEstrutura records any other type under code
// 0113.
bool TipoConhecido(int t) {
  return t == 0 || t == 10 || t == 40 || t == 42 || t == 44 || t == 45 || t == 46 || t == 80 || t == 90;
}
// The records that carry a worker's key: the worker record 40 and the 42, 44, 45 and 46 that
// follow it.
bool TipoTrabalhador(int t) { return t == 40 || t == 42 || t == 44 || t == 45 || t == 46; }

// Text that is not a number yields 0, so a malformed field compares as zero in the sequence and
// sum checks. The format error itself is recorded separately by Inteiro.
qint64 Inteiro64(const QString &s) {
  qint64 v = 0;
  return Campos::Inteiro(s, v) ? v : 0;
}

using Campos::DataOrdem;
using namespace Leiaute500;

// The register's checks of the declarant's and a company's record, in the
// order the return checks them (the company's bank and agency, where the
// guide was paid, are numbers and nothing more).
using E = TConferenciaEstabelecimento;
// Each row pairs a check with the declarant's layout field; the telephone spans DDD through number
// as one run of digits.
constexpr TCampoEstabelecimento ConferenciasResponsavel[] = {
    {E::RazaoSocial, R00::RazaoSocial},
    {E::Telefone, Faixa("Telefone", R00::Ddd, R00::Telefone, TTipoCampo::Digitos)},
    {E::Ddd, R00::Ddd},
    {E::Contato, R00::Contato},
    {E::Email, R00::Email},
    {E::Endereco, R00::Endereco.Todo()},
};
// Like the declarant's rows, plus Cnae, Simples and Fpas; bank and agency both use the Numero
// check.
constexpr TCampoEstabelecimento ConferenciasEmpresa[] = {
    {E::RazaoSocial, R10::RazaoSocial},
    {E::Telefone, Faixa("Telefone", R10::Ddd, R10::Telefone, TTipoCampo::Digitos)},
    {E::Cnae, R10::Cnae},
    {E::Simples, R10::Simples},
    {E::Numero, R10::Banco},
    {E::Numero, R10::Agencia},
    {E::Fpas, R10::Fpas},
    {E::Ddd, R10::Ddd},
    {E::Endereco, R10::Endereco.Todo()},
};

// A field's label as the inconsistency rows give it before the field's text.
QString Rotulo(const TCampoLeiaute &c) { return QString::fromUtf8(c.Rotulo) + QStringLiteral(": "); }

// The return checks a trailer's filler as two runs of half its length, the
// second from one position before the half (201-347 and 347-493 of record
// 80, 189-341 and 341-493 of record 90): the rows it records stay as they
// were.
std::array<TCampoLeiaute, 2> MetadesBrancos(const TCampoLeiaute &c) {
  const int metade = c.Tamanho / 2;
  return {{{c.Rotulo, c.Inicio, metade, c.Tipo}, {c.Rotulo, c.Inicio + metade - 1, metade, c.Tipo}}};
}

} // namespace

// Owns the register entities that ValidarCabecalho, CopiarTrabalhador and ValidarTrabalhador fill
// from a line before running their checks, so those checks see the file's values.
struct TArqGuia::TEntidades {
  TResponsavel responsavel;
  TEmpresa empresa;
  // A worker record's fields for the register's own checks of a worker, a
  // bond and a termination, as the payroll import runs them.
  TEmpresa empresaVinculo;
  TTrabalhador trabalhador;
  TVinculo vinculo;
  TRescisao rescisao;
  TReferenciasCadastro referencias;
  TAdmissoesArquivo admissoes;
  // Links the worker, bond, termination, company and references before any check runs, so that
  // each entity's checks can consult the others.
  TEntidades() { AssociarEntidadesRegistro(trabalhador, vinculo, rescisao, empresaVinculo, referencias); }
};

// The reader parses each line into its records, and the entity set is created once. The qualified
// call runs this class's Inicializar during construction.
TArqGuia::TArqGuia() : m_leitor(std::make_unique<TLeitorRegistro500>()), m_e(std::make_unique<TEntidades>()) {
  NumeroArquivo = tiGuiasProcessadas;
  TArqGuia::Inicializar();
}

TArqGuia::~TArqGuia() = default;

void TArqGuia::Inicializar() {
  IdentificadorArquivo.clear();
  // -1 marks that no company has been seen yet. Company numbers read through Inteiro64 are never
  // below 0, so the first company record passes the order check.
  m_ultimaEmpresa = -1;
  m_tipoUltimaEmpresa = -1;
  m_inscricaoUltimaEmpresa = -1;
  m_barrasUltimaEmpresa.clear();
  m_ultimoTrabalhador = {};
  m_vinculos.clear();
  m_empresa = {};
  m_arquivo = {};
}

// Clears both flags. ValidarSequencia skips its order and duplicate checks while m_registroValido
// is false, and ValidarInformacoes returns m_arquivoValido.
void TArqGuia::Anotado() {
  m_registroValido = false;
  m_arquivoValido = false;
}

// ----- recording

void TArqGuia::AnotarArquivo(const QString &conteudo, const QString &codigo, int i) {
  // The responsible party is taken from the raw first line, and only when that line is a header.
  // Read failures and structure faults are recorded before m_registros is filled.
  TContextoInconsistencia c;
  if (!m_linhas.isEmpty() && TipoRegistro(m_linhas.Linha(0)) == 0) {
    const QString l = m_linhas.Linha(0);
    c.TipoInscricaoResponsavel = R00::TipoInscricao.Em(l);
    c.InscricaoResponsavel = R00::Inscricao.Em(l);
    c.RazaoSocialResponsavel = SemBrancosFinais(R00::RazaoSocial.Em(l));
  }
  // Rows count lines from 1; i is a zero-based index.
  c.Linha = i + 1;
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqGuia::AnotarLinha(const QString &conteudo, int i, const QString &codigo, bool arquivo) {
  // When m_registros starts with a header entry, that entry supplies the responsible party for
  // every row.
  TRegRegistro d;
  if (!m_registros.empty() && m_registros.front().Tipo == 0)
    d = m_registros.front();
  // An index outside m_registros gives an empty entry, so the row then carries only the
  // responsible party.
  const TRegRegistro r = i >= 0 && static_cast<size_t>(i) < m_registros.size() ? m_registros[static_cast<size_t>(i)]
                                                                               : TRegRegistro();
  TContextoInconsistencia c;
  c.Linha = i + 1;
  c.TipoInscricaoResponsavel = d.TipoInscricao;
  c.InscricaoResponsavel = d.Inscricao;
  c.RazaoSocialResponsavel = d.Nome;
  // Company data goes on the rows of companies and workers. Worker records also carry the name,
  // admission, category and PIS copied from their 40.
  if (r.Tipo == 10 || TipoTrabalhador(r.Tipo)) {
    c.TipoInscricaoEmpresa = r.TipoInscricao;
    c.InscricaoEmpresa = r.Inscricao;
    c.RazaoSocialEmpresa = r.Nome;
  }
  if (TipoTrabalhador(r.Tipo)) {
    c.NomeEmpregado = r.NomeEmpregado;
    c.DataAdmissao = r.Admissao;
    c.Categoria = r.Categoria;
    c.Pis = r.Pis;
  }
  // File-level rows leave the record column empty. Known types show their two-digit code, and
  // anything else shows the line's first two characters.
  if (arquivo)
    c.Registro.clear();
  else if (r.Tipo == 0 || r.Tipo == 10 || TipoTrabalhador(r.Tipo) || r.Tipo == 80 || r.Tipo == 90)
    c.Registro = DoisDigitos(r.Tipo);
  else if (i >= 0 && i < m_linhas.size())
    c.Registro = QString(m_linhas.Vista(i).left(2));
  AnotarInconsistencia(c, codigo, conteudo);
}

// Runs once per line in ValidarInformacoes. A wrong length records 0410 with the header's context
// and stops the pass. Otherwise the reader parses the line, so m_leitor holds the current company
// while that line is checked, and the header's identifier is kept for the registry mark.
bool TArqGuia::AnalisarLinha(int i) {
  const QString l = m_linhas.Linha(i);
  if (l.size() != TamanhoRegistro) {
    TContextoInconsistencia c;
    if (!m_registros.empty() && m_registros.front().Tipo == 0) {
      c.TipoInscricaoResponsavel = m_registros.front().TipoInscricao;
      c.InscricaoResponsavel = m_registros.front().Inscricao;
      c.RazaoSocialResponsavel = m_registros.front().Nome;
    }
    c.Linha = i + 1;
    c.Registro = QStringLiteral("00");
    AnotarInconsistencia(c, "0410"_msg);
    return false;
  }
  m_leitor->Ler(l);
  if (TipoRegistro(l) == 0)
    IdentificadorArquivo = R00::Identificador.Em(l);
  return true;
}

bool TArqGuia::LerLinhasArquivo() {
  const TFalhaLeitura falha = LerArquivoExterno(NomeArquivo, Limites, m_linhas);
  if (!falha.Falhou())
    return true;
  // On a failed read, both Mensagem and a file-level row take the failure's code.
  Mensagem = falha.Codigo;
  AnotarArquivo(falha.Conteudo, falha.Codigo);
  return false;
}

// ---------------------------------------------------------------- phase 1: structure

bool TArqGuia::ValidarEstrutura() {
  // The first loop fills one m_registros entry per line with the context that later rows use. The
  // second loop checks record order and stops at the first fault.
  Etapa(1);
  const int n = static_cast<int>(m_linhas.size());
  // Four lines is the shortest return: header, company, worker and trailer. A file whose first
  // three records are not 00, 10 and 40, or whose last record is not 90, is refused before
  // anything else is read.
  if (n < 4 || TipoRegistro(m_linhas.Linha(0)) != 0 || TipoRegistro(m_linhas.Linha(1)) != 10 ||
      TipoRegistro(m_linhas.Linha(2)) != 40 || TipoRegistro(m_linhas.Linha(n - 1)) != 90) {
    Mensagem = "0385"_msg;
    AnotarArquivo({}, "0385"_msg);
    return false;
  }
  // Sized to the line count so that AnotarLinha can index any line, including lines skipped as
  // unknown.
  m_registros.assign(static_cast<size_t>(n), TRegRegistro());
  TRegRegistro ultimaEmpresa;
  TRegRegistro ultimoTrabalhador;
  int ultimoIndice = 0;
  bool tiposValidos = true;
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString l = m_linhas.Linha(i);
    TRegRegistro &r = m_registros[static_cast<size_t>(i)];
    r.Tipo = TipoRegistro(l);
    // Every unknown type is recorded, not just the first, and the loop continues so that the file
    // shows all of them.
    if (!TipoConhecido(r.Tipo)) {
      AnotarArquivo(l.left(2), "0113"_msg, i);
      tiposValidos = false;
      continue;
    }
    if (r.Tipo == 0) {
      r.TipoInscricao = R00::TipoInscricao.Em(l);
      r.Inscricao = R00::Inscricao.Em(l);
      r.Nome = SemBrancosFinais(R00::RazaoSocial.Em(l));
    } else if (r.Tipo == 10) {
      r.TipoInscricao = R10::TipoInscricao.Em(l);
      r.Inscricao = R10::Inscricao.Em(l);
      r.Nome = SemBrancosFinais(R10::RazaoSocial.Em(l));
      ultimaEmpresa = r;
    } else if (TipoTrabalhador(r.Tipo)) {
      // Example: a 40 at index 5 and a 42 at index 6 with the same key text make index 6 take
      // index 5's entry with its type changed to 42. A worker record after a different key, or
      // with no 40 before it, reads its own key and takes the name, birth date and movement code
      // of the last 40.
      if (r.Tipo != 40 && ultimoTrabalhador.Tipo == 40 &&
          m_linhas.Vista(i).mid(Chave::Toda.Inicio - 1, Chave::Toda.Tamanho) ==
              m_linhas.Vista(ultimoIndice).mid(Chave::Toda.Inicio - 1, Chave::Toda.Tamanho)) {
        // The worker's own records repeat its key: the texts of the 40 are
        // shared, not copied (a large return holds one key record a line).
        const int tipo = r.Tipo;
        r = ultimoTrabalhador;
        r.Tipo = tipo;
        Avancar();
        continue;
      }
      r.TipoInscricao = Chave::TipoInscricao.Em(l);
      r.Inscricao = Chave::Inscricao.Em(l);
      // The company name comes from the last 10 read above this line.
      r.Nome = ultimaEmpresa.Nome;
      r.Pis = Chave::Pis.Em(l);
      r.Admissao = Chave::Admissao.Em(l);
      r.Categoria = Chave::Categoria.Em(l);
      if (r.Tipo == 40) {
        ultimoIndice = i;
        r.NomeEmpregado = SemBrancosFinais(R40::Nome.Em(l));
        r.Nascimento = R40::Nascimento.Em(l);
        r.CodigoMovimentacao = SemBrancosFinais(R40::CodigoMovimentacao.Em(l));
        ultimoTrabalhador = r;
      } else {
        r.NomeEmpregado = ultimoTrabalhador.NomeEmpregado;
        r.Nascimento = ultimoTrabalhador.Nascimento;
        r.CodigoMovimentacao = ultimoTrabalhador.CodigoMovimentacao;
      }
    }
    Avancar();
  }
  // Order is checked only when every type is known, because the successor rules below assume known
  // types.
  if (!tiposValidos) {
    Mensagem = "0113"_msg;
    return false;
  }
  // Order of the records.
  int cabecalhos = 0, trailers = 0;
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    Avancar();
    const int t = m_registros[static_cast<size_t>(i)].Tipo;
    // -2 marks that there is no next record. The last line is already known to be a 90, which has
    // no successor rule.
    const int prox = i + 1 < n ? m_registros[static_cast<size_t>(i + 1)].Tipo : -2;
    // A second header, or a trailer that is not the last line, ends the check with a file-level
    // row on that line.
    if (t == 0 && ++cabecalhos > 1) {
      AnotarLinha({}, i, "0135"_msg, true);
      break;
    }
    if (t == 90 && (++trailers > 1 || i != n - 1)) {
      AnotarLinha({}, i, "0135"_msg, true);
      break;
    }
    bool seguinteErrado = false;
    if (t == 10)
      seguinteErrado = prox != 40;
    else if (t == 40)
      seguinteErrado = prox != 42;
    else if (t == 42 || t == 44 || t == 45 || t == 46)
      seguinteErrado = !(prox == 10 || prox == 40 || prox == 44 || prox == 45 || prox == 46 || prox == 80);
    else if (t == 80)
      seguinteErrado = !(prox == 10 || prox == 90);
    // The row points at the record that should not be there, one line after the record whose rule
    // it broke.
    if (seguinteErrado) {
      AnotarLinha({}, i + 1, "0135"_msg, true);
      break;
    }
  }
  return Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 2: keys

bool TArqGuia::ValidarChaves() {
  // Delegates to the shared key check. Records 80 and 90 are treated as trailers and 40 to 46 as
  // worker records, and each fault becomes a row on its line.
  TEntidades &e = *m_e;
  return ConferirChavesRegistros(
             m_registros, *this, [](int tipo) { return tipo == 80 || tipo == 90; }, TipoTrabalhador,
             e.responsavel, e.empresa, e.trabalhador,
             [&](int i, const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); }) &&
         Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 3: validation

bool TArqGuia::Inteiro(int i, const QString &texto, const TCampoLeiaute &campo) {
  // Empty text also fails; the row shows the field's label and its text under code 0011.
  if (!texto.isEmpty() && Utilitarios().EhNumerico(texto))
    return true;
  AnotarLinha(Rotulo(campo) + texto, i, "0011"_msg);
  return false;
}

// Applies the Inteiro check unchanged, including its 0011 row.
bool TArqGuia::Numero(int i, const QString &texto, const TCampoLeiaute &campo) { return Inteiro(i, texto, campo); }

// ValidarDataTexto leaves ErroConversao empty when the text is a valid date; otherwise the row
// gets code 0212.
bool TArqGuia::DataDia(int i, const QString &texto, const TCampoLeiaute &campo) {
  TUtilitarios &u = Utilitarios();
  QString exibido;
  u.ValidarDataTexto(texto, false, exibido);
  if (u.ErroConversao.isEmpty())
    return true;
  AnotarLinha(Rotulo(campo) + texto, i, "0212"_msg);
  return false;
}

// The field is read from the line's view; any character other than a blank records the field's
// text under 0009.
void TArqGuia::Brancos(int i, const TCampoLeiaute &campo) {
  const QString texto = campo.Em(m_linhas.Vista(i));
  if (!TodosBrancos(texto))
    AnotarLinha(texto, i, "0009"_msg);
}

// The record's sequence number is only checked to be numeric.
void TArqGuia::Sequencial(int i) { Inteiro(i, Leiaute500::Sequencial.Em(m_linhas.Vista(i)), Leiaute500::Sequencial); }

// Stops at the first line of wrong length or broken sequence, or on a cancel. Other faults are
// recorded and the loop goes on, so the result is m_arquivoValido.
bool TArqGuia::ValidarInformacoes() {
  Etapa(5);
  Etapa(2);
  // What the record checks consult is read once for the run.
  TEntidades &e = *m_e;
  // Loaded once for the run, using the company the reader holds and the session's connection.
  CarregarReferenciasArquivo(e.referencias, m_leitor->GuiaEmpresa.Empresa(), Sessao);
  e.admissoes.Limpar();
  // Collects every worker record's PIS and admission date, so that ValidarAdmissao can compare a
  // bond with the file's other admissions.
  for (size_t k = 0; k < m_registros.size(); ++k)
    if (m_registros[k].Tipo == 40)
      e.admissoes.Adicionar(40, Inteiro64(m_registros[k].Pis),
                            TLeitorRegistro500::Data(m_linhas.Linha(static_cast<qsizetype>(k)), Chave::Admissao));
  // Resets the previous-company and previous-worker state, the bond set and both sum sets, so the
  // sequence and total checks start from the first line.
  Inicializar();
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    // Set before each line so that a fault on an earlier line does not skip this line's sequence
    // checks.
    m_registroValido = true;
    if (!AnalisarLinha(i))
      return false;
    if (!ValidarSequencia(i))
      return false;
    switch (m_registros[static_cast<size_t>(i)].Tipo) {
    case 0:
      ValidarCabecalho(i);
      break;
    case 10:
      ValidarEmpresa(i);
      break;
    case 40:
      ValidarTrabalhador(i);
      break;
    case 42:
      ValidarValores(i);
      break;
    case 44:
    case 45:
    case 46:
      ValidarCompetencias(i);
      break;
    case 80:
      ValidarTotalEmpresa(i);
      break;
    case 90:
      ValidarTotalArquivo(i);
      break;
    default:
      break;
    }
    Avancar();
  }
  Etapa(6);
  return m_arquivoValido;
}

// Compares each company or worker record with the previous one. It answers false when any row was
// recorded, and ValidarInformacoes then ends at this line.
bool TArqGuia::ValidarSequencia(int i) {
  const TRegRegistro &r = m_registros[static_cast<size_t>(i)];
  const QString l = m_linhas.Linha(i);
  bool problema = false;
  auto anotar = [&](const QString &conteudo, const QString &codigo) {
    AnotarLinha(conteudo, i, codigo);
    problema = true;
  };
  if (r.Tipo == 10) {
    const qint64 empresa = Inteiro64(R10::Empresa.Em(l));
    // Company numbers may repeat or grow but not fall: 3 after 5 records 0232.
    if (empresa < m_ultimaEmpresa)
      anotar({}, "0232"_msg);
    const QString barras = R10::CodigoBarras.Em(l);
    // Two company records in a row with the same barcode record 0386; the stored barcode is
    // updated in either case.
    if (m_registroValido && barras == m_barrasUltimaEmpresa)
      anotar(barras, "0386"_msg);
    // Kept for the worker records that follow, which must carry this company's inscription.
    m_ultimaEmpresa = empresa;
    m_tipoUltimaEmpresa = static_cast<int>(Inteiro64(R10::TipoInscricao.Em(l)));
    m_inscricaoUltimaEmpresa = Inteiro64(R10::Inscricao.Em(l));
    m_barrasUltimaEmpresa = barras;
  } else if (TipoTrabalhador(r.Tipo)) {
    const int tipo = static_cast<int>(Inteiro64(Chave::TipoInscricao.Em(l)));
    const qint64 inscricao = Inteiro64(Chave::Inscricao.Em(l));
    const qint64 pis = Inteiro64(r.Pis);
    const int categoria = static_cast<int>(Inteiro64(r.Categoria));
    // DataOrdem gives the admission as a value that orders like the date.
    const qint64 admissao = DataOrdem(r.Admissao);
    // A record is out of order only within the same inscription and PIS: an earlier admission than
    // the previous worker record, or the same admission with a lower category. Example: two
    // records for one PIS and admission, the first with category 2 and the next with category 1,
    // record 0232.
    auto foraDeOrdem = [&] {
      return m_ultimoTrabalhador.existe && inscricao == m_ultimoTrabalhador.inscricao &&
             pis == m_ultimoTrabalhador.pis &&
             (admissao < m_ultimoTrabalhador.admissao ||
              (admissao == m_ultimoTrabalhador.admissao && categoria < m_ultimoTrabalhador.categoria));
    };
    if (r.Tipo == 40) {
      // A 40 whose inscription type or number differs from the last company record's is recorded
      // as 0349.
      if (tipo != m_tipoUltimaEmpresa || inscricao != m_inscricaoUltimaEmpresa)
        anotar({}, "0349"_msg);
      if (m_registroValido && foraDeOrdem())
        anotar({}, "0232"_msg);
      // A worker may have several bonds in one file (two admissions or two
      // categories); only the same bond twice is refused.
      const QString chave = Chave::Empresa.Em(l) + r.Pis + r.Categoria + r.Admissao;
      // The key joins the raw texts of company, PIS, category and admission, so only identical
      // texts collide. The key is inserted whether or not it was new.
      if (m_registroValido && m_vinculos.contains(chave))
        anotar(r.Pis, "0359"_msg);
      m_vinculos.insert(chave);
      // Remembered for the following 42 to 46 records and for the next 40's order check.
      m_ultimoTrabalhador.existe = true;
      m_ultimoTrabalhador.tipo = tipo;
      m_ultimoTrabalhador.inscricao = inscricao;
      m_ultimoTrabalhador.pis = pis;
      m_ultimoTrabalhador.categoria = categoria;
      m_ultimoTrabalhador.admissao = admissao;
    } else {
      // A 42 to 46 must repeat every part of the last 40's key; one with no 40 before it also
      // records 0349.
      if (!m_ultimoTrabalhador.existe || tipo != m_ultimoTrabalhador.tipo ||
          inscricao != m_ultimoTrabalhador.inscricao || pis != m_ultimoTrabalhador.pis ||
          categoria != m_ultimoTrabalhador.categoria || admissao != m_ultimoTrabalhador.admissao)
        anotar({}, "0349"_msg);
      if (m_registroValido && foraDeOrdem())
        anotar({}, "0232"_msg);
    }
  }
  return !problema;
}

// Fills the declarant entity from the header before the establishment checks, which read it.
void TArqGuia::ValidarCabecalho(int i) {
  const QString l = m_linhas.Linha(i);
  TUtilitarios &u = Utilitarios();
  TResponsavel &d = m_e->responsavel;
  d.TipoInscricao = static_cast<int>(Inteiro64(R00::TipoInscricao.Em(l)));
  d.Inscricao = R00::Inscricao.Em(l);
  d.RazaoSocial = SemBrancosFinais(R00::RazaoSocial.Em(l));
  d.Contato = SemBrancosFinais(R00::Contato.Em(l));
  CopiarEndereco(l, R00::Endereco, d.Endereco());
  d.DDD = R00::Ddd.Em(l);
  d.Telefone = R00::Telefone.Em(l);
  d.Email = SemBrancosFinais(R00::Email.Em(l));
  d.Estado = QStringLiteral("R");
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); };

  const QString identificador = R00::Identificador.Em(l);
  // An identifier of all blanks or all zeros records 0451 and is not looked up.
  if (TodosBrancos(identificador) || u.TodosZeros(identificador, R00::Identificador.Tamanho)) {
    anotar(identificador, "0451"_msg);
  } else {
    // The return answers a termination file this system generated: an
    // identifier the registry does not know would store guides of nobody's.
    // The identifiers this system gives are digits: one with anything else
    // names no file of it, and is not sent to the database (a NUL byte
    // would end the query's text in the middle of its literal).
    const QString chave = identificador.trimmed();
    bool registrado = false;
    // Only digits are looked up; a non-numeric identifier counts as unregistered without any
    // query.
    if (u.EhNumerico(chave)) {
      TIbxUtils &c = Sessao ? *Sessao : *ConexaoGlobal();
      const auto arquivo = c.AbrirConsulta(
          QStringLiteral("SELECT NU_ARQUIVO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
          u.FormatarTextoSql(chave));
      // The identifier must name a stored file of type taRescisorio or taRescisorioPagamento; no
      // row, or another type, records 1331.
      registrado = !arquivo->IsEmpty() && (arquivo->Campo(0).AsInteger() == taRescisorio ||
                                           arquivo->Campo(0).AsInteger() == taRescisorioPagamento);
    }
    if (!registrado)
      anotar(identificador, "1331"_msg);
  }
  // Inteiro records a non-numeric field first, and only a numeric value is compared, so a field
  // never gets both 0011 and the value's code.
  if (Inteiro(i, R00::TipoRemessa.Em(l), R00::TipoRemessa) && R00::TipoRemessa.Em(l) != QLatin1String("1"))
    anotar(R00::TipoRemessa.Em(l), "0131"_msg);
  // The service code is compared as a number, so leading zeros do not matter.
  if (Inteiro(i, R00::CodigoServico.Em(l), R00::CodigoServico) && Inteiro64(R00::CodigoServico.Em(l)) != 2)
    anotar(R00::CodigoServico.Em(l), "0246"_msg);
  if (!Campos::Confere(R00::Fundo, l))
    anotar(R00::Fundo.Em(l), "0247"_msg);
  // Each ConferenciasResponsavel row runs its check against the entity and records its fault
  // through anotar.
  ConferirEstabelecimento(ConferenciasResponsavel, l, d, TConteudoEstabelecimento::Cadastro, anotar);
  const QString pagamento = R00::DataRecolhimento.Em(l);
  const double data = u.TextoParaData(pagamento, false);
  // All zeros records 0062, a date that does not convert records 0063, and a date inside
  // DentroPeriodoProrata's period that EhDiaUtil rejects records 0397. Zeros are tested first so
  // that they get their own code.
  if (pagamento == QLatin1String("00000000"))
    anotar(Rotulo(R00::DataRecolhimento) + pagamento, "0062"_msg);
  else if (data == DataInvalida || data == NullDate)
    anotar(Rotulo(R00::DataRecolhimento) + pagamento, "0063"_msg);
  else if (DentroPeriodoProrata(data) && !EhDiaUtil(data))
    anotar(pagamento, "0397"_msg);
  Brancos(i, R00::Brancos);
  Sequencial(i);
}

void TArqGuia::ValidarEmpresa(int i) {
  const QString l = m_linhas.Linha(i);
  TUtilitarios &u = Utilitarios();
  // Starts this company's sums and counts. ValidarTrabalhador, ValidarValores and
  // ValidarCompetencias add to them, and ValidarTotalEmpresa compares them.
  m_empresa = {};
  // The establishment checks read the reader's company, which AnalisarLinha parsed from this line.
  TEmpresa &e = m_leitor->GuiaEmpresa.Empresa();
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); };
  // The number as the file gives it (the guide's copy holds it as a number).
  e.DDD = R10::Ddd.Em(l);
  e.Telefone = R10::Telefone.Em(l);
  ConferirEstabelecimento(ConferenciasEmpresa, l, e, TConteudoEstabelecimento::Cadastro, anotar);
  // The barcode the guide is paid by: 44 digits whose general check digit
  // (position 4) is the modulo 11 digit of the other 43.
  const QString barras = R10::CodigoBarras.Em(l);
  // The check digit is compared only after the barcode has passed the numeric check.
  if (Inteiro(i, barras, R10::CodigoBarras) &&
      u.DigitoModulo11(barras.left(3) + barras.mid(4)) != barras.at(3).digitValue())
    anotar(Rotulo(R10::CodigoBarras) + barras, "0242"_msg);
  for (const TCampoLeiaute *campo : {&R10::DataRecolhimento, &R10::DataProcessamento}) {
    const QString texto = campo->Em(l);
    // A date must be 8 digits and convert; anything else, including 00000000, records 0212 with
    // the field's label.
    const double data = texto.size() == 8 && u.EhNumerico(texto) ? u.TextoParaData(texto, true) : DataInvalida;
    if (data == DataInvalida || data == NullDate || texto == QLatin1String("00000000"))
      anotar(Rotulo(*campo) + texto, "0212"_msg);
  }
  // A field of zeros only; any other character records its text under 0013.
  if (!u.TodosZeros(R10::Zeros.Em(l), R10::Zeros.Tamanho))
    anotar(R10::Zeros.Em(l), "0013"_msg);
  // The filler is checked as one run from the block digits through the blanks field.
  Brancos(i, Faixa("Filler", R10::DigitosBlocos, R10::Brancos));
  Sequencial(i);
}

// The worker, bond and termination of a worker record (40), as the
// register holds them: texts without trailing blanks, dates read as dates,
// amounts in reais; the pension amount is the percentage for "P" and the
// value for "V".
void TArqGuia::CopiarTrabalhador(const QString &l) {
  // Fills the three entities from a 40 line; ValidarTrabalhador then runs their checks, which read
  // these values.
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  auto data = [&](const TCampoLeiaute &c) { return TLeitorRegistro500::Data(l, c); };
  auto centavos = [&](const TCampoLeiaute &c) { return TLeitorRegistro500::Centavos(l, c); };
  // Zero is "not given" for the optional numbers.
  auto textoSeValor = [](const QString &texto) {
    return Inteiro64(texto.trimmed()) == 0 ? QString() : SemBrancosFinais(texto);
  };
  // Messages are cleared so that a code left by the previous worker's checks cannot appear on this
  // one.
  t.Mensagem.clear();
  v.Mensagem.clear();
  r.Mensagem.clear();
  // The company link gets the worker record's own key inscription, not the last company record's.
  e.empresaVinculo.TipoInscricao = static_cast<int>(Inteiro64(Chave::TipoInscricao.Em(l)));
  e.empresaVinculo.Inscricao = Chave::Inscricao.Em(l);

  v.TipoInscricao = static_cast<int>(Inteiro64(Chave::TipoInscricao.Em(l)));
  v.Inscricao = Inteiro64(Chave::Inscricao.Em(l));
  v.TipoTomador = static_cast<int>(Inteiro64(Chave::TipoTomador.Em(l)));
  v.InscricaoTomador = Inteiro64(Chave::InscricaoTomador.Em(l));
  v.PIS = Inteiro64(Chave::Pis.Em(l));
  v.Admissao = data(Chave::Admissao);
  v.Categoria = static_cast<int>(Inteiro64(Chave::Categoria.Em(l)));
  v.DataOpcao = data(R40::DataOpcao);
  v.DataMovimentacao = data(R40::DataMovimentacao);
  // Movement code and CBO are compared without blanks and in upper case.
  v.CodigoMovimentacao = SemBrancosFinais(R40::CodigoMovimentacao.Em(l)).trimmed().toUpper();
  v.AvisoPrevio = static_cast<int>(Inteiro64(R40::AvisoPrevio.Em(l)));
  v.CBO = SemBrancosFinais(R40::Cbo.Em(l)).trimmed().toUpper();
  v.HorasSemanais = static_cast<int>(Inteiro64(R40::HorasSemanais.Em(l)));
  v.CodigoSaque = R40::CodigoSaque.Em(l).trimmed();
  v.InicioAvisoPrevio = data(R40::InicioAviso);
  v.ReposicaoVagas = R40::ReposicaoVagas.Em(l);
  v.Banco = textoSeValor(R40::Banco.Em(l));
  v.Agencia = textoSeValor(R40::Agencia.Em(l));
  v.Conta = textoSeValor(R40::Conta.Em(l));
  // The bond is checked as one outside any movement and not yet inconsistent.
  v.EstadoMovimento = emForaDoMovimento;
  v.Inconsistente = false;

  t.PIS = Chave::Pis.Em(l);
  t.Nome = SemBrancosFinais(R40::Nome.Em(l));
  t.CTPS = textoSeValor(R40::Ctps.Em(l));
  t.SerieCTPS = textoSeValor(R40::SerieCtps.Em(l));
  t.Sexo = static_cast<int>(Inteiro64(R40::Sexo.Em(l)));
  t.GrauInstrucao = R40::GrauInstrucao.Em(l);
  t.Nascimento = data(R40::Nascimento);
  t.CPF = textoSeValor(R40::Cpf.Em(l));

  r.TipoInscricao = v.TipoInscricao;
  r.Inscricao = v.Inscricao;
  r.PIS = v.PIS;
  r.Categoria = v.Categoria;
  r.Admissao = v.Admissao;
  r.DataDissidio = data(R40::DataDissidio);
  r.ValorDissidio = centavos(R40::ValorDissidio);
  r.RemuneracaoAnterior = centavos(R40::RemuneracaoAnterior);
  r.RemuneracaoRescisao = centavos(R40::RemuneracaoRescisao);
  r.ValorAvisoPrevio = centavos(R40::AvisoIndenizado);
  r.TipoPensao = R40::TipoPensao.Em(l).toUpper();
  // Example: "P" with percentage field 1550 stores 15.5; "V" stores the value read by Centavos;
  // any other indicator stores 0.
  if (r.TipoPensao == QLatin1String("P"))
    r.ValorPensao = static_cast<double>(Inteiro64(R40::PercentualPensao.Em(l))) / 100.0;
  else if (r.TipoPensao == QLatin1String("V"))
    r.ValorPensao = centavos(R40::ValorPensao);
  else
    r.ValorPensao = 0;
  r.SaldoRescisorio = centavos(R40::SaldoRescisorio);
}

// Runs the worker, bond and termination checks in the layout's field order, and adds this record
// to the company's count of 40s and to its sums.
void TArqGuia::ValidarTrabalhador(int i) {
  const QString l = m_linhas.Linha(i);
  ++m_empresa.qt40;
  CopiarTrabalhador(l);
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); };
  // The format check of a field, then (when it passed) the register's own
  // check of it, whose code goes with the field's text; answers whether
  // both passed.
  auto conferir = [&](bool formato, const QString &conteudo, TNegocio &entidade, bool valido) {
    if (!formato)
      return false;
    if (!valido) {
      anotar(conteudo, entidade.Mensagem);
      return false;
    }
    return true;
  };
  // inteiro and data run the format check and, only when it passes, the entity's check. An entity
  // fault records the field's text with the entity's Mensagem.
  auto inteiro = [&](const TCampoLeiaute &campo, TNegocio &entidade, const auto &f) {
    const QString texto = campo.Em(l);
    const bool formato = Inteiro(i, texto, campo);
    return conferir(formato, texto, entidade, formato && f());
  };
  auto data = [&](const TCampoLeiaute &campo, TNegocio &entidade, const auto &f) {
    const QString texto = campo.Em(l);
    const bool formato = DataDia(i, texto, campo);
    return conferir(formato, texto, entidade, formato && f());
  };
  // 1, 2: the service taker.
  inteiro(Chave::TipoTomador, v, [&] { return v.ValidarTipoTomador(); });
  inteiro(Chave::InscricaoTomador, v, [&] { return v.ValidarInscricaoTomador(); });
  // 3, 4: admission (with the file's worker records) and category.
  if (!v.ValidarAdmissao(true, &e.admissoes))
    anotar(v.Mensagem == QLatin1String("0443") ? R40::Nascimento.Em(l) : Chave::Admissao.Em(l), v.Mensagem);
  // In the admission check above, a failure shows the birth date's text when its code is 0443 and
  // the admission's text otherwise; the admission and category checks are both called with true.
  if (!v.ValidarCategoria(true))
    anotar(Chave::Categoria.Em(l), v.Mensagem);
  // 5 to 11: the worker.
  if (!t.ValidarNome())
    anotar(t.Nome, t.Mensagem);
  inteiro(R40::Cpf, t, [&] { return t.ValidarCPF(); });
  inteiro(R40::Ctps, t, [&] { return t.ValidarCTPS(true); });
  inteiro(R40::SerieCtps, t, [&] { return t.ValidarSerieCTPS(true); });
  inteiro(R40::Sexo, t, [&] { return t.ValidarSexo(); });
  inteiro(R40::GrauInstrucao, t, [&] { return t.ValidarGrauInstrucao(); });
  data(R40::Nascimento, t, [&] { return t.ValidarNascimento(); });
  // 12 to 18: the bond.
  if (!v.ValidarCBO())
    anotar(R40::Cbo.Em(l), v.Mensagem);
  inteiro(R40::HorasSemanais, v, [&] { return v.ValidarHorasSemanais(); });
  if (!v.ValidarReposicaoVagas())
    anotar(R40::ReposicaoVagas.Em(l), v.Mensagem);
  if (!v.ValidarSaque())
    anotar(R40::CodigoSaque.Em(l), v.Mensagem);
  // The agency is checked only when the bank passes, and the account only when both the bank and
  // the agency pass.
  if (inteiro(R40::Banco, v, [&] { return v.ValidarBanco(); }) &&
      inteiro(R40::Agencia, v, [&] { return v.ValidarAgencia(); }))
    inteiro(R40::Conta, v, [&] { return v.ValidarConta(); });
  // 19 to 25: dates, notice and dissídio.
  data(R40::DataOpcao, v, [&] { return v.ValidarDataOpcao(); });
  if (!v.ValidarMovimentacao())
    anotar(R40::CodigoMovimentacao.Em(l), v.Mensagem);
  data(R40::DataMovimentacao, v, [&] { return v.ValidarDataMovimentacao(); });
  // Notice dates are checked only after a valid notice type, and the dissídio value only after a
  // valid dissídio date.
  if (inteiro(R40::AvisoPrevio, v, [&] { return v.ValidarTipoAvisoPrevio(); }))
    data(R40::InicioAviso, v, [&] { return v.ValidarDatasAvisoPrevio(); });
  if (data(R40::DataDissidio, r, [&] { return r.ValidarDataDissidio(); }))
    inteiro(R40::ValorDissidio, r, [&] { return r.ValidarValorDissidio(); });
  // 26 to 33: the termination's amounts.
  DataDia(i, R40::DevidaAnterior.Em(l), R40::DevidaAnterior);
  inteiro(R40::RemuneracaoAnterior, r,
          [&] { return r.ValidarRemuneracaoAnterior(); });
  inteiro(R40::RemuneracaoRescisao, r,
          [&] { return r.ValidarRemuneracaoRescisao(); });
  // Like the earlier due date, this date is only format-checked, with no register check.
  DataDia(i, R40::DevidaAviso.Em(l), R40::DevidaAviso);
  inteiro(R40::AvisoIndenizado, r, [&] { return r.ValidarAvisoPrevioIndenizado(); });
  if (!r.ValidarIndicativoPensao())
    anotar(R40::TipoPensao.Em(l), r.Mensagem);
  // The indicator and both pension fields are read raw for the cross-checks; a non-numeric field
  // reads as 0.
  const QString indicador = R40::TipoPensao.Em(l).toUpper();
  const qint64 percentual = Inteiro64(R40::PercentualPensao.Em(l));
  const qint64 pensao = Inteiro64(R40::ValorPensao.Em(l));
  // With "P" or "N", a value above zero records 0334 in place of the percentage limit check. With
  // "V" or "N", a percentage above zero records 0335 in place of the value check.
  if (Numero(i, R40::PercentualPensao.Em(l), R40::PercentualPensao)) {
    if ((indicador == QLatin1String("P") || indicador == QLatin1String("N")) && pensao > 0)
      anotar(R40::ValorPensao.Em(l), "0334"_msg);
    else if (!r.ValidarLimitePercentual())
      anotar(R40::PercentualPensao.Em(l), r.Mensagem);
  }
  if (Numero(i, R40::ValorPensao.Em(l), R40::ValorPensao)) {
    if ((indicador == QLatin1String("V") || indicador == QLatin1String("N")) && percentual > 0)
      anotar(R40::PercentualPensao.Em(l), "0335"_msg);
    else if (!r.ConferirPensaoValor())
      anotar(R40::ValorPensao.Em(l), r.Mensagem);
  }
  Brancos(i, R40::Brancos);
  Sequencial(i);
  // Adds the raw field integers, not the entity's converted amounts. Example: fields of 100000,
  // 50000 and 20000 add 170000 to remuneracao.
  m_empresa.remuneracao += Inteiro64(R40::RemuneracaoAnterior.Em(l)) + Inteiro64(R40::RemuneracaoRescisao.Em(l)) + Inteiro64(R40::AvisoIndenizado.Em(l));
  m_empresa.saldo += Inteiro64(R40::SaldoRescisorio.Em(l));
}

// Each 42 adds to the company's count of 42s and to its five value sums.
void TArqGuia::ValidarValores(int i) {
  const QString l = m_linhas.Linha(i);
  ++m_empresa.qt42;
  qint64 *somas[5] = {&m_empresa.deposito, &m_empresa.jam, &m_empresa.multa, &m_empresa.contribuicao,
                      &m_empresa.multaContribuicao};
  // Value k of every block goes to sum k, in the order deposito, jam, multa, contribuicao,
  // multaContribuicao. Example: with two blocks, both blocks' third values add to multa. A
  // non-numeric value records 0011 and adds nothing.
  for (int b = 0; b < R42::Parcelas; ++b)
    for (int k = 0; k < R42::ValoresParcela; ++k) {
      const TCampoLeiaute &valor = R42::Valor(b, k);
      const QString campo = valor.Em(l);
      if (Inteiro(i, campo, valor))
        *somas[k] += Inteiro64(campo);
    }
  Brancos(i, R42::Brancos);
  Sequencial(i);
}

void TArqGuia::ValidarCompetencias(int i) {
  const QString l = m_linhas.Linha(i);
  const int tipo = m_registros[static_cast<size_t>(i)].Tipo;
  // Counts the record under its own type; 46 is the remaining case.
  ++(tipo == 44 ? m_empresa.qt44 : tipo == 45 ? m_empresa.qt45 : m_empresa.qt46);
  // Each period and value pair is only format-checked. These records add to no sum, and their
  // filler is not checked.
  for (int k = 0; k < R44::Entradas; ++k) {
    const TCampoLeiaute competencia = R44::Competencia(k), valor = R44::Valor(k);
    Numero(i, competencia.Em(l), competencia);
    Numero(i, valor.Em(l), valor);
  }
  Sequencial(i);
}

namespace {
// A trailer's sum or count and the code of its row when it differs from
// what the records it closes give.
struct TTotal {
  // A reference into the layout; TTotal arrays live only inside one call.
  const TCampoLeiaute &campo;
  const char *codigo;
};
} // namespace

// Compares the company trailer with the sums gathered since the company record. It then rolls
// those sums into the file's sums and starts the next company at zero.
void TArqGuia::ValidarTotalEmpresa(int i) {
  const QString l = m_linhas.Linha(i);
  if (!Utilitarios().TodosNoves(R80::Noves.Em(l), R80::Noves.Tamanho))
    AnotarLinha(R80::Noves.Em(l), i, "0009"_msg);
  const TSomas &s = m_empresa;
  const TTotal campos[] = {{R80::Deposito, "0315"},          {R80::Jam, "0316"},
                           {R80::Multa, "0317"},             {R80::Contribuicao, "0318"},
                           {R80::MultaContribuicao, "0319"}, {R80::Remuneracao, "0320"},
                           {R80::Saldo, "0321"},             {R80::Contagens[0], "0322"},
                           {R80::Contagens[1], "0323"},      {R80::Contagens[2], "0324"},
                           {R80::Contagens[3], "0325"},      {R80::Contagens[4], "0326"},
                           {R80::Contagens[5], "0327"},      {R80::Contagens[6], "0328"}};
  // Same order as campos; the last two counts are expected to be zero.
  const qint64 esperados[] = {s.deposito, s.jam, s.multa, s.contribuicao, s.multaContribuicao, s.remuneracao,
                              s.saldo, s.qt40, s.qt42, s.qt44, s.qt45, s.qt46, 0, 0};
  // Every field is format-checked before any comparison, so a non-numeric field gets 0011 and no
  // difference code.
  bool convertidos[14];
  for (int k = 0; k < 14; ++k)
    convertidos[k] = Inteiro(i, campos[k].campo.Em(l), campos[k].campo);
  // The saldo is not rolled into the file sums; the file trailer has no saldo row.
  TSomas &a = m_arquivo;
  a.qt40 += s.qt40;
  a.qt42 += s.qt42;
  a.qt44 += s.qt44;
  a.qt45 += s.qt45;
  a.qt46 += s.qt46;
  a.deposito += s.deposito;
  a.jam += s.jam;
  a.multa += s.multa;
  a.contribuicao += s.contribuicao;
  a.multaContribuicao += s.multaContribuicao;
  a.remuneracao += s.remuneracao;
  for (int k = 0; k < 14; ++k) {
    const QString campo = campos[k].campo.Em(l);
    if (convertidos[k] && Inteiro64(campo) != esperados[k])
      AnotarLinha(campo, i, QString::fromLatin1(campos[k].codigo));
  }
  for (const TCampoLeiaute &metade : MetadesBrancos(R80::Brancos))
    Brancos(i, metade);
  Sequencial(i);
  // Cleared here as well as in ValidarEmpresa, so nothing from this company carries into the next.
  m_empresa = {};
}

// Compares the file trailer with the sums rolled up from the company trailers, in the trailer's
// own field order with remuneration first.
void TArqGuia::ValidarTotalArquivo(int i) {
  const QString l = m_linhas.Linha(i);
  if (!Utilitarios().TodosNoves(R90::Noves.Em(l), R90::Noves.Tamanho))
    AnotarLinha(R90::Noves.Em(l), i, "0009"_msg);
  const TSomas &s = m_arquivo;
  const TTotal campos[] = {{R90::Remuneracao, "0320"},       {R90::Deposito, "0315"},
                           {R90::Jam, "0316"},               {R90::Multa, "0317"},
                           {R90::Contribuicao, "0318"},      {R90::MultaContribuicao, "0319"},
                           {R90::Contagens[0], "0322"},      {R90::Contagens[1], "0323"},
                           {R90::Contagens[2], "0324"},      {R90::Contagens[3], "0325"},
                           {R90::Contagens[4], "0326"},      {R90::Contagens[5], "0327"},
                           {R90::Contagens[6], "0328"}};
  // As in the company trailer, the last two counts must be zero.
  const qint64 esperados[] = {s.remuneracao, s.deposito, s.jam, s.multa, s.contribuicao, s.multaContribuicao,
                              s.qt40, s.qt42, s.qt44, s.qt45, s.qt46, 0, 0};
  for (int k = 0; k < 13; ++k) {
    const QString campo = campos[k].campo.Em(l);
    if (Inteiro(i, campo, campos[k].campo) && Inteiro64(campo) != esperados[k])
      AnotarLinha(campo, i, QString::fromLatin1(campos[k].codigo));
  }
  for (const TCampoLeiaute &metade : MetadesBrancos(R90::Brancos))
    Brancos(i, metade);
  Sequencial(i);
}

// ================================================================ TArqRetornoGuia

TArqRetornoGuia::TArqRetornoGuia(int tipoGuia) : TipoGuia(tipoGuia), m_ultimaDataProcessamento(NullDate) {
  // A guide type of zero or less is refused at construction with an exception.
  if (tipoGuia <= 0)
    throw EZorv(QStringLiteral("Tipo de Guia não definido."));
}

TArqRetornoGuia::~TArqRetornoGuia() = default;

namespace {

// The stored worker-guide rows of the file's company guides, read on a thread
// of its own (with its own connection) while the file is checked: nothing
// writes them before the checks end. A failure is the load's (falha).
class TLeituraGuias {
public:
  // The thread starts at once, and conexao is captured by reference, so the connection must
  // outlive the reader. Any exception from the read becomes a note on falha and does not escape
  // the thread.
  TLeituraGuias(TIbxUtils &conexao, QStringList chaves, TPrimeiraFalha &falha) : m_falha(falha) {
    m_thread.reset(QThread::create([this, &conexao, chaves = std::move(chaves)] {
      try {
        m_existentes.Ler(conexao, chaves, &m_parar);
      } catch (...) {
        m_falha.Anotar(QStringLiteral("leitura das guias gravadas das empresas do arquivo"));
      }
    }));
    m_thread->start();
  }
  ~TLeituraGuias() {
    // Setting the stop flag first lets an unneeded read end early when the checks failed and
    // Aguardar was never called; the destructor still waits for the thread.
    m_parar = true;
    Terminar();
  }
  TLeituraGuias(const TLeituraGuias &) = delete;
  TLeituraGuias &operator=(const TLeituraGuias &) = delete;
  // Waits for the read; raises the load's failure.
  void Aguardar() {
    // Blocks until the read ends, then raises any failure recorded on falha, so Existentes is used
    // only after a read that did not fail.
    Terminar();
    m_falha.LevantarSeFalhou();
  }
  TGuiasExistentes &Existentes() { return m_existentes; }

private:
  // Waits once; resetting the pointer makes any later call do nothing.
  void Terminar() {
    if (m_thread) {
      m_thread->wait();
      m_thread.reset();
    }
  }
  TGuiasExistentes m_existentes;
  // Passed to TGuiasExistentes::Ler; the destructor sets it to stop the read.
  std::atomic_bool m_parar{false};
  TPrimeiraFalha &m_falha;
  std::unique_ptr<QThread> m_thread;
};

} // namespace

// Runs one return from start to end. The result is whether its guides were stored; otherwise
// Mensagem keeps the refusal's code.
bool TArqRetornoGuia::Processar() {
  bool sucesso = false;
  // Both flags start true for the run, and Anotado clears them.
  m_registroValido = true;
  m_arquivoValido = true;
  ReenvioRejeitado = false;
  VinculosProcessados = 0;
  m_ultimaDataProcessamento = NullDate;
  Mensagem.clear();
  Inicializar();
  NumeroArquivo = tiGuiasProcessadas;
  m_registros.clear();
  // The load object tracks interruption and failure and marks the registry row at the end.
  TCargaArquivo carga(*this, this);
  Etapa(1);
  try {
    // Three outcomes: a read failure, a rejected resend, or a full check and store.
    if (!LerLinhasArquivo()) {
      // The reason is recorded for the whole file.
    } else if (!m_linhas.isEmpty() && m_linhas.Vista(0).size() > 90 && TodosBrancos(m_linhas.Linha(0).mid(90))) {
      // The bank's answer to a resend request it could not serve.
      ReenvioRejeitado = true;
      // A first line longer than 90 characters that is blank after position 90 is a rejected
      // resend. Its lines go to TArqReenvioRejeitado, which shares this run's progress and
      // inconsistency command.
      TArqReenvioRejeitado rejeitado;
      rejeitado.NumeroArquivo = NumeroArquivo;
      rejeitado.Linhas = m_linhas.Lista();
      rejeitado.Progresso = Progresso;
      rejeitado.ComandoInconsistencia = ComandoInconsistencia;
      if (rejeitado.Processar())
        IdentificadorArquivo = rejeitado.Identificador;
      else
        Mensagem = rejeitado.Mensagem;
      // The resend's identifier is kept even when the resend failed, so the registry mark names
      // the file.
      if (IdentificadorArquivo.isEmpty())
        IdentificadorArquivo = rejeitado.Identificador;
    } else if (!m_linhas.isEmpty()) {
      // Trailing blanks do not count in a line's length.
      m_linhas.RemoverBrancosFinais();
      // Progress is five steps per line.
      Maximo(5 * static_cast<int>(m_linhas.size()));
      // Collects the company guide keys of every line starting with 10, so the stored guides of
      // those companies are read while the checks run.
      QStringList chaves;
      for (qsizetype i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.Vista(i).startsWith(QLatin1StringView("10")))
          chaves << TLeitorRegistro500::ChaveGuiaEmpresa(m_linhas.Linha(i));
      // Declared inside this branch, so leaving it, by failure or exception, stops and joins the
      // read.
      TLeituraGuias leitura(Sessao ? *Sessao : *ConexaoGlobal(), std::move(chaves), carga.Execucao().Falha());
      // Each pass runs only if the previous one passed, and the read is awaited only after all
      // three.
      if (ValidarEstrutura() && ValidarChaves() && ValidarInformacoes()) {
        bool lidas = true;
        try {
          // A database failure in the read makes GravarInformacoes end with 0144; any other
          // failure propagates.
          leitura.Aguardar();
        } catch (const EBancoDados &) {
          // The load ends on the database failure code, told with the step.
          lidas = false;
        }
        if (GravarInformacoes(leitura.Existentes(), lidas)) {
          sucesso = true;
        } else if (!carga.Interrompida()) {
          Mensagem = "0442"_msg;
          AnotarInconsistencia(TContextoInconsistencia(), "0442"_msg);
        }
      }
    }
  } catch (const EArquivoInterrompido &) {
    sucesso = false; // "0396" is in Mensagem
  }
  // A cancel clears Mensagem; a failed, invalid file with no other message gets 0385.
  if (!sucesso && carga.Interrompida())
    Mensagem.clear(); // a cancel: nothing to show, and not a refusal of the file
  else if (!sucesso && Mensagem.isEmpty() && !m_arquivoValido)
    Mensagem = "0385"_msg;
  try {
    // A failed load does not undo an accepted return of the same file: its
    // registry row and the companies' processing dates stay as they were.
    const auto registro = carga.MarcarRegistro(IdentificadorArquivo, sucesso, DataHoraServidor(false),
                                               [sucesso](const TProtocolo &r) {
                                                 // When this run failed, an existing valid
                                                 // taRescisorio row is left untouched; a successful
                                                 // run always marks.
                                                 return sucesso || r.TipoArquivo != taRescisorio ||
                                                        r.Valido != QLatin1String("S");
                                               });
    // The processing date goes on the row unless the row is a resend; a failure stores NullDate.
    if (registro && registro->TipoArquivo != taReenvio)
      registro->GravarDataProcessamento(sucesso ? m_ultimaDataProcessamento : NullDate);
  } catch (const std::exception &) {
    // The registry mark is bookkeeping: a failure here leaves the rows as they were.
  }
  // The lines are released whatever the outcome, and a success also clears Mensagem.
  m_linhas.clear();
  if (sucesso)
    Mensagem.clear();
  return sucesso;
}

// Stores the file's guides in one transaction, record by record, then moves the bonds to state 3.
// Any failure discards the buffered guides and rolls back.
bool TArqRetornoGuia::GravarInformacoes(TGuiasExistentes &existentes, bool lidas) {
  Etapa(3);
  // A failed read of stored guides stops before any write, with 0144.
  if (!lidas) {
    Mensagem = "0144"_msg;
    return false;
  }
  // The worker guides consult the rows read by TLeituraGuias. The pointer is cleared below because
  // that object ends with Processar's branch.
  m_leitor->GuiaTrabalhador.Existentes = &existentes;
  TTransacao transacao(Sessao);
  bool ok = true;
  const int n = static_cast<int>(m_linhas.size());
  // Each line is parsed again, so the reader holds the current company when a 42 is stored.
  for (int i = 0; i < n && ok; ++i) {
    if (Cancelado()) {
      ok = false;
      break;
    }
    const QString l = m_linhas.Linha(i);
    if (!m_leitor->Ler(l)) {
      ok = false;
      break;
    }
    const int tipo = TipoRegistro(l);
    if (tipo == 10) {
      ok = m_leitor->GuiaEmpresa.GravarGuiaProcessada();
      // The last company record's processing date is kept for the registry row.
      m_ultimaDataProcessamento = m_leitor->GuiaEmpresa.DataProcessamento;
    } else if (tipo == 42) {
      ok = m_leitor->GuiaTrabalhador.GravarGuiaTrabalhador();
    }
    Avancar();
  }
  // Buffered worker guides are written only after every line has succeeded.
  if (ok)
    ok = m_leitor->GuiaTrabalhador.DescarregarGuias();
  m_leitor->GuiaTrabalhador.Existentes = nullptr;
  // The bonds move to state 3 in the transaction that stores their guides:
  // one commit for the whole file, and never guides stored without it.
  QSet<TChaveVinculo> chaves;
  if (ok)
    ok = AtualizarMovimento(chaves);
  // Rolling back also resets the processing date and the bond count, so Processar marks the row
  // with neither.
  if (!ok) {
    m_leitor->GuiaTrabalhador.DescartarGuias();
    transacao.Desfazer();
    m_ultimaDataProcessamento = NullDate;
    VinculosProcessados = 0;
    return false;
  }
  transacao.Confirmar();
  // The tree is updated only after the commit, so it never shows state 3 for rolled-back bonds.
  AtualizarArvore(chaves);
  Etapa(7);
  return true;
}

// Two kinds of line matter. Each 10 runs one update for its company and barcode and adds the
// changed row count to VinculosProcessados. Each 40 adds its bond key for the tree when a tree is
// attached.
bool TArqRetornoGuia::AtualizarMovimento(QSet<TChaveVinculo> &chaves) {
  // The bonds of the file that are in a closed movement: those of each
  // company guide's worker lines, now stored, move from state 2 to 3.
  TUtilitarios &u = Utilitarios();
  TIbxUtils &c = Sessao ? *Sessao : *ConexaoGlobal();
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString l = m_linhas.Linha(i);
    const int tipo = TipoRegistro(l);
    if (tipo == 10) {
      // Parses the company line again, so GuiaEmpresa's inscription and Chave belong to this
      // company.
      m_leitor->Ler(l);
      const TEmpresa &e = m_leitor->GuiaEmpresa.Empresa();
      // The state is compared as "+ 0" so that the engine keeps to the bond key's
      // index: ANDed with the state index it would walk every bond in that state
      // for each company.
      try {
        // Only this company's bonds in state 2 that have a stored guide with the same barcode,
        // PIS, category and admission change. A failure records 0144 and ends the update, leaving
        // the rollback to the caller.
        VinculosProcessados += c.ExecutarComando(
            QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO V SET IC_ESTADO_MOVIMENTO = 3 "
                           "WHERE V.IC_ESTADO_MOVIMENTO + 0 = 2 AND V.NU_TIPO_INSO_EMPRA = ") +
            u.FormatarInteiroSql(e.TipoInscricao) + QStringLiteral(" AND V.NU_INSCRICAO = ") +
            u.FormatarInteiro64Sql(u.TextoParaInteiro64(e.Inscricao)) +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL G WHERE G.CO_BARRAS = ") +
            u.FormatarTextoSql(m_leitor->GuiaEmpresa.Chave) +
            QStringLiteral(" AND G.NU_PIS_GUIA = V.NU_PIS AND G.NU_CATEGORIA_GUIA = V.NU_CATEGORIA "
                           "AND G.DT_ADMISSAO_GUIA = V.DT_ADMISSAO_VINCULO)"));
      } catch (const std::exception &) {
        Mensagem = "0144"_msg;
        return false;
      }
    } else if (tipo == 40 && ArvoreCadastro) {
      TChaveVinculo k;
      k.TipoInscricao = static_cast<int>(Inteiro64(Chave::TipoInscricao.Em(l)));
      k.Inscricao = Inteiro64(Chave::Inscricao.Em(l));
      k.Pis = Inteiro64(Chave::Pis.Em(l));
      k.Categoria = static_cast<int>(Inteiro64(Chave::Categoria.Em(l)));
      // The admission is converted to a date so that the key matches the tree's DataAdmissao.
      k.Admissao = u.TextoParaData(Chave::Admissao.Em(l), false);
      chaves.insert(k);
    }
  }
  return true;
}

// Applies the committed update to the attached tree, for bond nodes of type "F" in state 2 whose
// key came from the file's 40 records.
void TArqRetornoGuia::AtualizarArvore(const QSet<TChaveVinculo> &chaves) {
  if (!ArvoreCadastro)
    return;
  // The tree's bond nodes follow: state 3 and the processed-guide image.
  for (const TRecArvore &r : ArvoreCadastro->Registros()) {
    if (r.TipoNo != QLatin1String("F") || r.Estado != 2)
      continue;
    TChaveVinculo k;
    k.TipoInscricao = r.TipoInscricao;
    k.Inscricao = r.Inscricao;
    k.Pis = r.Pis;
    k.Categoria = r.Categoria;
    k.Admissao = r.DataAdmissao;
    if (!chaves.contains(k))
      continue;
    // Looked up by node id; a missing record or node is skipped, and the node's icon is set to 25.
    if (TRecArvore *m = ArvoreCadastro->Registro(r.No))
      m->Estado = 3;
    if (TNoArvore *no = ArvoreCadastro->No(r.No))
      no->Icone = 25;
  }
}
