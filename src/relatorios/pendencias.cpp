/*
 * Gathers the installation's pending items from the database into one list. Each private step of
 * TLevantamento queries one area (index tables, the open collection, sent files, unprocessed
 * guides, key occurrences, inconsistent bonds, balance occurrences, unconfirmed register changes)
 * and appends TPendencia rows that carry a description, an action, a command line and a window.
 * Executar runs the steps in a fixed order and then stable-sorts the rows. The free functions give
 * kinds and levels as text and build the default parameters from the server date and the program
 * configuration.
 */
#include "relatorios/pendencias.h"

#include "app/inicializacao.h"
#include "calculo/diautil.h"
#include "dados/dbutils.h"
#include "relatorios/relsaldo.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

// The rows are written as designated initializers; the members a row leaves
// out keep their declared defaults, which is what the warning would question.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// Sent-file kinds the rules read.
constexpr int ArquivoRescisorio = 3;
constexpr int SolicitacaoSaldo = 7;

// Plural(1, "dia", "dias") gives "1 dia"; 0 and 3 give "0 dias" and "3 dias".
QString Data(double d) { return Utilitarios().FormatarDataExibicao(d); }
QString Sql(double d) { return Utilitarios().FormatarDataSql(d); }
// The time of day is floored away, so dates compare as whole days against Hoje, which is floored
// the same way; a null field gives 0.
double DataOuZero(const TCampo &c) { return c.IsNull() ? 0 : std::floor(c.AsDateTime()); }
QString Plural(int n, const QString &um, const QString &varios) {
  return QString::number(n) + QLatin1Char(' ') + (n == 1 ? um : varios);
}

const QString JanelaArquivos = QStringLiteral("Exibir > Arquivos Gerados para Envio à BELVO");
const QString JanelaIndices = QStringLiteral("Ferramentas > Carga > Índices do QUAV");

class TLevantamento {
public:
  TLevantamento(const TParametrosPendencias &p) : m_p(p), m_c(*ConexaoGlobal()), m_u(Utilitarios()) {}

  TPendencias Executar() {
    Indices();
    Recolhimento();
    Arquivos();
    GuiasVencidas();
    OcorrenciasChave();
    Vinculos();
    OcorrenciasSaldo();
    Alteracoes();
    // Rows are ordered by level, then kind, then date, following the enums' declaration order. The
    // sort is stable, so rows equal on all three keep query order, e.g. the bonds stay ordered by
    // company name.
    std::stable_sort(m_r.Linhas.begin(), m_r.Linhas.end(), [](const TPendencia &a, const TPendencia &b) {
      if (a.Nivel != b.Nivel)
        return a.Nivel < b.Nivel;
      if (a.Tipo != b.Tipo)
        return a.Tipo < b.Tipo;
      return a.Data < b.Data;
    });
    return m_r;
  }

private:
  void Nova(TPendencia p) { m_r.Linhas << std::move(p); }

  // The last payment date the pro-rata table computes.
  void Indices() {
    // MAX over an empty table is null, which DataOuZero turns into 0 and the branch below reports
    // as no tables loaded.
    const auto d = m_c.AbrirConsulta(QStringLiteral("SELECT MAX(DT_RECOLHIMENTO_PRORATA) FROM QHBTBT18_INDICE_PRORATA"));
    d->First();
    const double ultimo = m_r.UltimoPagamentoIndices = DataOuZero(d->Campo(0));
    TPendencia p{.Data = ultimo,
                 .Acao = QStringLiteral("Importe o pacote de índices mais recente publicado pela BELVO (IND_ZORV.zip)."),
                 .Comando = QStringLiteral("zorv-cli importar-indices IND_ZORV.zip"),
                 .Janela = JanelaIndices,
                 .Destino = TDestinoPendencia::ImportarIndices};
    const QString ate = QStringLiteral("As tabelas de índices carregadas calculam pagamentos só até %1").arg(Data(ultimo));
    // Example with the last date at day 100 and a 10-day warning: on day 101 the tables are
    // exhausted; on day 95 the row says "faltam 5 dias"; on day 100 it says "hoje"; on day 89 no
    // row is added. Both dates are whole days, so the subtraction is exact.
    if (ultimo <= 0) {
      p.Tipo = TTipoPendencia::IndicesAusentes;
      p.Nivel = TNivelPendencia::Acao;
      p.Descricao = QStringLiteral("Nenhuma tabela de índices do QUAV carregada: nenhum recolhimento pode ser calculado.");
    } else if (m_p.Hoje > ultimo) {
      p.Tipo = TTipoPendencia::IndicesEsgotados;
      p.Nivel = TNivelPendencia::Atrasado;
      p.Descricao = ate + QLatin1Char('.');
    } else if (m_p.Hoje >= ultimo - m_p.DiasAvisoIndices) {
      const int faltam = static_cast<int>(ultimo - m_p.Hoje);
      p.Tipo = TTipoPendencia::IndicesTerminando;
      p.Nivel = TNivelPendencia::Atencao;
      p.Descricao = ate + QStringLiteral(" (%1).").arg(faltam == 0 ? QStringLiteral("hoje")
                                                                   : QStringLiteral("faltam ") +
                                                                         Plural(faltam, QStringLiteral("dia"),
                                                                                QStringLiteral("dias")));
    } else {
      return;
    }
    Nova(p);
  }

  void Recolhimento() {
    // Takes the first open collection with a payment date and counts the index rows for exactly
    // that date.
    const auto d = m_c.AbrirConsulta(QStringLiteral(
        "SELECT FIRST 1 A.DT_PAGAMENTO, (SELECT COUNT(*) FROM QHBTBT18_INDICE_PRORATA P "
        "WHERE P.DT_RECOLHIMENTO_PRORATA = A.DT_PAGAMENTO) FROM QHBTBG01_ABERTURA_RECOLHIMENTO A "
        "WHERE A.DT_PAGAMENTO IS NOT NULL"));
    if (d->IsEmpty())
      return;
    d->First();
    const double pagamento = DataOuZero(d->Campo(0));
    // A past date is reported as overdue whatever the tables hold. A date not yet past is reported
    // only when no index row matches it, and a collection that passes both checks yields no row.
    const bool vencido = pagamento < m_p.Hoje;
    if (!vencido && d->Campo(1).AsInteger() > 0)
      return;
    Nova({.Tipo = vencido ? TTipoPendencia::RecolhimentoVencido : TTipoPendencia::RecolhimentoSemIndices,
          .Nivel = TNivelPendencia::Atrasado,
          .Data = pagamento,
          .Descricao = vencido ? QStringLiteral("O recolhimento aberto tem a data de pagamento %1, que já passou.")
                                     .arg(Data(pagamento))
                               : QStringLiteral("A data de pagamento %1 do recolhimento aberto não está nas tabelas "
                                                "de índices carregadas.")
                                     .arg(Data(pagamento)),
          .Acao = vencido ? QStringLiteral("Abra o recolhimento para a nova data de pagamento antes de simular ou "
                                           "fechar.")
                          : QStringLiteral("Importe o pacote de índices que a inclui, ou abra o recolhimento para "
                                           "outra data."),
          .Comando = QStringLiteral("zorv-cli abrir-recolhimento DD/MM/AAAA"),
          .Janela = QStringLiteral("Aba Movimento > responsável (Abertura do Recolhimento)"),
          .Destino = TDestinoPendencia::AbrirRecolhimento});
  }

  // Lists the termination files and balance requests in generation order, with the number of
  // companies sent in each.
  void Arquivos() {
    const auto d = m_c.AbrirConsulta(
        QStringLiteral("SELECT A.NU_IDENTIFICADOR_ARQUIVO, A.NU_ARQUIVO, A.CO_PROTOCOLO, A.DT_ENVIO_PROTOCOLO, "
                       "A.DT_GERACAO_ARQUIVO, A.IC_ARQUIVO_VALIDO, (SELECT COUNT(*) FROM QHBTBG15_ENVIO_EMPRESA E "
                       "WHERE E.NU_IDENTIFICADOR_ARQUIVO = A.NU_IDENTIFICADOR_ARQUIVO) "
                       "FROM QHBTBG13_ARQUIVO A WHERE A.NU_ARQUIVO IN (%1, %2) "
                       "ORDER BY A.DT_GERACAO_ARQUIVO, A.NU_IDENTIFICADOR_ARQUIVO")
            .arg(ArquivoRescisorio)
            .arg(SolicitacaoSaldo));
    // A file whose validity flag is filled has been answered and is skipped.
    for (d->First(); !d->Eof(); d->Next()) {
      // The return (or the balance answer) marks the file valid or not.
      if (!d->Campo(5).AsString().trimmed().isEmpty())
        continue;
      const QString id = d->Campo(0).AsString().trimmed();
      const QString protocolo = d->Campo(2).AsString().trimmed();
      const double geracao = DataOuZero(d->Campo(4));
      const int empresas = d->Campo(6).AsInteger();
      // An unanswered balance request is reported at any age; a termination file is reported for
      // its missing protocol first, and only once protocolled for an overdue return.
      if (d->Campo(1).AsInteger() == SolicitacaoSaldo) {
        Nova({.Tipo = TTipoPendencia::SolicitacaoSaldoSemResposta,
              .Nivel = TNivelPendencia::Atencao,
              .Data = geracao,
              .Descricao = QStringLiteral("Solicitação de saldo %1, gerada em %2, sem o arquivo de saldo da BELVO (%3).")
                               .arg(id, Data(geracao), DiasUteis(geracao)),
              .Acao = QStringLiteral("Carregue o arquivo de saldo rescisório que a BELVO devolveu para a solicitação."),
              .Comando = QStringLiteral("zorv-cli carregar-saldo ARQ"),
              .Janela = QStringLiteral("Ferramentas > Carga > Valor para Fins Rescisórios"),
              .Destino = TDestinoPendencia::CargaSaldo,
              .Arquivo = id,
              .Quantidade = empresas});
      } else if (protocolo.isEmpty()) {
        Nova({.Tipo = TTipoPendencia::ArquivoSemProtocolo,
              .Nivel = TNivelPendencia::Acao,
              .Data = geracao,
              .Descricao = QStringLiteral("Arquivo rescisório %1, gerado em %2 (%3), sem o protocolo da BELVO.")
                               .arg(id, Data(geracao),
                                    Plural(empresas, QStringLiteral("empresa"), QStringLiteral("empresas"))),
              .Acao = QStringLiteral("Envie o arquivo pelo canal da BELVO, se ainda não o enviou, e registre o "
                                     "protocolo devolvido (Por Protocolo)."),
              .Comando = QStringLiteral("zorv-cli protocolo ARQ.xml"),
              .Janela = JanelaArquivos,
              .Destino = TDestinoPendencia::ArquivoEnviado,
              .Arquivo = id,
              .Quantidade = empresas});
      } else if (const double envio = d->Campo(3).IsNull() ? geracao : DataOuZero(d->Campo(3));
                 DiasUteisDecorridos(envio, m_p.Hoje) >= m_p.DiasSemRetorno) {
        // The sent date falls back to the generation date when none is stored; the row appears
        // once the business days counted by DiasUteisDecorridos reach DiasSemRetorno.
        Nova({.Tipo = TTipoPendencia::ArquivoSemRetorno,
              .Nivel = TNivelPendencia::Atrasado,
              .Data = envio,
              .Descricao = QStringLiteral("Arquivo rescisório %1, enviado em %2 (protocolo %3), sem o retorno da BELVO "
                                          "há %4.")
                               .arg(id, Data(envio), protocolo, DiasUteis(envio)),
              .Acao = QStringLiteral("Carregue o arquivo de guias processadas que a BELVO devolveu; se ele não "
                                     "chegou, procure a BELVO."),
              .Comando = QStringLiteral("zorv-cli carregar-retorno ARQ"),
              .Janela = QStringLiteral("Ferramentas > Carga > Guias Processadas na BELVO"),
              .Destino = TDestinoPendencia::CargaRetorno,
              .Arquivo = id,
              .Quantidade = empresas});
      }
    }
  }

  // Gives the elapsed business days as text, e.g. "3 dias úteis".
  QString DiasUteis(double desde) const {
    return Plural(DiasUteisDecorridos(desde, m_p.Hoje), QStringLiteral("dia útil"), QStringLiteral("dias úteis"));
  }

  void GuiasVencidas() {
    // Guides still unprocessed whose payment date is before today are grouped per file, giving one
    // row each with the guide count, the earliest date and the sum of the totals.
    const auto d = m_c.AbrirConsulta(
        QStringLiteral("SELECT T.NU_IDENTIFICADOR_ARQUIVO, COUNT(*), MIN(T.DT_RECOLHIMENTO), SUM(T.VR_TOTAL_RECOLHIDO) "
                       "FROM QHBTBG08_GUIA_TOTALIZADORA T WHERE T.DT_PROCESSAMENTO IS NULL AND T.DT_RECOLHIMENTO < ") +
        Sql(m_p.Hoje) + QStringLiteral(" GROUP BY T.NU_IDENTIFICADOR_ARQUIVO"));
    for (d->First(); !d->Eof(); d->Next()) {
      const QString id = d->Campo(0).AsString().trimmed();
      const int guias = d->Campo(1).AsInteger();
      const double validade = DataOuZero(d->Campo(2));
      Nova({.Tipo = TTipoPendencia::GuiasVencidas,
            .Nivel = TNivelPendencia::Atrasado,
            .Data = validade,
            .Descricao = QStringLiteral("%1 do arquivo %2, com validade em %3 (total %4), sem retorno processado.")
                             .arg(Plural(guias, QStringLiteral("guia"), QStringLiteral("guias")), id, Data(validade),
                                  m_u.FormatarValorExibicao(d->Campo(3).AsCurrency())),
            .Acao = QStringLiteral("Se as guias foram pagas, carregue o retorno da BELVO. Se não, a guia vencida não é "
                                   "mais recebida: retire o fechamento dos trabalhadores e feche um novo recolhimento."),
            .Comando = QStringLiteral("zorv-cli guias --arquivo ") + id,
            .Janela = JanelaArquivos,
            .Destino = TDestinoPendencia::ArquivoEnviado,
            .Arquivo = id,
            .Quantidade = guias});
    }
  }

  void OcorrenciasChave() {
    // The inner join counts the workers per rejected file and return time, so a file with two
    // rejected returns gives two rows and one with no worker row gives none.
    const auto d = m_c.AbrirConsulta(QStringLiteral(
        "SELECT R.NU_IDENTIFICADOR_ARQUIVO, R.TS_RETORNO_ARQUIVO, COUNT(*) FROM QHBTBG19_RESPONSAVEL_HMLGO R "
        "JOIN QHBTBG21_EMPREGADO_HMLGO W ON W.NU_IDENTIFICADOR_ARQUIVO = R.NU_IDENTIFICADOR_ARQUIVO "
        "WHERE R.IC_ESTADO_HMLGO = '2' GROUP BY R.NU_IDENTIFICADOR_ARQUIVO, R.TS_RETORNO_ARQUIVO"));
    for (d->First(); !d->Eof(); d->Next()) {
      const QString id = d->Campo(0).AsString().trimmed();
      const int trabalhadores = d->Campo(2).AsInteger();
      const double recebida = DataOuZero(d->Campo(1));
      Nova({.Tipo = TTipoPendencia::OcorrenciaChaveRejeitada,
            .Nivel = TNivelPendencia::Acao,
            .Data = recebida,
            .Descricao = QStringLiteral("Ocorrência de chave de identificação %1, recebida em %2: %3 com a "
                                        "movimentação rejeitada.")
                             .arg(id, Data(recebida),
                                  Plural(trabalhadores, QStringLiteral("trabalhador"), QStringLiteral("trabalhadores"))),
            .Acao = QStringLiteral("Veja o motivo de cada rejeição e corrija o que a BELVO aponta; depois de "
                                   "resolvida, exclua a ocorrência."),
            .Comando = QStringLiteral("zorv-cli relatorio ocorrencias-chave --arquivo %1 --pdf ARQ").arg(id),
            .Janela = QStringLiteral("Relatórios > Ocorrência Chave Identificação"),
            .Destino = TDestinoPendencia::OcorrenciaChave,
            .Arquivo = id,
            .Quantidade = trabalhadores});
    }
  }

  // The bond of a row whose first five columns are its key.
  static TChaveVinculo Chave(const TDataSet &d) {
    // Columns are read by name, so the key does not depend on where the query places them.
    TChaveVinculo k;
    k.TipoInscricao = d.Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
    k.Inscricao = d.Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
    k.Pis = d.Campo(QStringLiteral("NU_PIS")).AsInt64();
    k.Categoria = d.Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
    k.Admissao = LerData(d.Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
    return k;
  }

  // An empty name becomes "trabalhador", the PIS is zero-padded to 11 digits and an admission of 0
  // reads "não informada".
  QString TextoVinculo(const TChaveVinculo &k, const QString &nome, const QString &empresa) const {
    return QStringLiteral("%1 (PIS %2, admissão %3) na empresa %4 (%5)")
        .arg(nome.trimmed().isEmpty() ? QStringLiteral("trabalhador") : nome.trimmed(),
             m_u.FormatarPis(QString::number(k.Pis).rightJustified(11, QLatin1Char('0'))),
             k.Admissao > 0 ? Data(k.Admissao) : QStringLiteral("não informada"), empresa.trimmed(),
             m_u.FormatarInscricao(k.TipoInscricao, QString::number(k.Inscricao)));
  }

  // Type 2 is padded to 12 digits and every other type to 14, the form the command line takes.
  static QString InscricaoCli(const TChaveVinculo &k) {
    return QString::number(k.Inscricao).rightJustified(k.TipoInscricao == 2 ? 12 : 14, QLatin1Char('0'));
  }

  // One row per bond of a result set whose first columns are its key, up to
  // the limit; the rest of the total in one row.
  void PorVinculo(TPendencia modelo, TDataSet &d, int total, const QString &restantes,
                  const std::function<void(TPendencia &, const TDataSet &)> &preencher) {
    // Adds up to LimitePorTipo rows, each a copy of modelo with the bond's key and the filled-in
    // fields, then one summary row for the rest of total. Example: limit 20, total 35 gives 20
    // rows and "Mais 15 vínculos inconsistentes." The summary row has no bond and keeps modelo's
    // command. With a limit of 0 only the summary row is added.
    int listados = 0;
    for (d.First(); !d.Eof() && listados < m_p.LimitePorTipo; d.Next(), ++listados) {
      TPendencia p = modelo;
      p.Vinculo = Chave(d);
      preencher(p, d);
      Nova(p);
    }
    if (total > listados) {
      modelo.Quantidade = total - listados;
      modelo.Descricao =
          restantes.arg(Plural(modelo.Quantidade, QStringLiteral("vínculo"), QStringLiteral("vínculos")));
      modelo.Janela = QStringLiteral("Aba Cadastro");
      Nova(modelo);
    }
  }

  void Vinculos() {
    // The count covers every inconsistent bond, while the list below is cut by FIRST to the same
    // limit, so the summary reports the bonds beyond it.
    const auto n = m_c.AbrirConsulta(
        QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = 'S'"));
    n->First();
    const auto d = m_c.AbrirConsulta(
        QStringLiteral("SELECT FIRST %1 V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, "
                       "V.DT_ADMISSAO_VINCULO, E.NO_EMPREGADO, EMP.NO_RAZAO_SOCIAL "
                       "FROM QHBTBG04_VINCULO_EMPREGATICIO V LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = V.NU_PIS "
                       "LEFT JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA "
                       "AND EMP.NU_INSCRICAO = V.NU_INSCRICAO WHERE V.IC_VALIDACAO_VINCULO = 'S' "
                       "ORDER BY EMP.NO_RAZAO_SOCIAL, V.NU_INSCRICAO, E.NO_EMPREGADO, V.NU_PIS")
            .arg(m_p.LimitePorTipo));
    PorVinculo({.Tipo = TTipoPendencia::VinculoInconsistente,
                .Nivel = TNivelPendencia::Acao,
                .Acao = QStringLiteral("Corrija os dados do vínculo e valide o cadastro: um vínculo inconsistente não "
                                       "entra no recolhimento."),
                .Comando = QStringLiteral("zorv-cli validar"),
                .Destino = TDestinoPendencia::Vinculo},
               *d, n->Campo(0).AsInteger(), QStringLiteral("Mais %1 inconsistentes."),
               [this](TPendencia &p, const TDataSet &v) {
                 p.Descricao = QStringLiteral("Vínculo inconsistente: ") +
                               TextoVinculo(p.Vinculo, v.Campo(QStringLiteral("NO_EMPREGADO")).AsString(),
                                            v.Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString()) +
                               QLatin1Char('.');
                 // Each bond's row gets a command narrowed to its company; the summary row keeps
                 // the plain command.
                 p.Comando += QStringLiteral(" --empresa ") + InscricaoCli(p.Vinculo);
                 p.Janela = QStringLiteral("Aba Cadastro > o trabalhador na árvore");
               });
  }

  void OcorrenciasSaldo() {
    // The balance occurrence report is built only to count its workers; the single row is added
    // only when that count is non-zero and sets no date.
    TRelOcorrenciaSaldo rel;
    rel.Montar();
    const int trabalhadores = rel.Trabalhadores();
    if (trabalhadores == 0)
      return;
    Nova({.Tipo = TTipoPendencia::OcorrenciaSaldo,
          .Nivel = TNivelPendencia::Atencao,
          .Descricao = QStringLiteral("%1 com ocorrências no saldo rescisório carregado.")
                           .arg(Plural(trabalhadores, QStringLiteral("trabalhador"), QStringLiteral("trabalhadores"))),
          .Acao = QStringLiteral("Confira as ocorrências que a BELVO apontou (nome divergente, situação da conta) e "
                                 "corrija o cadastro ou procure a BELVO antes de fechar o recolhimento desses "
                                 "trabalhadores."),
          .Comando = QStringLiteral("zorv-cli relatorio ocorrencias-saldo --pdf ARQ"),
          .Janela = QStringLiteral("Relatórios > Ocorrência Arquivo Saldo Rescisório"),
          .Destino = TDestinoPendencia::OcorrenciaSaldo,
          .Quantidade = trabalhadores});
  }

  void Alteracoes() {
    // Gives one row per bond with an unconfirmed change; MAX picks one name and one informed
    // content when a bond has several changes. ORDER BY 7, 6 sorts by company name, then worker
    // name.
    const auto d = m_c.AbrirConsulta(
        QStringLiteral("SELECT A.NU_TIPO_INSO_EMPRA, A.NU_INSCRICAO, A.NU_PIS, A.NU_CATEGORIA, A.DT_ADMISSAO_VINCULO, "
                       "MAX(E.NO_EMPREGADO) AS NO_EMPREGADO, MAX(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
                       "MAX(A.DE_CONTEUDO_ANTERIOR) AS DE_CONTEUDO_ANTERIOR "
                       "FROM QHBTBG05_ALTERACAO_CADASTRAL A LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = A.NU_PIS "
                       "LEFT JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = A.NU_TIPO_INSO_EMPRA "
                       "AND EMP.NU_INSCRICAO = A.NU_INSCRICAO WHERE A.IC_CONFIRMACAO = 'N' "
                       "GROUP BY A.NU_TIPO_INSO_EMPRA, A.NU_INSCRICAO, A.NU_PIS, A.NU_CATEGORIA, A.DT_ADMISSAO_VINCULO "
                       "ORDER BY 7, 6"));
    // The total is the full result set's row count, and these rows carry no command.
    PorVinculo({.Tipo = TTipoPendencia::AlteracaoCadastral,
                .Nivel = TNivelPendencia::Atencao,
                .Acao = QStringLiteral("Confirme o nome que a BELVO informa, ou mantenha o do cadastro, na alteração "
                                       "cadastral do trabalhador."),
                .Destino = TDestinoPendencia::Vinculo},
               *d, d->RecordCount(), QStringLiteral("Mais %1 com alteração cadastral pendente."),
               [this](TPendencia &p, const TDataSet &v) {
                 p.Descricao = QStringLiteral("Alteração cadastral pendente: a BELVO informa o nome \"%1\" para ")
                                   .arg(v.Campo(QStringLiteral("DE_CONTEUDO_ANTERIOR")).AsString().trimmed()) +
                               TextoVinculo(p.Vinculo, v.Campo(QStringLiteral("NO_EMPREGADO")).AsString(),
                                            v.Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString()) +
                               QLatin1Char('.');
                 p.Janela = QStringLiteral("Aba Cadastro > a alteração cadastral do trabalhador na árvore");
               });
  }

  // The connection and utilities are held by reference for the object's lifetime; the parameters
  // are a copy.
  const TParametrosPendencias m_p;
  TIbxUtils &m_c;
  TUtilitarios &m_u;
  TPendencias m_r;
};

} // namespace

// True when at least one row is at the overdue level.
bool TPendencias::Atrasadas() const {
  return std::any_of(Linhas.cbegin(), Linhas.cend(),
                     [](const TPendencia &p) { return p.Nivel == TNivelPendencia::Atrasado; });
}

// A fixed text name per kind; a value outside the enum gives an empty string.
QString NomeTipoPendencia(TTipoPendencia tipo) {
  switch (tipo) {
  case TTipoPendencia::IndicesAusentes: return QStringLiteral("indices-ausentes");
  case TTipoPendencia::IndicesEsgotados: return QStringLiteral("indices-esgotados");
  case TTipoPendencia::IndicesTerminando: return QStringLiteral("indices-terminando");
  case TTipoPendencia::RecolhimentoVencido: return QStringLiteral("recolhimento-vencido");
  case TTipoPendencia::RecolhimentoSemIndices: return QStringLiteral("recolhimento-sem-indices");
  case TTipoPendencia::GuiasVencidas: return QStringLiteral("guias-vencidas");
  case TTipoPendencia::ArquivoSemRetorno: return QStringLiteral("arquivo-sem-retorno");
  case TTipoPendencia::ArquivoSemProtocolo: return QStringLiteral("arquivo-sem-protocolo");
  case TTipoPendencia::OcorrenciaChaveRejeitada: return QStringLiteral("ocorrencia-chave-rejeitada");
  case TTipoPendencia::VinculoInconsistente: return QStringLiteral("vinculo-inconsistente");
  case TTipoPendencia::SolicitacaoSaldoSemResposta: return QStringLiteral("solicitacao-saldo-sem-resposta");
  case TTipoPendencia::OcorrenciaSaldo: return QStringLiteral("ocorrencia-saldo");
  case TTipoPendencia::AlteracaoCadastral: return QStringLiteral("alteracao-cadastral");
  }
  return {};
}

QString TextoNivelPendencia(TNivelPendencia nivel) {
  switch (nivel) {
  case TNivelPendencia::Atrasado: return QStringLiteral("Atrasado");
  case TNivelPendencia::Acao: return QStringLiteral("Ação necessária");
  case TNivelPendencia::Atencao: return QStringLiteral("Atenção");
  }
  return {};
}

TPendencias LevantarPendencias(const TParametrosPendencias &parametros) {
  return TLevantamento(parametros).Executar();
}

// Today is the server's date with the time floored, and the days without return come from the
// program configuration; every other parameter keeps its default.
TPendencias LevantarPendencias() {
  TParametrosPendencias p;
  p.Hoje = std::floor(DataHoraServidor(false));
  p.DiasSemRetorno = LerConfiguracaoPrograma().DiasSemRetorno;
  return LevantarPendencias(p);
}
