/*
 * Builds two reports from database queries. The first lists the occurrences of a returned
 * identification file: it joins the responsible, company and worker tables of one file, then emits
 * a message strip for the responsible, group strips per company and a detail band per worker. The
 * second, a conference report, lists the company guides of one resend-request file under a single
 * group. Each Montar clears and refills Colunas and Linhas and returns false when the query finds
 * nothing, and each Imprimir shows the report only after Montar succeeds. The helpers at the top
 * quote SQL literals, format dates and inscriptions, and lay key digits into masks.
 */
#include "relatorios/relocorrenciachave.h"

#include "arquivos/ocorrenciachave.h"
#include "cadastro/responsavel.h"
#include "dados/dbutils.h"
#include "solicitacao/solicitacaoreenvio.h"
#include "util/utilitarios.h"

#include <QRegularExpression>

namespace {

// Doubles single quotes so the text can be embedded as an SQL string literal: O'X becomes 'O''X'.
QString Aspas(const QString &texto) {
  QString t = texto;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Dates at or below NullDate print blank.
QString Data(double d) { return d <= NullDate ? QString() : Utilitarios().FormatarDataExibicao(d); }

// A null inscription prints blank. Otherwise the type and number are formatted together.
QString Inscricao(const TCampo &tipo, const TCampo &inscricao) {
  if (inscricao.IsNull())
    return QString();
  return FormatarInscricaoOcorrencia(tipo.AsInteger(), inscricao.AsInt64());
}

// Digits laid into a mask of "0"s; the other mask characters stay.
QString Mascarar(const QString &digitos, const QString &mascara) {
  // Digits "123" with mask "0-00" give "1-23". When the digits run out, the remaining zero slots
  // become spaces, and digits beyond the mask's zero slots are dropped.
  QString r;
  int i = 0;
  for (QChar m : mascara) {
    if (m == QLatin1Char('0')) {
      r += i < digitos.size() ? digitos.at(i) : QLatin1Char(' ');
      ++i;
    } else {
      r += m;
    }
  }
  return r;
}

} // namespace

// ---------------------------------------------------------------- occurrences

TRelOcorrenciaChaveIdentificacao::TRelOcorrenciaChaveIdentificacao() {
  TituloPreview = QStringLiteral("Ocorrência Chave Identificação");
}

// Each "MOTIVO:", in any case, becomes a line break followed by "MOTIVO" without the colon, so the
// reason starts on a line of its own.
QString TRelOcorrenciaChaveIdentificacao::QuebrarMotivo(const QString &texto) {
  QString r = texto;
  r.replace(QRegularExpression(QStringLiteral("MOTIVO:"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\nMOTIVO"));
  return r;
}

// A 22-character key uses the mask with 22 zero slots, and any other length uses the one with 23.
// Longer keys are cut and shorter ones padded with spaces.
QString TRelOcorrenciaChaveIdentificacao::FormatarChave(const QString &chave) {
  const QString t = chave.trimmed();
  return Mascarar(t, t.size() == 22 ? QStringLiteral("0-00000000000-00000000-00")
                                    : QStringLiteral("00-00000000000-00000000-00"));
}

// The orders are 1-based indices clamped into range. OrdemEmpresa picks inscription, name or guide
// identifier, and OrdemEmpregado picks PIS, name, admission or category. OrdemEmpresa 0, for
// example, acts as 1.
QString TRelOcorrenciaChaveIdentificacao::Sql(const TSelecaoOcorrencia &s) {
  static const char *const colunasEmpresa[] = {" EMP.NU_INSCRICAO_EMPRESA ", " EMP.NO_RAZAO_SOCIAL ",
                                               " EMP.NU_IDENTIFICADOR_GUIA "};
  static const char *const colunasEmpregado[] = {" TRAB.NU_PIS ", " TRAB.NO_EMPREGADO ", " TRAB.DT_ADMISSAO ",
                                                 " TRAB.NU_CATEGORIA "};
  const int e = qBound(1, s.OrdemEmpresa, 3) - 1;
  const int t = qBound(1, s.OrdemEmpregado, 4) - 1;
  // The company line after the company's own order keeps each company's
  // workers together when two companies share a name or an inscription.
  const QString ordem = QStringLiteral(" RESP.NU_IDENTIFICADOR_ARQUIVO, ") + QLatin1String(colunasEmpresa[e]) +
                        (s.EmpresaDecrescente ? QStringLiteral(" DESC, ") : QStringLiteral(" ASC, ")) +
                        QStringLiteral(" EMP.NU_LINHA_ARQUIVO_EMPRESA, ") + QLatin1String(colunasEmpregado[t]) +
                        (s.EmpregadoDecrescente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC ")) +
                        QStringLiteral(", TRAB.NU_LINHA_ARQUIVO_EMPREGADO ");
  QString selecao;
  // Builds "( (col = a) OR (col = b) )". It is only reached with a non-empty list, as both
  // branches check.
  auto lista = [](const QList<int> &linhas, const QString &coluna) {
    QStringList partes;
    for (int l : linhas)
      partes << QStringLiteral(" (") + coluna + QStringLiteral(" = ") + QString::number(l) + QStringLiteral(" ) ");
    return QStringLiteral(" ( ") + partes.join(QStringLiteral(" OR ")) + QStringLiteral(" ) ");
  };
  // Tab 1 with company lines selects those companies of the file. Tab 2 with worker lines selects
  // those workers of one company line. Any other case selects the whole file.
  if (s.Aba == 1 && !s.LinhasEmpresa.isEmpty())
    selecao = lista(s.LinhasEmpresa, QStringLiteral("EMP.NU_LINHA_ARQUIVO_EMPRESA")) +
              QStringLiteral(" AND EMP.NU_IDENTIFICADOR_ARQUIVO  = ") + Aspas(s.Identificador);
  else if (s.Aba == 2 && !s.LinhasEmpregado.isEmpty())
    selecao = lista(s.LinhasEmpregado, QStringLiteral("TRAB.NU_LINHA_ARQUIVO_EMPREGADO")) +
              QStringLiteral(" AND (EMP.NU_LINHA_ARQUIVO_EMPRESA = ") + QString::number(s.LinhaEmpresa) +
              QStringLiteral(" AND RESP.NU_IDENTIFICADOR_ARQUIVO = ") + Aspas(s.Identificador) +
              QStringLiteral(" )");
  else
    selecao = QStringLiteral(" RESP.NU_IDENTIFICADOR_ARQUIVO = ") + Aspas(s.Identificador);
  // The LEFT JOINs keep a responsible with no companies and a company with no workers, which is
  // why Montar tests NU_LINHA_ARQUIVO_EMPRESA and NU_PIS for null. The company and worker message
  // columns are aliased so they do not clash with the responsible's CO_MENSAGEM and DE_MENSAGEM.
  return QStringLiteral(
             "SELECT RESP.NU_IDENTIFICADOR_ARQUIVO, RESP.NU_TIPO_INSCRICAO_RESPONSA, RESP.NU_INSCRICAO_RESPONSAVEL, "
             "RESP.TS_RETORNO_ARQUIVO, RESP.CO_MENSAGEM, RESP.DE_MENSAGEM, RESP.IC_ESTADO_HMLGO, "
             "TRIM(RESP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL_RESP,EMP.NU_IDENTIFICADOR_ARQUIVO, "
             "EMP.NU_IDENTIFICADOR_GUIA, EMP.NU_TIPO_INSCRICAO_EMPRESA, EMP.NU_LINHA_ARQUIVO_EMPRESA, "
             "EMP.NU_INSCRICAO_EMPRESA,   EMP.NU_ESTABELECIMENTO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL_EMP,"
             "EMP.CO_MENSAGEM AS CO_MSG_EMP, EMP.DE_MENSAGEM AS DE_MSG_EMP, TRAB.NU_IDENTIFICADOR_ARQUIVO, "
             "TRAB.NU_IDENTIFICADOR_GUIA, TRAB.NU_PIS , TRAB.DT_ADMISSAO, TRAB.SG_BASE_DADOS, TRAB.NU_CATEGORIA, "
             "TRAB.NO_EMPREGADO, TRAB.NU_EMPREGADO, TRAB.CO_SAQUE, TRAB.DT_VALIDADE_GUIA, TRAB.CO_HOMOLOGACAO_BELVO, "
             "TRAB.CO_MENSAGEM AS CO_MSG_TRAB, TRAB.DE_MENSAGEM AS DE_MSG_TRAB, TRAB.CO_MOVIMENTACAO, "
             "TRAB.DT_MOVIMENTACAO FROM QHBTBG19_RESPONSAVEL_HMLGO RESP LEFT JOIN QHBTBG20_EMPRESA_HMLGO EMP ON "
             "RESP.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO LEFT JOIN QHBTBG21_EMPREGADO_HMLGO TRAB "
             "ON EMP.NU_IDENTIFICADOR_ARQUIVO = TRAB.NU_IDENTIFICADOR_ARQUIVO AND EMP.NU_LINHA_ARQUIVO_EMPRESA = "
             "TRAB.NU_LINHA_ARQUIVO_EMPRESA WHERE ") +
         selecao + QStringLiteral(" ORDER BY ") + ordem + QLatin1Char(' ');
}

bool TRelOcorrenciaChaveIdentificacao::Montar(const TSelecaoOcorrencia &selecao) {
  // Both lists are cleared first, so a query with no rows leaves an empty report.
  Linhas.clear();
  Colunas.clear();
  const auto d = ConexaoGlobal()->AbrirConsulta(Sql(selecao));
  if (d->IsEmpty())
    return false;
  const TUtilitarios &u = Utilitarios();
  d->First();
  // The state is read from the first row and applied to every row. "1" means accepted, which
  // selects the title and the contents of the last three columns; any other value gives the
  // rejected layout.
  const QString estado = d->Campo(QStringLiteral("IC_ESTADO_HMLGO")).AsString().trimmed();
  Assunto = selecao.Identificador;
  const bool acatado = estado == QLatin1String("1");
  Titulo = acatado ? QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES ACATADAS")
                   : QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES REJEITADAS");
  RotuloCabecalho = QStringLiteral("RESPONSÁVEL: ") +
                    Inscricao(d->Campo(QStringLiteral("NU_TIPO_INSCRICAO_RESPONSA")),
                              d->Campo(QStringLiteral("NU_INSCRICAO_RESPONSAVEL"))) +
                    QStringLiteral(" - ") + d->Campo(QStringLiteral("NO_RAZAO_SOCIAL_RESP")).AsString();
  // Companies of a declarant without power of attorney follow each other.
  QuebraPaginaGrupo = estado != QLatin1String("0");
  // Eleven columns either way. In the rejected layout the key and date headers are blank, and the
  // detail bands fill those cells with empty strings, so each band keeps eleven cells.
  Colunas = {{QStringLiteral("PIS /PASEP/NIT"), 62},
             {QStringLiteral("NOME DO TRABALHADOR"), 118, Qt::AlignLeft, true, true},
             {QStringLiteral("DATA ADMISSÃO"), 48},
             {QStringLiteral("CÓD. CATEGORIA"), 42, Qt::AlignHCenter},
             {QStringLiteral("CÓD. TRABALHADOR"), 62},
             {QStringLiteral("DATA/COD.MOVIM"), 70},
             {QStringLiteral("COD. SAQUE"), 30, Qt::AlignHCenter},
             {QStringLiteral("BASE DOMICILIO"), 46, Qt::AlignHCenter},
             {acatado ? QStringLiteral("CHAVE IDENTIFICAÇÃO") : QString(), 108},
             {acatado ? QStringLiteral("DATA PREV. PAGTO") : QString(), 48},
             {acatado ? QStringLiteral("MENSAGEM") : QStringLiteral("CÓDIGO/MENSAGEM DE ERRO:"), 118, Qt::AlignLeft,
              true, true}};
  const QString mensagemResponsavel = d->Campo(QStringLiteral("DE_MENSAGEM")).AsString().trimmed();
  {
    // The first band is a strip with the responsible's message, prefixed by its code when present,
    // as "code / text".
    TLinhaRelatorio l;
    l.Faixa = true;
    const QString codigo = d->Campo(QStringLiteral("CO_MENSAGEM")).AsString().trimmed();
    l.Celulas << QStringLiteral("MENSAGEM DO RESPONSÁVEL: ") +
                     QuebrarMotivo(codigo.isEmpty() ? mensagemResponsavel : codigo + QStringLiteral(" / ") +
                                                                             mensagemResponsavel);
    Linhas << l;
  }
  // Starting at -1 makes the first company line open a group. Because the ORDER BY keeps the rows
  // of one company line together, the company message is emitted once per company.
  int empresaAnterior = -1;
  for (d->First(); !d->Eof(); d->Next()) {
    if (d->Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).IsNull())
      continue; // a declarant without companies
    const int linhaEmpresa = d->Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger();
    const qint64 guia = d->Campo(QStringLiteral("NU_IDENTIFICADOR_GUIA")).AsInt64();
    // The group text includes the guide identifier, and it is also compared with the last band to
    // tell whether this company already has a band.
    const QString grupo =
        QStringLiteral("CNPJ/CEI: ") +
        Inscricao(d->Campo(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")), d->Campo(QStringLiteral("NU_INSCRICAO_EMPRESA"))) +
        QStringLiteral("    CÓD ESTAB: ") + d->Campo(QStringLiteral("NU_ESTABELECIMENTO")).AsString().trimmed() +
        QStringLiteral("    RAZAO SOCIAL EMPRESA: ") + d->Campo(QStringLiteral("NO_RAZAO_SOCIAL_EMP")).AsString() +
        QStringLiteral("    IDENTIFICADOR ZORV: ") + FormatarIdentificadorGuia(guia);
    if (linhaEmpresa != empresaAnterior) {
      empresaAnterior = linhaEmpresa;
      const QString msg = d->Campo(QStringLiteral("DE_MSG_EMP")).AsString().trimmed();
      const QString cod = d->Campo(QStringLiteral("CO_MSG_EMP")).AsString().trimmed();
      // A company strip is added only when the company has a message or a code.
      if (!msg.isEmpty() || !cod.isEmpty()) {
        TLinhaRelatorio l;
        l.Grupo = grupo;
        l.Faixa = true;
        l.Celulas << QStringLiteral("MENSAGEM DA EMPRESA: ") +
                         QuebrarMotivo(cod.isEmpty() ? msg : cod + QStringLiteral(" / ") + msg);
        Linhas << l;
      }
    }
    const QString codigoTrab = d->Campo(QStringLiteral("CO_MSG_TRAB")).AsString().trimmed();
    // Worker details are shown only for a worker row with a worker code in state 1 or 2. In every
    // other case the company gets at most one empty strip, and none at all when its message strip
    // is already the last band.
    if (d->Campo(QStringLiteral("NU_PIS")).IsNull() || codigoTrab.isEmpty() ||
        (estado != QLatin1String("1") && estado != QLatin1String("2"))) {
      if (Linhas.isEmpty() || Linhas.last().Grupo != grupo) {
        // The company group is printed even without worker details.
        TLinhaRelatorio l;
        l.Grupo = grupo;
        l.Faixa = true;
        l.Celulas << QString();
        Linhas << l;
      }
      continue;
    }
    const QString textoTrab = d->Campo(QStringLiteral("DE_MSG_TRAB")).AsString().trimmed();
    TLinhaRelatorio l;
    l.Grupo = grupo;
    // The category is zero-padded to two digits (5 becomes "05"). The movement cell joins the date
    // and the code as "date - code".
    l.Celulas << u.FormatarPis(d->Campo(QStringLiteral("NU_PIS")).AsString())
              << d->Campo(QStringLiteral("NO_EMPREGADO")).AsString().trimmed()
              << Data(DataCampo(d->Campo(QStringLiteral("DT_ADMISSAO"))))
              << QStringLiteral("%1").arg(d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger(), 2, 10,
                                          QLatin1Char('0'))
              << d->Campo(QStringLiteral("NU_EMPREGADO")).AsString()
              << Data(DataCampo(d->Campo(QStringLiteral("DT_MOVIMENTACAO")))) + QStringLiteral(" - ") +
                     d->Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed()
              << d->Campo(QStringLiteral("CO_SAQUE")).AsString().trimmed()
              << d->Campo(QStringLiteral("SG_BASE_DADOS")).AsString().trimmed();
    // Accepted rows show the masked key, the guide validity date and the message. Rejected rows
    // leave those two cells blank and show "code / text".
    if (acatado)
      l.Celulas << FormatarChave(d->Campo(QStringLiteral("CO_HOMOLOGACAO_BELVO")).AsString())
                << Data(DataCampo(d->Campo(QStringLiteral("DT_VALIDADE_GUIA")))) << QuebrarMotivo(textoTrab);
    else
      l.Celulas << QString() << QString() << QuebrarMotivo(codigoTrab + QStringLiteral(" / ") + textoTrab);
    Linhas << l;
  }
  // Returns true even when only the responsible strip was added.
  return true;
}

bool TRelOcorrenciaChaveIdentificacao::Imprimir(const TSelecaoOcorrencia &selecao) {
  return Montar(selecao) && MostrarRelatorio(*this);
}

// ---------------------------------------------------------------- resend request

TRelArqSolicitaReenvio::TRelArqSolicitaReenvio() {
  TituloPreview = QStringLiteral("Solicitação de Reenvio");
  Titulo = QStringLiteral("RELATÓRIO PARA CONFERÊNCIA");
  TipoArquivo = QStringLiteral("SOLICITAÇÃO DE REENVIO DE GUIAS PROCESSADAS NA BELVO");
}

bool TRelArqSolicitaReenvio::Montar(const QString &identificador) {
  Linhas.clear();
  // The identifier must consist only of digits once trimmed. Anything else, or an empty
  // identifier, is rejected before any query runs.
  const QString id = Utilitarios().SomenteDigitos(identificador);
  if (id.isEmpty() || id != identificador.trimmed())
    return false;
  // NU_ARQUIVO = 6 restricts the query to that file kind, and the guides follow the order of the
  // database row key.
  const auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, "
                     "ARQ.DT_GERACAO_ARQUIVO, ARQ.NM_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, EMP.NU_INSCRICAO_ENVIO, "
                     "EMP.CO_BARRAS_ENVIO_EMPRESA, EMP.DT_RECOLHIMENTO_ENVIO_EMPRESA FROM QHBTBG13_ARQUIVO ARQ "
                     "JOIN QHBTBG15_ENVIO_EMPRESA EMP ON EMP.NU_IDENTIFICADOR_ARQUIVO = ARQ.NU_IDENTIFICADOR_ARQUIVO "
                     "WHERE ARQ.NU_ARQUIVO = 6 AND ARQ.NU_IDENTIFICADOR_ARQUIVO = ") +
      Utilitarios().FormatarTextoSql(id) + QStringLiteral(" ORDER BY EMP.RDB$DB_KEY"));
  if (d->IsEmpty())
    return false;
  TResponsavel r;
  // The header label stays unchanged when the responsible cannot be loaded or has no record.
  if (r.CarregarResponsavel() && r.QuantidadeRegistros() > 0)
    RotuloCabecalho = QStringLiteral("RESPONSÁVEL: ") +
                      FormatarInscricaoOcorrencia(r.TipoInscricao, r.InscricaoNumero()) + QStringLiteral(" - ") +
                      r.RazaoSocial;
  Colunas = {{QStringLiteral("INSCRIÇÃO"), 120},
             {QStringLiteral("CÓDIGO DE BARRAS (LINHA DIGITÁVEL)"), 330},
             {QStringLiteral("DATA DE PAGAMENTO"), 100, Qt::AlignHCenter}};
  d->First();
  const QString protocolo = d->Campo(QStringLiteral("CO_PROTOCOLO")).AsString().trimmed();
  QString protocoloExibido;
  // The protocol is split into groups of eight joined by dots: "12345678901234567890" becomes
  // "12345678.90123456.7890".
  for (int i = 0; i < protocolo.size(); i += 8)
    protocoloExibido += (i ? QStringLiteral(".") : QString()) + protocolo.mid(i, 8);
  const double envio = DataCampo(d->Campo(QStringLiteral("DT_ENVIO_PROTOCOLO")));
  // The file data comes from the first row, and this one group heads every guide band. A missing
  // protocol or send date prints a placeholder text instead.
  const QString grupo =
      QStringLiteral("ARQUIVO: ") + id + QStringLiteral("    GERADO EM: ") +
      Data(DataCampo(d->Campo(QStringLiteral("DT_GERACAO_ARQUIVO")))) + QStringLiteral("    PROTOCOLO: ") +
      (protocoloExibido.isEmpty() ? QStringLiteral("não informado") : protocoloExibido) +
      QStringLiteral("    DATA DE ENVIO: ") + (envio <= NullDate ? QStringLiteral("não informada") : Data(envio));
  // The loop goes on from the current first row without moving back to the start.
  for (; !d->Eof(); d->Next()) {
    TGuiaReenvio g;
    g.TipoInscricao = d->Campo(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
    g.Inscricao = d->Campo(QStringLiteral("NU_INSCRICAO_ENVIO")).AsString();
    g.LinhaDigitavel = d->Campo(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString().trimmed();
    TLinhaRelatorio l;
    l.Grupo = grupo;
    l.Celulas << g.InscricaoExibida() << g.LinhaExibida()
              << Data(DataCampo(d->Campo(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA"))));
    Linhas << l;
  }
  // Returns true whenever the file has at least one guide row.
  return true;
}

bool TRelArqSolicitaReenvio::Imprimir(const QString &identificador) {
  return Montar(identificador) && MostrarRelatorio(*this);
}
