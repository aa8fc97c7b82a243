/*
 * Checks and records the bank's rejection of a resend request, whose lines arrive already loaded
 * in Linhas. Processar runs ValidarEstrutura, ValidarChaves, ValidarInformacoes and
 * GravarOcorrencias in that order, and each runs only when the one before it succeeded.
 * ValidarEstrutura fills m_registros, one entry per line, which ValidarChaves and the header
 * context of Anotar then read. Every finding goes through Anotar, and the Anotado hook clears
 * m_arquivoValido, which the field phase returns. During the final write, the GravarInconsistencia
 * override raises m_falhaGravacao so that GravarOcorrencias can stop and give up the whole batch.
 */
#include "arquivos/arqreenviorejeitado.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/leitorarquivo.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QDateTime>
#include <QDir>

namespace {

// Every line must be exactly this long; ValidarInformacoes ends at the first line that is not.
constexpr int TamanhoRegistro = 500;

// The layout of the rejected resend, record by record (start and length).
namespace Leiaute {
using T = TTipoCampo;
// 0, header: the request it answers.
namespace R0 {
constexpr TCampoLeiaute Data{"Data", 2, 8, T::DataDMA};
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 16, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 17, 14, T::Digitos};
constexpr TCampoLeiaute RazaoSocial{"Razão Social", 31, 24};
// Start positions count from 1, so the identifier covers positions 55 to 84.
constexpr TCampoLeiaute Identificador{"Identificador", 55, 30};
} // namespace R0
// 1, a guide the bank could not send again.
namespace R1 {
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 2, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 3, 14, T::Digitos};
constexpr TCampoLeiaute Data{"Data", 17, 8, T::DataDMA};
constexpr TCampoLeiaute CodigoBarras{"Código de Barras", 25, 44, T::Digitos};
// GravarOcorrencias reads this field and CodigoOcorrencia turns it into a message code.
constexpr TCampoLeiaute Ocorrencia{"Ocorrência", 91, 2, T::Digitos};
} // namespace R1
// 9, trailer.
namespace R9 {
// Compared with m_registros1, the number of type 1 lines counted before the trailer.
constexpr TCampoLeiaute Quantidade{"Quantidade de Registros 1", 2, 8, T::Digitos};
} // namespace R9
} // namespace Leiaute
using namespace Leiaute;

// Empty text is refused here, whatever EhNumerico answers for it.
bool SoDigitos(const QString &s) { return !s.isEmpty() && Utilitarios().EhNumerico(s); }

bool DataValida(const QString &ddmmaaaa) {
  // The all-zeros date is refused before conversion; any other date must convert to neither
  // DataInvalida nor NullDate.
  if (ddmmaaaa == QLatin1String("00000000") || !SoDigitos(ddmmaaaa))
    return false;
  const double d = Utilitarios().TextoParaData(ddmmaaaa, false);
  return d != DataInvalida && d != NullDate;
}

} // namespace

TArqReenvioRejeitado::TArqReenvioRejeitado() {
  NumeroArquivo = tiGuiasProcessadas;
  // The qualified call resets the identifier and both counters before the first run.
  TArqReenvioRejeitado::Inicializar();
}

TArqReenvioRejeitado::~TArqReenvioRejeitado() = default;

void TArqReenvioRejeitado::Inicializar() {
  Identificador.clear();
  m_registros1 = 0;
  Ocorrencias = 0;
}

QString TArqReenvioRejeitado::CodigoOcorrencia(const QString &ocorrencia) {
  static const char *const codigos[16] = {"0456", "0457", "0458", "0459", "0460", "0461", "0462", "0463",
                                          "0464", "0296", "0465", "0466", "0467", "0468", "0469", "0470"};
  // Only two digits are looked up; the table is indexed by n - 1, so "01" gives "0456" and "10"
  // gives "0296", while "00", "17" or "1" give an empty code.
  if (ocorrencia.size() != 2 || !SoDigitos(ocorrencia))
    return {};
  const int n = ocorrencia.toInt();
  return n >= 1 && n <= 16 ? QString::fromLatin1(codigos[n - 1]) : QString();
}

// A row with the declarant context of the header; i is the 0-based line
// (-1: the whole file, line 0); the whole-file codes carry no record type.
void TArqReenvioRejeitado::Anotar(const QString &conteudo, int i, const QString &registro, const QString &codigo) {
  TContextoInconsistencia c;
  // The parsed header is preferred; before ValidarEstrutura has filled m_registros, the
  // responsible's fields are read straight from the first raw line when it is a type 0.
  if (!m_registros.empty() && m_registros.front().Tipo == 0) {
    c.TipoInscricaoResponsavel = m_registros.front().TipoInscricao;
    c.InscricaoResponsavel = m_registros.front().Inscricao;
    c.RazaoSocialResponsavel = m_registros.front().Nome;
  } else if (!Linhas.isEmpty() && TipoRegistro(Linhas.first(), 1) == 0) {
    const QString &l = Linhas.first();
    c.TipoInscricaoResponsavel = R0::TipoInscricao.Em(l);
    c.InscricaoResponsavel = R0::Inscricao.Em(l);
    c.RazaoSocialResponsavel = R0::RazaoSocial.Em(l).trimmed();
  }
  c.Linha = i + 1;
  c.Registro = registro;
  AnotarInconsistencia(c, codigo, conteudo);
}

bool TArqReenvioRejeitado::Processar() {
  m_arquivoValido = true;
  Mensagem.clear();
  Inicializar();
  TCargaArquivo carga(*this, this);
  Etapa(1);
  // One entry per line keeps index i of m_registros matching line i of Linhas.
  m_registros.assign(static_cast<size_t>(Linhas.size()), TRegRegistro());
  Maximo(5 * static_cast<int>(Linhas.size()));
  TCargaArquivo::CopiaSuporte(Linhas, QStringLiteral("GUIA_PROCESSADO_REJEITADO") +
                                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                                           QStringLiteral(".txt"));
  bool ok = false;
  try {
    // The short circuit keeps the order: ValidarChaves needs the records that ValidarEstrutura
    // parsed, and nothing is written unless every check passed.
    ok = ValidarEstrutura() && ValidarChaves() && ValidarInformacoes() && GravarOcorrencias(carga);
  } catch (const EArquivoInterrompido &) {
    ok = false; // "0396" is in Mensagem
  }
  // A failed or cancelled run reports no occurrences, even when some were counted before the write
  // was given up.
  if (!ok)
    Ocorrencias = 0;
  if (ok || carga.Interrompida())
    Mensagem.clear(); // a cancel: nothing to show, and not a refusal of the file
  else if (Mensagem.isEmpty())
    Mensagem = "0385"_msg;
  return ok;
}

bool TArqReenvioRejeitado::ValidarEstrutura() {
  const int n = static_cast<int>(Linhas.size());
  // The smallest valid shape is a header, at least one type 1 and a trailer; a file holding only a
  // header and a trailer fails here with a whole-file 0385.
  if (n < 3 || TipoRegistro(Linhas.at(0), 1) != 0 || TipoRegistro(Linhas.at(1), 1) != 1 ||
      TipoRegistro(Linhas.at(n - 1), 1) != 9) {
    Mensagem = "0385"_msg;
    Anotar({}, -1, {}, "0385"_msg);
    return false;
  }
  bool tipos = true;
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString &l = Linhas.at(i);
    TRegRegistro &r = m_registros[static_cast<size_t>(i)];
    r.Tipo = TipoRegistro(l, 1);
    if (r.Tipo == 0) {
      r.TipoInscricao = R0::TipoInscricao.Em(l);
      r.Inscricao = R0::Inscricao.Em(l);
      r.Nome = R0::RazaoSocial.Em(l).trimmed();
    } else if (r.Tipo == 1) {
      r.TipoInscricao = R1::TipoInscricao.Em(l);
      r.Inscricao = R1::Inscricao.Em(l);
    } else if (r.Tipo != 9) {
      Anotar(l.left(1), i, {}, "0113"_msg);
      tipos = false;
    }
    Avancar();
  }
  // An unknown record type stops the phase before the order is checked.
  if (!tipos)
    return false;
  int cabecalhos = 0, trailers = 0;
  for (int i = 0; i < n; ++i) {
    Avancar();
    const int t = m_registros[static_cast<size_t>(i)].Tipo;
    // A trailer before the last line, a second trailer or a second header records 0135 at that
    // line, and only the first such break is reported.
    if ((t == 9 && i != n - 1) || (t == 9 && ++trailers > 1) || (t == 0 && ++cabecalhos > 1)) {
      Anotar({}, i, {}, "0135"_msg);
      break;
    }
    // A type 1 may be followed only by another type 1 or the trailer; the 0135 goes on the line
    // that follows it.
    if (t == 1 && i + 1 < n) {
      const int prox = m_registros[static_cast<size_t>(i + 1)].Tipo;
      if (prox != 1 && prox != 9) {
        Anotar({}, i + 1, {}, "0135"_msg);
        break;
      }
    }
  }
  Etapa(5);
  return Mensagem.isEmpty();
}

bool TArqReenvioRejeitado::ValidarChaves() {
  Etapa(2);
  TUtilitarios &u = Utilitarios();
  TResponsavel responsavel;
  TEmpresa empresa;
  bool ok = true;
  for (size_t i = 0; i < m_registros.size(); ++i) {
    const TRegRegistro &r = m_registros[i];
    if (r.Tipo != 0 && r.Tipo != 1)
      continue;
    // The header is checked as a responsible and a type 1 as a company, both through the shared
    // TEstabelecimento checks.
    TEstabelecimento &est =
        r.Tipo == 0 ? static_cast<TEstabelecimento &>(responsavel) : static_cast<TEstabelecimento &>(empresa);
    const int tipo = u.ConverterInteiro(r.TipoInscricao);
    bool valido = u.ErroConversao.isEmpty();
    if (valido) {
      est.TipoInscricao = tipo;
      valido = est.ValidarTipoInscricao();
    }
    if (valido) {
      valido = SoDigitos(r.Inscricao);
      if (valido) {
        // Leading zeros are dropped before the check, so "00012345678000" is checked as
        // "12345678000".
        est.Inscricao = QString::number(r.Inscricao.toLongLong());
        valido = est.ValidarInscricao();
      }
    }
    if (!valido) {
      Anotar(r.Inscricao, static_cast<int>(i), QString::number(r.Tipo), "0385"_msg);
      ok = false;
    }
  }
  return ok;
}

bool TArqReenvioRejeitado::ValidarInformacoes() {
  TResponsavel responsavel;
  const int n = static_cast<int>(Linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString &l = Linhas.at(i);
    const QString registro = l.left(1);
    // A line of the wrong length ends the phase at once, recorded with record "0".
    if (l.size() != TamanhoRegistro) {
      Anotar({}, i, QStringLiteral("0"), "0385"_msg);
      return false;
    }
    const int tipo = TipoRegistro(l, 1);
    // Each failed check of a line adds its own 0385 row, with the line's first character as the
    // record.
    auto anotar = [&] { Anotar({}, i, registro, "0385"_msg); };
    if (tipo == 0) {
      // Kept untrimmed; Processar's caller reads it to mark the request in the registry.
      Identificador = R0::Identificador.Em(l);
      responsavel.TipoInscricao = R0::TipoInscricao.Em(l).toInt();
      responsavel.Inscricao = R0::Inscricao.Em(l);
      responsavel.RazaoSocial = R0::RazaoSocial.Em(l).trimmed();
      responsavel.Estado = QStringLiteral("R");
      if (Identificador.trimmed().isEmpty())
        anotar();
      if (Utilitarios().TodosZeros(Identificador, R0::Identificador.Tamanho))
        anotar();
      if (!responsavel.ValidarRazaoSocial(true))
        anotar();
      if (!DataValida(R0::Data.Em(l)))
        anotar();
    } else if (tipo == 1) {
      // Counted as the lines pass, so the trailer, which must be last, sees every type 1.
      ++m_registros1;
      if (!DataValida(R1::Data.Em(l)))
        anotar();
      if (!SoDigitos(R1::CodigoBarras.Em(l)))
        anotar();
      if (!SoDigitos(R1::Ocorrencia.Em(l)))
        anotar();
    } else if (tipo == 9) {
      const QString quantidade = R9::Quantidade.Em(l);
      // For example, three type 1 lines need a trailer quantity of "00000003".
      if (!SoDigitos(quantidade) || quantidade.toLongLong() != m_registros1)
        anotar();
    }
    Avancar();
  }
  Etapa(6);
  return m_arquivoValido;
}

bool TArqReenvioRejeitado::GravarOcorrencias(TCargaArquivo &carga) {
  // The occurrences of the file are recorded together or not at all: all
  // of them are found first (a cancel stops there), then written under one
  // savepoint that a row the database refuses rolls back to.
  struct TOcorrencia {
    int linha;
    QString ocorrencia, codigo;
  };
  QList<TOcorrencia> ocorrencias;
  const int n = static_cast<int>(Linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString &l = Linhas.at(i);
    const QString ocorrencia = R1::Ocorrencia.Em(l);
    // Lines of other types are skipped, and an occurrence of "00" or a non-numeric one (toInt
    // gives 0) is not recorded.
    if (TipoRegistro(l, 1) != 1 || ocorrencia.toInt() <= 0)
      continue;
    ocorrencias.append({i, ocorrencia, CodigoOcorrencia(ocorrencia)});
  }
  // Cleared before the batch, so only a refusal from this write can stop it.
  m_falhaGravacao = false;
  const bool gravadas = carga.GravarJuntas([&] {
    for (const TOcorrencia &o : ocorrencias) {
      // An occurrence the bank does not document is recorded all the same,
      // with its own code as the content, so that no occurrence is lost.
      if (o.codigo.isEmpty())
        Anotar(o.ocorrencia, o.linha, QStringLiteral("1"), "1330"_msg);
      else
        Anotar({}, o.linha, QStringLiteral("1"), o.codigo);
      // The first row the database refuses ends the batch, which GravarJuntas then rolls back.
      if (m_falhaGravacao)
        return false;
      ++Ocorrencias;
    }
    return true;
  });
  if (!gravadas)
    Mensagem = "0144"_msg;
  return gravadas;
}

int TArqReenvioRejeitado::GravarInconsistencia(TInconsistencia &registro) {
  const int resultado = TArquivo::GravarInconsistencia(registro);
  // A result of 0 is taken as a refused row.
  if (resultado == 0)
    m_falhaGravacao = true;
  return resultado;
}
