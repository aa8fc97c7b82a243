/*
 * Loads the bank's fixed-width balance file into the worker-account table. Each record is 160
 * characters, its first column gives the kind (0 header, 1 company, 2 worker account, 8 company
 * trailer, 9 file trailer), and Leiaute gives each field's 1-based column and width. Processar
 * reads the lines, checks their order (ValidarEstrutura) and the trailer counts and sums
 * (Totalizar), then validates and stores each account (ProcessarRegistros), all inside one
 * transaction with a savepoint per balance. Balances of bonds already in a movement wait in
 * m_pendentes until GravarPendentesConfirmados stores the confirmed ones. The free functions at
 * the end list and delete stored balances.
 */
#include "arquivos/arqcargasaldo.h"

#include "cadastro/referenciascadastro.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "calculo/contasaldotrabalhador.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dados/sistema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The width the bank keeps of a name; NomesConferem compares both names cut to this width.
constexpr int TamanhoNomeBanco = 40;
// MarcarRecusa trusts a header's identifier only when the header line has exactly this length.
constexpr int TamanhoRegistro = 160;

bool EmBranco(const QString &s) { return s.trimmed().isEmpty(); }

// The layout of the balance file, record by record (start and length).
namespace Leiaute {
using T = TTipoCampo;
// 0, header
constexpr TCampoLeiaute TipoRemessa{"Tipo Remessa", 2, 1, T::Digitos};
constexpr TCampoLeiaute CodigoServico{"Código de Serviço", 3, 2, T::Digitos};
constexpr TCampoLeiaute NomeFundo{"Nome do Fundo", 5, 4, T::Texto};
constexpr TCampoLeiaute TipoInscricaoResponsavel{"Tipo Inscrição", 9, 1, T::Digitos};
constexpr TCampoLeiaute InscricaoResponsavel{"Inscrição", 10, 14, T::Digitos};
constexpr TCampoLeiaute NomeResponsavel{"Nome do Responsável", 24, 30, T::Texto};
constexpr TCampoLeiaute DataGravacao{"Data Gravação Arquivo", 54, 8, T::DataDMA};
constexpr TCampoLeiaute Identificador{"Identificador", 62, 30, T::Texto};
constexpr TCampoLeiaute BrancosCabecalho{"Filler", 92, 35, T::Brancos};
constexpr TCampoLeiaute ZerosCabecalho{"Filler", 127, 28, T::Zeros};
// Every record kind ends with this field, at columns 155 to 160, the last six of the 160. It is
// only checked to be digits and its value is never compared.
constexpr TCampoLeiaute Sequencial{"Número Sequêncial", 155, 6, T::Digitos};
// 1, company
constexpr TCampoLeiaute NumeroEmpresaBelvo{"Número Empresa BELVO", 2, 14, T::Digitos};
constexpr TCampoLeiaute RazaoSocial{"Razão Social", 16, 40, T::Texto};
constexpr TCampoLeiaute DataCredito{"Data Crédito", 56, 8, T::DataDMA};
constexpr TCampoLeiaute DataContabil{"Data Contábil", 64, 8, T::DataDMA};
constexpr TCampoLeiaute TipoInscricaoEmpresa{"Tipo Inscrição", 72, 1, T::Digitos};
constexpr TCampoLeiaute InscricaoEmpresa{"Inscrição", 73, 14, T::Digitos};
// Labelled "Mensagem" in the layout but read as the company's code. ValidarEmpresa accepts 0 to 3
// and reports anything above 3.
constexpr TCampoLeiaute CodigoEmpresa{"Mensagem", 87, 2, T::Digitos};
// The filler runs up to the sequence number (positions 89-154).
constexpr TCampoLeiaute ZerosEmpresa{"Filler", 89, 66, T::Zeros};
// 2, worker account
constexpr TCampoLeiaute NumeroEmpregadoBelvo{"Número Empregado BELVO", 16, 11, T::Digitos};
constexpr TCampoLeiaute NomeEmpregado{"Nome", 27, 40, T::Texto};
constexpr TCampoLeiaute Admissao{"Data Admissão", 67, 8, T::DataDMA};
constexpr TCampoLeiaute Saldo{"Saldo Base para Fins Rescisórios", 75, 13, T::Valor};
constexpr TCampoLeiaute Categoria{"Categoria", 88, 2, T::Digitos};
constexpr TCampoLeiaute TipoInscricaoVinculo{"Tipo Inscrição", 90, 1, T::Digitos};
constexpr TCampoLeiaute InscricaoVinculo{"Inscrição", 91, 14, T::Digitos};
constexpr TCampoLeiaute Pis{"PIS", 105, 11, T::Digitos};
constexpr TCampoLeiaute SituacaoPis{"Situacao do PIS", 116, 2, T::Digitos};
constexpr TCampoLeiaute SituacaoConta{"Situacao da Conta", 118, 2, T::Digitos};
constexpr TCampoLeiaute MaiorCompetencia{"Maior Competência", 120, 6, T::Digitos};
constexpr TCampoLeiaute ZerosTrabalhador{"Filler", 126, 29, T::Zeros};
// 8, company trailer
constexpr TCampoLeiaute QuantidadeEmpresa{"Quantidade de Depósito Optante", 16, 7, T::Digitos};
constexpr TCampoLeiaute SomaEmpresa{"Valor Total do Saldo Disponível", 23, 16, T::Valor};
// 9, file trailer
constexpr TCampoLeiaute Registros[] = {{"Quantidade de Registro 1", 2, 7, T::Digitos},
                                       {"Quantidade de Registro 2", 9, 7, T::Digitos},
                                       {"Quantidade de Registro 8", 16, 7, T::Digitos}};
// Compared with the sum of every worker balance in the file, in cents.
constexpr TCampoLeiaute SomaArquivo{"Valor Total das Contas Apresentadas", 23, 16, T::Valor};
} // namespace Leiaute

// Both overloads read the record kind from column 1; a negative result means the kind is not a
// digit.
int Tipo(QStringView l) { return TipoRegistro(l, 1); }
int Tipo(QLatin1StringView l) { return TipoRegistro(l, 1); }

// The company code of a company record, -1 when not a number.
int CodigoEmpresa(const QString &l) {
  qint64 v = 0;
  // Two digits at columns 87 and 88. "A1" gives -1, which ValidarEmpresa reports as not numeric.
  return Campos::Digitos(Leiaute::CodigoEmpresa.Em(l), 2, &v) ? static_cast<int>(v) : -1;
}

} // namespace

// ---------------------------------------------------------------- entities

struct TArqCargaSaldo::TEntidades {
  // One set of entities is reused for every record; each validation overwrites the fields it
  // checks.
  TResponsavel responsavel;
  TEmpresa empresa;
  TTrabalhador trabalhador;
  TVinculo vinculo;
  TContaSaldoTrabalhador conta;
  TAlteracaoCadastral alteracao;
  // The reference tables the checks of every worker record look up, read
  // once per run.
  TReferenciasCadastro referencias;
};

// What the storing needs, read once per run, and the statements prepared
// once: a file may carry a great many workers, and a confirmation may cover
// every one of them.
struct TGravadorSaldos {
  // A bond's tree node and its movement state. A nonzero Estado sends the bond's balance to the
  // pending list instead of storing it.
  struct TVinculoArvore {
    quintptr No = 0;
    int Estado = 0;
  };
  // Holds only bonds present in the tree. A worker record whose bond is missing here is reported
  // with "0289" and not stored.
  QHash<TChaveVinculo, TVinculoArvore> vinculos;
  // Only company nodes (kinds "A" and "E" with no PIS) are kept, keyed by inscription type and
  // number.
  QHash<QPair<int, qint64>, quintptr> empresas;
  QHash<qint64, QString> nomes;           // registered worker name by PIS
  QSet<TChaveVinculo> semAtualizarRescisao; // movement code I3 or a dissídio value
  std::unique_ptr<TComandoPreparado> excluir;
  std::unique_ptr<TComandoPreparado> incluir;
  std::unique_ptr<TComandoPreparado> rescisao;
  std::unique_ptr<TComandoPreparado> limparCalculo;
  // Not owned. It points at the tree passed to Carregar; before that, SituacaoNo does nothing.
  TArvore *arvore = nullptr;

  // The whole load is one transaction, committed at its end; each balance
  // is stored or not as a whole under a savepoint of its own (a failing
  // record never takes another with it).
  std::unique_ptr<TTransacao> transacao;
  std::unique_ptr<TComandoPreparado> marcar;
  std::unique_ptr<TComandoPreparado> liberar;
  std::unique_ptr<TComandoPreparado> voltar;

  // For each balance, GravarSaldo calls marcar first, then liberar when every write succeeded, or
  // voltar when one failed.
  void IniciarRegistro() { marcar->Executar({}, nullptr); }
  void ConcluirRegistro() { liberar->Executar({}, nullptr); }
  // The record's own writes are undone; a savepoint that cannot be rolled
  // back to ends the load.
  void DesfazerRegistro() { voltar->Executar({}, nullptr); }

  // Reads everything the storing looks up: bonds and companies from the tree, then all registered
  // names and all bonds that keep their termination balance, each with a single query, so no
  // record needs a query of its own.
  void Carregar(TArvore &a) {
    arvore = &a;
    for (const TRecArvore &r : a.Registros()) {
      if (r.TipoNo == QLatin1String("F"))
        vinculos.insert(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao},
                        TVinculoArvore{r.No, r.Estado});
      else if (r.Pis == 0 && (r.TipoNo == QLatin1String("A") || r.TipoNo == QLatin1String("E")))
        empresas.insert(qMakePair(static_cast<int>(r.TipoInscricao), r.Inscricao), r.No);
    }
    TIbxUtils *c = ConexaoGlobal();
    auto d = c->AbrirConsulta(QStringLiteral("SELECT NU_PIS, NO_EMPREGADO FROM QHBTBG03_EMPREGADO"));
    for (d->First(); !d->Eof(); d->Next())
      nomes.insert(d->Campo(0).AsInt64(), d->Campo(1).AsString());
    // The LEFT JOIN keeps I3 bonds that have no termination row. IS NOT DISTINCT FROM lets a null
    // admission date match a null one, and UPPER makes "i3" count too.
    auto v = c->AbrirConsulta(QStringLiteral(
        "SELECT V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO "
        "FROM QHBTBG04_VINCULO_EMPREGATICIO V LEFT JOIN QHBTBG06_INFORMACAO_RESCISAO R "
        "ON R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND R.NU_INSCRICAO = V.NU_INSCRICAO "
        "AND R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA "
        "AND R.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM V.DT_ADMISSAO_VINCULO "
        "WHERE UPPER(V.CO_MOVIMENTACAO) = 'I3' OR R.VR_DISSIDIO > 0"));
    for (v->First(); !v->Eof(); v->Next())
      semAtualizarRescisao.insert(TChaveVinculo{v->Campo(0).AsInteger(), v->Campo(1).AsInt64(),
                                                v->Campo(2).AsInt64(), v->Campo(3).AsInteger(),
                                                LerData(v->Campo(4))});
  }

  QString Nome(qint64 pis) const { return nomes.value(pis); }

  // Every statement is prepared once per run. The shared key condition compares the admission with
  // IS NOT DISTINCT FROM, so a bond with no admission date is still found.
  void Preparar() {
    TIbxUtils *c = ConexaoGlobal();
    const char *chave = "NU_TIPO_INSO_EMPRA = ? AND NU_INSCRICAO = ? AND NU_PIS = ? AND NU_CATEGORIA = ? "
                        "AND DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM ?";
    excluir = std::make_unique<TComandoPreparado>(
        c, QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") + QLatin1String(chave));
    // The sixteen placeholders follow this column list, with the admission fourth and the category
    // fifth. Incluir's value list must keep the same order, which differs from the order used by
    // Chave.
    incluir = std::make_unique<TComandoPreparado>(
        c, QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "DT_ADMISSAO_VINCULO, NU_CATEGORIA, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                          "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, AA_MAIOR_COMPETENCIA, "
                          "MM_MAIOR_COMPETENCIA, VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, "
                          "NU_SITUACAO_CONTA_EMPRESA, NU_EMPRESA_BELVO, DT_CREDITO_JUROS) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The termination's balance from the accounts: the PIS-situation-1 sum,
    // origin 'C' when the bond's sum is positive, else 'N' with its JAM cleared.
    const QString soma = QStringLiteral("(SELECT SUM(C.VR_SALDO_RESCISORIO) FROM QHBTBG10_CONTA_EMPREGADO_QUAV C "
                                        "WHERE C.NU_TIPO_INSO_EMPRA = R.NU_TIPO_INSO_EMPRA AND C.NU_INSCRICAO = "
                                        "R.NU_INSCRICAO AND C.NU_PIS = R.NU_PIS AND C.NU_CATEGORIA = R.NU_CATEGORIA "
                                        "AND C.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM R.DT_ADMISSAO_VINCULO");
    // The soma text is left unclosed, and each use closes it. The first use adds "AND
    // C.NU_SITUACAO_PIS = 1)", so the balance counts only situation-1 accounts. The CASE tests sum
    // all of the bond's accounts. For example, accounts of 100 (situation 1) and 50 (situation 2)
    // give a balance of 100 with origin 'C'. A null or non-positive sum gives 'N' and a JAM of 0.
    rescisao = std::make_unique<TComandoPreparado>(
        c, QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO R SET VR_SALDO_RESCISORIO = ") + soma +
               QStringLiteral(" AND C.NU_SITUACAO_PIS = 1), IC_ORIGEM_SALDO_RESCISORIO = CASE WHEN ") + soma +
               QStringLiteral(") > 0 THEN 'C' ELSE 'N' END, VR_JAM_SALDO_RESCISORIO = CASE WHEN ") + soma +
               QStringLiteral(") > 0 THEN VR_JAM_SALDO_RESCISORIO ELSE 0 END WHERE ") + QLatin1String(chave));
    // Savepoint statements prepared like the others. GravarSaldo runs them around each balance's
    // writes.
    marcar = std::make_unique<TComandoPreparado>(c, QStringLiteral("SAVEPOINT SALDO_VINCULO"));
    liberar = std::make_unique<TComandoPreparado>(c, QStringLiteral("RELEASE SAVEPOINT SALDO_VINCULO ONLY"));
    voltar = std::make_unique<TComandoPreparado>(c, QStringLiteral("ROLLBACK TO SAVEPOINT SALDO_VINCULO"));
  }

  // Values in the order of the five placeholders of the key condition: type, inscription, PIS,
  // category, admission.
  static QVariantList Chave(const TChaveVinculo &k) {
    return {k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, TComandoPreparado::Data(k.Admissao)};
  }

  void Excluir(const TChaveVinculo &k) {
    // The lambda returns a text form of the statement, which is built only if Executar calls it.
    excluir->Executar(Chave(k), [&] {
      return QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") + CondicaoChaveVinculo(k);
    });
  }

  void Incluir(const TSaldoCarregado &s, const QString &nome) {
    using P = TComandoPreparado;
    const TChaveVinculo &k = s.Chave;
    // Values in the order of the INSERT's column list. The name is passed in, because the file's
    // name is used at load time and the registered name when confirming.
    const QVariantList valores{k.TipoInscricao,         k.Inscricao,          k.Pis,
                               P::Data(k.Admissao),     k.Categoria,          P::Texto(nome),
                               s.NumeroEmpregadoBelvo,  s.SituacaoConta,      s.SituacaoPis,
                               s.AnoMaiorCompetencia,   s.MesMaiorCompetencia, P::Valor(s.Saldo),
                               P::Data(s.DataGravacaoArquivo), s.SituacaoContaEmpresa, s.NumeroEmpresaBelvo,
                               P::Data(s.DataCreditoJuros)};
    incluir->Executar(valores, [&] {
      const TUtilitarios &u = Utilitarios();
      return QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV VALUES (") + QString::number(k.TipoInscricao) +
             QLatin1Char(',') + QString::number(k.Inscricao) + QLatin1Char(',') + QString::number(k.Pis) +
             QLatin1Char(',') + u.FormatarDataSql(k.Admissao) + QLatin1Char(',') + QString::number(k.Categoria) +
             QLatin1Char(',') + u.FormatarTextoSql(nome) + QLatin1Char(',') +
             QString::number(s.NumeroEmpregadoBelvo) + QLatin1Char(',') + QString::number(s.SituacaoConta) +
             QLatin1Char(',') + QString::number(s.SituacaoPis) + QLatin1Char(',') +
             QString::number(s.AnoMaiorCompetencia) + QLatin1Char(',') + QString::number(s.MesMaiorCompetencia) +
             QLatin1Char(',') + u.FormatarValorPonto(s.Saldo) + QLatin1Char(',') +
             u.FormatarDataSql(s.DataGravacaoArquivo) + QLatin1Char(',') + QString::number(s.SituacaoContaEmpresa) +
             QLatin1Char(',') + QString::number(s.NumeroEmpresaBelvo) + QLatin1Char(',') +
             u.FormatarDataSql(s.DataCreditoJuros) + QLatin1Char(')');
    });
  }

  // A bond with movement code I3 or a dissídio value keeps its termination balance; the statement
  // is not run for it.
  void AtualizarRescisao(const TChaveVinculo &k) {
    if (semAtualizarRescisao.contains(k))
      return;
    rescisao->Executar(Chave(k), [&] {
      return QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO (saldo das contas) WHERE ") +
             CondicaoChaveVinculo(k);
    });
  }

  // The termination's computed amounts emptied, for a bond in movement
  // state 2 or 3 (as TRescisao::LimparCalculo does for one bond).
  void LimparCalculo(const TChaveVinculo &k) {
    // Prepared on first use only, because only a confirmation that meets a bond in movement state
    // 2 or 3 needs it. Unlike the key condition, the admission here is compared with "= ?".
    if (!limparCalculo)
      limparCalculo = std::make_unique<TComandoPreparado>(
          ConexaoGlobal(),
          QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO RESC SET ") + TRescisao::ColunasCalculoVazias() +
              QStringLiteral(" WHERE RESC.NU_TIPO_INSO_EMPRA = ? AND RESC.NU_INSCRICAO = ? AND RESC.NU_PIS = ? "
                             "AND RESC.NU_CATEGORIA = ? AND RESC.DT_ADMISSAO_VINCULO = ? AND ") +
              TRescisao::CondicaoCalculoLimpavel());
    limparCalculo->Executar(Chave(k), [&] {
      return QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO (cálculo limpo) WHERE ") + CondicaoChaveVinculo(k);
    });
  }

  // A missing tree, node 0 or a node the tree no longer holds are all ignored. The situation is
  // stored narrowed to 16 bits.
  void SituacaoNo(quintptr no, int situacao) {
    if (!arvore || !no)
      return;
    if (TRecArvore *r = arvore->Registro(no))
      r->SituacaoConta = static_cast<qint16>(situacao);
  }
};

// ---------------------------------------------------------------- the reader

TArqCargaSaldo::TArqCargaSaldo() { NumeroArquivo = tiSaldo; }

// Defined here, where TEntidades and TGravadorSaldos are complete types, so the unique_ptr members
// can delete them.
TArqCargaSaldo::~TArqCargaSaldo() = default;

// Any noted inconsistency makes the current record unfit for storing and the whole load not clean.
void TArqCargaSaldo::Anotado() {
  m_registroValido = false;
  m_cargaLimpa = false;
}

// The responsible party comes from the first line, and only when that line is a header; otherwise
// the context is empty.
TContextoInconsistencia TArqCargaSaldo::ContextoResponsavel() const {
  TContextoInconsistencia c;
  if (!m_linhas.isEmpty() && Tipo(m_linhas.Vista(0)) == 0) {
    const QString h = m_linhas.Linha(0);
    c.TipoInscricaoResponsavel = Leiaute::TipoInscricaoResponsavel.Em(h);
    c.InscricaoResponsavel = Leiaute::InscricaoResponsavel.Em(h);
    c.RazaoSocialResponsavel = SemBrancosFinais(Leiaute::NomeResponsavel.Em(h));
  }
  return c;
}

void TArqCargaSaldo::Anotar(const QString &conteudo, int i, const QString &codigo) {
  TContextoInconsistencia c = ContextoResponsavel();
  const QString l = m_linhas.Linha(i);
  // Lines are numbered from 1 for the user. A line whose kind is not a digit is labelled "0" plus
  // its first character, so "X..." is labelled "0X".
  c.Linha = i + 1;
  c.Registro = Tipo(l) < 0 ? QStringLiteral("0") + l.left(1) : RotuloTipoRegistro(l, 1);
  if (Tipo(l) == 1) {
    c.RazaoSocialEmpresa = SemBrancosFinais(Leiaute::RazaoSocial.Em(l));
    c.InscricaoEmpresa = Leiaute::InscricaoEmpresa.Em(l);
    c.TipoInscricaoEmpresa = Leiaute::TipoInscricaoEmpresa.Em(l);
  } else if (Tipo(l) == 2) {
    // The company name comes from the last company line that Totalizar or ProcessarRegistros has
    // recorded. During ValidarEstrutura the index is -1, so no company name is filled in.
    if (m_linhaEmpresa >= 0)
      c.RazaoSocialEmpresa = SemBrancosFinais(Leiaute::RazaoSocial.Em(m_linhas.Linha(m_linhaEmpresa)));
    c.NomeEmpregado = SemBrancosFinais(Leiaute::NomeEmpregado.Em(l));
    c.DataAdmissao = Leiaute::Admissao.Em(l);
    c.Categoria = Leiaute::Categoria.Em(l);
    c.Pis = Leiaute::Pis.Em(l);
    c.InscricaoEmpresa = Leiaute::InscricaoVinculo.Em(l);
    c.TipoInscricaoEmpresa = Leiaute::TipoInscricaoVinculo.Em(l);
  }
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqCargaSaldo::AnotarArquivo(const QString &codigo, const QString &conteudo) {
  AnotarInconsistencia(ContextoResponsavel(), codigo, conteudo);
}

// A field that is not all digits is reported with "0011" and its raw content, and the caller skips
// the check that depends on it.
bool TArqCargaSaldo::Numero(int i, const QString &l, const TCampoLeiaute &campo, qint64 &valor) {
  if (Campos::Digitos(campo.Em(l), campo.Tamanho, &valor))
    return true;
  Anotar(campo.Conteudo(l), i, "0011"_msg);
  return false;
}

// The copy goes to Arquivos/Recebidos in the program folder under a name prefixed with a timestamp
// down to milliseconds, so two loads of the same file get different names. QFile::copy does not
// overwrite, so a destination that already exists fails the copy.
bool TArqCargaSaldo::GuardarArquivoRecebido() {
  m_copia.clear();
  const QFileInfo origem(NomeArquivo);
  if (!origem.isFile())
    return false;
  const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Recebidos"));
  if (!QDir().mkpath(pasta))
    return false;
  const QString nome = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz-")) +
                       origem.fileName();
  const QString destino = QDir(pasta).filePath(nome);
  // Stops a file that already sits in that folder under that exact name from being copied onto
  // itself.
  if (QFileInfo(destino).absoluteFilePath() == origem.absoluteFilePath())
    return false;
  if (!QFile::copy(origem.absoluteFilePath(), destino))
    return false;
  m_copia = destino;
  return true;
}

bool TArqCargaSaldo::MarcarSolicitacao(bool valido) {
  // True when the registry returns a record for the identifier. Processar does not use the result.
  return TCargaArquivo::MarcarRegistro(Sessao, m_identificador, valido, DataHoraCarga) != nullptr;
}

bool TArqCargaSaldo::Processar() {
  // All per-run state is reset here, so one object can load several files in turn.
  NumeroArquivo = tiSaldo;
  m_registroValido = true;
  m_cargaLimpa = true;
  m_algoGravado = false;
  m_arvoreAlterada = false;
  m_temUltimoVinculo = false;
  m_identificador.clear();
  m_dataGravacao = NullDate;
  m_gravados = 0;
  m_linhaEmpresa = -1;
  m_pendentes.clear();
  m_e = std::make_unique<TEntidades>();
  m_gravador = std::make_unique<TGravadorSaldos>();
  Mensagem.clear();
  // The load's timestamp is taken from the server only when the caller has not set one.
  if (DataHoraCarga <= 0)
    DataHoraCarga = DataHoraServidor(true);
  bool resultado = false;
  bool confirmado = false;
  {
    TCargaArquivo carga(*this);
    // The copy is made before the file is read. Without GuardarCopia, copiado is true and nothing
    // is copied.
    const bool copiado = !GuardarCopia || GuardarArquivoRecebido();
    try {
      const TFalhaLeitura falha = LerArquivoExterno(NomeArquivo, Limites, m_linhas);
      // When the read fails, the reason is reported and the run counts as confirmed. No
      // transaction exists yet, so nothing needs undoing.
      if (falha.Falhou()) {
        AnotarArquivo(falha.Codigo, falha.Conteudo);
        Mensagem = falha.Codigo;
        confirmado = true;
      } else {
        Etapa(1);
        // Four progress steps per line: up to one in the sequence check, one in Totalizar and two
        // in ProcessarRegistros.
        Maximo(4 * static_cast<int>(m_linhas.size()));
        Etapa(5);
        // The transaction starts before the structure check because MarcarRecusa already writes
        // the rejection mark inside it.
        m_gravador->transacao = std::make_unique<TTransacao>(ConexaoGlobal());
        if (!ValidarEstrutura()) {
          MarcarRecusa();
        } else {
          Totalizar();
          ProcessarRegistros();
          // The registry's mark of the answered request.
          MarcarSolicitacao(m_algoGravado);
        }
        // A cancel noticed during the passes is turned into an exception here, so the undo path
        // below throws the whole run away.
        if (Cancelado())
          throw EArquivoInterrompido();
        m_gravador->transacao->Confirmar();
        confirmado = true;
        if (m_arvoreAlterada && AtualizarArvore) {
          Etapa(4);
          AtualizarArvore();
          Etapa(8);
        }
        resultado = m_cargaLimpa;
        // "0253" is used when something was stored but the load is not clean. Every other
        // committed run gets "0402", including a clean run that stored nothing or whose balances
        // are all pending.
        Mensagem = (m_algoGravado && !m_cargaLimpa) ? "0253"_msg : "0402"_msg;
      }
    } catch (const EArquivoInterrompido &) {
      // A cancel (nothing to show), or a code without its text ("0396" in
      // Mensagem).
      resultado = false;
      // After a cancel the message is cleared; any other interruption keeps the code already in
      // Mensagem.
      if (Cancelado())
        Mensagem.clear();
    } catch (const std::exception &) {
      // A database failure outside one balance's own savepoint ends the run.
      resultado = false;
      // Any other failure outside a balance's own savepoint ends the run with the database-failure
      // code.
      Mensagem = "0144"_msg;
    }
    if (!confirmado) {
      // Undone as a whole: nothing of the file stays, nothing waits.
      m_gravador->transacao.reset();
      // The counts are cleared so the summary and the caller do not report balances that were
      // rolled back.
      m_gravados = 0;
      m_algoGravado = false;
      m_pendentes.clear();
      // The tree is refreshed so it matches the database after the name changes were rolled back.
      if (m_arvoreAlterada && AtualizarArvore)
        AtualizarArvore();
    }
    // What the bank sent is kept in Arquivos/Recebidos; only once the run
    // is committed does it leave the place it was loaded from.
    if (confirmado && copiado && GuardarCopia)
      ExcluirArquivo();
  }
  // Lines, entities and the storing state are freed after every run; m_pendentes stays for the
  // caller to confirm.
  m_linhas.clear();
  m_e.reset();
  m_gravador.reset();
  return resultado;
}

// ----- structure

bool TArqCargaSaldo::ValidarEstrutura() {
  // Checks only the order of record kinds; fields are validated later.
  Etapa(2);
  const int n = static_cast<int>(m_linhas.size());
  const std::function<int(int)> tipo = [&](int i) { return Tipo(m_linhas.Vista(i)); };
  // The minimum shape is: a header, then a company, then a worker unless the company's code is
  // nonzero, and a file trailer last. Header, company with code 1, company trailer, file trailer
  // passes with four lines.
  if (n < 3 || tipo(0) != 0 || tipo(1) != 1 || (tipo(2) != 2 && CodigoEmpresa(m_linhas.Linha(1)) == 0) ||
      tipo(n - 1) != 9) {
    Mensagem = "0401"_msg;
    AnotarArquivo("0401"_msg);
    return false;
  }
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    const int t = tipo(i);
    // Every line of unknown kind is reported before the order is checked, and the order check is
    // skipped when any was found.
    if (t != 0 && t != 1 && t != 2 && t != 8 && t != 9) {
      Anotar(m_linhas.Linha(i).left(1), i, "0113"_msg);
      ok = false;
    }
  }
  if (!ok)
    return false;
  int codigoEmpresa = 0;
  // The callback says whether line i and the next one break the order. A company with code 0 must
  // be followed by a worker. A worker must be followed by a worker or a company trailer while its
  // company's code is 0. A company trailer must be followed by a company or the file trailer. A
  // company with a nonzero code places no demand on the next line.
  const int fora = LinhaForaDeSequencia(n, tipo, 0, 9, [&](int i) {
    Avancar();
    const int t = tipo(i);
    const int proximo = tipo(i + 1);
    if (t == 1) {
      codigoEmpresa = CodigoEmpresa(m_linhas.Linha(i));
      return codigoEmpresa == 0 && proximo != 2;
    }
    if (t == 2)
      return proximo != 2 && proximo != 8 && codigoEmpresa == 0;
    if (t == 8)
      return proximo != 1 && proximo != 9;
    return false;
  });
  if (fora >= 0) {
    // An order break at the header also sets the file-level message "0401".
    if (tipo(fora) == 0)
      Mensagem = "0401"_msg;
    Anotar(QString(), fora, "0135"_msg);
  }
  Etapa(6);
  return fora < 0;
}

void TArqCargaSaldo::MarcarRecusa() {
  // Rejects nothing unless the first line is a header of exactly 160 characters whose identifier
  // is neither blank nor thirty zeros. Only then is the request it names marked as not answered.
  if (m_linhas.isEmpty() || Tipo(m_linhas.Vista(0)) != 0 || m_linhas.Vista(0).size() != TamanhoRegistro)
    return;
  const QString id = Leiaute::Identificador.Em(m_linhas.Linha(0));
  if (EmBranco(id) || Campos::Preenchido(id, 30, QLatin1Char('0')))
    return;
  m_identificador = id.trimmed();
  MarcarSolicitacao(false);
}

// ----- totals

void TArqCargaSaldo::Totalizar() {
  // Counts and sums are compared with the trailers. Sums are kept in integer cents, so the
  // comparison has no rounding. For example, workers of 1000 and 250 cents require a company
  // trailer of 2 and 1250.
  int registros1 = 0, registros2 = 0, registros8 = 0;
  int quantidadeEmpresa = 0;
  qint64 somaEmpresa = 0, somaArquivo = 0;
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n && !Cancelado(); ++i) {
    const QString l = m_linhas.Linha(i);
    const int tipo = Tipo(l);
    // Tracks the current company line so that notes on worker lines can name their company. It is
    // reset to -1 when the pass ends.
    m_linhaEmpresa = tipo == 1 ? i : m_linhaEmpresa;
    qint64 v = 0;
    switch (tipo) {
    case 1:
      ++registros1;
      // Each company starts its own count and sum, which its trailer 8 must match.
      quantidadeEmpresa = 0;
      somaEmpresa = 0;
      break;
    case 2:
      ++registros2;
      ++quantidadeEmpresa;
      // A balance that is not numeric is reported here and left out of both sums. The mismatch
      // this causes in the trailers is reported too.
      if (Numero(i, l, Leiaute::Saldo, v)) {
        somaEmpresa += v;
        somaArquivo += v;
      }
      break;
    case 8:
      ++registros8;
      if (Numero(i, l, Leiaute::QuantidadeEmpresa, v) && v != quantidadeEmpresa)
        Anotar(Leiaute::QuantidadeEmpresa.Em(l), i, "0357"_msg);
      if (Numero(i, l, Leiaute::SomaEmpresa, v) && v != somaEmpresa)
        Anotar(Leiaute::SomaEmpresa.Em(l), i, "0358"_msg);
      break;
    case 9: {
      // The file trailer's three counts are checked in this order against kinds 1, 2 and 8, each
      // with its own code.
      const int contagens[] = {registros1, registros2, registros8};
      const QString codigos[] = {"0295"_msg, "0343"_msg, "0344"_msg};
      for (int k = 0; k < 3; ++k)
        if (Numero(i, l, Leiaute::Registros[k], v) && v != contagens[k])
          Anotar(Leiaute::Registros[k].Em(l), i, codigos[k]);
      if (Numero(i, l, Leiaute::SomaArquivo, v) && v != somaArquivo)
        Anotar(Leiaute::SomaArquivo.Em(l), i, "0330"_msg);
      break;
    }
    default:
      break;
    }
    Avancar();
  }
  m_linhaEmpresa = -1;
}

// ----- records

void TArqCargaSaldo::ProcessarRegistros() {
  // The tree given by the caller takes precedence over the program's own tree.
  TArvore &arvore = ArvoreCadastro ? *ArvoreCadastro : Arvore();
  m_gravador->Carregar(arvore);
  m_gravador->Preparar();
  m_e->referencias.Carregar();
  // The bond and worker checks look up the reference tables loaded once just above.
  m_e->vinculo.Referencias = &m_e->referencias;
  m_e->trabalhador.Referencias = &m_e->referencias;
  bool cabecalhoValido = false;
  bool processarEmpresa = false;
  const int n = static_cast<int>(m_linhas.size());
  for (int i = 0; i < n && !Cancelado(); ++i) {
    const QString l = m_linhas.Linha(i);
    const int tipo = Tipo(l);
    if (tipo == 0) {
      cabecalhoValido = ValidarCabecalho(i, l);
    } else if (tipo == 1) {
      // A company reached without a valid header stops the pass, so none of the following records
      // is checked or stored.
      if (!cabecalhoValido)
        break;
      m_linhaEmpresa = i;
      processarEmpresa = ValidarEmpresa(i, l);
    } else if (tipo == 2 && cabecalhoValido && processarEmpresa) {
      ValidarTrabalhador(i, l);
    }
    // Two progress steps per line, as counted in Processar's maximum.
    Avancar();
    Avancar();
  }
  if (m_algoGravado)
    Etapa(7);
}

bool TArqCargaSaldo::ValidarCabecalho(int i, const QString &l) {
  namespace L = Leiaute;
  // The flag starts true and goes false with any note on the record.
  m_registroValido = true;
  TResponsavel &r = m_e->responsavel;
  m_identificador = L::Identificador.Em(l);
  // A blank or all-zero identifier is reported, but it is still trimmed and kept for marking the
  // request.
  if (EmBranco(m_identificador) || Campos::Preenchido(m_identificador, 30, QLatin1Char('0')))
    Anotar(m_identificador, i, "0450"_msg);
  m_identificador = m_identificador.trimmed();
  qint64 v = 0;
  // The header must carry 3 and 2 in these fields and "QUAV" as the fund name, in any case.
  if (Numero(i, l, L::TipoRemessa, v) && v != 3)
    Anotar(L::TipoRemessa.Em(l), i, "0131"_msg);
  if (Numero(i, l, L::CodigoServico, v) && v != 2)
    Anotar(L::CodigoServico.Em(l), i, "0246"_msg);
  if (L::NomeFundo.Em(l).toUpper() != QLatin1String("QUAV"))
    Anotar(L::NomeFundo.Em(l), i, "0247"_msg);
  ValidarInscricaoRegistro(i, l, L::TipoInscricaoResponsavel, L::InscricaoResponsavel, r);
  // An unreadable recording date is reported and left null, so balances stored later carry a null
  // recording date.
  if (!Campos::Data(L::DataGravacao.Em(l), false, m_dataGravacao)) {
    Anotar(L::DataGravacao.Conteudo(l), i, "0212"_msg);
    m_dataGravacao = NullDate;
  }
  if (!Campos::Confere(L::BrancosCabecalho, l))
    Anotar(L::BrancosCabecalho.Em(l), i, "0009"_msg);
  if (!Campos::Confere(L::ZerosCabecalho, l))
    Anotar(L::ZerosCabecalho.Em(l), i, "0013"_msg);
  Numero(i, l, L::Sequencial, v);
  return m_registroValido;
}

// Returns the inscription's value, or 0 when it is not digits. The type becomes 0 when it is not
// digits, so the inscription is then checked under type 0.
qint64 TArqCargaSaldo::ValidarInscricaoRegistro(int i, const QString &l, const TCampoLeiaute &tipo,
                                                const TCampoLeiaute &numero, TEstabelecimento &estabelecimento) {
  qint64 v = 0;
  estabelecimento.TipoInscricao = 0;
  if (Numero(i, l, tipo, v)) {
    estabelecimento.TipoInscricao = static_cast<int>(v);
    if (!estabelecimento.ValidarTipoInscricao())
      Anotar(tipo.Em(l), i, estabelecimento.Mensagem);
  }
  if (!Numero(i, l, numero, v))
    return 0;
  const QString texto = numero.Em(l);
  // A CEI has 12 digits: the last 12 of the field.
  estabelecimento.Inscricao = estabelecimento.TipoInscricao == TipoInscricaoCei ? texto.right(12) : texto;
  if (!estabelecimento.ValidarInscricao())
    Anotar(texto, i, estabelecimento.Mensagem);
  return v;
}

bool TArqCargaSaldo::ValidarEmpresa(int i, const QString &l) {
  namespace L = Leiaute;
  m_registroValido = true;
  TEmpresa &e = m_e->empresa;
  TContaSaldoTrabalhador &c = m_e->conta;
  qint64 v = 0;
  const int codigo = CodigoEmpresa(l);
  m_empresa = TSaldoCarregado();
  m_empresa.Chave.Inscricao = ValidarInscricaoRegistro(i, l, L::TipoInscricaoEmpresa, L::InscricaoEmpresa, e);
  m_empresa.Chave.TipoInscricao = e.TipoInscricao;
  // A company with a nonzero code must have a blank name ("0281") and a zero bank number ("0280").
  if (codigo != 0 && !EmBranco(L::RazaoSocial.Em(l)))
    Anotar(L::RazaoSocial.Em(l), i, "0281"_msg);
  if (Numero(i, l, L::NumeroEmpresaBelvo, v)) {
    if (codigo != 0 && v != 0)
      Anotar(L::NumeroEmpresaBelvo.Em(l), i, "0280"_msg);
    else
      m_empresa.NumeroEmpresaBelvo = v;
  }
  double data = NullDate;
  if (!Campos::Data(L::DataCredito.Em(l), false, data)) {
    Anotar(L::DataCredito.Conteudo(l), i, "0212"_msg);
  } else {
    m_empresa.DataCreditoJuros = data;
    // A code that is not numeric is passed to the interest-date check as 0.
    c.SituacaoContaEmpresa = codigo < 0 ? 0 : codigo;
    c.DataCreditoJuros = data;
    if (!c.ValidarCreditoJuros())
      Anotar(L::DataCredito.Em(l), i, c.Mensagem);
  }
  if (!Campos::Data(L::DataContabil.Em(l), false, data)) {
    Anotar(L::DataContabil.Conteudo(l), i, "0212"_msg);
  } else if (codigo != 0 && data != NullDate) {
    Anotar(L::DataContabil.Em(l), i, "0347"_msg);
  } else if (codigo == 0 && data < CodificarData(1967, 1, 1)) {
    Anotar(L::DataContabil.Em(l), i, "0370"_msg);
  }
  if (codigo < 0)
    Anotar(L::CodigoEmpresa.Conteudo(l), i, "0011"_msg);
  else if (codigo > 3)
    Anotar(L::CodigoEmpresa.Em(l), i, "0248"_msg);
  m_empresa.SituacaoContaEmpresa = codigo;
  if (!Campos::Confere(L::ZerosEmpresa, l))
    Anotar(L::ZerosEmpresa.Em(l), i, "0013"_msg);
  Numero(i, l, L::Sequencial, v);
  // An invalid company record has all of its workers skipped, and the tree is not touched.
  if (!m_registroValido)
    return false;

  const quintptr no =
      m_gravador->empresas.value(qMakePair(m_empresa.Chave.TipoInscricao, m_empresa.Chave.Inscricao), 0);
  // The company's tree node takes the code as its situation, for codes 1 and 2 as well.
  m_gravador->SituacaoNo(no, codigo);
  // Any nonzero code means the load is not clean, even when everything else stores.
  if (codigo != 0)
    m_cargaLimpa = false;
  // Codes 1 and 2 are reported as occurrences, and their workers are skipped (see the return
  // below).
  if (codigo == 1) {
    Anotar(QStringLiteral("Ocorrência:"), i, "0439"_msg);
  } else if (codigo == 2) {
    Anotar(QStringLiteral("Ocorrência:"), i, "0440"_msg);
  } else if (codigo == 3) {
    // The company's earlier balances go, except those of bonds already in a
    // closed collection.
    c.TipoInscricao = m_empresa.Chave.TipoInscricao;
    c.Inscricao = m_empresa.Chave.Inscricao;
    c.ExcluirContas(true, false, true);
    // Forgetting the last bond makes the next worker's bond delete its accounts again.
    m_temUltimoVinculo = false;
  }
  // Only codes 0 and 3 let the company's workers be processed.
  return codigo == 0 || codigo == 3;
}

void TArqCargaSaldo::ValidarTrabalhador(int i, const QString &l) {
  namespace L = Leiaute;
  m_registroValido = true;
  TEmpresa &e = m_e->empresa;
  TVinculo &vin = m_e->vinculo;
  TTrabalhador &t = m_e->trabalhador;
  TContaSaldoTrabalhador &c = m_e->conta;
  TSaldoCarregado s = m_empresa;
  s.DataGravacaoArquivo = m_dataGravacao;
  qint64 v = 0;
  qint64 situacaoConta = 0;
  // The account situation is read first because steps 6 and 9 depend on it. When it is not digits,
  // 0 is used and step 10 reports it.
  const bool situacaoNumero = Campos::Digitos(L::SituacaoConta.Em(l), 2, &situacaoConta);
  s.SituacaoConta = static_cast<int>(situacaoConta);

  // 1, 2: the company of the bond.
  s.Chave.Inscricao = ValidarInscricaoRegistro(i, l, L::TipoInscricaoVinculo, L::InscricaoVinculo, e);
  s.Chave.TipoInscricao = e.TipoInscricao;
  // 3: category.
  if (Numero(i, l, L::Categoria, v)) {
    vin.Categoria = static_cast<int>(v);
    vin.TipoInscricao = s.Chave.TipoInscricao;
    s.Chave.Categoria = vin.Categoria;
    if (!vin.ValidarCategoria(true))
      Anotar(L::Categoria.Em(l), i, CodigoQuatroDigitos(vin.Mensagem));
  }
  // 4: PIS.
  if (Numero(i, l, L::Pis, v)) {
    s.Chave.Pis = v;
    t.PIS = L::Pis.Em(l);
    if (!t.ValidarPIS())
      Anotar(L::Pis.Em(l), i, t.Mensagem);
  }
  // 5: admission.
  double data = NullDate;
  if (!Campos::Data(L::Admissao.Em(l), false, data)) {
    Anotar(L::Admissao.Conteudo(l), i, "0212"_msg);
  } else {
    vin.Admissao = data;
    s.Chave.Admissao = data;
    if (!vin.ValidarAdmissao(false))
      Anotar(L::Admissao.Em(l), i, CodigoQuatroDigitos(vin.Mensagem));
  }
  // 6: the company number at the bank.
  if (Numero(i, l, L::NumeroEmpresaBelvo, v) && situacaoNumero && situacaoConta == 3 && v != 0)
    Anotar(L::NumeroEmpresaBelvo.Em(l), i, "0215"_msg);
  // 7: the worker number at the bank.
  c.Inicializar();
  // The account entity is reset for each record before its checks read these fields.
  c.SituacaoConta = s.SituacaoConta;
  if (Numero(i, l, L::NumeroEmpregadoBelvo, v)) {
    s.NumeroEmpregadoBelvo = v;
    c.NumeroEmpregadoBelvo = v;
    if (!c.ValidarNumeroEmpregado())
      Anotar(L::NumeroEmpregadoBelvo.Em(l), i, c.Mensagem);
  }
  // 8: PIS situation.
  if (Numero(i, l, L::SituacaoPis, v)) {
    s.SituacaoPis = static_cast<int>(v);
    c.SituacaoPis = s.SituacaoPis;
    if (!c.ValidarSituacaoPis())
      Anotar(L::SituacaoPis.Em(l), i, c.Mensagem);
  }
  // 9: an account in situation 3 carries no name.
  s.NomeEmpregado = SemBrancosFinais(L::NomeEmpregado.Em(l));
  if (situacaoNumero && situacaoConta == 3 && !EmBranco(L::NomeEmpregado.Em(l)))
    Anotar(L::NomeEmpregado.Em(l), i, "0283"_msg);
  // 10: account situation.
  if (!situacaoNumero) {
    Anotar(L::SituacaoConta.Conteudo(l), i, "0011"_msg);
  } else if (!c.ValidarSituacaoConta()) {
    Anotar(L::SituacaoConta.Em(l), i, c.Mensagem);
  }
  // 11: the latest competence, year and month read together.
  if (Numero(i, l, L::MaiorCompetencia, v)) {
    s.AnoMaiorCompetencia = static_cast<int>(v / 100);
    s.MesMaiorCompetencia = static_cast<int>(v % 100);
    c.AnoMaiorCompetencia = s.AnoMaiorCompetencia;
    c.MesMaiorCompetencia = s.MesMaiorCompetencia;
    if (!c.ValidarMaiorCompetencia())
      Anotar(L::MaiorCompetencia.Em(l), i, c.Mensagem);
  }
  // 12: the balance (its being a number was checked with the totals).
  if (Campos::Digitos(L::Saldo.Em(l), L::Saldo.Tamanho, &v)) {
    s.Saldo = static_cast<double>(v) / 100.0;
    c.Saldo = s.Saldo;
    if (!c.ValidarSaldoSituacao())
      Anotar(L::Saldo.Em(l), i, c.Mensagem);
  } else {
    // No note is written here, because Totalizar already reported this field as "0011"; the record
    // is simply not stored.
    m_registroValido = false;
  }
  // 13, 14.
  if (!Campos::Confere(L::ZerosTrabalhador, l))
    Anotar(L::ZerosTrabalhador.Em(l), i, "0013"_msg);
  Numero(i, l, L::Sequencial, v);
  // Stored only when nothing was noted on this record.
  if (m_registroValido)
    GravarSaldo(i, s);
}

bool TArqCargaSaldo::NomesConferem(const QString &nomeCadastro, const QString &nomeBanco) {
  // The bank keeps 40 characters of the name: the register's is compared on
  // that width.
  return nomeCadastro.left(TamanhoNomeBanco).trimmed().toUpper() ==
         nomeBanco.left(TamanhoNomeBanco).trimmed().toUpper();
}

// A clean balance needs account situation 0. With PIS situation 1 the names must match; with PIS
// situation 2 they must differ. Other PIS situations need only the account situation.
bool TArqCargaSaldo::BalancoLimpo(const TSaldoCarregado &s, const QString &nomeCadastro) {
  if (s.SituacaoConta != 0)
    return false;
  if (s.SituacaoPis == 1 && !NomesConferem(nomeCadastro, s.NomeEmpregado))
    return false;
  if (s.SituacaoPis == 2 && NomesConferem(nomeCadastro, s.NomeEmpregado))
    return false;
  return true;
}

void TArqCargaSaldo::GravarSaldo(int i, const TSaldoCarregado &s) {
  TGravadorSaldos &g = *m_gravador;
  const auto it = g.vinculos.constFind(s.Chave);
  // A bond missing from the tree is reported and skipped; the savepoint is not opened.
  if (it == g.vinculos.cend()) {
    Anotar(QString(), i, "0289"_msg);
    return;
  }
  const QString nomeCadastro = g.Nome(s.Chave.Pis);
  const bool limpo = BalancoLimpo(s, nomeCadastro);
  // A bond in a movement is not written now. Its balance waits in m_pendentes, with the movement
  // state and cleanliness, for the user's confirmation, and it does not count in m_gravados.
  if (it->Estado != 0) {
    TSaldoCarregado pendente = s;
    pendente.EstadoMovimento = it->Estado;
    pendente.Limpo = limpo;
    m_pendentes << pendente;
    return;
  }
  bool gravou = false;
  g.IniciarRegistro();
  try {
    // A bond's earlier accounts are deleted only at its first consecutive record. Two records of
    // one bond in a row leave both accounts stored; the same bond coming back later would delete
    // the first again.
    if (!m_temUltimoVinculo || !(m_ultimoVinculo == s.Chave)) {
      g.Excluir(s.Chave);
      m_ultimoVinculo = s.Chave;
      m_temUltimoVinculo = true;
    }
    g.Incluir(s, s.NomeEmpregado);
    g.AtualizarRescisao(s.Chave);
    // PIS situation 2 with a name different from the registered one records a name change. If that
    // fails, the exception undoes this balance.
    if (s.SituacaoPis == 2 && !NomesConferem(nomeCadastro, s.NomeEmpregado)) {
      m_e->alteracao.Inicializar();
      if (!m_e->alteracao.RegistrarAlteracaoNome(s.Chave, s.NomeEmpregado, s.NumeroEmpresaBelvo,
                                                 s.NumeroEmpregadoBelvo))
        throw EBancoDados(QStringLiteral("alteração cadastral não registrada"));
      m_arvoreAlterada = true;
    }
    g.ConcluirRegistro();
    gravou = true;
  } catch (const EArquivoInterrompido &) {
    // On a cancel, the balance's writes are undone and the exception goes on to Processar, which
    // throws the run away.
    g.DesfazerRegistro();
    throw;
  } catch (const std::exception &) {
    // The balance is not stored: its writes were undone.
    g.DesfazerRegistro();
    m_temUltimoVinculo = false;
    m_cargaLimpa = false;
  }
  if (!gravou)
    return;
  // The load stays clean only while every stored balance is clean.
  m_cargaLimpa = m_cargaLimpa && limpo;
  g.SituacaoNo(it->No, s.SituacaoConta);
  ++m_gravados;
  // Progress stage 3 is reported once, at the first stored balance.
  if (!m_algoGravado) {
    m_algoGravado = true;
    Etapa(3);
  }
}

// ---------------------------------------------------------------- after the run

QList<TSaldoCarregado> PendentesPorVinculo(const QList<TSaldoCarregado> &pendentes) {
  // Keeps the first balance of each bond, in file order: A1, B, A2 gives A1, B.
  QList<TSaldoCarregado> r;
  QSet<TChaveVinculo> vistos;
  for (const TSaldoCarregado &s : pendentes)
    if (!vistos.contains(s.Chave)) {
      vistos.insert(s.Chave);
      r << s;
    }
  return r;
}

// Runs in one transaction: all confirmed bonds' accounts are deleted first, then each bond's first
// pending balance is inserted. Any failure rolls everything back and returns false. limpo is only
// ever set to false, so the caller's starting value stands otherwise.
bool GravarPendentesConfirmados(const QList<TSaldoCarregado> &pendentes, const QList<TChaveVinculo> &confirmados,
                                bool &limpo, TArvore *arvore) {
  TTransacao transacao(ConexaoGlobal());
  try {
    // The register's names, the bonds whose termination keeps its balance,
    // the tree's bond records and the deposits of the balance complements
    // are read once: a confirmation may cover every worker of the file.
    TGravadorSaldos g;
    g.Carregar(arvore ? *arvore : Arvore());
    g.Preparar();
    for (const TChaveVinculo &k : confirmados)
      g.Excluir(k);
    // The first pending balance of each bond.
    QHash<TChaveVinculo, const TSaldoCarregado *> porVinculo;
    // Walking backwards means the earliest pending balance of a bond is inserted last and wins,
    // the same choice PendentesPorVinculo makes.
    for (auto p = pendentes.crbegin(); p != pendentes.crend(); ++p)
      porVinculo.insert(p->Chave, &*p);
    TComplementoSaldo complemento;
    const QHash<TChaveVinculo, double> depositos = complemento.LerTotais(-1, -1, -1, 0, NullDate);
    for (const TChaveVinculo &k : confirmados) {
      const TSaldoCarregado *s = porVinculo.value(k);
      // A confirmed bond without a pending balance only has its accounts deleted.
      if (!s)
        continue;
      if (s->EstadoMovimento == 2 || s->EstadoMovimento == 3)
        g.LimparCalculo(k);
      // The balance takes the registered name of the PIS.
      g.Incluir(*s, g.Nome(k.Pis));
      // The termination keeps its balance for movement code I3 or a
      // dissídio value; a bond without a whole key has none to refresh.
      if (k.TipoInscricao > 0 && k.Inscricao > 0 && k.Pis > 0 && k.Categoria > 0 && k.Admissao > 0)
        g.AtualizarRescisao(k);
      const auto deposito = depositos.constFind(k);
      // A bond with a complement deposit total gets that total written again inside the same
      // transaction.
      if (deposito != depositos.cend())
        complemento.GravarTotal(k, *deposito);
      const auto v = g.vinculos.constFind(k);
      if (v != g.vinculos.cend())
        g.SituacaoNo(v->No, s->SituacaoConta);
      if (!s->Limpo)
        limpo = false;
    }
    transacao.Confirmar();
    return true;
  } catch (const std::exception &) {
    transacao.Desfazer();
    return false;
  }
}

// ---------------------------------------------------------------- consultation

bool CarregarEmpresasSaldo(QList<TEmpresaSaldo> &empresas) {
  empresas.clear();
  try {
    // Accounts in situation 3 are left out. A company whose accounts sum to null is listed with
    // 0.0.
    auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral(
        "SELECT C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, MAX(E.NO_RAZAO_SOCIAL), SUM(C.VR_SALDO_RESCISORIO) "
        "FROM QHBTBG10_CONTA_EMPREGADO_QUAV C LEFT JOIN QHBTBG02_EMPRESA E "
        "ON E.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA AND E.NU_INSCRICAO = C.NU_INSCRICAO "
        "WHERE C.NU_SITUACAO_CONTA_EMPREGADO <> 3 GROUP BY C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO "
        "ORDER BY C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO"));
    for (d->First(); !d->Eof(); d->Next())
      empresas << TEmpresaSaldo{d->Campo(0).AsInteger(), d->Campo(1).AsInt64(), d->Campo(2).AsString().trimmed(),
                                d->Campo(3).IsNull() ? 0.0 : d->Campo(3).AsCurrency()};
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool CarregarTrabalhadoresSaldo(int tipoInscricao, qint64 inscricao, QList<TTrabalhadorSaldo> &trabalhadores) {
  trabalhadores.clear();
  try {
    // The registered worker name is preferred over the account's. A bond with no bond row shows
    // movement state 0, which makes ExcluirSaldoTrabalhador accept it.
    auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT C.NU_PIS, C.NU_CATEGORIA, C.DT_ADMISSAO_VINCULO, COALESCE(E.NO_EMPREGADO, "
                       "C.NO_EMPREGADO), C.DT_CREDITO_JUROS, C.VR_SALDO_RESCISORIO, C.NU_EMPREGADO_BELVO, "
                       "C.NU_SITUACAO_PIS, COALESCE(V.IC_ESTADO_MOVIMENTO, 0) "
                       "FROM QHBTBG10_CONTA_EMPREGADO_QUAV C LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = C.NU_PIS "
                       "LEFT JOIN QHBTBG04_VINCULO_EMPREGATICIO V ON V.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA "
                       " AND V.NU_INSCRICAO = C.NU_INSCRICAO AND V.NU_PIS = C.NU_PIS AND V.NU_CATEGORIA = "
                       "C.NU_CATEGORIA AND V.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM C.DT_ADMISSAO_VINCULO "
                       "WHERE C.NU_SITUACAO_CONTA_EMPREGADO <> 3 AND C.NU_TIPO_INSO_EMPRA = ") +
        QString::number(tipoInscricao) + QStringLiteral(" AND C.NU_INSCRICAO = ") + QString::number(inscricao) +
        QStringLiteral(" ORDER BY C.NU_PIS, C.NU_EMPREGADO_BELVO"));
    for (d->First(); !d->Eof(); d->Next()) {
      TTrabalhadorSaldo t;
      t.Chave = TChaveVinculo{tipoInscricao, inscricao, d->Campo(0).AsInt64(), d->Campo(1).AsInteger(),
                              LerData(d->Campo(2))};
      t.Nome = d->Campo(3).AsString().trimmed();
      t.DataCreditoJuros = LerData(d->Campo(4));
      t.Saldo = d->Campo(5).AsCurrency();
      t.NumeroEmpregadoBelvo = d->Campo(6).AsInt64();
      t.SituacaoPis = d->Campo(7).AsInteger();
      t.EstadoMovimento = d->Campo(8).AsInteger();
      trabalhadores << t;
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

namespace {

int ContarSaldosEmpresa(int tipo, qint64 inscricao) {
  // Counts every account of the company, situation 3 included, unlike the listing above.
  return ConexaoGlobal()
      ->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_TIPO_INSO_EMPRA = ") +
                      QString::number(tipo) + QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(inscricao))
      ->Campo(0)
      .AsInteger();
}

} // namespace

QString ExcluirSaldosEmpresa(int tipoInscricao, qint64 inscricao) {
  TTransacao transacao(ConexaoGlobal());
  try {
    // Counts taken before and after the deletion, inside the transaction, choose the message.
    // "0068" means none are left, "0362" some were removed, and "0381" none were. For example, 10
    // before and 4 after gives "0362".
    const int antes = ContarSaldosEmpresa(tipoInscricao, inscricao);
    TAlteracaoCadastral alteracao;
    alteracao.TipoInscricao = QString::number(tipoInscricao);
    alteracao.Inscricao = QString::number(inscricao);
    TContaSaldoTrabalhador conta;
    conta.TipoInscricao = tipoInscricao;
    conta.Inscricao = inscricao;
    TTrabalhador trabalhador;
    // A false result from any step throws, so the transaction is undone and "0144" is returned.
    if (!alteracao.ExcluirAlteracoes(false) || !conta.ExcluirContas(true, false, true) ||
        !trabalhador.AtualizarSaldosRescisorios())
      throw EBancoDados(QStringLiteral("saldos da empresa não excluídos"));
    const int depois = ContarSaldosEmpresa(tipoInscricao, inscricao);
    transacao.Confirmar();
    if (depois == 0)
      return "0068"_msg;
    return depois < antes ? "0362"_msg : "0381"_msg;
  } catch (const std::exception &) {
    transacao.Desfazer();
    return "0144"_msg;
  }
}

QString ExcluirSaldoTrabalhador(const TTrabalhadorSaldo &saldo) {
  // A bond in movement state 2 or 3 is refused before any transaction starts.
  if (saldo.EstadoMovimento == 2 || saldo.EstadoMovimento == 3)
    return "0231"_msg;
  TTransacao transacao(ConexaoGlobal());
  try {
    const TChaveVinculo &k = saldo.Chave;
    TContaSaldoTrabalhador conta;
    conta.TipoInscricao = k.TipoInscricao;
    conta.Inscricao = k.Inscricao;
    conta.Pis = k.Pis;
    conta.Categoria = k.Categoria;
    conta.Admissao = k.Admissao;
    conta.NumeroEmpregadoBelvo = saldo.NumeroEmpregadoBelvo;
    if (!conta.ExcluirContas(false, true, true))
      throw EBancoDados(QStringLiteral("saldo não excluído"));
    // Name changes are deleted only for PIS situation 2, the only case for which GravarSaldo
    // records them.
    if (saldo.SituacaoPis == 2) {
      TAlteracaoCadastral alteracao;
      alteracao.TipoInscricao = QString::number(k.TipoInscricao);
      alteracao.Inscricao = QString::number(k.Inscricao);
      alteracao.PIS = QString::number(k.Pis);
      alteracao.Categoria = QString::number(k.Categoria);
      alteracao.Admissao = k.Admissao;
      if (!alteracao.ExcluirAlteracoes(false))
        throw EBancoDados(QStringLiteral("alterações não excluídas"));
    }
    TTrabalhador trabalhador;
    // The termination balance is recalculated from what remains, inside the same transaction,
    // before it is committed.
    trabalhador.AtualizarSaldoRescisorio(k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, k.Admissao);
    transacao.Confirmar();
    return "0068"_msg;
  } catch (const std::exception &) {
    transacao.Desfazer();
    return "0144"_msg;
  }
}
