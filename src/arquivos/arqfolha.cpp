/*
 * Checks a fixed-width payroll termination file of 360-character records and stores it in the
 * register. Processar drives the run: it checks the path and raw text, loads the lines, then runs
 * four phases in order, each only if the one before passed. The phases are structure (one key
 * record per line in m_registros), keys, field-by-field validation, and storing inside one
 * transaction. The phases share the entities in m_e, the line-aligned m_registros and the key of
 * the last company and worker seen. Every problem becomes an inconsistency row that carries the
 * declarant, company and worker of its line.
 */
#include "arquivos/arqfolha.h"

#include "arquivos/leitorarquivo.h"
#include "calculo/indices.h"
#include "movimento/leiauterescisorio500.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/empresa.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "calculo/contasaldotrabalhador.h"
#include "util/utilitarios.h"
#include "calculo/periodorecolhimento.h"

#include <QFileInfo>

#include <vector>

namespace {

// Positions are 1-based: type in 1-2, data from 3, and the end-of-record mark alone at 360, so
// every record's last field ends at 359.
constexpr int TamanhoRegistro = 360;

// The layout of the payroll file, record by record (start and length). The
// labels are the ones its inconsistency rows give a field that is not a
// number or a date.
namespace Leiaute {
using T = TTipoCampo;
// In every record: the end-of-record mark.
constexpr TCampoLeiaute Marca{"Marca", TamanhoRegistro, 1, T::Fixo, "*"};
// 00, the declarant.
namespace R00 {
// Positions 3-53 of the declarant record must be blank; the first data field starts at 54, right
// after them.
constexpr TCampoLeiaute Brancos{"Filler", 3, 51, T::Brancos};
constexpr TCampoLeiaute TipoRemessa{"Tipo Remessa", 54, 1, T::Digitos};
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 55, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 56, 14, T::Digitos};
constexpr TCampoLeiaute RazaoSocial{"Razão Social", 70, 30};
constexpr TCampoLeiaute Contato{"Contato", 100, 20};
// The address block starts at 120 and the DDD follows at 220, so the block takes the 100 positions
// between them.
constexpr TBlocoEndereco Endereco = BlocoEndereco(120);
constexpr TCampoLeiaute Ddd{"DDD", 220, 4, T::Digitos};
constexpr TCampoLeiaute Telefone{"Telefone", 224, 8, T::Digitos};
constexpr TCampoLeiaute Email{"E-mail", 232, 60};
// A DDMMAAAA date that ValidarCabecalho checks against the prorata period and working days;
// CopiarCabecalho turns it into the responsible's payment date.
constexpr TCampoLeiaute DataRecolhimento{"Data Recolhimento", 292, 8, T::DataDMA};
constexpr TCampoLeiaute BrancosFinais{"Filler", 300, 60, T::Brancos};
} // namespace R00
// 10, a company: up to its telephone (positions 3-205) the company record
// of the termination file, which carries the same register data.
namespace R10 {
using Leiaute500::R10::Ddd;
using Leiaute500::R10::Endereco;
using Leiaute500::R10::Empresa;
using Leiaute500::R10::Inscricao;
using Leiaute500::R10::RazaoSocial;
using Leiaute500::R10::Telefone;
using Leiaute500::R10::TipoInscricao;
using Leiaute500::R10::Zeros;
// The company-only fields start at 206, right after the telephone that ends the fields shared with
// the termination layout.
constexpr TCampoLeiaute Cnae{"CNAE", 206, 7, T::Digitos};
constexpr TCampoLeiaute Simples{"Simples", 213, 1, T::Digitos};
constexpr TCampoLeiaute Fpas{"FPAS", 214, 3, T::Digitos};
// 217 plus 143 positions ends at 359, leaving 360 to the mark.
constexpr TCampoLeiaute Brancos{"Filler", 217, 143, T::Brancos};
} // namespace R10
// The key every worker record (40, 43, 44, 45) begins with (positions 3-53),
// as in the termination file.
namespace Chave = Leiaute500::Chave;
// 40, a worker being dismissed: the worker, the bond and the termination.
namespace R40 {
using Leiaute500::R40::Nome;
constexpr TCampoLeiaute Ctps{"Número CTPS", 124, 7, T::Digitos};
constexpr TCampoLeiaute SerieCtps{"Serie CTPS", 131, 5, T::Digitos};
constexpr TCampoLeiaute Sexo{"Sexo", 136, 1, T::Digitos};
constexpr TCampoLeiaute GrauInstrucao{"Grau Instrução", 137, 2, T::Digitos};
constexpr TCampoLeiaute Nascimento{"Data Nascimento", 139, 8, T::DataDMA};
constexpr TCampoLeiaute HorasSemanais{"Horas Trabalhadas", 147, 2, T::Digitos};
constexpr TCampoLeiaute Cbo{"CBO", 149, 6};
constexpr TCampoLeiaute DataOpcao{"Data Opção", 155, 8, T::DataDMA};
constexpr TCampoLeiaute CodigoMovimentacao{"Código Movimentação", 163, 2};
constexpr TCampoLeiaute DataMovimentacao{"Data Movimento", 165, 8, T::DataDMA};
constexpr TCampoLeiaute CodigoSaque{"Código Saque", 173, 3};
constexpr TCampoLeiaute AvisoPrevio{"Aviso", 176, 1, T::Digitos};
constexpr TCampoLeiaute InicioAviso{"Data Aviso", 177, 8, T::DataDMA};
constexpr TCampoLeiaute ReposicaoVagas{"Reposição de Vagas", 185, 1};
constexpr TCampoLeiaute DataDissidio{"Data Dissídio", 186, 8, T::DataDMA};
// Each T::Valor field is 15 digits whose last two are decimals; Valor below reads them.
constexpr TCampoLeiaute ValorDissidio{"Valor Dissídio", 194, 15, T::Valor};
constexpr TCampoLeiaute RemuneracaoAnterior{"Valor Remuneração do Mês Anterior à Rescisão", 209, 15, T::Valor};
constexpr TCampoLeiaute RemuneracaoRescisao{"Valor Remuneração do Mês da Rescisão", 224, 15, T::Valor};
constexpr TCampoLeiaute AvisoIndenizado{"Valor Aviso Indenizado", 239, 15, T::Valor};
constexpr TCampoLeiaute TipoPensao{"Indicativo Pensão", 254, 1};
// Five digits read as an integer and divided by 100, so "02550" is a 25.5 percent pension.
constexpr TCampoLeiaute PercentualPensao{"Valor Percentual da Pensão", 255, 5, T::Digitos};
constexpr TCampoLeiaute ValorPensao{"Valor da Pensão", 260, 15, T::Valor};
constexpr TCampoLeiaute Cpf{"CPF", 275, 11, T::Digitos};
constexpr TCampoLeiaute Banco{"Banco", 286, 3, T::Digitos};
constexpr TCampoLeiaute Agencia{"Agência", 289, 4, T::Digitos};
constexpr TCampoLeiaute Conta{"Conta Corrente", 293, 13, T::Digitos};
constexpr TCampoLeiaute SaldoRescisorio{"Valor de Saldo Informado pela Empresa", 306, 15, T::Valor};
// 321 plus 39 positions ends at 359, leaving 360 to the mark.
constexpr TCampoLeiaute Brancos{"Filler", 321, 39, T::Brancos};
} // namespace R40
// 43, 44, 45, the balance complement competences of the last worker: the
// service taker zeroed, then 14 pairs of competence (AAAAMM) and amount.
namespace R43 {
// A complement record carries no service taker: these key positions must be zeros, otherwise
// "0013".
constexpr TCampoLeiaute TipoTomador{"Tipo Inscrição Tomador", 18, 1, T::Zeros};
constexpr TCampoLeiaute InscricaoTomador{"Inscrição Tomador", 19, 14, T::Zeros};
// Each pair is 21 characters, 6 of competence and 15 of amount.
constexpr int Competencias = 14;
// The k-th pair (from 1).
constexpr TCampoLeiaute Competencia(int k) { return {"Competência", 54 + 21 * (k - 1), 6, T::Digitos}; }
constexpr TCampoLeiaute Valor(int k) { return {"Valor da Competência", 60 + 21 * (k - 1), 15, T::Valor}; }
constexpr TCampoLeiaute Brancos{"Filler", 348, 12, T::Brancos};
} // namespace R43
// 90, the trailer.
namespace R90 {
// Not typed as blanks: ValidarTrailer requires all 51 positions (3-53) to be '9', otherwise
// "0010".
constexpr TCampoLeiaute Noves{"Filler", 3, 51};
// 54 to 308 and then 309 to 359 must be blank; 360 is the mark.
constexpr TCampoLeiaute Brancos{"Filler", 54, 255, T::Brancos};
constexpr TCampoLeiaute BrancosFinais{"Filler", 309, 51, T::Brancos};
} // namespace R90

// The register's checks of the declarant's and a company's record, in the
// order the payroll checks them.
using E = TConferenciaEstabelecimento;
// The telephone check gets one field built by Faixa from the DDD and telephone fields, as digits;
// each entry pairs a register check with the field its code is reported on.
constexpr TCampoEstabelecimento ConferenciasResponsavel[] = {
    {E::TipoInscricao, R00::TipoInscricao},
    {E::Inscricao, R00::Inscricao},
    {E::RazaoSocial, R00::RazaoSocial},
    {E::Telefone, Faixa("Telefone", R00::Ddd, R00::Telefone, T::Digitos)},
    {E::Ddd, R00::Ddd},
    {E::Contato, R00::Contato},
    {E::Email, R00::Email},
    {E::Endereco, R00::Endereco.Todo()},
};
// Unlike the declarant, a company is checked for CNAE, Simples and FPAS, and not for contact or
// e-mail.
constexpr TCampoEstabelecimento ConferenciasEmpresa[] = {
    {E::TipoInscricao, R10::TipoInscricao},
    {E::Inscricao, R10::Inscricao},
    {E::RazaoSocial, R10::RazaoSocial},
    {E::Telefone, Faixa("Telefone", R10::Ddd, R10::Telefone, T::Digitos)},
    {E::Cnae, R10::Cnae},
    {E::Simples, R10::Simples},
    {E::Fpas, R10::Fpas},
    {E::Ddd, R10::Ddd},
    {E::Endereco, R10::Endereco.Todo()},
};
} // namespace Leiaute
using namespace Leiaute;

// A field's label as the conversion rows give it before the field's text.
QString Rotulo(const TCampoLeiaute &c) { return QString::fromUtf8(c.Rotulo) + QStringLiteral(": "); }

// A line counts as a record only with "*" at 360: Processar drops trailing lines without it, and
// each validator reports "0211" on any other line missing it.
bool TemMarca(const QString &l) { return Campos::Confere(Marca, l); }

// The record type is read from the first two characters.
int TipoRegistro(const QString &l) { return ::TipoRegistro(l, 2); }

// Any other type is reported "0113" by the structure phase and stops the run after that phase.
bool TipoConhecido(int t) { return t == 0 || t == 10 || t == 40 || t == 43 || t == 44 || t == 45 || t == 90; }
// All four worker types begin with the shared key at positions 3-53 and are checked against the
// last 40 record.
bool TipoTrabalhador(int t) { return t == 40 || t == 43 || t == 44 || t == 45; }

using Campos::ConferirData;
using Campos::ConferirNumero;
double Data(const QString &texto) { return Campos::DataTexto(texto); }

// A DDMMAAAA text as yyyymmdd, for ordering.
qint64 DataOrdem(const QString &ddmmaaaa) {
  // Builds year × 10000 + month × 100 + day from the DDMMAAAA text, so comparing the integers
  // compares the dates; ValidarSequencia uses it to order admissions.
  const TUtilitarios &u = Utilitarios();
  return u.TextoParaInteiro64(ddmmaaaa.mid(4, 4)) * 10000 + u.TextoParaInteiro64(ddmmaaaa.mid(2, 2)) * 100 +
         u.TextoParaInteiro64(ddmmaaaa.left(2));
}

// V: 15 digits, the last two decimals (the first ten x 1000 plus the last five / 100).
double Valor(const QString &texto) {
  // "000000001234567": the first ten digits give 12 × 1000 = 12000, the last five give 34567 / 100
  // = 345.67, so the result is 12345.67, i.e. the last two digits are the cents.
  qint64 inteiro = 0, centesimos = 0;
  if (texto.size() == 15 && Campos::Inteiro(QStringView(texto).left(10), inteiro) &&
      Campos::Inteiro(QStringView(texto).mid(10, 5), centesimos)) {
    double r = static_cast<double>(inteiro) * 1000.0;
    if (centesimos > 0)
      r += static_cast<double>(centesimos) / 100.0;
    return r;
  }
  // A text that is not 15 characters of plain digits goes to the general quantity conversion.
  return Utilitarios().ConverterQuantidade(texto);
}

// The rule of the optional numbers of a worker record: empty when the value
// is 0, otherwise the text without its trailing blanks.
QString TextoSeValor(const QString &texto) {
  // "0000000" becomes an empty text; "0012   " becomes "0012", keeping the leading zeros and
  // dropping only the trailing blanks.
  return Utilitarios().TextoParaInteiro64(texto.trimmed()) == 0 ? QString() : SemBrancosFinais(texto);
}

// Far beyond any record (a record with stray text still gets its own
// size check, "0211"); a longer line is not one of the layout.
constexpr qint64 LimiteLinhaFolha = 64 * 1024;

// Reads the file in blocks before it is loaded whole: an empty file, one
// holding NUL bytes (UTF-16 text, or not text at all) and one with a line no
// record can be (a file of one huge line) are refused with their own code,
// the line they were found on in `linha` and a short account in `conteudo`.
// Empty when the file may be loaded (a file that cannot be read is left to
// the opening, which says so).
QString ConferirTextoFolha(const QString &arquivo, int &linha, QString &conteudo) {
  QFile f(arquivo);
  // A path that does not open, or names a directory, passes here so that the later opening reports
  // it with its own code.
  if (!f.open(QIODevice::ReadOnly) || QFileInfo(arquivo).isDir())
    return QString();
  if (f.size() == 0) {
    linha = 0;
    conteudo = QFileInfo(arquivo).fileName();
    return "1194"_msg;
  }
  // Reads 64 KiB at a time. The line counter, the current line length and the previous byte carry
  // over between blocks, so a long line split across reads is measured whole. A CR at the end of
  // one block and an LF at the start of the next still count as one line end.
  std::vector<char> bloco(1 << 16);
  // Lines count from 1, so linha is the line that holds the offending byte when a code is
  // returned.
  linha = 1;
  qint64 comprimento = 0;
  char anterior = 0;
  for (;;) {
    const qint64 lidos = f.read(bloco.data(), static_cast<qint64>(bloco.size()));
    if (lidos <= 0)
      break;
    for (qint64 i = 0; i < lidos; ++i) {
      const char c = bloco[static_cast<size_t>(i)];
      if (c == '\0') {
        // The position given is the column within the current line (comprimento is reset at each
        // line end), not the offset in the file.
        conteudo = QStringLiteral("caractere nulo na posição %1").arg(comprimento + 1);
        return "1195"_msg;
      }
      if (c == '\n' || c == '\r') {
        // CR LF ends one line: the LF starts no new one.
        if (!(c == '\n' && anterior == '\r'))
          ++linha;
        comprimento = 0;
        anterior = c;
        continue;
      }
      anterior = c;
      // A line of exactly 65536 characters passes; its 65537th character returns "1196".
      if (++comprimento > LimiteLinhaFolha) {
        conteudo = QStringLiteral("mais de %1 caracteres").arg(LimiteLinhaFolha);
        return "1196"_msg;
      }
    }
  }
  // End of data, including a failed read (lidos < 0), ends the scan with no refusal.
  return QString();
}

// A number text as TextoParaReal reads it (0 when it is not one), without
// its cost for plain digits.
double Numero(const QString &texto) {
  qint64 v = 0;
  // Up to 18 characters of digits always fit in a qint64, so they are converted directly; longer
  // or non-digit texts take the general real conversion.
  if (texto.size() <= 18 && Campos::Inteiro(texto, v))
    return static_cast<double>(v);
  return Utilitarios().TextoParaReal(texto);
}

// Whether a number text reads as other than 0 (as Numero reads it); a text
// of digits alone, however long, is not converted.
bool NaoZero(const QString &texto) {
  // "000000" gives false, "000100" true, and an empty text false. A 21-character competence plus
  // amount of plain digits is judged without conversion; Numero would pass it to TextoParaReal,
  // being over 18 characters.
  bool zero = true;
  for (const QChar c : texto) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return Numero(texto) != 0;
    zero = zero && c == QLatin1Char('0');
  }
  return !texto.isEmpty() && !zero;
}

} // namespace

// ---------------------------------------------------------------- entities

struct TArqFolha::TEntidades {
  TResponsavel responsavel;
  TEmpresa empresa;
  TEmpresa empresaVinculo; // the company of a worker record, for its key checks
  TTrabalhador trabalhador;
  TVinculo vinculo;
  TRescisao rescisao;
  TComplementoSaldo complemento; // checks: filled from the file only
  std::unique_ptr<TComplementoSaldo> complementoGravacao; // storing: loads its bond
  TAlteracaoCadastral alteracao;
  TContaSaldoTrabalhador contaSaldo;
  TReferenciasCadastro referencias;
  TAdmissoesArquivo admissoes;

  // Links worker, bond, termination, bond company and references so the bond's checks see the
  // others. CarregaAssociados is off for complement, alteration and balance account, whose key
  // fields the code below sets itself.
  TEntidades() {
    AssociarEntidadesRegistro(trabalhador, vinculo, rescisao, empresaVinculo, referencias);
    complemento.CarregaAssociados = false;
    alteracao.CarregaAssociados = false;
    contaSaldo.CarregaAssociados = false;
  }
};

// ---------------------------------------------------------------- direct storing

// The new worker, bond, consigned-credit and termination rows of a worker
// record, written by one prepared block on the calling thread's connection
// with the very values the worker's own insert writes: the worker row is
// inserted, or updated when the PIS exists (without booklet and series for
// category 5); the bond row; the consigned-credit row, inserted or updated
// by PIS; the termination row. Which workers and consigned-credit rows exist
// is read once per run.
struct TArqFolha::TGravador {
  // The EXECUTE BLOCK from Sql(), prepared once on the session given to Preparar.
  std::unique_ptr<TComandoPreparado> bloco;
  // PIS numbers with a worker row: the block updates instead of inserting when the PIS is here.
  QSet<qint64> trabalhadores;
  // PIS numbers with a consigned-credit row: same choice for that table.
  QSet<qint64> consignados;
  TIbxUtils *sessao = nullptr;

  // A null QVariant that keeps the type, so the parameter is sent as a typed Null.
  static QVariant Nulo(QMetaType t) { return QVariant(t); }
  static QVariant TextoOuNulo(const QString &s) {
    return s.trimmed().isEmpty() ? Nulo(QMetaType::fromType<QString>()) : QVariant(s);
  }
  // A 0 is sent as Null, e.g. a record with no service taker stores Null tomador fields.
  static QVariant InteiroOuNulo(qint64 v) { return v == 0 ? Nulo(QMetaType::fromType<qlonglong>()) : QVariant(v); }
  // A blank text is sent as Null, otherwise as the integer of the trimmed text, so " 0012" is sent
  // as 12.
  static QVariant NumeroTextoOuNulo(const QString &s) {
    return s.trimmed().isEmpty() ? Nulo(QMetaType::fromType<qlonglong>())
                                 : QVariant(Utilitarios().TextoParaInteiro64(s.trimmed()));
  }
  static QVariant DataOuNula(double d) {
    // Dates that do not make a valid QDate, as the null date presumably does, are sent as Null
    // dates.
    const QDate q = DataParaQDate(d);
    return q.isValid() ? QVariant(q) : Nulo(QMetaType::fromType<QDate>());
  }
  // Turns a null QString into an empty one, so the column gets an empty text rather than Null.
  static QVariant Texto(const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

  // 48 positional parameters, which Incluir passes in exactly this order. ATUALIZA_TRAB and
  // ATUALIZA_CONSIG pick insert or update. Category 5 updates leave booklet and series untouched.
  // The bond is inserted with movement state 0 literally.
  static const char *Sql() {
    return "EXECUTE BLOCK (TIPO INTEGER = ?, INSC BIGINT = ?, PIS BIGINT = ?, CAT INTEGER = ?, ADM DATE = ?, "
           "ATUALIZA_TRAB INTEGER = ?, GRAU INTEGER = ?, NOME VARCHAR(100) = ?, CTPS BIGINT = ?, SERIE BIGINT = ?, "
           "SEXO VARCHAR(5) = ?, NASC DATE = ?, CPF BIGINT = ?, DDD_CEL INTEGER = ?, TEL_CEL INTEGER = ?, "
           "MOV VARCHAR(5) = ?, CBO VARCHAR(10) = ?, SAQUE VARCHAR(5) = ?, OPCAO DATE = ?, TIPO_TMDR INTEGER = ?, "
           "INSC_TMDR BIGINT = ?, AVISO VARCHAR(5) = ?, INICIO_AVISO DATE = ?, REPOSICAO VARCHAR(5) = ?, "
           "HORAS INTEGER = ?, DATA_MOV DATE = ?, BANCO BIGINT = ?, AGENCIA BIGINT = ?, CONTA BIGINT = ?, "
           "CONSIGNADO VARCHAR(5) = ?, ATUALIZA_CONSIG INTEGER = ?, INSTITUICAO VARCHAR(10) = ?, "
           "CONTRATO VARCHAR(30) = ?, VAGA_PNE VARCHAR(5) = ?, CBO_REPOSICAO VARCHAR(10) = ?, APP VARCHAR(5) = ?, "
           "DDD_RCTDOR INTEGER = ?, TEL_RCTDOR INTEGER = ?, EMAIL VARCHAR(100) = ?, DISSIDIO DATE = ?, "
           "VR_DISSIDIO NUMERIC(15,2) = ?, VR_ANTERIOR NUMERIC(15,2) = ?, VR_RESCISAO NUMERIC(15,2) = ?, "
           "VR_AVISO NUMERIC(15,2) = ?, TIPO_PENSAO VARCHAR(5) = ?, VR_PENSAO NUMERIC(15,2) = ?, "
           "ORIGEM VARCHAR(5) = ?, SALDO NUMERIC(15,2) = ?) AS BEGIN "
           "IF (ATUALIZA_TRAB = 0) THEN "
           "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, "
           "DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, NU_TEL_CELULAR) VALUES (:PIS, :GRAU, :NOME, :CTPS, "
           ":SERIE, :SEXO, :NASC, :CPF, :DDD_CEL, :TEL_CEL); "
           "ELSE IF (CAT <> 5) THEN "
           "UPDATE QHBTBG03_EMPREGADO SET NU_GRAU_INSTRUCAO = :GRAU, NO_EMPREGADO = :NOME, IC_SEXO = :SEXO, "
           "DT_NASCIMENTO = :NASC, NU_INSCRICAO_CPF = :CPF, NU_DDD_CELULAR = :DDD_CEL, NU_TEL_CELULAR = :TEL_CEL, "
           "NU_CTPS = :CTPS, NU_SERIE_CTPS = :SERIE WHERE NU_PIS = :PIS; "
           "ELSE "
           "UPDATE QHBTBG03_EMPREGADO SET NU_GRAU_INSTRUCAO = :GRAU, NO_EMPREGADO = :NOME, IC_SEXO = :SEXO, "
           "DT_NASCIMENTO = :NASC, NU_INSCRICAO_CPF = :CPF, NU_DDD_CELULAR = :DDD_CEL, NU_TEL_CELULAR = :TEL_CEL "
           "WHERE NU_PIS = :PIS; "
           "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
           "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, "
           "IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
           "DT_MOVIMENTACAO_VINCULO, NU_BANCO_CONTA, NU_AGENCIA_CONTA, NU_CONTA_BANCARIA, IC_CONSIGNADO) VALUES "
           "(:TIPO, :INSC, :PIS, :CAT, :ADM, :MOV, :CBO, :SAQUE, :OPCAO, :TIPO_TMDR, :INSC_TMDR, :AVISO, "
           ":INICIO_AVISO, :REPOSICAO, :HORAS, 0, :DATA_MOV, :BANCO, :AGENCIA, :CONTA, :CONSIGNADO); "
           "IF (ATUALIZA_CONSIG = 0) THEN "
           "INSERT INTO QHBTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, DT_ADMISSAO_VINCULO, "
           "NU_CATEGORIA, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, IC_VAGA_PNE, CO_CBO_REPOSICAO, IC_APP_EN_BELVO, "
           "NU_DDD_TEL_RCTDOR, NU_TEL_RCTDOR, END_EMAIL) VALUES (:TIPO, :INSC, :PIS, :ADM, :CAT, :INSTITUICAO, "
           ":CONTRATO, :VAGA_PNE, :CBO_REPOSICAO, :APP, :DDD_RCTDOR, :TEL_RCTDOR, :EMAIL); "
           "ELSE "
           "UPDATE QHBTBG22_EMPREGADO_CNSGTRA SET CO_INSTITUICAO_CNSGTRA = :INSTITUICAO, NU_CONTRATO = :CONTRATO, "
           "IC_VAGA_PNE = :VAGA_PNE, CO_CBO_REPOSICAO = :CBO_REPOSICAO, IC_APP_EN_BELVO = :APP, "
           "NU_DDD_TEL_RCTDOR = :DDD_RCTDOR, NU_TEL_RCTDOR = :TEL_RCTDOR, END_EMAIL = :EMAIL WHERE NU_PIS = :PIS; "
           "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
           "DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
           "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) "
           "VALUES (:TIPO, :INSC, :PIS, :CAT, :ADM, :DISSIDIO, :VR_DISSIDIO, :VR_ANTERIOR, :VR_RESCISAO, :VR_AVISO, "
           ":TIPO_PENSAO, :VR_PENSAO, :ORIGEM, :SALDO); "
           "END";
  }

  // Must run before Incluir: it prepares the block and reads every existing worker PIS and every
  // distinct consigned-credit PIS once for the whole run.
  void Preparar(TIbxUtils *s) {
    sessao = s;
    bloco = std::make_unique<TComandoPreparado>(s, QString::fromLatin1(Sql()));
    trabalhadores.clear();
    consignados.clear();
    auto d = s->AbrirConsulta(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO"));
    trabalhadores.reserve(d->RecordCount());
    for (int i = 0; i < d->RecordCount(); ++i)
      trabalhadores.insert(d->Linha(i).at(0).toLongLong());
    d = s->AbrirConsulta(QStringLiteral("SELECT DISTINCT NU_PIS FROM QHBTBG22_EMPREGADO_CNSGTRA"));
    for (int i = 0; i < d->RecordCount(); ++i)
      consignados.insert(d->Linha(i).at(0).toLongLong());
  }

  // The log shows the block and its values.
  void Executar(const QVariantList &valores) {
    // The second argument builds the log text: the SQL, " -- ", and each value in order with nulls
    // written as "Null".
    bloco->Executar(valores, [&] {
      QStringList v;
      for (const QVariant &x : valores)
        v << (x.isNull() ? QStringLiteral("Null") : x.toString());
      return QString::fromLatin1(Sql()) + QStringLiteral(" -- ") + v.join(QStringLiteral(", "));
    });
  }

  // Chooses insert or update from the PIS sets and writes all four rows with one Executar.
  // Afterwards the PIS is added to both sets, so a second bond of the same worker in the file
  // updates the worker and consigned-credit rows instead of inserting them again.
  void Incluir(TTrabalhador &t, TVinculo &v, TRescisao &r) {
    const TUtilitarios &u = Utilitarios();
    const qint64 pis = u.TextoParaInteiro64(t.PIS);
    const bool trabalhadorExiste = trabalhadores.contains(pis);
    const bool consignadoExiste = consignados.contains(pis);
    // Sex and notice type go as the text of their number, a blank Consignado as "N", the rest
    // through the Null rules above.
    Executar({v.TipoInscricao, v.Inscricao, pis, v.Categoria, DataOuNula(v.Admissao), trabalhadorExiste ? 1 : 0,
              u.TextoParaInteiro(t.GrauInstrucao.trimmed()), TextoOuNulo(t.Nome), NumeroTextoOuNulo(t.CTPS),
              NumeroTextoOuNulo(t.SerieCTPS), QString::number(t.Sexo), DataOuNula(t.Nascimento),
              NumeroTextoOuNulo(t.CPF), t.DDDCelular, t.TelefoneCelular, Texto(v.CodigoMovimentacao), Texto(v.CBO),
              Texto(v.CodigoSaque), DataOuNula(v.DataOpcao), InteiroOuNulo(v.TipoTomador),
              InteiroOuNulo(v.InscricaoTomador), QString::number(v.AvisoPrevio), DataOuNula(v.InicioAvisoPrevio),
              Texto(v.ReposicaoVagas.toUpper()), v.HorasSemanais, DataOuNula(v.DataMovimentacao),
              NumeroTextoOuNulo(v.Banco), NumeroTextoOuNulo(v.Agencia), NumeroTextoOuNulo(v.Conta),
              Texto(v.Consignado.trimmed().isEmpty() ? QStringLiteral("N") : v.Consignado), consignadoExiste ? 1 : 0, TextoOuNulo(v.Instituicao), TextoOuNulo(v.Contrato),
              // The update of an existing consigned-credit row writes its
              // blank texts as Null, the insert as empty texts.
              consignadoExiste ? TextoOuNulo(v.VagaPNE) : Texto(v.VagaPNE),
              consignadoExiste ? TextoOuNulo(v.CBOReposicao) : Texto(v.CBOReposicao),
              consignadoExiste ? TextoOuNulo(v.VagaAppBelvo) : Texto(v.VagaAppBelvo), v.DDDRecrutador,
              v.TelefoneRecrutador, consignadoExiste ? TextoOuNulo(v.EmailRecrutador) : Texto(v.EmailRecrutador),
              DataOuNula(r.DataDissidio), r.ValorDissidio, r.RemuneracaoAnterior, r.RemuneracaoRescisao,
              r.ValorAvisoPrevio, Texto(r.TipoPensao), r.ValorPensao, Texto(r.OrigemSaldo), r.SaldoRescisorio});
    trabalhadores.insert(pis);
    consignados.insert(pis);
    v.EstadoMovimento = emForaDoMovimento;
  }
};

// ---------------------------------------------------------------- TArqFolha

TArqFolha::TArqFolha() { NumeroArquivo = tiFolha; }

TArqFolha::~TArqFolha() = default;

// Resets the per-pass state: the last company and worker keys that ValidarSequencia compares with,
// the dates carried from a 40 to its complements, the competence set, and the entities' messages.
// m_e may be absent on the first call.
void TArqFolha::Inicializar() {
  m_tipoUltimaEmpresa = 0;
  m_inscricaoUltimaEmpresa = 0;
  m_ultimaEmpresa = 0;
  m_temUltimoTrabalhador = false;
  m_ultimoTrabalhador = TChaveTrabalhador();
  m_nascimento = NullDate;
  m_opcao = NullDate;
  m_dissidio = NullDate;
  m_competencias.clear();
  if (m_e) {
    m_e->responsavel.Mensagem.clear();
    m_e->empresa.Mensagem.clear();
    m_e->trabalhador.Mensagem.clear();
    m_e->vinculo.Mensagem.clear();
    m_e->rescisao.Mensagem.clear();
    m_e->complemento.Mensagem.clear();
  }
}

// Clears both flags: the current record then skips ValidarSequencia's duplicate checks, and
// ValidarInformacoes returns false for the file.
void TArqFolha::Anotado() {
  m_registroValido = false;
  m_arquivoValido = false;
}

// ----- recording by family

void TArqFolha::AnotarArquivo(const QString &conteudo, const QString &registro, const QString &codigo) {
  // Takes the declarant straight from the first raw line, because this is called before
  // m_registros is built (e.g. for "0385").
  TContextoInconsistencia c;
  if (!Linhas.isEmpty() && TipoRegistro(Linhas.first()) == 0) {
    const QString &l = Linhas.first();
    c.TipoInscricaoResponsavel = R00::TipoInscricao.Em(l);
    c.InscricaoResponsavel = R00::Inscricao.Em(l);
    c.RazaoSocialResponsavel = SemBrancosFinais(R00::RazaoSocial.Em(l));
  }
  c.Registro = registro;
  AnotarInconsistencia(c, codigo, conteudo);
}

// The row's line is 1-based; the declarant comes from the first key record when it is a 00 record.
TContextoInconsistencia TArqFolha::ContextoLinha(int i, const QString &registro) const {
  TContextoInconsistencia c;
  c.Linha = i + 1;
  c.Registro = registro;
  if (!m_registros.empty() && m_registros.front().Tipo == 0) {
    const TRegRegistro &r = m_registros.front();
    c.TipoInscricaoResponsavel = r.TipoInscricao;
    c.InscricaoResponsavel = r.Inscricao;
    c.RazaoSocialResponsavel = r.Nome;
  }
  return c;
}

void TArqFolha::AnotarCabecalho(const QString &conteudo, int i, const QString &codigo) {
  AnotarInconsistencia(ContextoLinha(i, QStringLiteral("00")), codigo, conteudo);
}

void TArqFolha::AnotarEmpresa(const QString &conteudo, int i, const QString &codigo) {
  const TRegRegistro &e = m_registros.at(static_cast<size_t>(i));
  TContextoInconsistencia c = ContextoLinha(i, QStringLiteral("10"));
  c.RazaoSocialEmpresa = e.Nome;
  c.InscricaoEmpresa = e.Inscricao;
  c.TipoInscricaoEmpresa = e.TipoInscricao;
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqFolha::AnotarTrabalhador(const QString &conteudo, int i, const QString &codigo) {
  const TRegRegistro &e = m_registros.at(static_cast<size_t>(i));
  // DoisDigitos gives the record's own type as the row's register, e.g. 43 → "43".
  TContextoInconsistencia c = ContextoLinha(i, DoisDigitos(e.Tipo));
  c.NomeEmpregado = e.NomeEmpregado;
  c.DataAdmissao = e.Admissao;
  c.Categoria = e.Categoria;
  c.Pis = e.Pis;
  c.RazaoSocialEmpresa = e.Nome;
  c.InscricaoEmpresa = e.Inscricao;
  c.TipoInscricaoEmpresa = e.TipoInscricao;
  AnotarInconsistencia(c, codigo, conteudo);
}

void TArqFolha::AnotarLinha(const QString &conteudo, int i, const QString &codigo) {
  // Picks the row filler by the line's key-record type; m_registros must already be filled for
  // index i.
  const int tipo = m_registros.at(static_cast<size_t>(i)).Tipo;
  if (tipo == 0)
    AnotarCabecalho(conteudo, i, codigo);
  else if (tipo == 10)
    AnotarEmpresa(conteudo, i, codigo);
  else if (TipoTrabalhador(tipo))
    AnotarTrabalhador(conteudo, i, codigo);
  else if (tipo == 90)
    AnotarTrailer(conteudo, i, codigo);
  else // an unknown record type: the two characters stand for it
    AnotarInconsistencia(ContextoLinha(i, Linhas.at(i).left(2)), codigo, conteudo);
}

void TArqFolha::AnotarTrailer(const QString &conteudo, int i, const QString &codigo) {
  AnotarInconsistencia(ContextoLinha(i, QStringLiteral("90")), codigo, conteudo);
}

// ---------------------------------------------------------------- Processar

bool TArqFolha::Processar() {
  // Fresh state for each run: the flags, messages, key records and entities all start clean before
  // the phases use them.
  bool sucesso = false;
  Campos::EsquecerDatas();
  // New entities per run; they are released after the phases, whatever the result.
  m_e = std::make_unique<TEntidades>();
  m_registroValido = true;
  m_arquivoValido = true;
  Mensagem.clear();
  ResponsavelRecusado = false;
  NumeroArquivo = tiFolha;
  m_registros.clear();
  TCargaArquivo carga(*this);
  Inicializar();
  try {
    // What the path names and the file's size first; then the payroll's own
    // rules of its text (read in blocks, nothing kept); then its lines.
    TFalhaLeitura falha = ConferirArquivoExterno(NomeArquivo, Limites);
    int linhaTexto = 0;
    QString conteudoTexto;
    QString motivoTexto;
    // The text check runs only when the external check passed and the path is valid. The whole
    // load runs only when the text check found nothing. A text refusal is reported with its line,
    // any other failure without one.
    if (!falha.Falhou() && ValidarCaminho(true))
      motivoTexto = ConferirTextoFolha(NomeArquivo, linhaTexto, conteudoTexto);
    if (!falha.Falhou() && motivoTexto.isEmpty())
      falha = LerArquivoExterno(NomeArquivo, Limites, Linhas);
    if (!motivoTexto.isEmpty()) {
      TContextoInconsistencia c;
      c.Linha = linhaTexto;
      AnotarInconsistencia(c, motivoTexto, conteudoTexto);
    } else if (falha.Falhou()) {
      AnotarInconsistencia(TContextoInconsistencia(), falha.Codigo, falha.Conteudo);
    } else {
      // Trailing lines without the end-of-record mark are dropped.
      while (!Linhas.isEmpty() && !TemMarca(Linhas.last()))
        Linhas.removeLast();
      // Not one line ends as a record does: the file is not of this layout.
      if (Linhas.isEmpty())
        AnotarInconsistencia(TContextoInconsistencia(), "1197"_msg, QFileInfo(NomeArquivo).fileName());
      // One key record per line is made by the structure phase.
      const int maximo = 5 * static_cast<int>(Linhas.size()) +
                         static_cast<int>((ArvoreCadastro ? ArvoreCadastro : &Arvore())->Registros().size());
      // With 100 lines and 20 tree records, progress runs to 5 × 100 + 20 = 520.
      Maximo(maximo);
      // The phases short-circuit in order; keys, validation and storing all index m_registros,
      // which only the structure phase fills.
      if (!Linhas.isEmpty() && ValidarEstrutura() && ValidarChaves() && ValidarInformacoes() && GravarInformacoes())
        sucesso = true;
    }
  } catch (const EArquivoInterrompido &) {
    sucesso = false; // "0396" is in Mensagem
  }
  // Entities, the direct writer and the competence set go on every path, including cancellation,
  // so nothing outlives the run.
  m_e.reset();
  m_gravador.reset();
  m_competencias.clear();
  carga.Concluir();
  // On success the tree is refreshed through the AtualizarArvore callback when set, otherwise by
  // reloading the payment date and rebuilding the tree.
  if (sucesso) {
    Mensagem.clear();
    Etapa(4);
    if (AtualizarArvore) {
      AtualizarArvore();
    } else {
      CarregarDataPagamento();
      (ArvoreCadastro ? ArvoreCadastro : &Arvore())->MontarArvore();
    }
    Etapa(8);
  }
  return sucesso;
}

// ---------------------------------------------------------------- phase 1: structure

bool TArqFolha::ValidarEstrutura() {
  Etapa(1);
  const int n = static_cast<int>(Linhas.size());
  // The smallest acceptable file is 00, 10, 40 ... 90: a file of three lines, or one whose second
  // line is not a company, is "0385" with no further checks.
  if (n < 4 || TipoRegistro(Linhas.at(0)) != 0 || TipoRegistro(Linhas.at(1)) != 10 ||
      TipoRegistro(Linhas.at(2)) != 40 || TipoRegistro(Linhas.at(n - 1)) != 90) {
    Mensagem = "0385"_msg;
    AnotarArquivo({}, {}, "0385"_msg);
    return false;
  }
  // Key records, line by line.
  m_registros.assign(static_cast<size_t>(n), TRegRegistro());
  // ultimaEmpresa carries the company name into each worker record. ultimoTrabalhador carries the
  // worker's name, birth and movement code into the 43-45 records, so their rows name the worker.
  TRegRegistro ultimaEmpresa;
  TRegRegistro ultimoTrabalhador;
  bool tiposValidos = true;
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    const QString &l = Linhas.at(i);
    const int tipo = TipoRegistro(l);
    TRegRegistro &r = m_registros[static_cast<size_t>(i)];
    r.Tipo = tipo;
    // An unknown type is noted and skipped, gets no progress step, and the scan goes on so that
    // every such line is reported before the phase fails.
    if (!TipoConhecido(tipo)) {
      AnotarLinha(l.left(2), i, "0113"_msg);
      tiposValidos = false;
      continue;
    }
    switch (tipo) {
    case 0:
      r.TipoInscricao = R00::TipoInscricao.Em(l);
      r.Inscricao = R00::Inscricao.Em(l);
      r.Nome = SemBrancosFinais(R00::RazaoSocial.Em(l));
      break;
    case 10:
      r.TipoInscricao = R10::TipoInscricao.Em(l);
      r.Inscricao = R10::Inscricao.Em(l);
      r.Nome = SemBrancosFinais(R10::RazaoSocial.Em(l));
      ultimaEmpresa = r;
      break;
    case 40:
    case 43:
    case 44:
    case 45:
      r.TipoInscricao = Chave::TipoInscricao.Em(l);
      r.Inscricao = Chave::Inscricao.Em(l);
      r.Nome = ultimaEmpresa.Nome;
      r.Pis = Chave::Pis.Em(l);
      r.Admissao = Chave::Admissao.Em(l);
      r.Categoria = Chave::Categoria.Em(l);
      if (tipo == 40) {
        r.NomeEmpregado = SemBrancosFinais(R40::Nome.Em(l));
        r.Nascimento = R40::Nascimento.Em(l);
        r.CodigoMovimentacao = SemBrancosFinais(R40::CodigoMovimentacao.Em(l)).trimmed().toUpper();
        ultimoTrabalhador = r;
      } else {
        r.NomeEmpregado = ultimoTrabalhador.NomeEmpregado;
        r.Nascimento = ultimoTrabalhador.Nascimento;
        r.CodigoMovimentacao = ultimoTrabalhador.CodigoMovimentacao;
      }
      break;
    default:
      break;
    }
    Avancar();
  }
  if (!tiposValidos)
    return false;

  // Order of the records.
  int cabecalhos = 0;
  int trailers = 0;
  for (int i = 0; i < n; ++i) {
    const int tipo = m_registros[static_cast<size_t>(i)].Tipo;
    // -2 stands for "no next line", so a last line that is not 90 or a worker record still has
    // something to compare.
    const int seguinte = i + 1 < n ? m_registros[static_cast<size_t>(i + 1)].Tipo : -2;
    int linhaErro = -1;
    // Rules: one 00; 90 once and only as the last line; a 10 followed by a 40; a worker record
    // followed by a 10, another worker record or the 90. For the follow rules the error points at
    // the next line.
    if (tipo == 0 && ++cabecalhos > 1)
      linhaErro = i;
    else if (tipo == 90 && (++trailers > 1 || i != n - 1))
      linhaErro = i;
    else if (tipo == 10 && seguinte != 40)
      linhaErro = i + 1;
    else if (TipoTrabalhador(tipo) && seguinte != 10 && !TipoTrabalhador(seguinte) && seguinte != 90)
      linhaErro = i + 1;
    if (linhaErro >= 0) {
      // Only the first order error is reported. min keeps the line in range: a worker record as
      // last line gives linhaErro = n, reported on n-1.
      AnotarLinha({}, std::min(linhaErro, n - 1), "0135"_msg);
      break;
    }
  }
  // The phase passes only while Mensagem stays empty; the order loop keeps no result of its own.
  return Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 2: keys

bool TArqFolha::ValidarChaves() {
  TEntidades &e = *m_e;
  // The shared key check gets the trailer and worker predicates and the entities to check with.
  // Its rows come back through AnotarLinha with their line index, and the phase also fails if
  // Mensagem got set.
  return ConferirChavesRegistros(
             m_registros, *this, [](int tipo) { return tipo == 90; }, TipoTrabalhador, e.responsavel,
             e.empresaVinculo, e.trabalhador,
             [&](int i, const QString &conteudo, const QString &codigo) { AnotarLinha(conteudo, i, codigo); }) &&
         Mensagem.isEmpty();
}

// ---------------------------------------------------------------- phase 3: validation

bool TArqFolha::ValidarInformacoes() {
  Etapa(5);
  Etapa(2);
  TEntidades &e = *m_e;
  // What the record checks consult is read once for the run.
  CarregarReferenciasArquivo(e.referencias, e.empresa, Sessao);
  e.admissoes.Limpar();
  const TUtilitarios &u = Utilitarios();
  // Every record's type, PIS and admission go in, so ValidarAdmissao can compare a worker's
  // admission with the other worker records of the file.
  for (const TRegRegistro &r : m_registros)
    e.admissoes.Adicionar(r.Tipo, u.TextoParaInteiro64(r.Pis), Data(r.Admissao));
  // Clears the key-order state and carried dates left from the structure phase.
  Inicializar();
  const int n = static_cast<int>(Linhas.size());
  for (int i = 0; i < n; ++i) {
    if (Cancelado())
      return false;
    // Each record starts valid; Anotado clears this at its first inconsistency.
    m_registroValido = true;
    const int tipo = m_registros[static_cast<size_t>(i)].Tipo;
    // The first out-of-order or mismatched record ends the phase at once.
    if (!ValidarSequencia(i))
      return false;
    switch (tipo) {
    case 0: ValidarCabecalho(i); break;
    case 10: ValidarEmpresa(i); break;
    case 40:
      ValidarTrabalhador(i);
      // The competence set holds only one worker's complements: cleared at each 40.
      m_competencias.clear();
      break;
    case 43:
    case 44:
    case 45: ValidarComplemento(i); break;
    case 90: ValidarTrailer(i); break;
    default: break;
    }
    Avancar();
  }
  Etapa(6);
  // False once Anotado ran for any record, even though every line was checked.
  return m_arquivoValido;
}

bool TArqFolha::ValidarSequencia(int i) {
  const TUtilitarios &u = Utilitarios();
  const QString &l = Linhas.at(i);
  const int tipo = m_registros[static_cast<size_t>(i)].Tipo;
  bool anotou = false;
  auto anotar = [&](const QString &conteudo, const QString &codigo) {
    AnotarLinha(conteudo, i, codigo);
    anotou = true;
  };
  if (tipo == 10) {
    const qint64 chave = u.TextoParaInteiro64(R10::Empresa.Em(l));
    const int t = u.TextoParaInteiro(R10::TipoInscricao.Em(l));
    const qint64 ins = u.TextoParaInteiro64(R10::Inscricao.Em(l));
    // Company numbers must not decrease: a 10 numbered below the previous one is "0232".
    if (chave < m_ultimaEmpresa)
      anotar({}, "0232"_msg);
    // The same type and inscription as the previous company is a duplicate "0386", but only while
    // this record has no earlier inconsistency.
    if (m_registroValido && t == m_tipoUltimaEmpresa && ins == m_inscricaoUltimaEmpresa)
      anotar(R10::Inscricao.Em(l), "0386"_msg);
    // Updated even after an error, so the next company is compared with this one.
    m_ultimaEmpresa = chave;
    m_tipoUltimaEmpresa = t;
    m_inscricaoUltimaEmpresa = ins;
  } else if (TipoTrabalhador(tipo)) {
    TChaveTrabalhador k;
    k.Tipo = u.TextoParaInteiro(Chave::TipoInscricao.Em(l));
    k.Inscricao = u.TextoParaInteiro64(Chave::Inscricao.Em(l));
    k.Pis = u.TextoParaInteiro64(Chave::Pis.Em(l));
    k.Admissao = DataOrdem(Chave::Admissao.Em(l));
    k.Categoria = u.TextoParaInteiro(Chave::Categoria.Em(l));
    const TChaveTrabalhador &a = m_ultimoTrabalhador;
    // Order applies only within one inscription: by PIS, then admission (as DataOrdem), then
    // category. PIS 100 after PIS 200 of the same inscription is out of order; a new inscription
    // starts over.
    const bool foraDeOrdem =
        m_temUltimoTrabalhador && k.Inscricao == a.Inscricao &&
        (k.Pis < a.Pis || (k.Pis == a.Pis && k.Admissao < a.Admissao) ||
         (k.Pis == a.Pis && k.Admissao == a.Admissao && k.Categoria < a.Categoria));
    // The full five-field key; only 40 records update the key compared with.
    const bool mesmaChave = m_temUltimoTrabalhador && k.Tipo == a.Tipo && k.Inscricao == a.Inscricao &&
                            k.Pis == a.Pis && k.Categoria == a.Categoria && k.Admissao == a.Admissao;
    if (tipo == 40) {
      // A 40 must belong to the last 10 record: type and inscription must match, otherwise "0349"
      // on the key's company text.
      if (k.Tipo != m_tipoUltimaEmpresa || k.Inscricao != m_inscricaoUltimaEmpresa)
        anotar(Chave::Empresa.Em(l), "0349"_msg);
      if (foraDeOrdem)
        anotar({}, "0232"_msg);
      // A 40 with the full key of the previous 40 is a duplicate "0359", checked only while the
      // record is still valid.
      if (m_registroValido && mesmaChave)
        anotar(Chave::Pis.Em(l), "0359"_msg);
      m_ultimoTrabalhador = k;
      m_temUltimoTrabalhador = true;
    } else {
      // A complement must carry exactly the key of the last 40; the row shows its company and PIS
      // texts.
      if (!mesmaChave)
        anotar(Chave::Empresa.Em(l) + Chave::Pis.Em(l), "0349"_msg);
      if (foraDeOrdem)
        anotar({}, "0232"_msg);
    }
  }
  // Any note here returns false, which ends ValidarInformacoes.
  return !anotou;
}

// Fills the responsible entity from the 00 line; validation and storing both start from it, with
// state "R".
void TArqFolha::CopiarCabecalho(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  TResponsavel &d = m_e->responsavel;
  d.Mensagem.clear();
  d.TipoInscricao = u.TextoParaInteiro(R00::TipoInscricao.Em(l));
  d.Inscricao = R00::Inscricao.Em(l);
  d.RazaoSocial = SemBrancosFinais(R00::RazaoSocial.Em(l));
  d.Contato = SemBrancosFinais(R00::Contato.Em(l));
  CopiarEndereco(l, R00::Endereco, d.Endereco());
  d.DDD = R00::Ddd.Em(l);
  d.Telefone = R00::Telefone.Em(l);
  d.Email = SemBrancosFinais(R00::Email.Em(l));
  d.DataPagamento = Data(R00::DataRecolhimento.Em(l));
  d.Estado = QStringLiteral("R");
}

void TArqFolha::ValidarCabecalho(int i) {
  TUtilitarios &u = Utilitarios();
  const QString &l = Linhas.at(i);
  CopiarCabecalho(l);
  TResponsavel &d = m_e->responsavel;
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarCabecalho(conteudo, i, codigo); };
  const QString remessa = R00::TipoRemessa.Em(l);
  // ConverterInteiro leaves ErroConversao set on a non-number, reported with the field's label;
  // otherwise only 2 is accepted ("0131").
  const int tipoRemessa = u.ConverterInteiro(remessa);
  if (!u.ErroConversao.isEmpty())
    anotar(Rotulo(R00::TipoRemessa) + u.ValorErroConversao, u.ErroConversao);
  else if (tipoRemessa != 2)
    anotar(remessa, "0131"_msg);
  // Runs the register checks in ConferenciasResponsavel order, each reporting through anotar.
  ConferirEstabelecimento(ConferenciasResponsavel, l, d, TConteudoEstabelecimento::Arquivo, anotar);
  const QString pagamento = R00::DataRecolhimento.Em(l);
  // All zeros is "0062", an invalid date "0063". Otherwise the date must fall in the prorata
  // period ("0201") and on a working day ("0397"). An exception from either check is "0144" and
  // suppresses both of those codes.
  if (u.TodosZeros(pagamento, 8)) {
    anotar(Rotulo(R00::DataRecolhimento) + pagamento, "0062"_msg);
  } else if (d.DataPagamento == DataInvalida || d.DataPagamento <= NullDate) {
    anotar(Rotulo(R00::DataRecolhimento) + pagamento, "0063"_msg);
  } else {
    bool dentro = false;
    bool util = false;
    try {
      dentro = DentroPeriodoProrata(d.DataPagamento);
      if (dentro)
        util = EhDiaUtil(d.DataPagamento);
    } catch (const std::exception &) {
      anotar(pagamento, "0144"_msg);
      dentro = util = true;
    }
    if (!dentro)
      anotar(pagamento, "0201"_msg);
    else if (!util)
      anotar(pagamento, "0397"_msg);
  }
  for (const TCampoLeiaute *brancos : {&R00::Brancos, &R00::BrancosFinais})
    if (!Campos::Confere(*brancos, l))
      anotar(brancos->Em(l), "0009"_msg);
  if (!TemMarca(l))
    anotar(Marca.Em(l), "0211"_msg);
}

// Fills the company entity from a 10 line, state "E"; shared by validation and storing.
void TArqFolha::CopiarEmpresa(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  TEmpresa &c = m_e->empresa;
  c.Mensagem.clear();
  c.TipoInscricao = u.TextoParaInteiro(R10::TipoInscricao.Em(l));
  c.Inscricao = R10::Inscricao.Em(l);
  c.RazaoSocial = SemBrancosFinais(R10::RazaoSocial.Em(l));
  CopiarEndereco(l, R10::Endereco, c.Endereco());
  c.DDD = R10::Ddd.Em(l);
  c.Telefone = R10::Telefone.Em(l);
  c.CNAE = R10::Cnae.Em(l);
  c.Simples = static_cast<short>(u.TextoParaInteiro(R10::Simples.Em(l)));
  c.FPAS = R10::Fpas.Em(l);
  c.Estado = QStringLiteral("E");
}

void TArqFolha::ValidarEmpresa(int i) {
  const QString &l = Linhas.at(i);
  CopiarEmpresa(l);
  TEmpresa &c = m_e->empresa;
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarEmpresa(conteudo, i, codigo); };
  ConferirEstabelecimento(ConferenciasEmpresa, l, c, TConteudoEstabelecimento::Arquivo, anotar);
  if (!Campos::Confere(R10::Brancos, l))
    anotar(R10::Brancos.Em(l), "0009"_msg);
  // Positions kept as zeros in this layout; anything else is "0013".
  if (!Campos::Confere(R10::Zeros, l))
    anotar(R10::Zeros.Em(l), "0013"_msg);
  if (!TemMarca(l))
    anotar(Marca.Em(l), "0211"_msg);
}

// Spreads a 40 line over worker, bond, termination and the bond's company key. Booklet, series,
// CPF, bank, agency and account use the TextoSeValor rule, so all zeros become empty.
void TArqFolha::CopiarTrabalhador(const QString &l) {
  const TUtilitarios &u = Utilitarios();
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  t.Mensagem.clear();
  v.Mensagem.clear();
  r.Mensagem.clear();
  e.empresaVinculo.TipoInscricao = u.TextoParaInteiro(Chave::TipoInscricao.Em(l));
  e.empresaVinculo.Inscricao = Chave::Inscricao.Em(l);

  v.TipoInscricao = u.TextoParaInteiro(Chave::TipoInscricao.Em(l));
  v.Inscricao = u.TextoParaInteiro64(Chave::Inscricao.Em(l));
  v.TipoTomador = u.TextoParaInteiro(Chave::TipoTomador.Em(l));
  v.InscricaoTomador = u.TextoParaInteiro64(Chave::InscricaoTomador.Em(l));
  v.PIS = u.TextoParaInteiro64(Chave::Pis.Em(l));
  v.Admissao = Data(Chave::Admissao.Em(l));
  v.Categoria = u.TextoParaInteiro(Chave::Categoria.Em(l));
  v.HorasSemanais = u.TextoParaInteiro(R40::HorasSemanais.Em(l));
  v.CBO = SemBrancosFinais(R40::Cbo.Em(l)).trimmed().toUpper();
  v.DataOpcao = Data(R40::DataOpcao.Em(l));
  v.CodigoMovimentacao = SemBrancosFinais(R40::CodigoMovimentacao.Em(l)).trimmed().toUpper();
  v.DataMovimentacao = Data(R40::DataMovimentacao.Em(l));
  v.CodigoSaque = R40::CodigoSaque.Em(l).trimmed();
  v.AvisoPrevio = u.TextoParaInteiro(R40::AvisoPrevio.Em(l));
  v.InicioAvisoPrevio = Data(R40::InicioAviso.Em(l));
  v.ReposicaoVagas = R40::ReposicaoVagas.Em(l);
  v.Banco = TextoSeValor(R40::Banco.Em(l));
  v.Agencia = TextoSeValor(R40::Agencia.Em(l));
  v.Conta = TextoSeValor(R40::Conta.Em(l));
  v.EstadoMovimento = emForaDoMovimento;
  v.Inconsistente = false;

  t.PIS = Chave::Pis.Em(l);
  t.Nome = SemBrancosFinais(R40::Nome.Em(l));
  t.CTPS = TextoSeValor(R40::Ctps.Em(l));
  t.SerieCTPS = TextoSeValor(R40::SerieCtps.Em(l));
  t.Sexo = u.TextoParaInteiro(R40::Sexo.Em(l));
  t.GrauInstrucao = R40::GrauInstrucao.Em(l);
  t.Nascimento = Data(R40::Nascimento.Em(l));
  t.CPF = TextoSeValor(R40::Cpf.Em(l));

  r.TipoInscricao = v.TipoInscricao;
  r.Inscricao = v.Inscricao;
  r.PIS = v.PIS;
  r.Categoria = v.Categoria;
  r.Admissao = v.Admissao;
  r.DataDissidio = Data(R40::DataDissidio.Em(l));
  r.ValorDissidio = Valor(R40::ValorDissidio.Em(l));
  r.RemuneracaoAnterior = Valor(R40::RemuneracaoAnterior.Em(l));
  r.RemuneracaoRescisao = Valor(R40::RemuneracaoRescisao.Em(l));
  r.ValorAvisoPrevio = Valor(R40::AvisoIndenizado.Em(l));
  r.TipoPensao = R40::TipoPensao.Em(l).toUpper();
  // "P" takes the five-digit percentage / 100 ("02550" → 25.5), "V" the amount field, any other
  // indicator 0.
  if (r.TipoPensao == QLatin1String("P"))
    r.ValorPensao = u.TextoParaInteiro(R40::PercentualPensao.Em(l)) / 100.0;
  else if (r.TipoPensao == QLatin1String("V"))
    r.ValorPensao = Valor(R40::ValorPensao.Em(l));
  else
    r.ValorPensao = 0;
  r.SaldoRescisorio = Valor(R40::SaldoRescisorio.Em(l));
  // A positive balance is marked as given by the company, e.g. 0.00 gives no origin; storing an
  // existing bond then refreshes the worker's termination balance.
  r.OrigemSaldo = r.SaldoRescisorio > 0 ? OrigemSaldoEmpresa : OrigemSaldoNenhum;
  r.DepositoComplemento = 0;

  // Kept for the 43-45 records below this one, which copy them into their complement's bond and
  // worker.
  m_nascimento = t.Nascimento;
  m_opcao = v.DataOpcao;
  m_dissidio = r.DataDissidio;
}

void TArqFolha::ValidarTrabalhador(int i) {
  TUtilitarios &u = Utilitarios();
  const QString &l = Linhas.at(i);
  CopiarTrabalhador(l);
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarTrabalhador(conteudo, i, codigo); };
  // A field's conversion check (ConferirNumero also takes amounts past an
  // int), then the entity's check when it passed, whose code goes with the
  // field's text; answers whether both passed.
  auto conferir = [&](const TCampoLeiaute &campo, void (*conversao)(const QString &),
                      const std::function<bool()> &verificar, TNegocio &entidade) {
    const QString texto = campo.Em(l);
    conversao(texto);
    if (!u.ErroConversao.isEmpty()) {
      anotar(Rotulo(campo) + u.ValorErroConversao, u.ErroConversao);
      return false;
    }
    if (!verificar()) {
      anotar(texto, entidade.Mensagem);
      return false;
    }
    return true;
  };
  auto inteiro = [&](const TCampoLeiaute &campo, const std::function<bool()> &verificar, TNegocio &entidade) {
    // A capture-less lambda, so it converts to the function pointer conferir takes; it fetches
    // Utilitarios() itself.
    return conferir(campo, [](const QString &texto) { Utilitarios().ConverterInteiro(texto); }, verificar, entidade);
  };
  auto numero = [&](const TCampoLeiaute &campo, const std::function<bool()> &verificar, TNegocio &entidade) {
    return conferir(campo, ConferirNumero, verificar, entidade);
  };
  auto data = [&](const TCampoLeiaute &campo, const std::function<bool()> &verificar, TNegocio &entidade) {
    return conferir(campo, ConferirData, verificar, entidade);
  };

  // 1, 2: the bond's company.
  if (!e.empresaVinculo.ValidarTipoInscricao())
    anotar(Chave::TipoInscricao.Em(l), e.empresaVinculo.Mensagem);
  if (!e.empresaVinculo.ValidarInscricao())
    anotar(Chave::Inscricao.Em(l), e.empresaVinculo.Mensagem);
  // 3, 4: service taker.
  inteiro(Chave::TipoTomador, [&] { return v.ValidarTipoTomador(); }, v);
  numero(Chave::InscricaoTomador, [&] { return v.ValidarInscricaoTomador(); }, v);
  // 5, 6: admission (with the file's worker records) and category.
  if (!v.ValidarAdmissao(true, &e.admissoes))
    anotar(v.Mensagem == QLatin1String("0443") ? R40::Nascimento.Em(l) : Chave::Admissao.Em(l), v.Mensagem);
  if (!v.ValidarCategoria(true))
    anotar(Chave::Categoria.Em(l), CodigoQuatroDigitos(v.Mensagem));
  // 7 to 13: the worker.
  if (!t.ValidarNome())
    anotar(R40::Nome.Em(l), t.Mensagem);
  numero(R40::Cpf, [&] { return t.ValidarCPF(); }, t);
  inteiro(R40::Ctps, [&] { return t.ValidarCTPS(true); }, t);
  inteiro(R40::SerieCtps, [&] { return t.ValidarSerieCTPS(true); }, t);
  inteiro(R40::Sexo, [&] { return t.ValidarSexo(); }, t);
  inteiro(R40::GrauInstrucao, [&] { return t.ValidarGrauInstrucao(); }, t);
  data(R40::Nascimento, [&] { return t.ValidarNascimento(); }, t);
  // 14 to 20: the bond.
  if (!v.ValidarCBO())
    anotar(R40::Cbo.Em(l), v.Mensagem);
  inteiro(R40::HorasSemanais, [&] { return v.ValidarHorasSemanais(); }, v);
  if (!v.ValidarReposicaoVagas())
    anotar(R40::ReposicaoVagas.Em(l), v.Mensagem);
  if (!v.ValidarSaque())
    anotar(R40::CodigoSaque.Em(l), v.Mensagem);
  // The agency is checked only when the bank passed, and the account only when both did, so one
  // bad bank gives one row, not three.
  const bool banco =
      inteiro(R40::Banco, [&] { return v.ValidarBanco(); }, v);
  bool agencia = false;
  if (banco)
    agencia = inteiro(R40::Agencia, [&] { return v.ValidarAgencia(); }, v);
  if (banco && agencia)
    numero(R40::Conta, [&] { return v.ValidarConta(); }, v);
  // 21 to 25: dates and notice.
  data(R40::DataOpcao, [&] { return v.ValidarDataOpcao(); }, v);
  if (!v.ValidarMovimentacao())
    anotar(R40::CodigoMovimentacao.Em(l), v.Mensagem);
  data(R40::DataMovimentacao, [&] { return v.ValidarDataMovimentacao(); }, v);
  // The notice start date is checked only when the notice type passed, and the
  // collective-agreement value only when its date passed.
  if (inteiro(R40::AvisoPrevio, [&] { return v.ValidarTipoAvisoPrevio(); }, v))
    data(R40::InicioAviso, [&] { return v.ValidarDatasAvisoPrevio(); }, v);
  // 26 to 35: the termination data.
  if (data(R40::DataDissidio, [&] { return r.ValidarDataDissidio(); }, r))
    numero(R40::ValorDissidio, [&] { return r.ValidarValorDissidio(); }, r);
  numero(R40::RemuneracaoAnterior, [&] { return r.ValidarRemuneracaoAnterior(); }, r);
  numero(R40::RemuneracaoRescisao, [&] { return r.ValidarRemuneracaoRescisao(); }, r);
  // The indemnified notice amount is only converted here; its own check and the I3 remuneration
  // check run only when it converts. The I3 code is shown with the movement code.
  ConferirNumero(R40::AvisoIndenizado.Em(l));
  if (!u.ErroConversao.isEmpty()) {
    anotar(Rotulo(R40::AvisoIndenizado) + u.ValorErroConversao, u.ErroConversao);
  } else {
    if (!r.ValidarAvisoPrevioIndenizado())
      anotar(R40::AvisoIndenizado.Em(l), r.Mensagem);
    if (!r.ValidarRemuneracoesI3(true))
      anotar(R40::CodigoMovimentacao.Em(l), r.Mensagem);
  }
  if (!r.ValidarIndicativoPensao())
    anotar(R40::TipoPensao.Em(l), CodigoQuatroDigitos(r.Mensagem));
  // Indicator and both pension fields are read again here, independently of the termination
  // entity.
  const QString indicador = R40::TipoPensao.Em(l).toUpper();
  const double percentual = u.TextoParaInteiro(R40::PercentualPensao.Em(l)) / 100.0;
  const double valorPensao = Valor(R40::ValorPensao.Em(l));
  ConferirNumero(R40::PercentualPensao.Em(l));
  if (!u.ErroConversao.isEmpty())
    anotar(Rotulo(R40::PercentualPensao) + u.ValorErroConversao, u.ErroConversao);
  else if ((indicador == QLatin1String("P") || indicador == QLatin1String("N")) && valorPensao > 0)
    anotar(R40::ValorPensao.Em(l), "0334"_msg);
  else if (!r.ValidarLimitePercentual())
    anotar(R40::PercentualPensao.Em(l), r.Mensagem);
  ConferirNumero(R40::ValorPensao.Em(l));
  if (!u.ErroConversao.isEmpty())
    anotar(Rotulo(R40::ValorPensao) + u.ValorErroConversao, u.ErroConversao);
  else if ((indicador == QLatin1String("V") || indicador == QLatin1String("N")) && percentual > 0)
    anotar(R40::PercentualPensao.Em(l), "0335"_msg);
  else if (!r.ConferirPensaoValor())
    anotar(R40::ValorPensao.Em(l), r.Mensagem);
  // The balance gets only a conversion check here.
  ConferirNumero(R40::SaldoRescisorio.Em(l));
  if (!u.ErroConversao.isEmpty())
    anotar(Rotulo(R40::SaldoRescisorio) + u.ValorErroConversao, u.ErroConversao);
  // 36, 37.
  if (!Campos::Confere(R40::Brancos, l))
    anotar(R40::Brancos.Em(l), "0009"_msg);
  if (!TemMarca(l))
    anotar(Marca.Em(l), "0211"_msg);
}

void TArqFolha::CopiarComplemento(const QString &l, TComplementoSaldo &c) {
  const TUtilitarios &u = Utilitarios();
  c.Mensagem.clear();
  // 43 → "1", 44 → "2", 45 → "3".
  c.NumeroComplemento = QString::number(TipoRegistro(l) - 42);
  c.TipoInscricao = u.TextoParaInteiro(Chave::TipoInscricao.Em(l));
  c.Inscricao = u.TextoParaInteiro64(Chave::Inscricao.Em(l));
  c.Pis = u.TextoParaInteiro64(Chave::Pis.Em(l));
  c.Admissao = Data(Chave::Admissao.Em(l));
  c.Categoria = u.TextoParaInteiro(Chave::Categoria.Em(l));
}

void TArqFolha::ValidarComplemento(int i) {
  TUtilitarios &u = Utilitarios();
  const QString &l = Linhas.at(i);
  // One complement entity serves every complement record. Its bond and termination are not loaded
  // but filled from the last 40, which must come first in the file.
  TComplementoSaldo &c = m_e->complemento;
  CopiarComplemento(l, c);
  // What the complement's checks read of its bond comes from the last worker record.
  TVinculo *v = c.Vinculo();
  TRescisao *r = c.Rescisao();
  v->DataOpcao = m_opcao;
  v->CodigoMovimentacao = m_e->vinculo.CodigoMovimentacao;
  v->DataMovimentacao = m_e->vinculo.DataMovimentacao;
  v->Admissao = c.Admissao;
  r->DataDissidio = m_dissidio;
  v->Trabalhador()->Nascimento = m_nascimento;
  auto anotar = [&](const QString &conteudo, const QString &codigo) { AnotarTrabalhador(conteudo, i, codigo); };
  // A key without a valid bond gives one row, and nothing else of the record is checked.
  if (!c.ValidarVinculo()) {
    anotar({}, c.Mensagem);
    return;
  }
  for (const TCampoLeiaute *zeros : {&R43::TipoTomador, &R43::InscricaoTomador})
    if (!Campos::Confere(*zeros, l))
      anotar(zeros->Em(l), "0013"_msg);
  // The record's pairs, taken from the line once.
  QString competencias[R43::Competencias], valores[R43::Competencias];
  for (int k = 1; k <= R43::Competencias; ++k) {
    competencias[k - 1] = R43::Competencia(k).Em(l);
    valores[k - 1] = R43::Valor(k).Em(l);
  }
  auto competencia = [&](int k) -> const QString & { return competencias[k - 1]; };
  auto valor = [&](int k) -> const QString & { return valores[k - 1]; };
  bool vazio = true;
  // Empty when every pair, competence and amount together, is zeros or blank, e.g. fourteen
  // all-zero pairs give "0360".
  for (int k = 1; k <= R43::Competencias; ++k)
    if (NaoZero(competencia(k) + valor(k)))
      vazio = false;
  if (vazio)
    anotar({}, "0360"_msg);
  // A gap: pair k wholly zero while pair k+1 has both competence and amount above 0 is "0361",
  // shown with pair k+1.
  for (int k = 1; k < R43::Competencias; ++k) {
    const bool proximoCheio = Numero(competencia(k + 1)) > 0 && Numero(valor(k + 1)) > 0;
    const bool atualVazio = Numero(competencia(k)) == 0 && Numero(valor(k)) == 0;
    if (proximoCheio && atualVazio)
      anotar(competencia(k + 1) + valor(k + 1), "0361"_msg);
  }
  const QString tipo = DoisDigitos(TipoRegistro(l));
  for (int k = 1; k <= R43::Competencias; ++k) {
    const QString comp = competencia(k);
    c.AnoCompetencia = comp.left(4);
    c.MesCompetencia = comp.mid(4, 2);
    c.Remuneracao = Valor(valor(k));
    const QString anoMes = c.AnoCompetencia + c.MesCompetencia;
    // Duplicates are keyed by record type plus AAAAMM, so one month in a 43 and a 44 are different
    // keys. A second occurrence within one record type of the current worker is "0292".
    if (anoMes != QLatin1String("000000")) {
      const QString chave = tipo + anoMes;
      if (m_competencias.contains(chave))
        anotar(anoMes, "0292"_msg);
      else
        m_competencias.insert(chave);
    }
    // Runs on every pair, all-zero ones included; the code is shown as MMAAAA.
    if (!c.ValidarCompetencia(true))
      anotar(c.MesCompetencia + c.AnoCompetencia, c.Mensagem);
    ConferirNumero(valor(k));
    if (!u.ErroConversao.isEmpty())
      anotar(Rotulo(R43::Valor(k)) + u.ValorErroConversao, u.ErroConversao);
    else if (!c.ValidarValor())
      anotar(c.MesCompetencia + c.AnoCompetencia, c.Mensagem);
  }
  if (!Campos::Confere(R43::Brancos, l))
    anotar(R43::Brancos.Em(l), "0009"_msg);
  if (!TemMarca(l))
    anotar(Marca.Em(l), "0211"_msg);
}

void TArqFolha::ValidarTrailer(int i) {
  const QString &l = Linhas.at(i);
  // Reading the trailer checks its nines.
  if (!Campos::Preenchido(R90::Noves.Em(l), R90::Noves.Tamanho, QLatin1Char('9')))
    AnotarTrailer(R90::Noves.Em(l), i, "0010"_msg);
  for (const TCampoLeiaute *brancos : {&R90::Brancos, &R90::BrancosFinais})
    if (!Campos::Confere(*brancos, l))
      AnotarTrailer(brancos->Em(l), i, "0009"_msg);
  if (!TemMarca(l))
    AnotarTrailer(Marca.Em(l), i, "0211"_msg);
}

// ---------------------------------------------------------------- phase 4: storing

void TArqFolha::CarregarIndiceArvore() {
  // Indexes the registered tree. The root gives the current declarant's key and node type. "A" and
  // "E" nodes without PIS give known company inscriptions. "F" nodes give the five-field keys of
  // registered bonds.
  const TArvore &arvore = ArvoreCadastro ? *ArvoreCadastro : Arvore();
  m_empresasArvore.clear();
  m_vinculosArvore.clear();
  const TArrArvore &registros = arvore.Registros();
  m_arvoreVazia = registros.empty();
  m_tipoResponsavelArvore = 0;
  m_inscricaoResponsavelArvore = 0;
  m_estadoResponsavelArvore.clear();
  // 0 when the tree has no root, so no record then matches as the declarant.
  const quintptr raiz = arvore.Raiz() ? arvore.Raiz()->Id() : 0;
  m_vinculosArvore.reserve(static_cast<qsizetype>(registros.size()));
  for (const TRecArvore &r : registros) {
    if (r.No == raiz) {
      m_tipoResponsavelArvore = r.TipoInscricao;
      m_inscricaoResponsavelArvore = r.Inscricao;
      m_estadoResponsavelArvore = r.TipoNo;
    } else if ((r.TipoNo == QLatin1String("A") || r.TipoNo == QLatin1String("E")) && r.Pis == 0) {
      m_empresasArvore.insert(r.Inscricao);
    } else if (r.TipoNo == QLatin1String("F")) {
      m_vinculosArvore.insert(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao});
    }
  }
}

bool TArqFolha::ConfirmarTrocaResponsavel() {
  // No registered declarant (type 0) or no lines: nothing to replace, storing goes on.
  if (m_tipoResponsavelArvore == 0 || Linhas.isEmpty())
    return true;
  TUtilitarios &u = Utilitarios();
  const QString &cabecalho = Linhas.at(0);
  const int tipo = u.TextoParaInteiro(R00::TipoInscricao.Em(cabecalho));
  // Non-digits are dropped before the number is compared with the registered one.
  const qint64 inscricao = u.SomenteDigitos(R00::Inscricao.Em(cabecalho)).toLongLong();
  if (tipo == m_tipoResponsavelArvore && inscricao == m_inscricaoResponsavelArvore)
    return true;
  QString nomeCadastrado;
  // Fetches the registered declarant's name for the question; an absent row leaves it empty.
  const auto d = Sessao->AbrirConsulta(
      QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = ") +
      u.FormatarInteiroSql(m_tipoResponsavelArvore) + QStringLiteral(" AND NU_INSCRICAO = ") +
      u.FormatarInteiro64Sql(m_inscricaoResponsavelArvore));
  if (!d->IsEmpty())
    nomeCadastrado = d->Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
  const QStringList argumentos{SemBrancosFinais(R00::RazaoSocial.Em(cabecalho)),
                               u.FormatarInscricao(tipo, QString::number(inscricao)), nomeCadastrado,
                               u.FormatarInscricao(m_tipoResponsavelArvore,
                                                   QString::number(m_inscricaoResponsavelArvore))};
  // Without a question to ask, the registered declarant stays.
  return PerguntarTrocaResponsavel && PerguntarTrocaResponsavel(argumentos);
}

bool TArqFolha::GravarInformacoes() {
  Etapa(3);
  CarregarIndiceArvore();
  if (!ConfirmarTrocaResponsavel()) {
    ResponsavelRecusado = true;
    return false;
  }
  const int n = static_cast<int>(Linhas.size());
  // Every record goes into this one transaction: either the whole file is stored or it is rolled
  // back.
  TTransacao transacao(Sessao);
  int linha = 0;
  bool ok = true;
  try {
    // With GravacaoDireta, new bonds are written by the prepared block; otherwise through the
    // worker entity.
    if (GravacaoDireta) {
      m_gravador = std::make_unique<TGravador>();
      m_gravador->Preparar(Sessao);
    }
    m_e->complementoGravacao = std::make_unique<TComplementoSaldo>();
    // The deposits of the complement records look up their JAM factor in
    // index rows read once for the whole run.
    TIndices indicesLote(true);
    m_e->complementoGravacao->DefinirIndicesLote(&indicesLote);
    struct TLiberarIndices {
      TComplementoSaldo *c;
      ~TLiberarIndices() { c->DefinirIndicesLote(nullptr); }
    } liberarIndices{m_e->complementoGravacao.get()};
    // Stops at the first failure. The loop still increments linha on leaving, hence the --linha
    // below: a failure at index 5 leaves 6 and goes back to 5.
    for (linha = 0; linha < n && ok; ++linha) {
      // Cancelling rolls back and returns without any inconsistency row.
      if (Cancelado()) {
        transacao.Desfazer();
        return false;
      }
      // Each Gravar* sets this when it changed the tree, so progress tells Avancar whether the
      // tree moved.
      m_progressoArvore = false;
      const QString &l = Linhas.at(linha);
      switch (m_registros[static_cast<size_t>(linha)].Tipo) {
      case 0: ok = GravarCabecalho(l); break;
      case 10: ok = GravarEmpresa(l); break;
      case 40: ok = GravarTrabalhador(l); break;
      case 43:
      case 44:
      case 45: ok = GravarComplemento(l); break;
      default: break;
      }
      if (ok)
        Avancar(m_progressoArvore);
    }
    if (ok) {
      TComplementoSaldo &c = *m_e->complementoGravacao;
      // The complement totals are updated once, after every line, still inside the transaction.
      ok = c.AtualizarTotais(-1, -1, -1, 0, NullDate);
      if (!ok)
        Mensagem = c.Mensagem;
    }
    if (ok) {
      transacao.Confirmar();
      Etapa(7);
      return true;
    }
    --linha; // the line that failed
  } catch (const std::exception &) {
    ok = false;
    // An exception after the loop ended leaves linha at n, so it is brought back to the last line.
    if (linha >= n)
      linha = n - 1;
  }
  try {
    // A failing rollback is swallowed, so the row below is still written.
    transacao.Desfazer();
  } catch (const std::exception &) {
  }
  // A competence failure ("0372") shows the MMAAAA being stored; any other shows "0250". Both are
  // 00 rows carrying the failing line.
  if (Mensagem == QLatin1String("0372"))
    AnotarCabecalho(m_linhaErroCompetencia, linha, "0372"_msg);
  else
    AnotarCabecalho({}, linha, "0250"_msg);
  return false;
}

// Updates the declarant against the registered key read from the tree, then its payment date. On
// an empty tree this marks a tree change.
bool TArqFolha::GravarCabecalho(const QString &l) {
  CopiarCabecalho(l);
  TResponsavel &d = m_e->responsavel;
  TChaveResponsavel anterior;
  anterior.TipoInscricao = m_tipoResponsavelArvore;
  anterior.Inscricao = m_inscricaoResponsavelArvore;
  anterior.Estado = m_estadoResponsavelArvore;
  bool ok = d.Alterar(anterior);
  if (ok)
    ok = d.GravarDataPagamento();
  if (!ok)
    Mensagem = d.Mensagem.isEmpty() ? "0250"_msg : d.Mensagem;
  if (m_arvoreVazia)
    m_progressoArvore = true;
  return ok;
}

bool TArqFolha::GravarEmpresa(const QString &l) {
  CopiarEmpresa(l);
  TEmpresa &c = m_e->empresa;
  TResponsavel &d = m_e->responsavel;
  bool ok = false;
  // A known inscription is updated, and promoted when its type and formatted inscription are the
  // declarant's own. An unknown one is inserted, which changes the tree.
  if (m_empresasArvore.contains(c.InscricaoNumero())) {
    ok = c.Atualizar();
    if (ok && c.TipoInscricao == d.TipoInscricao && c.InscricaoFormatada() == d.Inscricao)
      ok = c.PromoverResponsavel();
  } else {
    ok = c.Incluir();
    m_progressoArvore = true;
  }
  if (!ok)
    Mensagem = c.Mensagem.isEmpty() ? "0250"_msg : c.Mensagem;
  return ok;
}

// Existing bond: the worker row is updated, and the bond's alterations, complements and balance
// accounts are deleted for the file's complements to replace. With no company balance, the
// termination balance is refreshed. New bond: inserted.
bool TArqFolha::GravarTrabalhador(const QString &l) {
  CopiarTrabalhador(l);
  TEntidades &e = *m_e;
  TTrabalhador &t = e.trabalhador;
  TVinculo &v = e.vinculo;
  TRescisao &r = e.rescisao;
  const TChaveVinculo chave = v.Chave();
  bool ok = true;
  // Matched on the five-field key indexed by CarregarIndiceArvore; a bond added earlier in this
  // run is not in that index.
  if (m_vinculosArvore.contains(chave)) {
    // A bond already registered: updated, unvalidated and out of any movement;
    // what hung on it goes, the complements of the file replace it.
    v.EstadoMovimento = emForaDoMovimento;
    ok = t.Alterar(false);
    if (ok) {
      TAlteracaoCadastral &a = e.alteracao;
      a.TipoInscricao = QString::number(chave.TipoInscricao);
      a.Inscricao = QString::number(chave.Inscricao);
      a.PIS = QString::number(chave.Pis);
      a.Categoria = QString::number(chave.Categoria);
      a.Admissao = chave.Admissao;
      a.TipoAlteracao.clear();
      a.EmpregadoBelvo.clear();
      ok = a.ExcluirAlteracoes(false);
    }
    if (ok) {
      TComplementoSaldo &c = *e.complementoGravacao;
      c.TipoInscricao = chave.TipoInscricao;
      c.Inscricao = chave.Inscricao;
      c.Pis = chave.Pis;
      c.Categoria = chave.Categoria;
      c.Admissao = chave.Admissao;
      ok = c.Excluir(true, false);
    }
    if (ok) {
      TContaSaldoTrabalhador &cs = e.contaSaldo;
      cs.TipoInscricao = chave.TipoInscricao;
      cs.Inscricao = chave.Inscricao;
      cs.Pis = chave.Pis;
      cs.Categoria = chave.Categoria;
      cs.Admissao = chave.Admissao;
      ok = cs.ExcluirContas(false, false, true);
    }
    if (ok && r.OrigemSaldo == OrigemSaldoNenhum)
      t.AtualizarSaldoRescisorio(chave.TipoInscricao, chave.Inscricao, chave.Pis, chave.Categoria, chave.Admissao);
  } else {
    if (m_gravador)
      m_gravador->Incluir(t, v, r);
    else
      ok = t.Incluir();
    m_progressoArvore = true;
  }
  // The complements below this record take the bond's option date from what
  // was just written, not from reading the bond back.
  if (ok)
    e.complementoGravacao->DefinirVinculoGravado(chave, v.DataOpcao);
  if (!ok)
    Mensagem = t.Mensagem.isEmpty() ? "0250"_msg : t.Mensagem;
  return ok;
}

bool TArqFolha::GravarComplemento(const QString &l) {
  TComplementoSaldo &c = *m_e->complementoGravacao;
  CopiarComplemento(l, c);
  bool ok = true;
  for (int k = 1; k <= R43::Competencias && ok; ++k) {
    // Pairs whose competence reads as 0 or less are skipped; each other pair is one inclusion,
    // stopping at the first failure.
    const QString comp = R43::Competencia(k).Em(l);
    if (Utilitarios().TextoParaInteiro(comp) <= 0)
      continue;
    c.AnoCompetencia = comp.left(4);
    c.MesCompetencia = comp.mid(4, 2);
    c.Remuneracao = Valor(R43::Valor(k).Em(l));
    // Kept as MMAAAA so that a "0372" failure can name the competence in its row.
    m_linhaErroCompetencia = c.MesCompetencia + c.AnoCompetencia;
    ok = c.Incluir();
  }
  if (!ok)
    Mensagem = c.Mensagem;
  return ok;
}
