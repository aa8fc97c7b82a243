/*
 * Produces the termination movement file, made of 500-character records, together with its sealed
 * envelope, and also saves that envelope again from the lines a registered file keeps. Gerar
 * resets the counters, opens the run session and one transaction, reads the register once into
 * TCarga through CarregarExecucao, and writes header 00. EscreverLinhas then walks the movement's
 * bonds: record 10 at each change of company, then 40, 42 and complements 44 to 46 per bond,
 * record 80 as a company closes, and 90 at the end. Lines wait in Linhas and go in groups both to
 * the work file and to the protocol registry, and m_linhasGravadas counts what has already left.
 * After the envelope is packed, the bonds change state, the opening row is deleted and the
 * transaction is committed; only then is the envelope published, and any failure before the commit
 * rolls everything back.
 */
#include "movimento/arqrescisorio.h"

#include "base/ambiente.h"
#include "movimento/leiauterescisorio500.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "cadastro/aliquota.h"
#include "calculo/calculo.h"
#include "calculo/complementosaldo.h"
#include "dados/dbutils.h"
#include "dados/delegacaoconexao.h"
#include "dados/leituraunica.h"
#include "dados/sessaoexecucao.h"
#include "movimento/envelopador.h"
#include "movimento/guiaempresa.h"
#include "util/formatos.h"
#include "util/utilitarios.h"
#include "dados/errosmotor.h"
#include "dados/sistema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QVector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#ifdef Q_OS_UNIX
#ifdef ZORV_INTERRUPCAO_TESTE
#include <csignal>
#include <unistd.h>
#endif
#endif

namespace {

// Raised inside Gerar to end the run with a rollback.
class EFalhaGeracao : public EZorv {
public:
  // Carries no text of its own. The reason, where there is one, is put in Mensagem or in the
  // inconsistency rows before the throw, and Gerar's catch reads Mensagem to choose the final
  // code.
  EFalhaGeracao() : EZorv(QString()) {}
  QString NomeClasse() const override { return QStringLiteral("EFalhaGeracao"); }
};

// Filler for the blank fields of a record.
QString Brancos(int n) { return QString(n, QLatin1Char(' ')); }

// One value of a row as an SQL literal of the side file.
QString Literal(const QVariant &v) {
  // A null becomes the bare word NULL. Dates are quoted as MM/dd/yyyy, timestamps add hh:mm:ss
  // with no fraction, and integers are written unquoted. Every other type goes through the
  // quoted-text branch.
  if (v.isNull())
    return QStringLiteral("NULL");
  switch (v.typeId()) {
  case QMetaType::QDate:
    return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
  case QMetaType::QDateTime:
    return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QLatin1Char('\'');
  case QMetaType::Double:
  case QMetaType::Float:
    // The value always has two decimals and a '.' separator whatever the locale: 10 is written
    // 10.00 and 3.456 is written 3.46.
    return QString::number(v.toDouble(), 'f', 2);
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Short:
  case QMetaType::UInt:
  case QMetaType::ULongLong:
    return v.toString();
  default: {
    QString t = v.toString();
    // An inner quote is doubled, so the text a'b is written 'a''b' and the statement stays one
    // literal.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
  }
  }
}

} // namespace

// Writes the rows of the total guides of one file identifier as INSERT statements, plus
// VERSAO.txt, into the folder. erroBase starts true, so every early return (no connection, a bad
// identifier, a failed query) reports a database failure. It turns false only once the rows are
// read, so a false return after that point means a file could not be written; PrepararEnvelope
// maps this to 0144 or 0532.
bool ExportarGuiasTotalizadoras(const QString &pasta, const QString &identificador, bool *erroBase) {
  if (erroBase)
    *erroBase = true;
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    return false;
  QByteArray saida;
  try {
    // Digits only reach the statement (the identifier is a 30-digit number).
    const QString id = Utilitarios().SomenteDigitos(identificador);
    // The identifier must already be digits only: " 123 " passes after trimming, but "12-3"
    // becomes "123", which differs from the trimmed text, so it is refused.
    if (id.isEmpty() || id != identificador.trimmed())
      return false;
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT * FROM QHBTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
        Utilitarios().FormatarTextoSql(id));
    // The column list comes from the result set of SELECT *, in its order. Each statement
    // therefore names every column read, in the same order as its values.
    const QString colunas = d->Campos().join(QStringLiteral(", "));
    for (d->First(); !d->Eof(); d->Next()) {
      QStringList valores;
      for (int i = 0; i < d->FieldCount(); ++i)
        valores << Literal(d->Campo(i).Valor());
      // One statement per row, ended by CR LF. The whole statement is built as text and then
      // converted to Latin-1 bytes.
      saida += (QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (") + colunas + QStringLiteral(") VALUES (") +
                valores.join(QStringLiteral(", ")) + QStringLiteral(");\r\n"))
                   .toLatin1();
    }
  } catch (const std::exception &) {
    return false;
  }
  if (erroBase)
    *erroBase = false;
  // The version file is written only when the guide file was, through the && short-circuit.
  return GravarArquivoInteiro(QDir(pasta).filePath(QLatin1String(NomeArquivoGuiasTotalizadoras)), saida) &&
         GravarArquivoInteiro(QDir(pasta).filePath(QStringLiteral("VERSAO.txt")),
                      VersaoSistema(true).toLatin1() + "\r\n");
}

// ----- formats

QString TArqRescisorio::Digitos(double valor, int tamanho) {
  // Rounds to the nearest whole number, halves away from zero, then pads with zeros on the left:
  // 12.5 with tamanho 4 gives "0013". A number longer than tamanho is not cut.
  return QString::number(std::llround(valor)).rightJustified(tamanho, QLatin1Char('0'));
}

// Amounts in reais become whole cents: 12.34 becomes 1234, which with tamanho 6 gives "001234".
QString TArqRescisorio::Centavos(double valor, int tamanho) { return Digitos(valor * 100.0, tamanho); }

QString TArqRescisorio::Data(double data) {
  // FormatarDataOuZeros("ddmmyyyy") without reading the format for every
  // date of every record: day, month and year with leading zeros.
  if (!(data > 0))
    return QStringLiteral("00000000");
  const Formatos::TPartesDataHora p = Formatos::DecomporDataHora(data);
  char texto[40];
  // Each date becomes two digits of day, two of month and four of year, so every date takes
  // exactly eight characters.
  const int n = std::snprintf(texto, sizeof texto, "%02d%02d%04d", p.dia, p.mes, p.ano);
  return QString::fromLatin1(texto, n);
}

QString TArqRescisorio::Maiusculas(const QString &texto) {
  QString r = texto;
  // Only ASCII a to z are raised by subtracting 32. Accented letters such as 'ç' are left as they
  // are, unlike QString::toUpper.
  for (QChar &c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return r;
}

QString TArqRescisorio::Esquerda(const QString &texto, int tamanho) {
  return Utilitarios().AjustarTamanhoBrancos(texto, tamanho, false);
}

QString TArqRescisorio::TextoNumero(const QString &texto, int tamanho) {
  // The text is read as a number by TextoParaReal and then rounded and zero-padded by Digitos, so
  // a numeric field always has its full width in digits.
  return Digitos(Utilitarios().TextoParaReal(texto), tamanho);
}

// ----- what the run reads once

struct TArqRescisorio::TCarga {
  // One competence row of a balance complement, kept in the order of the query.
  struct TComplemento {
    int ano = 0; // a null competence as 0, written as zeros all the same
    int mes = 0;
    double deposito = 0;
  };
  // A cached rate lookup: whether a rate was found, and its minimum balance when it was.
  struct TAliquotaLida {
    bool encontrada = false;
    double saldoMinimo = 0;
  };
  // Loaded once per run and shared with the workers object, so each worker row does not read the
  // references again.
  TReferenciasCadastro referencias;
  TEmpresa empresas;
  TTrabalhador trabalhadores;
  TVinculo vinculoTrabalhador; // the bond part each worker row fills
  bool trabalhadoresDaLeitura = false; // the workers are the checks' reading
  TRescisao rescisoes;
  // The first row of each company in empresas, keyed by inscription type and number. Keys with a
  // zero part are never stored.
  QHash<QPair<int, qint64>, int> linhaEmpresa;
  // The first row of each bond key in the workers set and in the terminations set, filled by
  // IndexarPorChave.
  QHash<TChaveVinculo, int> linhaTrabalhador;
  QHash<TChaveVinculo, int> linhaRescisao;
  // Bond keys with a pending registration change of kind 406, answered by AlteracaoPendente within
  // a run.
  QSet<TChaveVinculo> alteracoes;
  // Per bond key, three lists: index tipo - 1 holds the complements of that kind, in competence
  // order.
  QHash<TChaveVinculo, std::array<QVector<TComplemento>, 3>> complementos;
  // Rate lookups cached by category and competence month ("yyyymm").
  QHash<QPair<int, QString>, TAliquotaLida> aliquotas;
  // Given to the worker guide writer as its Existentes during the run, and told of moved keys by
  // FecharEmpresa.
  TGuiasExistentes guias;
};

namespace {

// Case-insensitive search of the result set's column names. An absent column throws
// ECampoInexistente, so a renamed column stops the load instead of reading the wrong one.
int Coluna(const TDataSet &d, const char *nome) {
  const QStringList &campos = d.Campos();
  for (int i = 0; i < campos.size(); ++i)
    if (campos.at(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
      return i;
  throw ECampoInexistente(QStringLiteral("Campo '%1' não encontrado").arg(QLatin1String(nome)));
}

// The bond key of a row as CondicaoChaveVinculo finds it: a null part is
// the empty value (found by IS NULL); a part stored as zero is never found.
bool ChaveDaLinha(const TDataSet &d, const int (&colunas)[5], TChaveVinculo &chave) {
  // Only type, inscription, PIS and category are tested for zero; the admission date in the fifth
  // column is taken as LerData gives it.
  for (int i = 0; i < 4; ++i) {
    const TCampo c = d.Campo(colunas[i]);
    if (!c.IsNull() && c.AsInt64() == 0)
      return false;
  }
  chave = {d.Campo(colunas[0]).AsInteger(), d.Campo(colunas[1]).AsInt64(), d.Campo(colunas[2]).AsInt64(),
           d.Campo(colunas[3]).AsInteger(), LerData(d.Campo(colunas[4]))};
  return true;
}

// The first row of each bond key.
void IndexarPorChave(TDataSet *d, QHash<TChaveVinculo, int> &linhas, const char *tipo, const char *inscricao,
                     const char *pis, const char *categoria, const char *admissao) {
  if (!d)
    return;
  const int colunas[5] = {Coluna(*d, tipo), Coluna(*d, inscricao), Coluna(*d, pis), Coluna(*d, categoria),
                          Coluna(*d, admissao)};
  // Reserves for every row, since most keys are distinct.
  linhas.reserve(d->RecordCount());
  TChaveVinculo chave;
  for (int i = 0; i < d->RecordCount(); ++i) {
    d->MoverPara(i);
    // Only the first row of a key is kept, so a later duplicate never replaces it. Rows whose key
    // has a zero part are skipped.
    if (ChaveDaLinha(*d, colunas, chave) && !linhas.contains(chave))
      linhas.insert(chave, i);
  }
}

// On a hit, the object's set moves to the indexed row and its fields are loaded from it. The
// result says whether the key was indexed.
bool PosicionarObjeto(TNegocio &objeto, const QHash<TChaveVinculo, int> &linhas, const TChaveVinculo &chave) {
  const int linha = linhas.value(chave, -1);
  if (linha < 0) {
    // Not found: the object as a lookup that found nothing leaves it.
    objeto.Inicializar();
    return false;
  }
  objeto.ObterDataSet()->MoverPara(linha);
  objeto.CarregarCampos();
  return true;
}

} // namespace

// Builds m_carga: workers, terminations, companies, pending changes and complements are read once
// and indexed by key, and the calculator, guide reader and protocol are switched to batch work. It
// must run inside the run's transaction before any line is made. It ends the shared reading, so
// every later read goes to the database.
void TArqRescisorio::CarregarExecucao() {
  m_carga = std::make_unique<TCarga>();
  TCarga &c = *m_carga;
  TIbxUtils *conexao = ConexaoGlobal();

  // Workers: the rows a lookup by each selected bond's key returns (every
  // row of a key has the same worker), first row of each key.
  c.referencias.Carregar(conexao);
  // The workers object uses the references loaded just above.
  c.trabalhadores.Referencias = &c.referencias;
  c.trabalhadores.CarregaAssociados = false;
  // Each worker row also fills vinculoTrabalhador, the bond part of the same row.
  c.trabalhadores.AssociarVinculo(&c.vinculoTrabalhador);
  // The large sets of the run are kept packed. The workers the closing's
  // checks read (every bond's, or its one company's) serve here as well:
  // a bond they lack has its workers read as the writer reads them alone.
  TLeituraUnica &leitura = m_sessao->Leitura();
  // When the shared reading gives no set for this select, the workers are read on their own by
  // LerTrabalhadores.
  std::unique_ptr<TDataSet> lidos = leitura.CopiaComInicio(c.trabalhadores.SqlSelect);
  c.trabalhadoresDaLeitura = lidos != nullptr;
  if (lidos) {
    c.trabalhadores.DefinirDataSet(std::move(lidos));
    IndexarPorChave(c.trabalhadores.ObterDataSet(), c.linhaTrabalhador, "TP_INSCRICAO", "NU_INSCRICAO",
                    "PIS_EMPREGADO", "CATEGORIA", "DT_ADMISSAO");
  } else {
    LerTrabalhadores();
  }

  // Terminations, first row of each key (the checks' own reading).
  c.rescisoes.CarregaAssociados = false;
  const QString sqlRescisoes = c.rescisoes.SqlSelect + c.rescisoes.SqlFrom;
  // The terminations come from the same shared reading as the closing's checks, through its
  // Consultar.
  c.rescisoes.DefinirDataSet(leitura.Consultar(*conexao, sqlRescisoes));
  IndexarPorChave(c.rescisoes.ObterDataSet(), c.linhaRescisao, "NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS",
                  "NU_CATEGORIA", "DT_ADMISSAO_VINCULO");

  // Companies (active or registered), by their key; a key part of zero is
  // looked up as Null and finds nothing.
  c.empresas.CarregaAssociados = false;
  c.empresas.CarregarEmpresas();
  // A failed company load reports through Mensagem, not by throwing; it is raised here as
  // EBancoDados so the run stops before any line is written.
  if (!c.empresas.Mensagem.isEmpty())
    throw EBancoDados(c.empresas.Mensagem);
  if (TDataSet *d = c.empresas.ObterDataSet()) {
    const int tipo = Coluna(*d, "NU_TIPO_INSO_EMPRA");
    const int inscricao = Coluna(*d, "NU_INSCRICAO");
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->MoverPara(i);
      const QPair<int, qint64> chave{d->Campo(tipo).AsInteger(), d->Campo(inscricao).AsInt64()};
      // A zero type or inscription is never indexed, so such a bond finds no company, and
      // Posicionar resets the company object for it.
      if (chave.first != 0 && chave.second != 0 && !c.linhaEmpresa.contains(chave))
        c.linhaEmpresa.insert(chave, i);
    }
  }

  // Pending registration changes of kind 406.
  {
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO FROM "
                       "QHBTBG05_ALTERACAO_CADASTRAL WHERE NU_TIPO_ALTERACAO = 406"));
    // The key columns are the first five of the select, in key order.
    const int colunas[5] = {0, 1, 2, 3, 4};
    TChaveVinculo chave;
    for (d->First(); !d->Eof(); d->Next())
      if (ChaveDaLinha(*d, colunas, chave))
        c.alteracoes.insert(chave);
  }

  // Balance complements of kinds 1 to 3, by the bond they join, in the
  // order of their competence.
  {
    TComplementoSaldo complemento;
    // The ORDER BY keeps each bond's list of one kind in competence order, and records 44 to 46
    // are written in that order.
    const auto d = conexao->AbrirConsultaCompacta(
        complemento.SqlSelect + QStringLiteral(" ") + complemento.SqlFrom +
        QStringLiteral("WHERE CMPSAL.NU_COMPLEMENTO IN (1, 2, 3) ORDER BY CMPSAL.NU_COMPLEMENTO, "
                       "CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA"));
    const int colunas[5] = {Coluna(*d, "NU_TIPO_INSO_EMPRA"), Coluna(*d, "NU_INSCRICAO"), Coluna(*d, "NU_PIS"),
                            Coluna(*d, "NU_CATEGORIA"), Coluna(*d, "DT_ADMISSAO_VINCULO")};
    const int numero = Coluna(*d, "NU_COMPLEMENTO");
    const int ano = Coluna(*d, "AA_COMPETENCIA");
    const int mes = Coluna(*d, "MM_COMPETENCIA");
    const int deposito = Coluna(*d, "VR_DEPOSITO");
    TChaveVinculo chave;
    for (d->First(); !d->Eof(); d->Next()) {
      const int tipo = d->Campo(numero).AsInteger();
      // The query already limits the kind to 1 to 3. The test keeps tipo - 1 a valid index of the
      // three-list array whatever a row holds.
      if (tipo < 1 || tipo > 3 || !ChaveDaLinha(*d, colunas, chave))
        continue;
      // operator[] creates the key's three empty lists the first time the key is seen.
      c.complementos[chave][tipo - 1].push_back(
          {d->Campo(ano).AsInteger(), d->Campo(mes).AsInteger(), d->Campo(deposito).AsFloat()});
    }
  }

  // The guide writer asks this cache, instead of the database, which worker guides already exist.
  m_leitor->GuiaTrabalhador.Existentes = &c.guias;
  // Every company's guide is stored with a key the run knows to be new or
  // not without asking the database.
  m_leitor->GuiaEmpresa.ConhecerChaves();
  // Employees registered for the file are kept in the protocol and flushed at the end by
  // DescarregarEmpregados.
  m_protocolo->EmpregadosEmLote = true;
  m_calculo->IniciarExecucao();
  // The calculator's question about a termination is answered from the index. The lambda holds a
  // reference to c, which lives until LiberarExecucao resets m_carga after EncerrarExecucao.
  m_calculo->RescisaoExiste = [&c](const TChaveVinculo &chave) { return c.linhaRescisao.contains(chave); };
  // From here the run writes: nothing more is answered from the sets read.
  leitura.Encerrar();
}

// Reads every worker of a bond in movement state 1 directly, ordered by name and PIS, and rebuilds
// the index. trabalhadoresDaLeitura becomes false, so Posicionar does this at most once per run.
void TArqRescisorio::LerTrabalhadores() {
  // The amounts kept for a statement of several bonds are written before the
  // register is read again.
  m_calculo->DescarregarArmazenados();
  TCarga &c = *m_carga;
  c.trabalhadoresDaLeitura = false;
  // The old index points into the set being replaced, so it is cleared before the new one is
  // built.
  c.linhaTrabalhador.clear();
  c.trabalhadores.DefinirDataSet(ConexaoGlobal()->AbrirConsultaCompacta(
      c.trabalhadores.SqlSelect + c.trabalhadores.SqlFrom +
      QStringLiteral("WHERE VINCULO.IC_ESTADO_MOVIMENTO = 1 ORDER BY EMPREGADO.NO_EMPREGADO, EMPREGADO.NU_PIS")));
  IndexarPorChave(c.trabalhadores.ObterDataSet(), c.linhaTrabalhador, "TP_INSCRICAO", "NU_INSCRICAO",
                  "PIS_EMPREGADO", "CATEGORIA", "DT_ADMISSAO");
}

// Undoes the wiring of CarregarExecucao. The bond drops its pointers to the worker, termination
// and company objects before m_carga, which owns them, is destroyed.
void TArqRescisorio::LiberarExecucao() {
  m_calculo->EncerrarExecucao();
  m_leitor->GuiaTrabalhador.DescartarGuias();
  m_leitor->GuiaTrabalhador.Existentes = nullptr;
  m_leitor->GuiaEmpresa.EsquecerChaves();
  m_protocolo->DescartarEmpregados();
  m_protocolo->EmpregadosEmLote = false;
  m_vinculo->AssociarEmpresa(nullptr);
  m_vinculo->AssociarTrabalhador(nullptr);
  m_vinculo->AssociarRescisao(nullptr);
  m_carga.reset();
}

// Points the bond at its worker, termination and company rows from the indexes. A worker missing
// from the shared reading's set triggers the full read once and a second lookup; a second miss
// leaves the worker object reset.
void TArqRescisorio::Posicionar() {
  TCarga &c = *m_carga;
  TVinculo &v = *m_vinculo;
  const TChaveVinculo chave = v.Chave();
  if (!PosicionarObjeto(c.trabalhadores, c.linhaTrabalhador, chave) && c.trabalhadoresDaLeitura) {
    LerTrabalhadores();
    PosicionarObjeto(c.trabalhadores, c.linhaTrabalhador, chave);
  }
  PosicionarObjeto(c.rescisoes, c.linhaRescisao, chave);
  const int linha = c.linhaEmpresa.value({v.TipoInscricao, v.Inscricao}, -1);
  if (linha < 0) {
    // No company for this key: the object is reset, as a lookup that found nothing leaves it.
    c.empresas.Inicializar();
  } else {
    c.empresas.ObterDataSet()->MoverPara(linha);
    c.empresas.CarregarCampos();
  }
  // The associations are made after positioning, so the bond sees the rows of its own key.
  v.AssociarTrabalhador(&c.trabalhadores);
  v.AssociarRescisao(&c.rescisoes);
  v.AssociarEmpresa(&c.empresas);
}

// Without a run's load, such as outside Gerar, the change object queries the database itself.
// Within a run the answer comes from the keys read once.
bool TArqRescisorio::AlteracaoPendente() {
  if (!m_carga)
    return m_alteracao->AlteracaoPendente();
  const TAlteracaoCadastral &a = *m_alteracao;
  const TUtilitarios &u = Utilitarios();
  // The key is rebuilt from the text fields EscreverRegistro40 filled from the bond.
  const TChaveVinculo chave{u.TextoParaInteiro(a.TipoInscricao.trimmed()), u.TextoParaInteiro64(a.Inscricao.trimmed()),
                            u.TextoParaInteiro64(a.PIS.trimmed()), u.TextoParaInteiro(a.Categoria.trimmed()),
                            a.Admissao};
  // CondicaoChaveVinculo compares the empty date (and an invalid one) with IS NULL.
  TChaveVinculo procurada = chave;
  if (procurada.Admissao <= NullDate || procurada.Admissao == DataInvalida)
    procurada.Admissao = NullDate;
  return m_carga->alteracoes.contains(procurada);
}

// Outside a run, the rate is read every time. Within a run, lookups are cached by category and
// competence month, so two dates in one month share one read. minimo is left untouched when no
// rate is found.
bool TArqRescisorio::SaldoMinimo(int categoria, double data, double &minimo) {
  if (!m_carga) {
    double aliquota = 0;
    return AliquotaVigente(categoria, false, minimo, aliquota, data);
  }
  const QPair<int, QString> chave{categoria,
                                  Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyymm"), false, data)};
  auto it = m_carga->aliquotas.find(chave);
  if (it == m_carga->aliquotas.end()) {
    TCarga::TAliquotaLida lida;
    double aliquota = 0;
    // A rate that is not found is cached as well, so it is not asked again for the same category
    // and month.
    lida.encontrada = AliquotaVigente(categoria, false, lida.saldoMinimo, aliquota, data);
    it = m_carga->aliquotas.insert(chave, lida);
  }
  if (it->encontrada)
    minimo = it->saldoMinimo;
  return it->encontrada;
}

// ----- the writer

TArqRescisorio::TArqRescisorio()
    : m_responsavel(std::make_unique<TResponsavel>()), m_calculo(std::make_unique<TCalculo>()),
      m_protocolo(std::make_unique<TProtocolo>()), m_vinculo(std::make_unique<TVinculo>()),
      m_complemento(std::make_unique<TComplementoSaldo>()), m_alteracao(std::make_unique<TAlteracaoCadastral>()),
      m_leitor(std::make_unique<TLeitorRegistro500>()) {
  // The responsible party is read once, at construction; the header and every inconsistency
  // context use it.
  m_responsavel->CarregarResponsavel();
  m_protocolo->TipoArquivo = taRescisorio;
  NumeroArquivo = taRescisorio;
}

TArqRescisorio::~TArqRescisorio() = default;

void TArqRescisorio::AnotarInconsistencia(const QString &conteudo, const QString &registro,
                                          const QString &nomeEmpregado, const QString &dataAdmissao,
                                          const QString &categoria, const QString &pis,
                                          const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                                          const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                                          const QString &inscricaoResponsavel,
                                          const QString &tipoInscricaoResponsavel, int codigo, int linha) {
  // Every inconsistency is recorded under the termination file's number.
  NumeroArquivo = taRescisorio;
  TArquivo::AnotarInconsistencia(conteudo, registro, nomeEmpregado, dataAdmissao, categoria, pis,
                                 razaoSocialEmpresa, inscricaoEmpresa, tipoInscricaoEmpresa, razaoSocialResponsavel,
                                 inscricaoResponsavel, tipoInscricaoResponsavel, codigo, linha);
}

// Context of record "00": only the responsible party's fields are filled.
void TArqRescisorio::ContextoResponsavel(int codigo) {
  TResponsavel &r = *m_responsavel;
  AnotarInconsistencia(QString(), QStringLiteral("00"), QString(), QString(), QString(), QString(), QString(),
                       QString(), QString(), r.RazaoSocial, r.InscricaoFormatada(), QString::number(r.TipoInscricao),
                       codigo, 0);
}

// Context of record "40". It dereferences the bond's worker and company, so Posicionar must have
// associated them.
void TArqRescisorio::ContextoTrabalhador(int codigo) {
  TResponsavel &r = *m_responsavel;
  TVinculo &v = *m_vinculo;
  TEmpresa *e = v.Empresa();
  AnotarInconsistencia(QString(), QStringLiteral("40"), v.Trabalhador()->Nome, Data(v.Admissao),
                       QString::number(v.Categoria), QString::number(v.PIS), e->RazaoSocial, e->InscricaoFormatada(),
                       QString::number(e->TipoInscricao), r.RazaoSocial, r.InscricaoFormatada(),
                       QString::number(r.TipoInscricao), codigo, 0);
}

// The next line's number: lines flushed plus lines waiting plus one, in six digits. With 1200
// flushed and 3 waiting it gives "001204".
QString TArqRescisorio::Sequencia() const { return Digitos(m_linhasGravadas + Linhas.size() + 1, 6); }

bool TArqRescisorio::AdicionarLinha(const QString &registro) {
  // Only a line of exactly 500 characters is kept. Any other length is noted as inconsistency 377
  // in the responsible party's context, and the line is dropped.
  if (registro.size() == 500) {
    Linhas << registro;
    // During a run, a full group leaves at once, so Linhas never grows far past kGrupo.
    if (m_saida)
      DescarregarLinhas(false);
    return true;
  }
  ContextoResponsavel(377);
  return false;
}

void TArqRescisorio::DescarregarLinhas(bool tudo) {
  // Lines go in groups that are a multiple of the registry's rows per
  // statement, so the rows are written as one run of statements would.
  constexpr int kGrupo = 1200;
  // Outside a run there is no work file, so nothing leaves. Without tudo, a group smaller than
  // kGrupo waits.
  if (!m_saida || (!tudo && Linhas.size() < kGrupo) || Linhas.isEmpty())
    return;
  QByteArray dados;
  // Every line takes 502 bytes: 500 Latin-1 characters plus CR LF.
  dados.reserve(static_cast<qsizetype>(Linhas.size()) * 502);
  for (const QString &l : std::as_const(Linhas))
    dados += l.toLatin1() + "\r\n";
  if (m_saida->write(dados) != dados.size()) {
    Mensagem = "0532"_msg;
    throw EFalhaGeracao();
  }
  // The registry rows are numbered from m_linhasGravadas + 1: after 2400 lines have left, the next
  // group starts at 2401.
  if (!m_protocolo->IncluirLinhas(m_protocolo->Identificador, Linhas, m_linhasGravadas + 1))
    throw EFalhaGeracao();
  // The counter advances only after both the file and the registry took the group.
  m_linhasGravadas += static_cast<int>(Linhas.size());
  Linhas.clear();
}

void TArqRescisorio::SubstituirRegistro10(const QString &linha) {
  if (m_linhaEmpresa > m_linhasGravadas) {
    Linhas[m_linhaEmpresa - 1 - m_linhasGravadas] = linha;
    return;
  }
  // Already written: the work file's line (every line takes 502 bytes) and
  // its registry row.
  const qint64 fim = m_saida->pos();
  // Offset (n - 1) * 502 is valid because every line was written as 500 bytes plus CR LF. Only the
  // 500 bytes are rewritten, and the position goes back to the end so later groups append.
  const bool ok = m_saida->seek(static_cast<qint64>(m_linhaEmpresa - 1) * 502) &&
                  m_saida->write(linha.toLatin1()) == 500 && m_saida->seek(fim);
  if (!ok) {
    Mensagem = "0532"_msg;
    throw EFalhaGeracao();
  }
  // The registry row of the line is replaced as well, so ConferirLinhas finds both equal.
  if (!m_protocolo->AlterarLinha(m_protocolo->Identificador, m_linhaEmpresa, linha))
    throw EFalhaGeracao();
}

// The key prefix of records 40, 42 and 44 to 46: the record type followed by inscription, taker,
// PIS, admission and category, each zero-padded to its layout width.
QString TArqRescisorio::Chave53(const QString &tipo) {
  using namespace Leiaute500;
  const TVinculo &v = *m_vinculo;
  return tipo % Digitos(v.TipoInscricao, Chave::TipoInscricao.Tamanho) %
         Digitos(static_cast<double>(v.Inscricao), Chave::Inscricao.Tamanho) %
         Digitos(v.TipoTomador, Chave::TipoTomador.Tamanho) %
         Digitos(static_cast<double>(v.InscricaoTomador), Chave::InscricaoTomador.Tamanho) %
         Digitos(static_cast<double>(v.PIS), Chave::Pis.Tamanho) % Data(v.Admissao) %
         Digitos(v.Categoria, Chave::Categoria.Tamanho);
}

void TArqRescisorio::EscreverRegistro00() {
  TResponsavel &r = *m_responsavel;
  TEndereco &end = r.Endereco();
  TUtilitarios &u = Utilitarios();
  QString versao = VersaoSistema(false);
  // The version goes as digits only: the dots are removed and the rest is fitted to the field with
  // zeros.
  versao.remove(QLatin1Char('.'));
  // u.Relogio, when set, replaces the system clock for the generation time.
  const QDateTime agora = u.Relogio ? u.Relogio() : QDateTime::currentDateTime();
  using namespace Leiaute500;
  // The UF goes as it is: one that is not two letters makes the line refused (0377).
  QString s = QStringLiteral("00") + Brancos(R00::Brancos.Tamanho) + QStringLiteral("1") + QStringLiteral("02") +
              QLatin1String(R00::Fundo.Fixo) + QString::number(r.TipoInscricao) +
              TextoNumero(r.InscricaoFormatada(), R00::Inscricao.Tamanho) +
              Esquerda(Maiusculas(r.RazaoSocial), R00::RazaoSocial.Tamanho) +
              Esquerda(Maiusculas(r.Contato), R00::Contato.Tamanho) +
              Esquerda(Maiusculas(end.Logradouro), R00::Logradouro.Tamanho) +
              Esquerda(Maiusculas(end.Bairro), R00::Bairro.Tamanho) + TextoNumero(end.CEP, R00::Cep.Tamanho) +
              Esquerda(Maiusculas(end.Localidade), R00::Localidade.Tamanho) + Maiusculas(end.UF) +
              TextoNumero(r.DDD, R00::Ddd.Tamanho) + TextoNumero(r.Telefone, R00::Telefone.Tamanho) +
              Esquerda(Maiusculas(r.Email), R00::Email.Tamanho) +
              u.AjustarTamanho(versao.trimmed(), QLatin1Char('0'), R00::Versao.Tamanho, true) +
              QLatin1String(R00::TipoArquivo.Fixo) + Data(DataPagamentoRecolhimento) +
              QLatin1String(R00::Aplicativo.Fixo) + agora.toString(QStringLiteral("ddMMyyyyhhmmss")) +
              QString(R00::Zeros.Tamanho, QLatin1Char('0'));
  // The identifier is made from the line built so far and the server time, so it follows every
  // earlier field and comes before the closing fields.
  const QString identificador = u.GerarIdentificadorArquivo(s, DataHoraServidor(true));
  m_protocolo->Identificador = identificador;
  s += identificador + QLatin1String(R00::Final.Fixo) + Brancos(R00::BrancosFinais.Tamanho) + Sequencia();
  // A refused header is not read by the reader, but the reader still receives the identifier.
  if (AdicionarLinha(s))
    m_leitor->Ler(s);
  else
    m_leitor->IdentificadorArquivo = identificador;
  m_leitor->DataPagamento = DataPagamentoRecolhimento;
}

// Opens a company: counts it, writes record 10 with placeholder barcode and bank fields, keeps the
// line's number and text for FecharEmpresa, stores the company guide and registers the company for
// the file. A refused line returns false before anything is stored.
bool TArqRescisorio::EscreverRegistro10() {
  ++m_empresasArquivo;
  TEmpresa &e = *m_vinculo->Empresa();
  TEndereco &end = e.Endereco();
  using namespace Leiaute500;
  // The barcode goes as nines, and the bank's fields (bank to the block
  // digits) as zeros, until the company closes (FecharEmpresa).
  const QString s =
      QStringLiteral("10") + QString::number(e.TipoInscricao) + TextoNumero(e.InscricaoFormatada(), R10::Inscricao.Tamanho) +
      QString(R10::Zeros.Tamanho, QLatin1Char('0')) + Esquerda(Maiusculas(e.RazaoSocial), R10::RazaoSocial.Tamanho) +
      Esquerda(Maiusculas(end.Logradouro), R10::Logradouro.Tamanho) +
      Esquerda(Maiusculas(end.Bairro), R10::Bairro.Tamanho) + TextoNumero(end.CEP, R10::Cep.Tamanho) +
      Esquerda(Maiusculas(end.Localidade), R10::Localidade.Tamanho) + Maiusculas(end.UF) +
      TextoNumero(e.DDD, R10::Ddd.Tamanho) + TextoNumero(e.Telefone, R10::Telefone.Tamanho) +
      QString::number(e.Simples) + TextoNumero(e.FPAS, R10::Fpas.Tamanho) + TextoNumero(e.CNAE, R10::Cnae.Tamanho) +
      QString(R10::CodigoBarras.Tamanho, QLatin1Char('9')) +
      QString(Faixa("", R10::Banco, R10::DigitosBlocos).Tamanho, QLatin1Char('0')) + Brancos(R10::Brancos.Tamanho) +
      Sequencia();
  if (!AdicionarLinha(s))
    return false;
  // The line's number in the whole file. A flush inside AdicionarLinha moves lines from Linhas to
  // m_linhasGravadas without changing their sum, so the sum still names this line.
  m_linhaEmpresa = m_linhasGravadas + static_cast<int>(Linhas.size());
  m_registro10 = s;
  m_leitor->Ler(s);
  TGuiaEmpresa &g = m_leitor->GuiaEmpresa;
  // Guide and registration failures are thrown, and the run ends with a rollback.
  if (!g.GravarGuiaGerada())
    throw EFalhaGeracao();
  if (!m_protocolo->IncluirEmpresaEnvio(m_protocolo->Identificador, e.TipoInscricao, DataPagamentoRecolhimento,
                                        QString(), 0, e.RazaoSocial, e.InscricaoFormatada()))
    throw EFalhaGeracao();
  return true;
}

// Fills the change lookup key and writes record 40. It returns false when the calculation fails
// (inconsistency 422), when the minimum balance exceeds the fine base (449), or when the line is
// refused; EscreverLinhas then writes neither 42 nor the complements for that bond.
bool TArqRescisorio::EscreverRegistro40() {
  // Counted before any check, so a bond refused below still counts in record 80.
  ++m_contEmpresa[0];
  TVinculo &v = *m_vinculo;
  TTrabalhador &t = *v.Trabalhador();
  m_alteracao->TipoInscricao = QString::number(v.TipoInscricao);
  m_alteracao->Inscricao = QString::number(v.Inscricao);
  m_alteracao->PIS = QString::number(v.PIS);
  m_alteracao->Categoria = QString::number(v.Categoria);
  m_alteracao->Admissao = v.Admissao;
  m_alteracao->EmpregadoBelvo.clear();
  using namespace Leiaute500;
  QString s = Chave53(QStringLiteral("40")) % Esquerda(Maiusculas(t.Nome), R40::Nome.Tamanho) %
              (AlteracaoPendente() ? QStringLiteral("S") : QStringLiteral("N"));

  // The worker's total; a negative value is the calculator's failure.
  m_totalTrabalhador = m_calculo->Calcular(&v);
  if (m_totalTrabalhador < 0) {
    ContextoTrabalhador(422);
    return false;
  }
  const double base = m_calculo->ParcelaMulta.VrBaseMulta;
  TRescisao &r = *v.Rescisao();
  // Only a positive fine base is compared. With no rate found, minimo stays 0 and the test passes.
  if (base > 0) {
    // The termination object reads the rate without run data
    // (TRescisao::AliquotaVigente without Referencias).
    double minimo = 0;
    SaldoMinimo(r.Categoria, v.DataMovimentacao, minimo);
    if (minimo > base) {
      ContextoTrabalhador(449);
      return false;
    }
  }
  // With pension type "P", the value goes into the percentage field times 100 (12.5 gives ...1250)
  // and the value field is zeros. With "V", the value goes into the value field in cents and the
  // percentage field is zeros. Any other type writes both fields as zeros.
  const QString tipoPensao = Maiusculas(r.TipoPensao);
  s += TextoNumero(t.CTPS, R40::Ctps.Tamanho) % TextoNumero(t.SerieCTPS, R40::SerieCtps.Tamanho) %
       Data(v.DataOpcao) % Data(t.Nascimento) % Data(v.DataMovimentacao) %
       Esquerda(Maiusculas(v.CodigoMovimentacao), R40::CodigoMovimentacao.Tamanho) % Data(r.DataDissidio) %
       QString::number(v.AvisoPrevio) % Esquerda(v.CBO, R40::Cbo.Tamanho) % QString::number(t.Sexo) %
       TextoNumero(t.GrauInstrucao, R40::GrauInstrucao.Tamanho) % Digitos(v.HorasSemanais, R40::HorasSemanais.Tamanho) %
       Esquerda(v.CodigoSaque, R40::CodigoSaque.Tamanho) % Data(v.InicioAvisoPrevio) %
       Esquerda(Maiusculas(v.ReposicaoVagas), R40::ReposicaoVagas.Tamanho) %
       Centavos(r.ValorDissidio, R40::ValorDissidio.Tamanho) % tipoPensao %
       (tipoPensao == QLatin1String("P") ? Digitos(r.ValorPensao * 100.0, R40::PercentualPensao.Tamanho)
                                         : QString(R40::PercentualPensao.Tamanho, QLatin1Char('0'))) %
       (tipoPensao == QLatin1String("V") ? Centavos(r.ValorPensao, R40::ValorPensao.Tamanho)
                                         : QString(R40::ValorPensao.Tamanho, QLatin1Char('0'))) %
       TextoNumero(t.CPF, R40::Cpf.Tamanho) % QString(Faixa("", R40::Banco, R40::Conta).Tamanho, QLatin1Char('0')) %
       Data(r.ParcelaAnterior.DataDevida) % Centavos(r.RemuneracaoAnterior, R40::RemuneracaoAnterior.Tamanho) %
       Data(r.ParcelaRescisao.DataDevida) % Centavos(r.RemuneracaoRescisao, R40::RemuneracaoRescisao.Tamanho) %
       Data(r.ParcelaAvisoPrevio.DataDevida) % Centavos(r.ValorAvisoPrevio, R40::AvisoIndenizado.Tamanho) %
       Data(r.ParcelaMultaRescisoria.DataDevida) % Centavos(base, R40::SaldoRescisorio.Tamanho) % v.Consignado %
       (v.VagaAppBelvo.trimmed().isEmpty() ? QStringLiteral("N") : v.VagaAppBelvo) %
       Esquerda(v.Instituicao, R40::Instituicao.Tamanho) % Esquerda(v.Contrato.trimmed(), R40::Contrato.Tamanho) %
       (v.VagaPNE.trimmed().isEmpty() ? QStringLiteral("N") : v.VagaPNE) %
       Digitos(v.DDDRecrutador, R40::DddRecrutador.Tamanho) %
       Digitos(v.TelefoneRecrutador, R40::TelefoneRecrutador.Tamanho) %
       Esquerda(v.EmailRecrutador, R40::EmailRecrutador.Tamanho) %
       TextoNumero(v.CBOReposicao, R40::CboReposicao.Tamanho) % Digitos(t.DDDCelular, R40::DddCelular.Tamanho) %
       Digitos(t.TelefoneCelular, R40::TelefoneCelular.Tamanho) % Brancos(R40::Brancos.Tamanho) % Sequencia();
  if (!AdicionarLinha(s))
    return false;
  m_leitor->Ler(s);
  // The employee is registered for the file with the total computed above.
  return m_protocolo->IncluirEmpregadoEnvio(m_protocolo->Identificador, v.TipoInscricao, m_totalTrabalhador,
                                            v.CodigoMovimentacao, v.DataMovimentacao, t.Nome, v.PIS,
                                            QString::number(v.Inscricao), v.Categoria, v.Admissao);
}

// Four parcels (previous, termination, notice, fine) of five values each, every value in cents.
// The same values are added to the company sums 1 to 5.
bool TArqRescisorio::EscreverRegistro42() {
  ++m_contEmpresa[1];
  TRescisao &r = *m_vinculo->Rescisao();
  QString s = Chave53(QStringLiteral("42"));
  const std::array<const TParcelaRescisao *, 4> parcelas{&r.ParcelaAnterior, &r.ParcelaRescisao,
                                                         &r.ParcelaAvisoPrevio, &r.ParcelaMultaRescisoria};
  for (const TParcelaRescisao *p : parcelas) {
    for (double x : {p->Deposito, p->Jam, p->Multa, p->Contribuicao, p->MultaContribuicao})
      s += Centavos(x, Leiaute500::R42::Valor(0, 0).Tamanho);
    m_somaEmpresa[1] += p->Deposito;
    m_somaEmpresa[2] += p->Jam;
    m_somaEmpresa[3] += p->Multa;
    m_somaEmpresa[4] += p->Contribuicao;
    m_somaEmpresa[5] += p->MultaContribuicao;
  }
  // Sum 0 adds the remunerations and sum 6 the fine base. Records 80 and 90 read the sums in their
  // own order.
  m_somaEmpresa[0] += r.RemuneracaoAnterior + r.RemuneracaoRescisao + r.ValorAvisoPrevio;
  m_somaEmpresa[6] += m_calculo->ParcelaMulta.VrBaseMulta;
  s += Brancos(Leiaute500::R42::Brancos.Tamanho) % Sequencia();
  if (!AdicionarLinha(s))
    return false;
  m_leitor->Ler(s);
  // The worker guide is stored or kept for the final flush.
  return m_leitor->GuiaTrabalhador.GravarGuiaTrabalhador();
}

// Writes record 43 + tipo (44, 45 or 46) for the bond's complements of that kind. Each competence
// adds year, month and deposit; a line that reaches the sequence field is written and the next one
// starts again from the key. It returns false when the bond has none of that kind.
bool TArqRescisorio::EscreverComplemento(int tipo) {
  TVinculo &v = *m_vinculo;
  TComplementoSaldo &c = *m_complemento;
  c.TipoInscricao = v.TipoInscricao;
  c.Inscricao = v.Inscricao;
  c.Pis = v.PIS;
  c.Categoria = v.Categoria;
  c.Admissao = v.Admissao;
  c.NumeroComplemento = QString::number(tipo);
  const QString registro = QString::number(43 + tipo);
  QString linha;
  QString chave;
  auto competencia = [&](const QString &ano, const QString &mes, double deposito) {
    linha += TextoNumero(ano, 4) + TextoNumero(mes, 2) +
             Centavos(deposito, Leiaute500::R44::Valor(0).Tamanho);
    // Inicio - 1 is the length just before the sequence field, so a full line closes as soon as
    // its competences reach it.
    if (linha.size() >= Leiaute500::Sequencial.Inicio - 1) {
      linha += Sequencia();
      if (AdicionarLinha(linha))
        ++m_contEmpresa[1 + tipo];
      linha = chave;
    }
  };
  if (m_carga) {
    const auto it = m_carga->complementos.constFind(v.Chave());
    // No entry, or an empty list of this kind, writes nothing for the bond.
    if (it == m_carga->complementos.constEnd() || (*it)[tipo - 1].isEmpty())
      return false;
    chave = Chave53(registro);
    linha = chave;
    for (const TCarga::TComplemento &x : (*it)[tipo - 1])
      competencia(QString::number(x.ano), QString::number(x.mes), x.deposito);
  } else {
    // Outside a run, the complement object looks up the key fields set above in the database.
    if (!c.LocalizarComplemento() || c.QuantidadeRegistros() == 0)
      return false;
    chave = Chave53(registro);
    linha = chave;
    for (c.Primeiro(); !c.FimDeDados(); c.Proximo())
      competencia(c.AnoCompetencia, c.MesCompetencia, c.Deposito);
  }
  // The last line is zero-filled up to the sequence field and written.
  linha = Utilitarios().AjustarTamanho(linha, QLatin1Char('0'), Leiaute500::Sequencial.Inicio - 1, false) + Sequencia();
  if (AdicionarLinha(linha))
    ++m_contEmpresa[1 + tipo];
  return true;
}

// Closes the current company. The barcode is made from the inscription, the payment date and the
// sum of deposits, JAM, fines and contributions, and it replaces the nines of the saved record 10.
// The company and worker guides move from the provisional key to the final one. Record 80 is
// written, and the company totals are added to the file's.
void TArqRescisorio::FecharEmpresa() {
  TUtilitarios &u = Utilitarios();
  // Sums 1 to 5 only: the remunerations (0) and the fine base (6) are not part of the amount.
  const double a = m_somaEmpresa[1] + m_somaEmpresa[2] + m_somaEmpresa[3] + m_somaEmpresa[4] + m_somaEmpresa[5];
  m_codigoBarras = u.GerarCodigoBarras(m_inscricaoEmpresa, DataPagamentoRecolhimento, a);
  // Only when record 10 was accepted, that is when its line number lies between 1 and the lines
  // made so far.
  if (m_linhaEmpresa > 0 && m_linhaEmpresa <= m_linhasGravadas + Linhas.size()) {
    QString l = m_registro10;
    l.replace(Leiaute500::R10::CodigoBarras.Inicio - 1, Leiaute500::R10::CodigoBarras.Tamanho, m_codigoBarras);
    l.replace(Leiaute500::R10::DigitosBlocos.Inicio - 1, Leiaute500::R10::DigitosBlocos.Tamanho,
              u.DigitosBlocos(m_codigoBarras));
    if (l.size() != 500)
      ContextoResponsavel(377);
    else
      SubstituirRegistro10(l);
  }
  // The provisional key is the digitable line of 44 nines, matching the nines record 10 carried,
  // so the guides stored under it can be found.
  const QString provisoria = u.GerarLinhaDigitavel(QString(44, QLatin1Char('9')));
  const QString definitiva = u.GerarLinhaDigitavel(m_codigoBarras);
  if (!m_leitor->GuiaEmpresa.AtualizarCodigoBarras(provisoria, definitiva, m_leitor->TotalEmpresa))
    throw EFalhaGeracao();
  // The worker guides follow their company guide to its final key (the
  // ones still kept are written with it).
  bool moverGuias = true;
  // FecharGuias tells through moverGuias whether stored worker guides still hold the provisional
  // key; if so, a deferred UPDATE moves them.
  if (!m_leitor->GuiaTrabalhador.FecharGuias(provisoria, definitiva, moverGuias))
    throw EFalhaGeracao();
  if (moverGuias)
    ConexaoGlobal()->ExecutarComandoAdiado(QStringLiteral("UPDATE QHBTBG09_GUIA_INDIVIDUAL SET CO_BARRAS = ") +
                                     u.FormatarTextoSql(definitiva) + QStringLiteral(" WHERE CO_BARRAS = ") +
                                     u.FormatarTextoSql(provisoria),
                                     QStringLiteral("gravação da chave definitiva nas guias dos trabalhadores"));
  // The run's guide cache follows the move, so later lookups use the final key.
  if (m_carga)
    m_carga->guias.Movidas(provisoria, definitiva);
  const QString inscricao = QString::number(m_inscricaoEmpresa);
  if (!m_protocolo->AlterarEmpresaEnvio(m_protocolo->Identificador, m_tipoEmpresa, DataPagamentoRecolhimento,
                                        definitiva, 0, QString(), inscricao))
    throw EFalhaGeracao();

  using Leiaute500::R80::Somas, Leiaute500::R80::Contagens;
  QString s = QStringLiteral("80") + QString::number(m_tipoEmpresa) +
              Digitos(static_cast<double>(m_inscricaoEmpresa), Leiaute500::R80::Inscricao.Tamanho) +
              QLatin1String(Leiaute500::R80::Noves.Fixo);
  // The sums in the record's order: deposit, JAM, fine, contribution, its
  // fine, remuneration, balance.
  const int somas[] = {1, 2, 3, 4, 5, 0, 6};
  for (int k = 0; k < 7; ++k)
    s += Centavos(m_somaEmpresa[somas[k]], Somas[k].Tamanho);
  for (int i = 0; i < 7; ++i)
    s += Digitos(m_contEmpresa[i], Contagens[i].Tamanho);
  s += Brancos(Leiaute500::R80::Brancos.Tamanho) + Sequencia();
  AdicionarLinha(s);

  // The company totals are added to the file's before being zeroed for the next company.
  for (int i = 0; i < 7; ++i) {
    m_contArquivo[i] += m_contEmpresa[i];
    m_somaArquivo[i] += m_somaEmpresa[i];
  }
  m_contEmpresa.fill(0);
  m_somaEmpresa.fill(0);
  m_leitor->TotalEmpresa = 0;
}

// Writes file sums 0 to 5 in index order (remuneration first) and all seven counts; the fine base
// sum, index 6, is not part of this record.
void TArqRescisorio::EscreverRegistro90() {
  using namespace Leiaute500;
  // The sums in the record's order are the file's first six: remuneration,
  // deposit, JAM, fine, contribution, its fine.
  QString s = QStringLiteral("90") + QLatin1String(R90::Noves.Fixo);
  for (int i = 0; i <= 5; ++i)
    s += Centavos(m_somaArquivo[i], R90::Somas[i].Tamanho);
  for (int i = 0; i < 7; ++i)
    s += Digitos(m_contArquivo[i], R90::Contagens[i].Tamanho);
  s += Brancos(R90::Brancos.Tamanho) + Sequencia();
  AdicionarLinha(s);
}

// Zeroes every counter and sum, and closes any work file through m_saida, so Gerar can run again
// on the same object.
void TArqRescisorio::Reiniciar() {
  Mensagem.clear();
  Sucesso = false;
  Linhas.clear();
  m_linhasGravadas = 0;
  m_saida.reset();
  m_empresasArquivo = 0;
  m_contEmpresa.fill(0);
  m_somaEmpresa.fill(0);
  m_contArquivo.fill(0);
  m_somaArquivo.fill(0);
  m_tipoEmpresa = 0;
  m_inscricaoEmpresa = 0;
  m_leitor->TotalEmpresa = 0;
  Registrado = false;
  VinculosEncerrados = 0;
}

// The lines of every bond of the movement, company by company, written to
// the work file as they are made, then the trailers, the guides and the
// registry rows still kept; the file's lines are checked against the
// registry's.
void TArqRescisorio::EscreverLinhas() {
  // Record 10 is written each time the key changes, so the bond set's order must keep each
  // company's bonds together.
  for (m_vinculo->Primeiro(); !m_vinculo->FimDeDados(); m_vinculo->Proximo()) {
    if (Progresso && Progresso->Cancelado())
      throw EFalhaGeracao();
    TVinculo &v = *m_vinculo;
    // The previous bond's associated objects are released before Posicionar associates this bond's
    // rows.
    v.LiberarAssociados();
    Posicionar();
    if (v.TipoInscricao != m_tipoEmpresa || v.Inscricao != m_inscricaoEmpresa) {
      // The sum is 0 only before the first company, since Reiniciar zeroes both, so the first bond
      // closes nothing.
      if (m_tipoEmpresa + m_inscricaoEmpresa > 0)
        FecharEmpresa();
      m_tipoEmpresa = v.TipoInscricao;
      m_inscricaoEmpresa = v.Inscricao;
      EscreverRegistro10();
    }
    // Record 42 only after an accepted 40, and the complements only after both.
    if (EscreverRegistro40() && EscreverRegistro42()) {
      for (int k = 1; k <= 3; ++k)
        EscreverComplemento(k);
    }
    // The reader's worker total is added for every bond, the refused ones included.
    m_leitor->TotalEmpresa += m_leitor->TotalTrabalhador;
    if (Progresso)
      Progresso->AvancarProgresso();
    // Any message set while this bond was written ends the run with a rollback.
    if (!Mensagem.isEmpty())
      throw EFalhaGeracao();
  }
  if (m_tipoEmpresa + m_inscricaoEmpresa > 0)
    FecharEmpresa();
  // Amounts the calculator still keeps are written before the trailer.
  m_calculo->DescarregarArmazenados();
  EscreverRegistro90();
  m_leitor->TotalEmpresa = 0;
  if (!Mensagem.isEmpty())
    throw EFalhaGeracao();

  // The worker guides and employee registrations still kept are stored before the last group of
  // lines leaves.
  if (!m_leitor->GuiaTrabalhador.DescarregarGuias() || !m_protocolo->DescarregarEmpregados())
    throw EFalhaGeracao();
  m_protocolo->TotalizarEmpresasEnvio();
  DescarregarLinhas(true);
  // A flush or close error leaves the file unreliable, so both end the run as a write failure
  // (0532).
  if (!m_saida->flush()) {
    Mensagem = "0532"_msg;
    throw EFalhaGeracao();
  }
  m_saida->close();
  if (m_saida->error() != QFileDevice::NoError) {
    Mensagem = "0532"_msg;
    throw EFalhaGeracao();
  }
  m_saida.reset();
  if (Progresso) {
    Progresso->MarcarEtapa(5);
    if (Progresso->Cancelado())
      throw EFalhaGeracao();
    Progresso->AvancarProgresso();
  }
  // The file's lines are checked against the registry rows written alongside them.
  if (!m_protocolo->ConferirLinhas(m_protocolo->Identificador))
    throw EFalhaGeracao();
}

// Runs the whole closing and returns whether the envelope was published. Before the commit, a
// failure rolls back and sets a message (0144 when no other code was set, nothing on cancel).
// After the commit, a failure keeps the stored data and reports 0533.
bool TArqRescisorio::Gerar() {
  Reiniciar();
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    return false;
  // The envelope's place is answered before any work.
  if (!EscolherDestino())
    return false;
  // Without a session from the caller, one is made on the global connection and lives until the
  // return.
  std::optional<TSessaoExecucao> propria;
  if (!Execucao)
    propria.emplace(conexao, false);
  TSessaoExecucao &sessao = Execucao ? *Execucao : *propria;
  TSessaoExecucao::TEtapa etapa(sessao);
  m_sessao = &sessao;
  // Inconsistency rows go through the session's command: committed at once,
  // outside the file's transaction.
  ComandoInconsistencia = &sessao.ComandoInconsistencias();
  NumeroArquivo = taRescisorio;
  bool resultado = false;
  try {
    // The run's transaction, reads and writes go to the session's writer
    // thread: the rows of one bond are written while the next bond's lines
    // are made. An exception leaving this block ends it with a rollback there.
    TDelegacaoConexao &delegacao = sessao.AbrirEscrita();
    LimparInconsistencias();
    if (Progresso) {
      // The maximum is the bonds in movement plus 4 steps: after the load, the header, the
      // protocol and the closed work file.
      Progresso->DefinirMaximo(conexao->AbrirConsulta(QStringLiteral(
                                   "SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1"))
                                   ->Campo(0)
                                   .AsInteger() +
                               4);
      Progresso->MarcarEtapa(1);
    }
    // The inconsistency rows were cleared before the transaction, since they are committed outside
    // it.
    conexao->IniciarTransacao();
    Ponto("transacao");
    // The bonds are read packed through the session's reading, which CarregarExecucao then shares
    // and ends.
    m_vinculo->LeituraCompacta = true;
    m_vinculo->Leitura = &sessao.Leitura();
    m_vinculo->CarregarParticipantes(true);
    CarregarExecucao();
    if (Progresso)
      Progresso->AvancarProgresso();
    // The header sets the protocol's Identificador, which every registry call that follows uses.
    EscreverRegistro00();
    if (Progresso)
      Progresso->AvancarProgresso();
    m_protocolo->TipoArquivo = taRescisorio;
    m_protocolo->DataGeracao = DataHoraServidor(true);
    m_protocolo->IncluirProtocolo();
    if (Progresso)
      Progresso->AvancarProgresso();
    // The lines are written as they are made into the work file, in a work
    // folder beside the envelope's place: a folder that cannot take them
    // fails the run here, with nothing stored.
    if (!AbrirPastaTrabalho())
      throw EFalhaGeracao();
    // Opened for reading and writing so SubstituirRegistro10 can seek back to a company line
    // already written.
    m_saida = std::make_unique<QFile>(m_entrega.Caminho(QLatin1String(NomeArquivoRescisorio)));
    if (!m_saida->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
      Mensagem = "0532"_msg;
      throw EFalhaGeracao();
    }

    EscreverLinhas();
    Ponto("linhas");

    // The files are written before anything is committed: a folder that
    // cannot take them fails the run here, with nothing stored. The closing's
    // own change of the bonds (from state 1 to 2) is queued once the envelope
    // has read what it needs, and the engine writes it while the envelope is
    // packed and sealed; its count is checked below.
    VinculosEncerrados = -1;
    // Given to PrepararEnvelope as its callback; it is called after the guides are exported and
    // before Envelopar.
    const auto encerrarVinculos = [this, conexao, &delegacao] {
      delegacao.Adiar(
          [this, conexao] {
            VinculosEncerrados = conexao->ExecutarComando(QStringLiteral(
                "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE IC_ESTADO_MOVIMENTO = 1"));
          },
          QStringLiteral("encerramento dos vínculos do movimento"));
    };
    if (!PrepararEnvelope(nullptr, m_protocolo->Identificador, true, DataPagamentoRecolhimento, encerrarVinculos))
      throw EFalhaGeracao();
    Ponto("arquivos");
    if (Progresso && Progresso->Cancelado())
      throw EFalhaGeracao();
    m_protocolo->NomeArquivo = Destino;
    if (!m_protocolo->AlterarProtocolo())
      throw EFalhaGeracao();
    // The closing's own changes go with the file: the bonds of the file
    // from state 1 to 2 (queued above; a failure is raised here) and the
    // opening row removed.
    delegacao.Esperar();
    // The count the update changed must equal the bonds read, e.g. 120 read but 119 changed stops
    // the run.
    if (VinculosEncerrados != m_vinculo->QuantidadeRegistros()) {
      // Bonds left the movement (another workstation unmarked them) after
      // the closing read them: a concurrent change, not a database failure.
      AnotarFalhaMotor(TextoConflitoVinculos());
      throw EFalhaGeracao();
    }
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
    Ponto("estados");
    // From the commit on, the data is stored; Registrado makes a later failure report 0533 instead
    // of rolling back.
    conexao->ConfirmarTransacao();
    Registrado = true;
    DataPagamentoRecolhimento = NullDate;
    Ponto("confirmado");

    // Only VERSAO.txt is named in the publish call.
    if (m_entrega.Publicar({QStringLiteral("VERSAO.txt")})) {
      Ponto("publicado");
      Sucesso = true;
      resultado = true;
    } else {
      // The database knows its file; the envelope is written again from
      // the registry.
      Mensagem = "0533"_msg;
    }
  } catch (const std::exception &) {
    // After the commit there is no transaction left to roll back.
    if (conexao->EmTransacao())
      conexao->DesfazerTransacao();
    if (Registrado) {
      if (Mensagem.isEmpty())
        Mensagem = "0533"_msg;
    } else {
      // Nothing was committed, so no bond counts as closed.
      VinculosEncerrados = 0;
      // A failure without an inconsistency or envelope code of its own is
      // the database's (a cancelled run says nothing).
      if (Mensagem.isEmpty() && !(Progresso && Progresso->Cancelado()))
        Mensagem = "0144"_msg;
    }
  }
  // Reached on success and on every caught failure: the writer, work file, envelope folder and run
  // load are released in that order.
  sessao.FecharEscrita();
  m_saida.reset();
  m_entrega.Descartar();
  LiberarExecucao();
  ComandoInconsistencia = nullptr;
  m_sessao = nullptr;
  return resultado;
}

namespace {

// The companies registered for a file (QHBTBG15_ENVIO_EMPRESA), as inscription
// type and number, in the order the registry answers them. False when they
// cannot be read.
bool EmpresasRegistradas(const QString &identificador, QList<QPair<int, qint64>> &empresas) {
  // The list is emptied first, so a failed read leaves it empty.
  empresas.clear();
  TIbxUtils *conexao = ConexaoGlobal();
  if (!conexao)
    return false;
  try {
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO FROM QHBTBG15_ENVIO_EMPRESA WHERE "
                       "NU_IDENTIFICADOR_ARQUIVO = ") +
        Utilitarios().FormatarTextoSql(identificador));
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->MoverPara(i);
      empresas << qMakePair(d->Campo(0).AsInteger(), d->Campo(1).AsInt64());
    }
  } catch (const std::exception &) {
    empresas.clear();
    return false;
  }
  return true;
}

} // namespace

// Proposes the file name NomeArquivoRescisorio plus 'F' in the program's folder for termination
// guides, with the .ZVF filter.
QString EscolherEnvelopeRescisorio(TInteracao &interacao) {
  return interacao.EscolherArquivoSalvar(
      QStringLiteral("Salvar arquivo rescisório"), QStringLiteral("Arquivo Rescisório|*.ZVF"), QLatin1String(NomeArquivoRescisorio) + QLatin1Char('F'),
      QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Guia Rescisoria")));
}

// A function-local static, so one hook is shared by every instance; it is empty unless set.
std::function<void(const QString &)> &TArqRescisorio::GanchoTeste() {
  static std::function<void(const QString &)> gancho;
  return gancho;
}

// Calls the hook, if any, with the checkpoint's name. In builds with the interruption macro on
// Unix, the process kills itself at the checkpoint the environment variable names.
void TArqRescisorio::Ponto(const char *nome) {
  if (GanchoTeste())
    GanchoTeste()(QLatin1String(nome));
#if defined(Q_OS_UNIX) && defined(ZORV_INTERRUPCAO_TESTE)
  static const QByteArray interromper = qgetenv("ZORV_TESTE_INTERROMPER_FECHAMENTO");
  if (!interromper.isEmpty() && interromper == nome)
    ::kill(::getpid(), SIGKILL);
#endif
}

// An empty Destino is asked of Interacao; with no Interacao or no answer, it returns false with
// Destino cleared. m_entrega checks the destination, and its possibly adjusted path becomes both
// Destino and NomeArquivo.
bool TArqRescisorio::EscolherDestino() {
  Mensagem.clear();
  if (Destino.trimmed().isEmpty()) {
    Destino = Interacao ? EscolherEnvelopeRescisorio(*Interacao) : QString();
    if (Destino.trimmed().isEmpty()) {
      Destino.clear();
      return false;
    }
    // The save dialog asks before it answers a file that exists.
    Substituir = true;
  }
  m_entrega.Destino = Destino;
  m_entrega.Substituir = Substituir;
  const bool ok = m_entrega.ConferirDestino();
  Destino = m_entrega.Destino;
  NomeArquivo = Destino;
  Mensagem = m_entrega.Mensagem;
  return ok;
}

// The work folder is opened for the current destination and replace choice, and a failure takes
// m_entrega's message.
bool TArqRescisorio::AbrirPastaTrabalho() {
  m_entrega.Destino = Destino;
  m_entrega.Substituir = Substituir;
  if (m_entrega.AbrirPasta())
    return true;
  Mensagem = m_entrega.Mensagem;
  return false;
}

// With linhas, a file is saved again from the registry: any earlier folder is discarded and the
// lines are written into a new one. Without linhas, the run's work file must already be in the
// open folder. lido is called just before the files are packed.
bool TArqRescisorio::PrepararEnvelope(const QStringList *linhas, const QString &identificador, bool exportar,
                                      double dataPagamento, const std::function<void()> &lido) {
  if (linhas)
    m_entrega.Descartar();
  ParesNegocio.clear();
  // The companies of the file. A run counts the ones it wrote; a file saved
  // again from the registry by a writer that did not produce it takes them
  // from the rows registered for the identifier, so that its seal says what
  // the first one said. Unreadable rows fail the save: no seal is guessed.
  int empresas = m_empresasArquivo;
  QList<QPair<int, qint64>> registradas;
  // With no company written, the registered rows give the count, and an unreadable registry fails
  // the save. With one, they name the company when readable. With more, they are not read.
  if (empresas <= 1) {
    const bool lidas = EmpresasRegistradas(identificador, registradas);
    if (empresas == 0) {
      if (!lidas) {
        Mensagem = "0144"_msg;
        return false;
      }
      empresas = static_cast<int>(registradas.size());
    }
  }
  if (linhas) {
    if (!AbrirPastaTrabalho())
      return false;
    if (!m_entrega.GravarArquivo(QLatin1String(NomeArquivoRescisorio), LinhasLatin1(*linhas))) {
      Mensagem = m_entrega.Mensagem;
      return false;
    }
  } else if (m_entrega.Pasta().isEmpty()) {
    Mensagem = "0532"_msg;
    return false;
  }
  TResponsavel &r = *m_responsavel;
  // The business pairs of the seal, in this order. The company pairs are added only for a single
  // company.
  ParesNegocio = {{QStringLiteral("tparquivo"), QStringLiteral("3")},
                  {QStringLiteral("tpresponsavel"), QString::number(r.TipoInscricao)},
                  {QStringLiteral("inscresponsavel"), r.InscricaoFormatada()},
                  {QStringLiteral("nomeresponsavel"), r.RazaoSocial},
                  {QStringLiteral("datarecolhimento"), Utilitarios().FormatarDataExibicao(dataPagamento)},
                  {QStringLiteral("nra"), identificador},
                  {QStringLiteral("versaozorv"), VersaoSistema(false)},
                  {QStringLiteral("qtdempresas"), QString::number(empresas)}};
  if (empresas == 1) {
    // The registered company; a run whose rows cannot be read uses the
    // company it wrote.
    int tipo = m_tipoEmpresa;
    qint64 insc = m_inscricaoEmpresa;
    if (!registradas.isEmpty()) {
      tipo = registradas.first().first;
      insc = registradas.first().second;
    }
    ParesNegocio << qMakePair(QStringLiteral("tpinscempresa"), QString::number(tipo))
                 << qMakePair(QStringLiteral("inscempresa"), Digitos(static_cast<double>(insc), tipo == 1 ? 14 : 12));
  }
  QStringList arquivos;
  if (exportar) {
    bool erroBase = false;
    // erroBase tells a database failure (0144) from a file that could not be written (0532).
    if (!ExportarGuiasTotalizadoras(m_entrega.Pasta(), identificador, &erroBase)) {
      Mensagem = erroBase ? "0144"_msg : "0532"_msg;
      return false;
    }
    arquivos << QLatin1String(NomeArquivoGuiasTotalizadoras);
  }
  arquivos << QLatin1String(NomeArquivoRescisorio);
  if (lido)
    lido();
  if (!m_entrega.Envelopar(ParesNegocio, arquivos)) {
    Mensagem = m_entrega.Mensagem;
    return false;
  }
  return true;
}

// Saves a file again from its lines. The destination is chosen, the envelope is written and then
// published, and the folder is discarded in every case. linhas is emptied on every return.
bool TArqRescisorio::GravarArquivo(QStringList &linhas, const QString &identificador, bool exportar,
                                   double dataPagamento) {
  Mensagem.clear();
  ParesNegocio.clear();
  // The registered companies are read before the dialog: without them no
  // seal can be written.
  if (m_empresasArquivo == 0) {
    QList<QPair<int, qint64>> registradas;
    if (!EmpresasRegistradas(identificador, registradas)) {
      Mensagem = "0144"_msg;
      linhas.clear();
      return false;
    }
  }
  bool resultado = EscolherDestino() && PrepararEnvelope(&linhas, identificador, exportar, dataPagamento);
  if (resultado && !m_entrega.Publicar({QStringLiteral("VERSAO.txt")})) {
    Mensagem = m_entrega.Mensagem;
    resultado = false;
  }
  m_entrega.Descartar();
  linhas.clear();
  return resultado;
}

// Rebuilds the envelope of a registered file. It reads the stored lines, checks that the protocol
// exists, takes the payment date from the company guide, saves, then records the new name in its
// own transaction. It returns an empty text on success and a message code otherwise.
QString SalvarArquivoRegistrado(const QString &identificador, TArqRescisorio &arquivo) {
  QStringList linhas;
  try {
    const auto dados = TGuiaEmpresa::LinhasArquivo(identificador);
    if (dados)
      for (dados->First(); !dados->Eof(); dados->Next())
        linhas << dados->Campo(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
  } catch (const std::exception &) {
    return "0144"_msg;
  }
  // No stored lines and no protocol both give 0306.
  if (linhas.isEmpty())
    return "0306"_msg;
  TProtocolo protocolo;
  protocolo.Identificador = identificador;
  if (!protocolo.LocalizarPorIdentificador())
    return "0306"_msg;
  TGuiaEmpresa guias;
  guias.LocalizarPorArquivo(identificador);
  // EscolherDestino fills NomeArquivo again, and the protocol takes it once the save succeeds.
  arquivo.NomeArquivo.clear();
  if (!arquivo.GravarArquivo(linhas, identificador, true, guias.DataRecolhimento))
    return arquivo.Mensagem;
  protocolo.NomeArquivo = arquivo.NomeArquivo;
  try {
    TTransacao transacao;
    if (!protocolo.AlterarProtocolo())
      return "0144"_msg;
    // The new name is confirmed only when AlterarProtocolo succeeded.
    transacao.Confirmar();
  } catch (const std::exception &) {
    return "0144"_msg;
  }
  return QString();
}
