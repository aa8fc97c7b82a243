#include "arquivos/arqguia.h"

#include "app/arvore.h"
#include "app/codigos.h"
#include "app/interacao.h"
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
#include "util/utilitarios.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <array>
#include <atomic>

namespace {

constexpr int TamanhoRegistro = 500;

int TipoRegistro(const QString &l) { return ::TipoRegistro(l, 2); }

bool TipoConhecido(int t) {
  return t == 0 || t == 10 || t == 40 || t == 42 || t == 44 || t == 45 || t == 46 || t == 80 || t == 90;
}
bool TipoTrabalhador(int t) { return t == 40 || t == 42 || t == 44 || t == 45 || t == 46; }

qint64 Inteiro64(const QString &s) {
  qint64 v = 0;
  return Campos::Inteiro(s, v) ? v : 0;
}

using Campos::DataOrdem;

} // namespace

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
  TEntidades() { AssociarEntidadesRegistro(trabalhador, vinculo, rescisao, empresaVinculo, referencias); }
};

TArqGuia::TArqGuia() : m_leitor(std::make_unique<TLeitorRegistro500>()), m_e(std::make_unique<TEntidades>()) {
  NumeroArquivo = tiGuiasProcessadas;
  TArqGuia::Inicializar();
}

TArqGuia::~TArqGuia() = default;

void TArqGuia::Inicializar() {
  IdentificadorArquivo.clear();
  m_ultimaEmpresa = -1;
  m_tipoUltimaEmpresa = -1;
  m_inscricaoUltimaEmpresa = -1;
  m_barrasUltimaEmpresa.clear();
  m_ultimoTrabalhador = {};
  m_vinculos.clear();
  m_empresa = {};
  m_arquivo = {};
}

void TArqGuia::Anotado() {
  m_registroValido = false;
  m_arquivoValido = false;
}

// ----- recording

void TArqGuia::AnotarArquivo(const QString &conteudo, const QString &codigo, int i) {
  TContextoInconsistencia c;
  if (!m_linhas.isEmpty() && TipoRegistro(m_linhas.Linha(0)) == 0) {
    const QString l = m_linhas.Linha(0);
    c.TipoInscricaoResponsavel = Pos(l, 61, 1);
    c.InscricaoResponsavel = Pos(l, 62, 14);
    c.RazaoSocialResponsavel = SemBrancosFinais(Pos(l, 76, 30));
  }
  c.Linha = i + 1;
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqGuia::AnotarLinha(const QString &conteudo, int i, const QString &codigo, bool arquivo) {
  TRegRegistro d;
  if (!m_registros.empty() && m_registros.front().Tipo == 0)
    d = m_registros.front();
  const TRegRegistro r = i >= 0 && static_cast<size_t>(i) < m_registros.size() ? m_registros[static_cast<size_t>(i)]
                                                                               : TRegRegistro();
  TContextoInconsistencia c;
  c.Linha = i + 1;
  c.TipoInscricaoResponsavel = d.TipoInscricao;
  c.InscricaoResponsavel = d.Inscricao;
  c.RazaoSocialResponsavel = d.Nome;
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
  if (arquivo)
    c.Registro.clear();
  else if (r.Tipo == 0 || r.Tipo == 10 || TipoTrabalhador(r.Tipo) || r.Tipo == 80 || r.Tipo == 90)
    c.Registro = DoisDigitos(r.Tipo);
  else if (i >= 0 && i < m_linhas.size())
    c.Registro = QString(m_linhas.Vista(i).left(2));
  AnotarInconsistencia(c, codigo, conteudo);
}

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
    IdentificadorArquivo = Pos(l, 341, 30);
  return true;
}

bool TArqGuia::LerLinhasArquivo() {
  const TFalhaLeitura falha = LerArquivoExterno(NomeArquivo, Limites, m_linhas);
  if (!falha.Falhou())
    return true;
  Mensagem = falha.Codigo;
  AnotarArquivo(falha.Conteudo, falha.Codigo);
  return false;
}

// ---------------------------------------------------------------- phase 1: structure

bool TArqGuia::ValidarEstrutura() {
  Etapa(1);
  const int n = static_cast<int>(m_linhas.size());
  if (n < 4 || TipoRegistro(m_linhas.Linha(0)) != 0 || TipoRegistro(m_linhas.Linha(1)) != 10 ||
      TipoRegistro(m_linhas.Linha(2)) != 40 || TipoRegistro(m_linhas.Linha(n - 1)) != 90) {
    Mensagem = "0385"_msg;
    AnotarArquivo({}, "0385"_msg);
    return false;
  }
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
    if (!TipoConhecido(r.Tipo)) {
      AnotarArquivo(l.left(2), "0113"_msg, i);
      tiposValidos = false;
      continue;
    }
    if (r.Tipo == 0) {
      r.TipoInscricao = Pos(l, 61, 1);
      r.Inscricao = Pos(l, 62, 14);
      r.Nome = SemBrancosFinais(Pos(l, 76, 30));
    } else if (r.Tipo == 10) {
      r.TipoInscricao = Pos(l, 3, 1);
      r.Inscricao = Pos(l, 4, 14);
      r.Nome = SemBrancosFinais(Pos(l, 54, 40));
      ultimaEmpresa = r;
    } else if (TipoTrabalhador(r.Tipo)) {
      if (r.Tipo != 40 && ultimoTrabalhador.Tipo == 40 &&
          m_linhas.Vista(i).mid(2, 51) == m_linhas.Vista(ultimoIndice).mid(2, 51)) {
        // The worker's own records repeat its key: the texts of the 40 are
        // shared, not copied (a large return holds one key record a line).
        const int tipo = r.Tipo;
        r = ultimoTrabalhador;
        r.Tipo = tipo;
        Avancar();
        continue;
      }
      r.TipoInscricao = Pos(l, 3, 1);
      r.Inscricao = Pos(l, 4, 14);
      r.Nome = ultimaEmpresa.Nome;
      r.Pis = Pos(l, 33, 11);
      r.Admissao = Pos(l, 44, 8);
      r.Categoria = Pos(l, 52, 2);
      if (r.Tipo == 40) {
        ultimoIndice = i;
        r.NomeEmpregado = SemBrancosFinais(Pos(l, 54, 70));
        r.Nascimento = Pos(l, 145, 8);
        r.CodigoMovimentacao = SemBrancosFinais(Pos(l, 161, 2));
        ultimoTrabalhador = r;
      } else {
        r.NomeEmpregado = ultimoTrabalhador.NomeEmpregado;
        r.Nascimento = ultimoTrabalhador.Nascimento;
        r.CodigoMovimentacao = ultimoTrabalhador.CodigoMovimentacao;
      }
    }
    Avancar();
  }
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
    const int prox = i + 1 < n ? m_registros[static_cast<size_t>(i + 1)].Tipo : -2;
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
    if (seguinteErrado) {
      AnotarLinha({}, i + 1, "0135"_msg, true);
      break;
    }
  }
  return Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 2: keys

bool TArqGuia::ValidarChaves() {
  TEntidades &e = *m_e;
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const TRegRegistro &r = m_registros[static_cast<size_t>(i)];
    if (r.Tipo == 80 || r.Tipo == 90) {
      Avancar();
      continue;
    }
    TEstabelecimento &est = r.Tipo == 0 ? static_cast<TEstabelecimento &>(e.responsavel)
                                        : static_cast<TEstabelecimento &>(e.empresa);
    ConferirChaveRegistro(r, TipoTrabalhador(r.Tipo), est, e.trabalhador,
                          [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); });
    Avancar();
  }
  return Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 3: validation

bool TArqGuia::Inteiro(int i, const QString &texto, const QString &rotulo) {
  if (!texto.isEmpty() && Utilitarios().EhNumerico(texto))
    return true;
  AnotarLinha(rotulo + texto, i, "0011"_msg);
  return false;
}

bool TArqGuia::Numero(int i, const QString &texto, const QString &rotulo) { return Inteiro(i, texto, rotulo); }

bool TArqGuia::DataDia(int i, const QString &texto, const QString &rotulo) {
  TUtilitarios &u = Utilitarios();
  QString exibido;
  u.ValidarDataTexto(texto, false, exibido);
  if (u.ErroConversao.isEmpty())
    return true;
  AnotarLinha(rotulo + texto, i, "0212"_msg);
  return false;
}

void TArqGuia::Brancos(int i, int inicio, int tamanho) {
  const QString campo = Pos(m_linhas.Vista(i), inicio, tamanho);
  if (!TodosBrancos(campo))
    AnotarLinha(campo, i, "0009"_msg);
}

void TArqGuia::Sequencial(int i) { Inteiro(i, Pos(m_linhas.Vista(i), 495, 6), QStringLiteral("Número Sequêncial: ")); }

bool TArqGuia::ValidarInformacoes() {
  Etapa(5);
  Etapa(2);
  // What the worker checks consult is read once for the run.
  TEntidades &e = *m_e;
  e.referencias.Carregar(Sessao);
  e.referencias.CarregarAgregados(0, 0, Sessao);
  // The company records' checks consult the same run data: nothing writes
  // bonds before the file is accepted.
  e.referencias.CarregarContagemCategoria(TEmpresa::CategoriaDomestico, Sessao);
  TEmpresa &empresa = m_leitor->GuiaEmpresa.Empresa();
  empresa.Referencias = &e.referencias;
  empresa.Endereco().Referencias = &e.referencias;
  e.admissoes.Limpar();
  for (size_t k = 0; k < m_registros.size(); ++k)
    if (m_registros[k].Tipo == 40)
      e.admissoes.Adicionar(40, Inteiro64(m_registros[k].Pis),
                            TLeitorRegistro500::Data(m_linhas.Linha(static_cast<qsizetype>(k)), 44, 51));
  Inicializar();
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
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

bool TArqGuia::ValidarSequencia(int i) {
  const TRegRegistro &r = m_registros[static_cast<size_t>(i)];
  const QString l = m_linhas.Linha(i);
  bool problema = false;
  auto anotar = [&](const QString &conteudo, const QString &codigo) {
    AnotarLinha(conteudo, i, codigo);
    problema = true;
  };
  if (r.Tipo == 10) {
    const qint64 empresa = Inteiro64(Pos(l, 3, 15));
    if (empresa < m_ultimaEmpresa)
      anotar({}, "0232"_msg);
    const QString barras = Pos(l, 217, 44);
    if (m_registroValido && barras == m_barrasUltimaEmpresa)
      anotar(barras, "0386"_msg);
    m_ultimaEmpresa = empresa;
    m_tipoUltimaEmpresa = static_cast<int>(Inteiro64(Pos(l, 3, 1)));
    m_inscricaoUltimaEmpresa = Inteiro64(Pos(l, 4, 14));
    m_barrasUltimaEmpresa = barras;
  } else if (TipoTrabalhador(r.Tipo)) {
    const int tipo = static_cast<int>(Inteiro64(Pos(l, 3, 1)));
    const qint64 inscricao = Inteiro64(Pos(l, 4, 14));
    const qint64 pis = Inteiro64(r.Pis);
    const int categoria = static_cast<int>(Inteiro64(r.Categoria));
    const qint64 admissao = DataOrdem(r.Admissao);
    auto foraDeOrdem = [&] {
      return m_ultimoTrabalhador.existe && inscricao == m_ultimoTrabalhador.inscricao &&
             pis == m_ultimoTrabalhador.pis &&
             (admissao < m_ultimoTrabalhador.admissao ||
              (admissao == m_ultimoTrabalhador.admissao && categoria < m_ultimoTrabalhador.categoria));
    };
    if (r.Tipo == 40) {
      if (tipo != m_tipoUltimaEmpresa || inscricao != m_inscricaoUltimaEmpresa)
        anotar({}, "0349"_msg);
      if (m_registroValido && foraDeOrdem())
        anotar({}, "0232"_msg);
      // A worker may have several bonds in one file (two admissions or two
      // categories); only the same bond twice is refused.
      const QString chave = Pos(l, 3, 15) + r.Pis + r.Categoria + r.Admissao;
      if (m_registroValido && m_vinculos.contains(chave))
        anotar(r.Pis, "0359"_msg);
      m_vinculos.insert(chave);
      m_ultimoTrabalhador.existe = true;
      m_ultimoTrabalhador.tipo = tipo;
      m_ultimoTrabalhador.inscricao = inscricao;
      m_ultimoTrabalhador.pis = pis;
      m_ultimoTrabalhador.categoria = categoria;
      m_ultimoTrabalhador.admissao = admissao;
    } else {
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

void TArqGuia::ValidarCabecalho(int i) {
  const QString l = m_linhas.Linha(i);
  TUtilitarios &u = Utilitarios();
  TResponsavel &d = m_e->responsavel;
  d.TipoInscricao = static_cast<int>(Inteiro64(Pos(l, 61, 1)));
  d.Inscricao = Pos(l, 62, 14);
  d.RazaoSocial = SemBrancosFinais(Pos(l, 76, 30));
  d.Contato = SemBrancosFinais(Pos(l, 106, 20));
  d.Endereco().Logradouro = SemBrancosFinais(Pos(l, 126, 50));
  d.Endereco().Bairro = SemBrancosFinais(Pos(l, 176, 20));
  d.Endereco().CEP = Pos(l, 196, 8);
  d.Endereco().Localidade = SemBrancosFinais(Pos(l, 204, 20));
  d.Endereco().UF = SemBrancosFinais(Pos(l, 224, 2));
  d.DDD = Pos(l, 226, 4);
  d.Telefone = Pos(l, 230, 8);
  d.Email = SemBrancosFinais(Pos(l, 238, 60));
  d.Estado = QStringLiteral("R");
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); };

  const QString identificador = Pos(l, 341, 30);
  if (TodosBrancos(identificador) || u.TodosZeros(identificador, 30)) {
    anotar(identificador, "0451"_msg);
  } else {
    // The return answers a termination file this system generated: an
    // identifier the registry does not know would store guides of nobody's.
    TIbxUtils &c = Sessao ? *Sessao : *ConexaoGlobal();
    const auto arquivo = c.AbrirConsulta(
        QStringLiteral("SELECT NU_ARQUIVO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
        u.FormatarTextoSql(identificador.trimmed()));
    if (arquivo->IsEmpty() || (arquivo->Campo(0).AsInteger() != taRescisorio &&
                               arquivo->Campo(0).AsInteger() != taRescisorioPagamento))
      anotar(identificador, "1331"_msg);
  }
  if (Inteiro(i, Pos(l, 54, 1), QStringLiteral("Tipo Remessa: ")) && Pos(l, 54, 1) != QLatin1String("1"))
    anotar(Pos(l, 54, 1), "0131"_msg);
  if (Inteiro(i, Pos(l, 55, 2), QStringLiteral("Código de Serviço: ")) && Inteiro64(Pos(l, 55, 2)) != 2)
    anotar(Pos(l, 55, 2), "0246"_msg);
  if (Pos(l, 57, 4) != QLatin1String("QUAV"))
    anotar(Pos(l, 57, 4), "0247"_msg);
  if (!d.ValidarRazaoSocial(true))
    anotar(d.RazaoSocial, d.Mensagem);
  if (Numero(i, Pos(l, 226, 12), QStringLiteral("Telefone: ")) && !d.ValidarTelefone())
    anotar(d.Telefone, d.Mensagem);
  if (!d.ValidarDDD())
    anotar(Pos(l, 226, 4), d.Mensagem);
  if (!d.ValidarContato())
    anotar(d.Contato, d.Mensagem);
  if (!d.ValidarEmail())
    anotar(d.Email, d.Mensagem);
  if (!d.Endereco().ValidarLogradouro())
    anotar(d.Endereco().Logradouro, d.Endereco().Mensagem);
  if (!d.Endereco().ValidarBairro())
    anotar(d.Endereco().Bairro, d.Endereco().Mensagem);
  if (Inteiro(i, Pos(l, 196, 8), QStringLiteral("CEP: ")) && !d.Endereco().ValidarCEP())
    anotar(d.Endereco().CEP, d.Endereco().Mensagem);
  if (!d.Endereco().ValidarLocalidade())
    anotar(d.Endereco().Localidade, d.Endereco().Mensagem);
  if (!d.Endereco().ValidarUF())
    anotar(d.Endereco().UF, d.Endereco().Mensagem);
  const QString pagamento = Pos(l, 305, 8);
  const double data = u.TextoParaData(pagamento, false);
  if (pagamento == QLatin1String("00000000"))
    anotar(QStringLiteral("Data Recolhimento: ") + pagamento, "0062"_msg);
  else if (data == DataInvalida || data == NullDate)
    anotar(QStringLiteral("Data Recolhimento: ") + pagamento, "0063"_msg);
  else if (u.DentroPeriodoProrata(data) && !u.EhDiaUtil(data))
    anotar(pagamento, "0397"_msg);
  Brancos(i, 3, 51);
  Sequencial(i);
}

void TArqGuia::ValidarEmpresa(int i) {
  const QString l = m_linhas.Linha(i);
  TUtilitarios &u = Utilitarios();
  m_empresa = {};
  TEmpresa &e = m_leitor->GuiaEmpresa.Empresa();
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); };
  if (!e.ValidarRazaoSocial(true))
    anotar(e.RazaoSocial, e.Mensagem);
  e.DDD = Pos(l, 194, 4);
  e.Telefone = Pos(l, 198, 8);
  if (Numero(i, Pos(l, 194, 12), QStringLiteral("Telefone: ")) && !e.ValidarTelefone())
    anotar(e.Telefone, e.Mensagem);
  if (Inteiro(i, Pos(l, 210, 7), QStringLiteral("CNAE: ")) && !e.ValidarCNAE())
    anotar(e.CNAE, e.Mensagem);
  if (Inteiro(i, Pos(l, 206, 1), QStringLiteral("Simples: ")) && !e.ValidarSimples())
    anotar(Pos(l, 206, 1), e.Mensagem);
  Inteiro(i, Pos(l, 261, 3), QStringLiteral("Banco: "));
  Inteiro(i, Pos(l, 264, 5), QStringLiteral("Agência: "));
  if (Inteiro(i, Pos(l, 207, 3), QStringLiteral("FPAS: ")) && !e.ValidarFPAS())
    anotar(e.FPAS, e.Mensagem);
  if (!e.ValidarDDD())
    anotar(Pos(l, 194, 4), e.Mensagem);
  if (!e.Endereco().ValidarLogradouro())
    anotar(e.Endereco().Logradouro, e.Endereco().Mensagem);
  if (!e.Endereco().ValidarBairro())
    anotar(e.Endereco().Bairro, e.Endereco().Mensagem);
  if (Inteiro(i, Pos(l, 164, 8), QStringLiteral("CEP: ")) && !e.Endereco().ValidarCEP())
    anotar(e.Endereco().CEP, e.Endereco().Mensagem);
  if (!e.Endereco().ValidarLocalidade())
    anotar(e.Endereco().Localidade, e.Endereco().Mensagem);
  if (!e.Endereco().ValidarUF())
    anotar(e.Endereco().UF, e.Endereco().Mensagem);
  // The barcode the guide is paid by: 44 digits whose general check digit
  // (position 4) is the modulo 11 digit of the other 43.
  const QString barras = Pos(l, 217, 44);
  if (Inteiro(i, barras, QStringLiteral("Código de Barras: ")) &&
      u.DigitoModulo11(barras.left(3) + barras.mid(4)) != barras.at(3).digitValue())
    anotar(QStringLiteral("Código de Barras: ") + barras, "0242"_msg);
  for (const auto &[inicio, rotulo] :
       {std::pair{269, QStringLiteral("Data Recolhimento: ")}, std::pair{277, QStringLiteral("Data Processamento: ")}}) {
    const QString texto = Pos(l, inicio, 8);
    const double data = texto.size() == 8 && u.EhNumerico(texto) ? u.TextoParaData(texto, true) : DataInvalida;
    if (data == DataInvalida || data == NullDate || texto == QLatin1String("00000000"))
      anotar(rotulo + texto, "0212"_msg);
  }
  if (!u.TodosZeros(Pos(l, 18, 36), 36))
    anotar(Pos(l, 18, 36), "0013"_msg);
  Brancos(i, 285, 210);
  Sequencial(i);
}

// The worker, bond and termination of a worker record (40), as the
// register holds them: texts without trailing blanks, dates read as dates,
// amounts in reais; the pension amount is the percentage for "P" and the
// value for "V".
void TArqGuia::CopiarTrabalhador(const QString &l) {
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  using L = TLeitorRegistro500;
  // Zero is "not given" for the optional numbers.
  auto textoSeValor = [](const QString &texto) {
    return Inteiro64(texto.trimmed()) == 0 ? QString() : SemBrancosFinais(texto);
  };
  t.Mensagem.clear();
  v.Mensagem.clear();
  r.Mensagem.clear();
  e.empresaVinculo.TipoInscricao = static_cast<int>(Inteiro64(Pos(l, 3, 1)));
  e.empresaVinculo.Inscricao = Pos(l, 4, 14);

  v.TipoInscricao = static_cast<int>(Inteiro64(Pos(l, 3, 1)));
  v.Inscricao = Inteiro64(Pos(l, 4, 14));
  v.TipoTomador = static_cast<int>(Inteiro64(Pos(l, 18, 1)));
  v.InscricaoTomador = Inteiro64(Pos(l, 19, 14));
  v.PIS = Inteiro64(Pos(l, 33, 11));
  v.Admissao = L::Data(l, 44, 51);
  v.Categoria = static_cast<int>(Inteiro64(Pos(l, 52, 2)));
  v.DataOpcao = L::Data(l, 137, 144);
  v.DataMovimentacao = L::Data(l, 153, 160);
  v.CodigoMovimentacao = SemBrancosFinais(Pos(l, 161, 2)).trimmed().toUpper();
  v.AvisoPrevio = static_cast<int>(Inteiro64(Pos(l, 171, 1)));
  v.CBO = SemBrancosFinais(Pos(l, 172, 6)).trimmed().toUpper();
  v.HorasSemanais = static_cast<int>(Inteiro64(Pos(l, 181, 2)));
  v.CodigoSaque = Pos(l, 183, 3).trimmed();
  v.InicioAvisoPrevio = L::Data(l, 186, 193);
  v.ReposicaoVagas = Pos(l, 194, 1);
  v.Banco = textoSeValor(Pos(l, 242, 3));
  v.Agencia = textoSeValor(Pos(l, 245, 4));
  v.Conta = textoSeValor(Pos(l, 249, 13));
  v.EstadoMovimento = emForaDoMovimento;
  v.Inconsistente = false;

  t.PIS = Pos(l, 33, 11);
  t.Nome = SemBrancosFinais(Pos(l, 54, 70));
  t.CTPS = textoSeValor(Pos(l, 125, 7));
  t.SerieCTPS = textoSeValor(Pos(l, 132, 5));
  t.Sexo = static_cast<int>(Inteiro64(Pos(l, 178, 1)));
  t.GrauInstrucao = Pos(l, 179, 2);
  t.Nascimento = L::Data(l, 145, 152);
  t.CPF = textoSeValor(Pos(l, 231, 11));

  r.TipoInscricao = v.TipoInscricao;
  r.Inscricao = v.Inscricao;
  r.PIS = v.PIS;
  r.Categoria = v.Categoria;
  r.Admissao = v.Admissao;
  r.DataDissidio = L::Data(l, 163, 170);
  r.ValorDissidio = L::Centavos(l, 195, 209);
  r.RemuneracaoAnterior = L::Centavos(l, 270, 284);
  r.RemuneracaoRescisao = L::Centavos(l, 293, 307);
  r.ValorAvisoPrevio = L::Centavos(l, 316, 330);
  r.TipoPensao = Pos(l, 210, 1).toUpper();
  if (r.TipoPensao == QLatin1String("P"))
    r.ValorPensao = static_cast<double>(Inteiro64(Pos(l, 211, 5))) / 100.0;
  else if (r.TipoPensao == QLatin1String("V"))
    r.ValorPensao = L::Centavos(l, 216, 230);
  else
    r.ValorPensao = 0;
  r.SaldoRescisorio = L::Centavos(l, 339, 353);
}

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
  auto inteiro = [&](int inicio, int tamanho, const QString &rotulo, TNegocio &entidade, const auto &f) {
    const QString texto = Pos(l, inicio, tamanho);
    const bool formato = Inteiro(i, texto, rotulo);
    return conferir(formato, texto, entidade, formato && f());
  };
  auto data = [&](int inicio, int tamanho, const QString &rotulo, TNegocio &entidade, const auto &f) {
    const QString texto = Pos(l, inicio, tamanho);
    const bool formato = DataDia(i, texto, rotulo);
    return conferir(formato, texto, entidade, formato && f());
  };
  // 1, 2: the service taker.
  inteiro(18, 1, QStringLiteral("Tipo Inscrição Tomador: "), v, [&] { return v.ValidarTipoTomador(); });
  inteiro(19, 14, QStringLiteral("Inscrição Tomador: "), v, [&] { return v.ValidarInscricaoTomador(); });
  // 3, 4: admission (with the file's worker records) and category.
  if (!v.ValidarAdmissao(true, &e.admissoes))
    anotar(v.Mensagem == QLatin1String("0443") ? Pos(l, 145, 8) : Pos(l, 44, 8), v.Mensagem);
  if (!v.ValidarCategoria(true))
    anotar(Pos(l, 52, 2), v.Mensagem);
  // 5 to 11: the worker.
  if (!t.ValidarNome())
    anotar(t.Nome, t.Mensagem);
  inteiro(231, 11, QStringLiteral("CPF: "), t, [&] { return t.ValidarCPF(); });
  inteiro(125, 7, QStringLiteral("Número CTPS: "), t, [&] { return t.ValidarCTPS(true); });
  inteiro(132, 5, QStringLiteral("Serie CTPS: "), t, [&] { return t.ValidarSerieCTPS(true); });
  inteiro(178, 1, QStringLiteral("Sexo: "), t, [&] { return t.ValidarSexo(); });
  inteiro(179, 2, QStringLiteral("Grau Instrução: "), t, [&] { return t.ValidarGrauInstrucao(); });
  data(145, 8, QStringLiteral("Data Nascimento: "), t, [&] { return t.ValidarNascimento(); });
  // 12 to 18: the bond.
  if (!v.ValidarCBO())
    anotar(Pos(l, 172, 6), v.Mensagem);
  inteiro(181, 2, QStringLiteral("Horas Trabalhadas: "), v, [&] { return v.ValidarHorasSemanais(); });
  if (!v.ValidarReposicaoVagas())
    anotar(Pos(l, 194, 1), v.Mensagem);
  if (!v.ValidarSaque())
    anotar(Pos(l, 183, 3), v.Mensagem);
  if (inteiro(242, 3, QStringLiteral("Banco: "), v, [&] { return v.ValidarBanco(); }) &&
      inteiro(245, 4, QStringLiteral("Agência: "), v, [&] { return v.ValidarAgencia(); }))
    inteiro(249, 13, QStringLiteral("Conta Corrente: "), v, [&] { return v.ValidarConta(); });
  // 19 to 25: dates, notice and dissídio.
  data(137, 8, QStringLiteral("Data Opção: "), v, [&] { return v.ValidarDataOpcao(); });
  if (!v.ValidarMovimentacao())
    anotar(Pos(l, 161, 2), v.Mensagem);
  data(153, 8, QStringLiteral("Data Movimento: "), v, [&] { return v.ValidarDataMovimentacao(); });
  if (inteiro(171, 1, QStringLiteral("Aviso: "), v, [&] { return v.ValidarTipoAvisoPrevio(); }))
    data(186, 8, QStringLiteral("Data Aviso: "), v, [&] { return v.ValidarDatasAvisoPrevio(); });
  if (data(163, 8, QStringLiteral("Data Dissídio: "), r, [&] { return r.ValidarDataDissidio(); }))
    inteiro(195, 15, QStringLiteral("Valor Dissídio: "), r, [&] { return r.ValidarValorDissidio(); });
  // 26 to 33: the termination's amounts.
  DataDia(i, Pos(l, 262, 8), QStringLiteral("Data Recolhimento Mês Anterior: "));
  inteiro(270, 15, QStringLiteral("Valor Remuneração do Mês Anterior: "), r,
          [&] { return r.ValidarRemuneracaoAnterior(); });
  inteiro(293, 15, QStringLiteral("Valor Remuneração do Mês Rescisório: "), r,
          [&] { return r.ValidarRemuneracaoRescisao(); });
  DataDia(i, Pos(l, 308, 8), QStringLiteral("Data Devida Aviso Prévio Indenizado: "));
  inteiro(316, 15, QStringLiteral("Valor Aviso Indenizado: "), r, [&] { return r.ValidarAvisoPrevioIndenizado(); });
  if (!r.ValidarIndicativoPensao())
    anotar(Pos(l, 210, 1), r.Mensagem);
  const QString indicador = Pos(l, 210, 1).toUpper();
  const qint64 percentual = Inteiro64(Pos(l, 211, 5));
  const qint64 pensao = Inteiro64(Pos(l, 216, 15));
  if (Numero(i, Pos(l, 211, 5), QStringLiteral("Valor Percentual da Pensão: "))) {
    if ((indicador == QLatin1String("P") || indicador == QLatin1String("N")) && pensao > 0)
      anotar(Pos(l, 216, 15), "0334"_msg);
    else if (!r.ValidarLimitePercentual())
      anotar(Pos(l, 211, 5), r.Mensagem);
  }
  if (Numero(i, Pos(l, 216, 15), QStringLiteral("Valor da Pensão: "))) {
    if ((indicador == QLatin1String("V") || indicador == QLatin1String("N")) && percentual > 0)
      anotar(Pos(l, 211, 5), "0335"_msg);
    else if (!r.ConferirPensaoValor())
      anotar(Pos(l, 216, 15), r.Mensagem);
  }
  Brancos(i, 465, 30);
  Sequencial(i);
  m_empresa.remuneracao += Inteiro64(Pos(l, 270, 15)) + Inteiro64(Pos(l, 293, 15)) + Inteiro64(Pos(l, 316, 15));
  m_empresa.saldo += Inteiro64(Pos(l, 339, 15));
}

void TArqGuia::ValidarValores(int i) {
  const QString l = m_linhas.Linha(i);
  ++m_empresa.qt42;
  // The field labels of the inconsistency rows, put together once.
  static const auto rotulos = [] {
    const char *const blocos[4] = {"Mês Anterior: ", "Mês Rescisão: ", "Aviso Prévio: ", "Multa Rescisória: "};
    const char *const valores[5] = {"Depósito QUAV ", "JAM Calculado ", "Multa ", "Contribuição Social ",
                                    "Multa Contribuição Social "};
    std::array<std::array<QString, 5>, 4> r;
    for (int b = 0; b < 4; ++b)
      for (int k = 0; k < 5; ++k)
        r[b][k] = QString::fromUtf8(valores[k]) + QString::fromUtf8(blocos[b]);
    return r;
  }();
  qint64 *somas[5] = {&m_empresa.deposito, &m_empresa.jam, &m_empresa.multa, &m_empresa.contribuicao,
                      &m_empresa.multaContribuicao};
  for (int b = 0; b < 4; ++b)
    for (int k = 0; k < 5; ++k) {
      const int pos = 54 + 65 * b + 13 * k;
      const QString campo = Pos(l, pos, 13);
      if (Inteiro(i, campo, rotulos[b][k]))
        *somas[k] += Inteiro64(campo);
    }
  Brancos(i, 314, 181);
  Sequencial(i);
}

void TArqGuia::ValidarCompetencias(int i) {
  const QString l = m_linhas.Linha(i);
  const int tipo = m_registros[static_cast<size_t>(i)].Tipo;
  ++(tipo == 44 ? m_empresa.qt44 : tipo == 45 ? m_empresa.qt45 : m_empresa.qt46);
  for (int k = 0; k < 21; ++k) {
    const int pos = 54 + 21 * k;
    Numero(i, Pos(l, pos, 6), QStringLiteral("Competência: "));
    Numero(i, Pos(l, pos + 6, 15), QStringLiteral("Valor da Competência: "));
  }
  Sequencial(i);
}

namespace {
struct TTotal {
  int inicio, tamanho;
  const char *rotulo;
  const char *codigo;
};
} // namespace

void TArqGuia::ValidarTotalEmpresa(int i) {
  const QString l = m_linhas.Linha(i);
  if (!Utilitarios().TodosNoves(Pos(l, 18, 36), 36))
    AnotarLinha(Pos(l, 18, 36), i, "0009"_msg);
  const TSomas &s = m_empresa;
  const TTotal campos[] = {{54, 15, "Depósito QUAV: ", "0315"},
                           {69, 15, "JAM Calculado: ", "0316"},
                           {84, 15, "Multa: ", "0317"},
                           {99, 15, "Contribução Social: ", "0318"},
                           {114, 15, "Multa Contribução Social: ", "0319"},
                           {129, 15, "Remuneração: ", "0320"},
                           {144, 15, "Saldo Rescisório: ", "0321"},
                           {159, 6, "Quantidade de Registro tipo 40: ", "0322"},
                           {165, 6, "Quantidade de Registro tipo 42: ", "0323"},
                           {171, 6, "Quantidade de Registro tipo 44: ", "0324"},
                           {177, 6, "Quantidade de Registro tipo 45: ", "0325"},
                           {183, 6, "Quantidade de Registro tipo 46: ", "0326"},
                           {189, 6, "Quantidade de Registro tipo 50: ", "0327"},
                           {195, 6, "Quantidade de Registro tipo 51: ", "0328"}};
  const qint64 esperados[] = {s.deposito, s.jam, s.multa, s.contribuicao, s.multaContribuicao, s.remuneracao,
                              s.saldo, s.qt40, s.qt42, s.qt44, s.qt45, s.qt46, 0, 0};
  bool convertidos[14];
  for (int k = 0; k < 14; ++k)
    convertidos[k] = Inteiro(i, Pos(l, campos[k].inicio, campos[k].tamanho), QString::fromUtf8(campos[k].rotulo));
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
    const QString campo = Pos(l, campos[k].inicio, campos[k].tamanho);
    if (convertidos[k] && Inteiro64(campo) != esperados[k])
      AnotarLinha(campo, i, QString::fromLatin1(campos[k].codigo));
  }
  Brancos(i, 201, 147);
  Brancos(i, 347, 147);
  Sequencial(i);
  m_empresa = {};
}

void TArqGuia::ValidarTotalArquivo(int i) {
  const QString l = m_linhas.Linha(i);
  if (!Utilitarios().TodosNoves(Pos(l, 3, 51), 51))
    AnotarLinha(Pos(l, 3, 51), i, "0009"_msg);
  const TSomas &s = m_arquivo;
  const TTotal campos[] = {{54, 17, "Total Remuneração: ", "0320"},
                           {71, 16, "Total Depósito QUAV: ", "0315"},
                           {87, 15, "Total JAM Calculado: ", "0316"},
                           {102, 15, "Total Multa: ", "0317"},
                           {117, 15, "Total Contribução Social: ", "0318"},
                           {132, 15, "Total Multa Contribução Social: ", "0319"},
                           {147, 6, "Quantidade de Registro tipo 40: ", "0322"},
                           {153, 6, "Quantidade de Registro tipo 42: ", "0323"},
                           {159, 6, "Quantidade de Registro tipo 44: ", "0324"},
                           {165, 6, "Quantidade de Registro tipo 45: ", "0325"},
                           {171, 6, "Quantidade de Registro tipo 46: ", "0326"},
                           {177, 6, "Quantidade de Registro tipo 50: ", "0327"},
                           {183, 6, "Quantidade de Registro tipo 51: ", "0328"}};
  const qint64 esperados[] = {s.remuneracao, s.deposito, s.jam, s.multa, s.contribuicao, s.multaContribuicao,
                              s.qt40, s.qt42, s.qt44, s.qt45, s.qt46, 0, 0};
  for (int k = 0; k < 13; ++k) {
    const QString campo = Pos(l, campos[k].inicio, campos[k].tamanho);
    if (Inteiro(i, campo, QString::fromUtf8(campos[k].rotulo)) && Inteiro64(campo) != esperados[k])
      AnotarLinha(campo, i, QString::fromLatin1(campos[k].codigo));
  }
  Brancos(i, 189, 153);
  Brancos(i, 341, 153);
  Sequencial(i);
}

// ================================================================ TArqRetornoGuia

TArqRetornoGuia::TArqRetornoGuia(int tipoGuia) : TipoGuia(tipoGuia), m_ultimaDataProcessamento(NullDate) {
  if (tipoGuia <= 0)
    throw EZorv(QStringLiteral("Tipo de Guia não definido."));
}

TArqRetornoGuia::~TArqRetornoGuia() = default;

namespace {

// The stored worker-guide rows of the file's company guides, read on a thread
// of its own (with its own connection) while the file is checked: nothing
// writes them before the checks end.
class TLeituraGuias {
public:
  TLeituraGuias(TIbxUtils &conexao, QStringList chaves) {
    m_thread.reset(QThread::create([this, &conexao, chaves = std::move(chaves)] {
      try {
        m_existentes.Ler(conexao, chaves, &m_parar);
      } catch (const std::exception &) {
        m_falhou = true;
      }
    }));
    m_thread->start();
  }
  ~TLeituraGuias() {
    m_parar = true;
    Aguardar();
  }
  TLeituraGuias(const TLeituraGuias &) = delete;
  TLeituraGuias &operator=(const TLeituraGuias &) = delete;
  // Waits for the read; false when it failed.
  bool Aguardar() {
    if (m_thread) {
      m_thread->wait();
      m_thread.reset();
    }
    return !m_falhou;
  }
  TGuiasExistentes &Existentes() { return m_existentes; }

private:
  TGuiasExistentes m_existentes;
  std::atomic_bool m_parar{false};
  bool m_falhou = false;
  std::unique_ptr<QThread> m_thread;
};

} // namespace

bool TArqRetornoGuia::Processar() {
  bool sucesso = false;
  m_registroValido = true;
  m_arquivoValido = true;
  ReenvioRejeitado = false;
  VinculosProcessados = 0;
  m_ultimaDataProcessamento = NullDate;
  Mensagem.clear();
  Inicializar();
  NumeroArquivo = tiGuiasProcessadas;
  m_registros.clear();
  LimparInconsistencias();
  Etapa(1);
  try {
    if (!LerLinhasArquivo()) {
      // The reason is recorded for the whole file.
    } else if (!m_linhas.isEmpty() && m_linhas.Vista(0).size() > 90 && TodosBrancos(m_linhas.Linha(0).mid(90))) {
      // The bank's answer to a resend request it could not serve.
      ReenvioRejeitado = true;
      TArqReeenvioRejeitado rejeitado;
      rejeitado.NumeroArquivo = NumeroArquivo;
      rejeitado.Linhas = m_linhas.Lista();
      rejeitado.Progresso = Progresso;
      rejeitado.ComandoInconsistencia = ComandoInconsistencia;
      if (rejeitado.Processar())
        IdentificadorArquivo = rejeitado.Identificador;
      else
        Mensagem = rejeitado.Mensagem;
      if (IdentificadorArquivo.isEmpty())
        IdentificadorArquivo = rejeitado.Identificador;
    } else if (!m_linhas.isEmpty()) {
      // Trailing blanks do not count in a line's length.
      m_linhas.RemoverBrancosFinais();
      if (Progresso)
        Progresso->DefinirMaximo(5 * static_cast<int>(m_linhas.size()));
      QStringList chaves;
      for (qsizetype i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.Vista(i).startsWith(QLatin1StringView("10")))
          chaves << TLeitorRegistro500::ChaveGuiaEmpresa(m_linhas.Linha(i));
      TLeituraGuias leitura(Sessao ? *Sessao : *ConexaoGlobal(), std::move(chaves));
      if (ValidarEstrutura() && ValidarChaves() && ValidarInformacoes()) {
        const bool lidas = leitura.Aguardar();
        if (GravarInformacoes(leitura.Existentes(), lidas)) {
          sucesso = true;
        } else {
          Mensagem = "0442"_msg;
          AnotarInconsistencia(TContextoInconsistencia(), "0442"_msg);
        }
      }
    }
  } catch (const EArquivoInterrompido &) {
    sucesso = false; // "0396" is in Mensagem
  }
  if (!sucesso && Mensagem.isEmpty() && !m_arquivoValido)
    Mensagem = "0385"_msg;
  try {
    MarcarRegistro(sucesso);
  } catch (const std::exception &) {
    // The registry mark is bookkeeping: a failure here leaves the rows as they were.
  }
  m_linhas.clear();
  if (sucesso)
    Mensagem.clear();
  return sucesso;
}

bool TArqRetornoGuia::GravarInformacoes(TGuiasExistentes &existentes, bool lidas) {
  Etapa(3);
  if (!lidas) {
    Mensagem = "0144"_msg;
    return false;
  }
  m_leitor->GuiaTrabalhador.Existentes = &existentes;
  TTransacao transacao(Sessao);
  bool ok = true;
  const int n = static_cast<int>(m_linhas.size());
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
      m_ultimaDataProcessamento = m_leitor->GuiaEmpresa.DataProcessamento;
    } else if (tipo == 42) {
      ok = m_leitor->GuiaTrabalhador.GravarGuiaTrabalhador();
    }
    Avancar();
  }
  if (ok)
    ok = m_leitor->GuiaTrabalhador.DescarregarGuias();
  m_leitor->GuiaTrabalhador.Existentes = nullptr;
  // The bonds move to state 3 in the transaction that stores their guides:
  // one commit for the whole file, and never guides stored without it.
  QSet<TChaveVinculo> chaves;
  if (ok)
    ok = AtualizarMovimento(chaves);
  if (!ok) {
    m_leitor->GuiaTrabalhador.DescartarGuias();
    transacao.Desfazer();
    m_ultimaDataProcessamento = NullDate;
    VinculosProcessados = 0;
    return false;
  }
  transacao.Confirmar();
  AtualizarArvore(chaves);
  Etapa(7);
  return true;
}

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
      m_leitor->Ler(l);
      const TEmpresa &e = m_leitor->GuiaEmpresa.Empresa();
      // The state is compared as "+ 0" so that the engine keeps to the bond key's
      // index: ANDed with the state index it would walk every bond in that state
      // for each company.
      try {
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
      k.TipoInscricao = static_cast<int>(Inteiro64(Pos(l, 3, 1)));
      k.Inscricao = Inteiro64(Pos(l, 4, 14));
      k.Pis = Inteiro64(Pos(l, 33, 11));
      k.Categoria = static_cast<int>(Inteiro64(Pos(l, 52, 2)));
      k.Admissao = u.TextoParaData(Pos(l, 44, 8), false);
      chaves.insert(k);
    }
  }
  return true;
}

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
    if (TRecArvore *m = ArvoreCadastro->Registro(r.No))
      m->Estado = 3;
    if (TNoArvore *no = ArvoreCadastro->No(r.No))
      no->Icone = 25;
  }
}

void TArqRetornoGuia::MarcarRegistro(bool sucesso) {
  if (IdentificadorArquivo.trimmed().isEmpty())
    return;
  TProtocolo registro;
  registro.Sessao = Sessao;
  registro.Identificador = IdentificadorArquivo;
  if (!registro.LocalizarPorIdentificador())
    return;
  // A failed load does not undo an accepted return of the same file: its
  // registry row and the companies' processing dates stay as they were.
  if (!sucesso && registro.TipoArquivo == taRescisorio && registro.Valido == QLatin1String("S"))
    return;
  registro.MarcarValidade(sucesso, Utilitarios().DataHoraServidor(false));
  if (registro.TipoArquivo != taReenvio)
    registro.GravarDataProcessamento(sucesso ? m_ultimaDataProcessamento : NullDate);
}
