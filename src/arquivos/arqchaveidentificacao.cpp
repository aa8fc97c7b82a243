/*
 * Loads the bank's identification-key occurrence file in passes that Gerar chains. LerChaves cuts
 * each line's record type and key fields into m_chaves; ValidarChaves checks record order, length
 * and those keys; ValidarRegistros checks the rest of each record; GravarOcorrencias stores
 * everything in one transaction. Anotado clears m_arquivoValido, so once an inconsistency is
 * recorded, the validation passes answer false and storing never starts. m_chaves is shared by
 * every pass and by the recording helpers, which take the declarant's context from its first
 * entry. Storing links the header's new identifier to each company, and each company's guide,
 * establishment and line to the worker records after it.
 */
#include "arquivos/arqchaveidentificacao.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "arquivos/leitorarquivo.h"
#include "arquivos/ocorrenciachave.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "util/utilitarios.h"

#include <QDate>
#include <QDir>

namespace {

// A record must be exactly this long once trailing blanks are removed, so position 500 must hold a
// non-blank character.
constexpr int TamanhoRegistro = 500;

int TipoRegistro(const QString &l) { return ::TipoRegistro(l, 2); }

bool Digitos(const QString &s) { return Utilitarios().EhNumerico(s); }

// The message text of a record: its two parts joined, trimmed at both ends.
QString TextoMensagem(const QString &l, int inicio, int tam1, int tam2) {
  // Example: the header's message spans 155-404 and 405-495, just before the five-digit sequence
  // number at 496-500; both parts are joined, then blanks at either end are dropped.
  return (Pos(l, inicio, tam1) + Pos(l, inicio + tam1, tam2)).trimmed();
}

// Every date of the file, in both validation and storing, goes through this one conversion, so
// both read it alike.
double Data(const QString &texto) { return Utilitarios().TextoParaData(texto, true); }

} // namespace

TArqChaveIdentificacao::TArqChaveIdentificacao()
    : m_responsavel(std::make_unique<TResponsavel>()), m_empresa(std::make_unique<TEmpresa>()),
      m_trabalhador(std::make_unique<TTrabalhador>()),
      m_ocorrenciaResponsavel(std::make_unique<TResponsavelHmlgo>()),
      m_ocorrenciaEmpresa(std::make_unique<TEmpresaHmlgo>()),
      m_ocorrenciaEmpregado(std::make_unique<TEmpregadoHmlgo>()) {
  NumeroArquivo = tiGuiasRecolhimento;
}

TArqChaveIdentificacao::~TArqChaveIdentificacao() = default;

// GravarTrabalhador copies the guide, establishment and line from the company occurrence, so it is
// cleared here together with the counts.
void TArqChaveIdentificacao::Inicializar() {
  m_ocorrenciaEmpresa->Identificador.clear();
  m_ocorrenciaEmpresa->LinhaEmpresa = 0;
  m_ocorrenciaEmpresa->IdentificadorGuia = 0;
  m_ocorrenciaEmpresa->Estabelecimento = 0;
  IdentificadorGravado.clear();
  EmpresasGravadas = 0;
  EmpregadosGravados = 0;
}

// Both flags drop together. m_arquivoValido decides every pass's answer; m_registroValido is set
// back to true at the start of each record in ValidarRegistros.
void TArqChaveIdentificacao::Anotado() {
  m_arquivoValido = false;
  m_registroValido = false;
}

// ----- recording

TContextoInconsistencia TArqChaveIdentificacao::Contexto(int i) const {
  TContextoInconsistencia c;
  c.Linha = i + 1;
  if (!m_chaves.empty() && m_chaves.front().Tipo == 0) {
    c.TipoInscricaoResponsavel = m_chaves.front().TipoInscricao;
    c.InscricaoResponsavel = m_chaves.front().Inscricao;
    c.RazaoSocialResponsavel = m_chaves.front().Nome;
  }
  return c;
}

void TArqChaveIdentificacao::AnotarSemTipo(int i, const QString &conteudo, const QString &codigo,
                                           const QString &registro) {
  TContextoInconsistencia c = Contexto(i);
  c.Registro = registro;
  AnotarInconsistencia(c, codigo, conteudo);
}

// An index outside m_chaves, such as -1 or a line past a LerChaves that stopped, is recorded
// without record-type context.
void TArqChaveIdentificacao::Anotar(int i, const QString &conteudo, const QString &codigo, bool somenteResponsavel) {
  if (i < 0 || static_cast<size_t>(i) >= m_chaves.size()) {
    AnotarSemTipo(i, conteudo, codigo, {});
    return;
  }
  const TChaveOcorrencia &k = m_chaves[static_cast<size_t>(i)];
  TContextoInconsistencia c = Contexto(i);
  if (k.Tipo == 10 && !somenteResponsavel) {
    c.Registro = QStringLiteral("10");
    c.RazaoSocialEmpresa = k.Nome;
    c.InscricaoEmpresa = k.Inscricao;
    c.TipoInscricaoEmpresa = k.TipoInscricao;
  } else if (k.Tipo == 40 && !somenteResponsavel) {
    c.Registro = QStringLiteral("40");
    c.NomeEmpregado = k.NomeEmpregado;
    // The row keeps the admission day first, as the other files give it.
    c.DataAdmissao = k.Admissao.mid(6, 2) + k.Admissao.mid(4, 2) + k.Admissao.left(4);
    c.Categoria = k.Categoria;
    c.Pis = k.Pis;
    c.InscricaoEmpresa = k.Inscricao;
    c.TipoInscricaoEmpresa = k.TipoInscricao;
  } else {
    // When the type could not be read (-1), the row shows the line's first two characters as they
    // stand. A header, or a record recorded with somenteResponsavel, shows its two-digit type.
    c.Registro = k.Tipo >= 0 ? DoisDigitos(k.Tipo) : Linhas.at(i).left(2);
  }
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqChaveIdentificacao::ConferirDigitos(int i, const QString &campo, const QString &rotulo,
                                             bool somenteResponsavel) {
  // The content is the label followed by the raw field, for example "Categoria: " and the category
  // text.
  if (!Digitos(campo))
    Anotar(i, rotulo + campo, "0011"_msg, somenteResponsavel);
}

// A date field: eight zeros stand for no date; a date up to 01/01/1900 is
// refused (anterior1900) with 0043; eight characters that make no calendar
// day are refused with 0212, since they could only be stored as a wrong date.
void TArqChaveIdentificacao::ConferirData(int i, const QString &campo, const QString &rotulo, bool anterior1900) {
  const int classe = Utilitarios().ClassificarData(Data(campo));
  // With anterior1900 false, as for the admission date, a date up to 1900 passes here;
  // ValidarChaves already recorded 0043 for such an admission.
  if (classe == 2 && anterior1900)
    Anotar(i, rotulo + campo, "0043"_msg);
  else if (classe == 1)
    Anotar(i, rotulo + campo, "0212"_msg);
}

// ---------------------------------------------------------------- Gerar

bool TArqChaveIdentificacao::Gerar() {
  // Both flags and the key list are reset on each run, so a failed earlier run does not leave the
  // next one invalid.
  m_arquivoValido = true;
  m_registroValido = true;
  Mensagem.clear();
  Inicializar();
  NumeroArquivo = tiGuiasRecolhimento;
  // Today becomes a whole day count from QDate(1899, 12, 30). A value set by the caller, or by an
  // earlier run, is kept.
  if (DataRetorno <= NullDate)
    DataRetorno = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  m_chaves.clear();
  const TCargaArquivo carga(*this);
  Etapa(1);
  bool sucesso = false;
  try {
    // A file that cannot be read is recorded without line context, and none of the passes run.
    const TFalhaLeitura falha = LerArquivoExterno(NomeArquivo, Limites, Linhas);
    if (falha.Falhou()) {
      AnotarInconsistencia(TContextoInconsistencia(), falha.Codigo, falha.Conteudo);
    } else {
      // Each of the four passes advances once per line. Example: a 10-line file gives 40 steps.
      Maximo(4 * static_cast<int>(Linhas.size()));
      TCargaArquivo::CopiaSuporte(Linhas, QStringLiteral("TESTE_OCORRENCIA_CHAVE.txt"));
      // Each pass runs only when the one before it answered true; a cancel after storing still
      // makes the run fail.
      sucesso = ValidarChaves() && ValidarRegistros() && GravarOcorrencias() && !Cancelado();
    }
  } catch (const EArquivoInterrompido &) {
    sucesso = false; // "0396" is in Mensagem
  }
  Fechar();
  // Mensagem survives only a failed run.
  if (sucesso)
    Mensagem.clear();
  return sucesso;
}

// ---------------------------------------------------------------- pass 1: keys

bool TArqChaveIdentificacao::LerChaves() {
  const int n = static_cast<int>(Linhas.size());
  // Every key starts at its default (type -1), so lines after an unknown type stay at -1.
  m_chaves.assign(static_cast<size_t>(n), TChaveOcorrencia());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    Avancar();
    const QString &l = Linhas.at(i);
    TChaveOcorrencia &k = m_chaves[static_cast<size_t>(i)];
    k.Tipo = TipoRegistro(l);
    if (k.Tipo == 0) {
      k.TipoInscricao = Pos(l, 3, 1);
      k.Inscricao = Pos(l, 4, 14);
      k.Nome = Pos(l, 18, 30);
    } else if (k.Tipo == 10) {
      k.TipoInscricao = Pos(l, 18, 1);
      k.Inscricao = Pos(l, 19, 14);
      k.Nome = Pos(l, 33, 40);
    } else if (k.Tipo == 40) {
      k.TipoInscricao = Pos(l, 18, 1);
      k.Inscricao = Pos(l, 19, 14);
      k.Pis = Pos(l, 33, 11);
      k.Admissao = Pos(l, 44, 8);
      k.Categoria = Pos(l, 52, 2);
      k.NomeEmpregado = Pos(l, 54, 40);
      k.CodigoMovimentacao = Pos(l, 105, 2);
    } else {
      // The first unreadable record type ends the whole pass, and the check that follows does not
      // run.
      AnotarSemTipo(i, l.left(2), "0113"_msg, {});
      return false;
    }
  }
  return true;
}

bool TArqChaveIdentificacao::ValidarChaves() {
  if (!LerChaves())
    return false;
  TUtilitarios &u = Utilitarios();
  const int n = static_cast<int>(Linhas.size());
  // LerChaves answers true for an empty file, so the empty file is caught here.
  if (n == 0) {
    // A file without a single record answers no collection.
    AnotarSemTipo(0, {}, "0410"_msg, QStringLiteral("00"));
    return false;
  }
  TEmpresa verificador;
  bool temEmpresa = false;
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    Avancar();
    const QString &l = Linhas.at(i);
    const TChaveOcorrencia &k = m_chaves[static_cast<size_t>(i)];
    // A line whose last non-blank character lies before or after position 500 stops the pass;
    // blanks beyond 500 are tolerated.
    if (SemBrancosFinais(l).size() != TamanhoRegistro) {
      AnotarSemTipo(i, {}, "0410"_msg, QStringLiteral("00"));
      return false;
    }
    // The header is the first line and the only one; each worker belongs to
    // the company line before it.
    const bool foraDeOrdem = (i == 0) != (k.Tipo == 0) || (k.Tipo == 40 && !temEmpresa);
    if (foraDeOrdem || (k.Tipo != 0 && k.Tipo != 10 && k.Tipo != 40)) {
      AnotarSemTipo(i, DoisDigitos(k.Tipo), "0113"_msg, {});
      return false;
    }
    temEmpresa = temEmpresa || k.Tipo == 10;
    // Inscription type.
    bool tipoConvertido = true;
    // Only company records are converted first. For the header and workers tipoConvertido stays
    // true, and ValidarTipoInscricao alone judges the type.
    if (k.Tipo == 10) {
      u.ConverterInteiro(k.TipoInscricao);
      if (!u.ErroConversao.isEmpty()) {
        tipoConvertido = false;
        Anotar(i, QStringLiteral("Tipo de Inscrição: ") + k.TipoInscricao, u.ErroConversao);
      }
    }
    verificador.TipoInscricao = u.TextoParaInteiro(k.TipoInscricao);
    // After a conversion failure the entity check is skipped, so one bad field yields one
    // inconsistency.
    if (tipoConvertido && !verificador.ValidarTipoInscricao())
      Anotar(i, k.TipoInscricao, verificador.Mensagem);
    // Inscription.
    u.ConverterReal(k.Inscricao);
    if (!u.ErroConversao.isEmpty()) {
      Anotar(i, QStringLiteral("Inscrição: ") + k.Inscricao, u.ErroConversao);
    } else {
      verificador.Inscricao = k.Inscricao;
      if (!verificador.ValidarInscricao())
        Anotar(i, k.Inscricao, verificador.Mensagem);
    }
    if (k.Tipo == 40) {
      u.ConverterReal(k.Pis);
      if (!u.ErroConversao.isEmpty()) {
        Anotar(i, QStringLiteral("PIS/PASEP: ") + k.Pis, u.ErroConversao);
      } else {
        m_trabalhador->PIS = k.Pis;
        if (!m_trabalhador->ValidarPIS())
          Anotar(i, k.Pis, m_trabalhador->Mensagem);
      }
      // Only dates up to 1900 are refused here; an admission that is not a calendar day is left to
      // ConferirData in the second pass.
      if (u.ClassificarData(Data(k.Admissao)) == 2)
        Anotar(i, k.Admissao, "0043"_msg);
      ConferirDigitos(i, k.Categoria, QStringLiteral("Categoria: "));
    }
  }
  // Problems in a field do not stop the loop, so every line's keys are reported before the pass
  // answers false.
  return m_arquivoValido;
}

// ---------------------------------------------------------------- pass 2: records

void TArqChaveIdentificacao::ValidarCabecalho(int i, const QString &l) {
  TResponsavel &r = *m_responsavel;
  r.TipoInscricao = Utilitarios().TextoParaInteiro(Pos(l, 3, 1));
  r.Inscricao = Pos(l, 4, 14);
  r.RazaoSocial = SemBrancosFinais(Pos(l, 18, 30));
  r.Estado = QStringLiteral("R");
  if (!r.ValidarRazaoSocial(true))
    Anotar(i, Pos(l, 18, 30), r.Mensagem);
  ConferirDigitos(i, Pos(l, 68, 1), QStringLiteral("Código do Aplicativo: "));
  ConferirDigitos(i, Pos(l, 151, 4), QStringLiteral("Código da Mensagem: "));
  ConferirDigitos(i, Pos(l, 496, 5), QStringLiteral("Número Sequêncial: "));
}

void TArqChaveIdentificacao::ValidarEmpresa(int i, const QString &l) {
  TEmpresa &e = *m_empresa;
  e.TipoInscricao = Utilitarios().TextoParaInteiro(Pos(l, 18, 1));
  e.Inscricao = Pos(l, 19, 14);
  e.RazaoSocial = SemBrancosFinais(Pos(l, 33, 30));
  if (!e.ValidarRazaoSocial(true))
    Anotar(i, Pos(l, 33, 30), e.Mensagem);
  ConferirDigitos(i, Pos(l, 73, 14), QStringLiteral("Código do Estabelecimento: "));
  ConferirDigitos(i, Pos(l, 87, 17), QStringLiteral("Identificador ZORV: "));
  ConferirDigitos(i, Pos(l, 151, 4), QStringLiteral("Código da Mensagem: "));
  ConferirDigitos(i, Pos(l, 496, 5), QStringLiteral("Número Sequêncial: "));
}

void TArqChaveIdentificacao::ValidarTrabalhador(int i, const QString &l) {
  TTrabalhador &t = *m_trabalhador;
  t.PIS = Pos(l, 33, 11);
  t.Nome = Pos(l, 54, 40);
  if (!t.ValidarNome())
    Anotar(i, Pos(l, 54, 40), t.Mensagem);
  ConferirData(i, Pos(l, 107, 8), QStringLiteral("Data de Movimentação: "), true);
  ConferirData(i, Pos(l, 44, 8), QStringLiteral("Data de Admissão: "), false);
  ConferirData(i, Pos(l, 142, 8), QStringLiteral("Data Prevista de Pagamento: "), true);
  // somenteResponsavel keeps record type 40 in the row but leaves out the worker's name, admission
  // and PIS.
  ConferirDigitos(i, Pos(l, 153, 4), QStringLiteral("Código da Mensagem: "), true);
  ConferirDigitos(i, Pos(l, 496, 5), QStringLiteral("Número Sequêncial: "));
}

bool TArqChaveIdentificacao::ValidarRegistros() {
  Etapa(5);
  Etapa(2);
  const int n = static_cast<int>(Linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    Avancar();
    const QString &l = Linhas.at(i);
    // Lines that reach here passed the trimmed length check of ValidarChaves; a shorter line would
    // end the pass without any recording.
    if (l.size() < TamanhoRegistro)
      return false;
    m_registroValido = true;
    switch (m_chaves[static_cast<size_t>(i)].Tipo) {
    case 0: ValidarCabecalho(i, l); break;
    case 10: ValidarEmpresa(i, l); break;
    case 40: ValidarTrabalhador(i, l); break;
    default: return false;
    }
  }
  Etapa(6);
  return m_arquivoValido;
}

// ---------------------------------------------------------------- pass 3: storing

bool TArqChaveIdentificacao::GravarCabecalho(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  TResponsavelHmlgo &r = *m_ocorrenciaResponsavel;
  r.TipoInscricao = u.TextoParaInteiro(Pos(l, 3, 1));
  r.Inscricao = u.TextoParaInteiro64(Pos(l, 4, 14));
  r.RazaoSocial = Pos(l, 18, 30);
  r.Estado = Pos(l, 150, 1);
  r.DataRetorno = DataRetorno;
  r.CodigoMensagem = Pos(l, 151, 4);
  r.DescricaoMensagem = TextoMensagem(l, 155, 250, 91);
  // A failing header keeps the entity's own message, while a failing company always reports 0144.
  if (!r.Incluir()) {
    Mensagem = r.Mensagem;
    return false;
  }
  IdentificadorGravado = r.Identificador;
  return true;
}

bool TArqChaveIdentificacao::GravarEmpresa(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  TEmpresaHmlgo &e = *m_ocorrenciaEmpresa;
  e.Identificador = m_ocorrenciaResponsavel->Identificador;
  e.IdentificadorGuia = u.TextoParaInteiro64(Pos(l, 87, 17));
  e.TipoInscricao = u.TextoParaInteiro(Pos(l, 18, 1));
  e.Inscricao = u.TextoParaInteiro64(Pos(l, 19, 14));
  e.RazaoSocial = Pos(l, 33, 30);
  e.Estabelecimento = u.TextoParaInteiro64(Pos(l, 73, 14));
  e.CodigoMensagem = Pos(l, 151, 4);
  e.DescricaoMensagem = TextoMensagem(l, 155, 250, 91);
  // The company's sequence number is passed on to every worker record stored after it.
  e.LinhaEmpresa = u.TextoParaInteiro(Pos(l, 496, 5));
  if (!e.Incluir()) {
    Mensagem = "0144"_msg;
    return false;
  }
  ++EmpresasGravadas;
  return true;
}

bool TArqChaveIdentificacao::GravarTrabalhador(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  const TEmpresaHmlgo &e = *m_ocorrenciaEmpresa;
  TEmpregadoHmlgo &t = *m_ocorrenciaEmpregado;
  // ValidarChaves guarantees a company line before any worker, so these fields are those of the
  // worker's own company.
  t.Identificador = e.Identificador;
  t.IdentificadorGuia = e.IdentificadorGuia;
  t.Estabelecimento = e.Estabelecimento;
  t.LinhaEmpresa = e.LinhaEmpresa;
  t.PIS = u.TextoParaInteiro64(Pos(l, 33, 11));
  t.Admissao = Data(Pos(l, 44, 8));
  t.Categoria = u.TextoParaInteiro(Pos(l, 52, 2));
  // All eleven digits of the bank's worker code.
  t.CodigoEmpregado = u.TextoParaInteiro64(Pos(l, 94, 11));
  t.LinhaEmpregado = u.TextoParaInteiro(Pos(l, 496, 5));
  t.Nome = Pos(l, 54, 40);
  t.CodigoSaque = Pos(l, 115, 2);
  t.ChaveIdentificacao = Pos(l, 119, 23);
  t.BaseDados = Pos(l, 151, 2);
  t.CodigoMensagem = Pos(l, 153, 4);
  // The worker's message starts two positions later than the others, after its two-character base
  // and its four-digit code at 153-156.
  t.DescricaoMensagem = TextoMensagem(l, 157, 250, 89);
  t.CodigoMovimentacao = Pos(l, 105, 2);
  t.DataMovimentacao = Data(Pos(l, 107, 8));
  t.DataValidadeGuia = Data(Pos(l, 142, 8));
  if (!t.Incluir()) {
    Mensagem = t.Mensagem;
    return false;
  }
  ++EmpregadosGravados;
  return true;
}

bool TArqChaveIdentificacao::GravarOcorrencias() {
  TTransacao transacao(Sessao);
  Etapa(6);
  Etapa(3);
  const int n = static_cast<int>(Linhas.size());
  bool ok = true;
  // Workers are stored in batch mode and flushed once by Descarregar after the loop; if that flush
  // fails, the whole pass is rolled back too.
  m_ocorrenciaEmpregado->EmLote = true;
  try {
    // An earlier load stored under the file's own identification goes.
    m_ocorrenciaResponsavel->Excluir(Pos(Linhas.first(), 48, 20).trimmed());
    for (int i = 0; i < n && ok; ++i) {
      if (Cancelado()) {
        ok = false;
        break;
      }
      const QString &l = Linhas.at(i);
      switch (m_chaves[static_cast<size_t>(i)].Tipo) {
      case 0: ok = GravarCabecalho(l); break;
      case 10: ok = GravarEmpresa(l); break;
      case 40: ok = GravarTrabalhador(l); break;
      default: ok = false; break;
      }
      // Progress advances only for records that were stored.
      if (ok)
        Avancar();
    }
  } catch (const std::exception &) {
    // A failing delete: nothing of the pass stays.
    Mensagem = "0144"_msg;
    ok = false;
  }
  if (ok && !m_ocorrenciaEmpregado->Descarregar()) {
    Mensagem = m_ocorrenciaEmpregado->Mensagem;
    ok = false;
  }
  Etapa(7);
  if (ok) {
    transacao.Confirmar();
    return true;
  }
  // A failure in the rollback is swallowed, so the answer is still false. The results are cleared,
  // so a caller sees zero counts and no identifier.
  try {
    transacao.Desfazer();
  } catch (const std::exception &) {
  }
  IdentificadorGravado.clear();
  EmpresasGravadas = 0;
  EmpregadosGravados = 0;
  return false;
}
