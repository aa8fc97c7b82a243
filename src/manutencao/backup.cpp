#include "manutencao/backup.h"

#include "util/pastaprocesso.h"

#include "manutencao/arquivotabela.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/importacaoindice.h"
#include "cadastro/vinculo.h"
#include "dados/dbutils.h"
#include "dados/sessaoexecucao.h"
#include "movimento/arquivo.h"
#include "util/arquivozip.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <zip.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kVersao = QStringLiteral("VERSAO.txt");
class ECancelado : public EZorv {
public:
  ECancelado() : EZorv(QStringLiteral("Operação cancelada pelo usuário.")) {}
};

// A table file that does not fit its table.
class EEstrutura : public EZorv {
public:
  using EZorv::EZorv;
};

// Firebird's field type codes (RDB$FIELDS.RDB$FIELD_TYPE).
enum TTipoCampo {
  tcSmallint = 7,
  tcInteger = 8,
  tcFloat = 10,
  tcDate = 12,
  tcTime = 13,
  tcChar = 14,
  tcDouble = 27,
  tcBigint = 16,
  tcTimestamp = 35,
  tcVarchar = 37,
  tcBlob = 261
};

struct TColuna {
  QString nome;
  int tipo = 0;
  int escala = 0;
  int tamanho = 0; // characters, for texts
  bool Texto() const { return tipo == tcChar || tipo == tcVarchar; }
  // A whole number without decimals (not NUMERIC/DECIMAL with a scale).
  bool Inteiro() const { return (tipo == tcSmallint || tipo == tcInteger || tipo == tcBigint) && escala == 0; }
};

// The columns of a table in their order, without BLOB and array columns.
QList<TColuna> ColunasTabela(TIbxUtils &c, const QString &tabela) {
  auto d = c.AbrirConsulta(
      QStringLiteral("SELECT RF.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$DIMENSIONS AS DIMENSOES, "
                     "F.RDB$CHARACTER_LENGTH AS TAMANHO, F.RDB$FIELD_SCALE AS ESCALA FROM RDB$RELATION_FIELDS RF "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "WHERE RF.RDB$RELATION_NAME = ") +
      Utilitarios().FormatarTextoSql(tabela) + QStringLiteral(" ORDER BY RF.RDB$FIELD_POSITION"));
  QList<TColuna> colunas;
  if (d->IsEmpty())
    return colunas;
  d->First();
  while (!d->Eof()) {
    TColuna c;
    c.nome = d->Campo(QStringLiteral("NOME")).AsString().trimmed();
    c.tipo = d->Campo(QStringLiteral("TIPO")).AsInteger();
    c.tamanho = d->Campo(QStringLiteral("TAMANHO")).AsInteger();
    c.escala = d->Campo(QStringLiteral("ESCALA")).AsInteger();
    const bool matriz = d->Campo(QStringLiteral("DIMENSOES")).AsInteger() > 0;
    if (c.tipo != tcBlob && !matriz)
      colunas << c;
    d->Next();
  }
  return colunas;
}

int DialetoBanco(TIbxUtils &c) {
  try {
    auto d = c.AbrirConsulta(QStringLiteral("SELECT MON$SQL_DIALECT AS DIALETO FROM MON$DATABASE"));
    if (!d->IsEmpty())
      return d->Campo(QStringLiteral("DIALETO")).AsInteger();
  } catch (const std::exception &) {
  }
  return 3;
}

QString NomeColuna(const QString &nome, int dialeto) {
  if (dialeto == 1)
    return nome.trimmed().toUpper();
  QString n = nome;
  return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The text between single quotes, an inner quote doubled.
void AnexarAspas(QString &destino, QStringView texto) {
  destino += QLatin1Char('\'');
  qsizetype inicio = 0;
  for (qsizetype aspa = texto.indexOf(QLatin1Char('\'')); aspa >= 0;
       aspa = texto.indexOf(QLatin1Char('\''), inicio)) {
    destino += texto.mid(inicio, aspa + 1 - inicio);
    destino += QLatin1Char('\'');
    inicio = aspa + 1;
  }
  destino += texto.mid(inicio);
  destino += QLatin1Char('\'');
}

// "hh:mm:ss[.ffff]" as the server writes it; a fraction of zero is left out.
void AnexarHora(QString &destino, QStringView hora) {
  QStringView h = hora.trimmed();
  const qsizetype ponto = h.indexOf(QLatin1Char('.'));
  if (ponto >= 0) {
    bool fracao = false;
    for (qsizetype i = ponto + 1; i < h.size(); ++i)
      fracao = fracao || h.at(i) != QLatin1Char('0');
    if (!fracao)
      h.truncate(ponto);
  }
  destino += h;
}

// A date as 'mm/dd/yyyy', the year in four digits as the server writes it.
void AnexarDia(QString &destino, const QDate &dia) {
  destino += QLatin1Char('\'');
  destino += QString::number(dia.month()).rightJustified(2, QLatin1Char('0'));
  destino += QLatin1Char('/');
  destino += QString::number(dia.day()).rightJustified(2, QLatin1Char('0'));
  destino += QLatin1Char('/');
  destino += QString::number(dia.year()).rightJustified(4, QLatin1Char('0'));
  destino += QLatin1Char('\'');
}

// "yyyy-mm-dd[ hh:mm:ss[.ffff]]" as the server writes it -> 'mm/dd/yyyy[ hh:mm:ss[.ffff]]'.
void AnexarData(QString &destino, QStringView iso) {
  const QStringView t = iso.trimmed();
  destino += QLatin1Char('\'');
  destino += t.mid(5, 2);
  destino += QLatin1Char('/');
  destino += t.mid(8, 2);
  destino += QLatin1Char('/');
  destino += t.left(4);
  if (t.size() > 10) {
    destino += QLatin1Char(' ');
    AnexarHora(destino, t.mid(11));
  }
  destino += QLatin1Char('\'');
}

void VerificarCancelamento(TProgresso *p) {
  if (p && p->Cancelado())
    throw ECancelado();
}

// Runs f as a step of the run: a failure stops the run as the session's
// failure, naming the step (in Erro and in the error log), unless one of an
// earlier step, or of a helper, is kept already. A cancel and a table file
// that does not fit its table are not failures of a step.
template <class F> auto Etapa(TSessaoExecucao &sessao, const QString &nome, F &&f) {
  sessao.Falha().LevantarSeFalhou();
  try {
    return f();
  } catch (const ECancelado &) {
    throw;
  } catch (const EEstrutura &) {
    throw;
  } catch (...) {
    sessao.Falha().Falhar(nome);
  }
}

// A table file checked and kept compact for its load, so that no line is
// read twice and the file's text is not held meanwhile. Each line is a
// record of `dados`: its line number, then either
//   - a row for the prepared insert of its column list: the list's index in
//     `listas`, the count of values and each value as its length (-1 for a
//     null) and its Latin-1 bytes, exactly the text the statement would bind;
//     with the SQL log on, the statement's text follows, for the log; or
//   - a statement to run by itself as written (UTF-8): a line the prepared
//     form cannot carry as it stands (no column list, a typed literal, a
//     number in exponent form, a text longer than its column or outside
//     Latin-1), kept in the file's order.
struct TTabelaCompacta {
  QString tabela;
  QList<TColuna> colunas;
  QList<QStringList> listas;
  QList<QList<int>> larguras; // of each list's columns, for the casts
  QByteArray dados;
  int linhas = 0;
};

enum : char { kLinhaLote = 0, kLinhaComando = 1 };

void AnexarInteiro(QByteArray &dados, qint32 valor) {
  dados.append(reinterpret_cast<const char *>(&valor), sizeof valor);
}

void AnexarTexto(QByteArray &dados, const QByteArray &texto) {
  AnexarInteiro(dados, static_cast<qint32>(texto.size()));
  dados.append(texto);
}

// Reads TTabelaCompacta::dados in turn.
class TLeitorCompacto {
public:
  explicit TLeitorCompacto(const QByteArray &dados) : m_p(dados.constData()), m_fim(dados.constData() + dados.size()) {}
  bool Fim() const { return m_p >= m_fim; }
  char Byte() { return *m_p++; }
  qint32 Inteiro() {
    qint32 v;
    std::memcpy(&v, m_p, sizeof v);
    m_p += sizeof v;
    return v;
  }
  QByteArrayView Bytes(qint32 tamanho) {
    const QByteArrayView v(m_p, tamanho);
    m_p += tamanho;
    return v;
  }

private:
  const char *m_p;
  const char *m_fim;
};

// The width a value of the column may have in the prepared insert: dates,
// times and numbers fit in 40 characters; texts in their column.
int LarguraColuna(const TColuna &c) { return c.Texto() ? qMax(1, c.tamanho) : 40; }

// Keeps one checked line in the table's compact form (see TTabelaCompacta).
// lista: the index of the line's column list, or -1 without one.
void CompactarLinha(TTabelaCompacta &t, const TLinhaTabelaLida &l, int lista, bool comTexto) {
  const int inicio = static_cast<int>(t.dados.size());
  AnexarInteiro(t.dados, l.numero);
  bool lote = lista >= 0 && t.listas.at(lista).size() == l.valores.size();
  if (lote) {
    const QList<int> &larguras = t.larguras.at(lista);
    t.dados.append(kLinhaLote);
    AnexarInteiro(t.dados, lista);
    AnexarInteiro(t.dados, static_cast<qint32>(l.valores.size()));
    for (int i = 0; i < l.valores.size() && lote; ++i) {
      const TValorLido &v = l.valores.at(i);
      if (v.tipo == TLinhaInsercao::vNulo) {
        AnexarInteiro(t.dados, -1);
        continue;
      }
      if (v.tipo == TLinhaInsercao::vTipado ||
          (v.tipo == TLinhaInsercao::vNumero &&
           QStringView(l.linha).mid(v.inicio, v.tamanho).contains(QLatin1Char('e'), Qt::CaseInsensitive))) {
        lote = false;
        break;
      }
      QString texto = l.Valor(i);
      // Blanks past the column's width are cut by the server without a
      // word (a CHAR column written padded): cut here, the row is the same.
      const int largura = larguras.at(i);
      if (texto.size() > largura && TodosBrancos(QStringView(texto).mid(largura)))
        texto.truncate(largura);
      if (!TInsercaoEmLote::TextoCabe(texto, largura)) {
        lote = false;
        break;
      }
      AnexarTexto(t.dados, texto.toLatin1());
    }
    if (lote && comTexto)
      AnexarTexto(t.dados, l.Texto().toUtf8());
  }
  if (!lote) {
    t.dados.truncate(inicio);
    AnexarInteiro(t.dados, l.numero);
    t.dados.append(kLinhaComando);
    AnexarTexto(t.dados, l.Texto().toUtf8());
  }
  ++t.linhas;
}

// Loads a table's compact lines in their order. Rows with the same column
// list go several to a statement, prepared once: every value is bound as
// text and converted by the server to its column's type, exactly as the
// literal in the line would be. A line kept as a statement runs by itself,
// after the rows before it.
class TCarregadorTabela {
public:
  TCarregadorTabela(TIbxUtils &conexao, const TTabelaCompacta &t)
      : m_conexao(conexao), m_t(t), m_lotes(t.listas.size()) {}

  // numero: the line being loaded; cada: after each line.
  void Carregar(int &numero, const std::function<void()> &cada) {
    TLeitorCompacto leitor(m_t.dados);
    TIbxUtils *c = &m_conexao;
    while (!leitor.Fim()) {
      numero = leitor.Inteiro();
      if (leitor.Byte() == kLinhaComando) {
        const QString sql = QString::fromUtf8(leitor.Bytes(leitor.Inteiro()));
        Descarregar();
        c->ExecutarComando(sql);
      } else {
        TLote &lote = Lote(leitor.Inteiro());
        const int n = leitor.Inteiro();
        QVariantList valores;
        valores.reserve(n);
        for (int i = 0; i < n; ++i) {
          const qint32 tamanho = leitor.Inteiro();
          if (tamanho < 0)
            valores << QVariant(QMetaType::fromType<QString>());
          else
            valores << QString::fromLatin1(leitor.Bytes(tamanho));
        }
        std::function<QString()> texto;
        if (c->LogSql) {
          const QString sql = QString::fromUtf8(leitor.Bytes(leitor.Inteiro()));
          texto = [sql] { return sql; };
        }
        if (&lote != m_atual)
          Descarregar();
        m_atual = &lote;
        lote.insercao->Adicionar(std::move(valores), std::move(texto));
        if (lote.insercao->Pendentes() >= lote.porComando)
          lote.insercao->Descarregar();
      }
      cada();
    }
    Descarregar();
  }

private:
  struct TLote {
    std::unique_ptr<TInsercaoEmLote> insercao;
    int porComando = 1;
  };

  // Writes the rows kept.
  void Descarregar() {
    if (m_atual)
      m_atual->insercao->Descarregar();
    m_atual = nullptr;
  }

  TLote &Lote(int lista) {
    TLote &lote = m_lotes[lista];
    if (lote.insercao)
      return lote;
    QStringList nomes, tipos;
    int bytes = 0;
    const QStringList &colunas = m_t.listas.at(lista);
    for (int i = 0; i < colunas.size(); ++i) {
      const int largura = m_t.larguras.at(lista).at(i);
      nomes << NomeColuna(colunas.at(i), 3);
      tipos << QStringLiteral("VARCHAR(%1)").arg(largura);
      bytes += largura * 4 + 8;
    }
    // Several rows to a statement, within a modest message size.
    lote.porComando = qBound(1, 48000 / qMax(1, bytes), qMin(32, 1000 / qMax(1, int(nomes.size()))));
    lote.insercao =
        std::make_unique<TInsercaoEmLote>(&m_conexao, m_t.tabela, nomes, tipos, lote.porComando);
    return lote;
  }

  TIbxUtils &m_conexao;
  const TTabelaCompacta &m_t;
  std::vector<TLote> m_lotes;
  TLote *m_atual = nullptr;
};

// Brings a generator up to the largest value a restored column holds, so
// that the next number it gives does not collide with a restored row. A
// generator is outside transactions: a later rollback leaves it advanced,
// which only skips numbers.
void AjustarGerador(TIbxUtils *c, const QString &gerador, const QString &tabela, const QString &coluna) {
  auto maior = c->AbrirConsulta(QStringLiteral("SELECT MAX(") + coluna + QStringLiteral(") AS MAIOR FROM ") + tabela);
  if (maior->IsEmpty() || maior->Campo(QStringLiteral("MAIOR")).IsNull())
    return;
  const qint64 alvo = maior->Campo(QStringLiteral("MAIOR")).AsString().toLongLong();
  auto atual = c->AbrirConsulta(QStringLiteral("SELECT GEN_ID(") + gerador +
                                QStringLiteral(", 0) AS ATUAL FROM RDB$DATABASE"));
  const qint64 valor = atual->Campo(QStringLiteral("ATUAL")).AsString().toLongLong();
  if (alvo > valor)
    c->AbrirConsulta(QStringLiteral("SELECT GEN_ID(") + gerador + QStringLiteral(", ") +
                     QString::number(alvo - valor) + QStringLiteral(") AS NOVO FROM RDB$DATABASE"));
}

} // namespace

// ---------------------------------------------------------------- TBackup

TBackup::TBackup() : Tabelas(TabelasBackup()) {}

TBackup::TBackup(const QString &tabela, const QString &condicao) : Tabelas{tabela}, Condicao(condicao) {}

const QStringList &TBackup::TabelasBackup() {
  static const QStringList tabelas = {
      QStringLiteral("QHBTBG02_EMPRESA"),
      QStringLiteral("QHBTBG01_ABERTURA_RECOLHIMENTO"),
      QStringLiteral("QHBTBG03_EMPREGADO"),
      QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO"),
      QStringLiteral("QHBTBG06_INFORMACAO_RESCISAO"),
      QStringLiteral("QHBTBG05_ALTERACAO_CADASTRAL"),
      QStringLiteral("QHBTBG07_COMPLEMENTO_SALDO"),
      QStringLiteral("QHBTBG10_CONTA_EMPREGADO_QUAV"),
      QStringLiteral("QHBTBG13_ARQUIVO"),
      QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA"),
      QStringLiteral("QHBTBG09_GUIA_INDIVIDUAL"),
      QStringLiteral("QHBTBG15_ENVIO_EMPRESA"),
      QStringLiteral("QHBTBG16_ENVIO_EMPREGADO"),
      QStringLiteral("QHBTBG14_OCORRENCIA_GUIA"),
      QStringLiteral("QHBTBG18_INCONSISTENCIA_ARQUIVO"),
      QStringLiteral("QHBTBT15_DIA_UTIL"),
      QStringLiteral("QHBTBT16_INDICE_GUIA_RESCISORIA"),
      QStringLiteral("QHBTBT17_INDICE_SIMPLIFICADO"),
      QStringLiteral("QHBTBT18_INDICE_PRORATA"),
      QStringLiteral("QHBTBG22_EMPREGADO_CNSGTRA"),
      QStringLiteral("QHBTBG19_RESPONSAVEL_HMLGO"),
      QStringLiteral("QHBTBG20_EMPRESA_HMLGO"),
      QStringLiteral("QHBTBG21_EMPREGADO_HMLGO")};
  return tabelas;
}

QString TBackup::SenhaArquivo() { return LerConfiguracaoPrograma().SenhaBackup; }

QStringList TBackup::SenhasRestauracao() {
  QStringList senhas = {SenhaArquivo()};
  if (senhas.first() != TConfiguracao::SenhaBackupCompartilhada())
    senhas << TConfiguracao::SenhaBackupCompartilhada();
  return senhas;
}

QString TBackup::NomeProposto() {
  const QDateTime agora = DataParaQDateTime(DataHoraServidor(true));
  return QStringLiteral("ZORV_db_") + agora.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".zip");
}

QString TBackup::PastaTrabalho() { return CaminhoPrograma(QStringLiteral("TEMP")); }

QString TBackup::AbrirPastaPrivada() {
  const QString temp = PastaTrabalho();
  if (!QDir().mkpath(temp))
    return QString();
  // What killed runs left: their private folders, and the loose table files
  // of the versions that wrote them into TEMP itself.
  LimparPastasAbandonadas(temp, QLatin1String(PrefixoPastaBackup));
  TBackup().LimparPasta(temp);
  return CriarPastaProcesso(temp, QLatin1String(PrefixoPastaBackup));
}
QString TBackup::PastaBackup() { return CaminhoPrograma(QStringLiteral("Backup")); }

void TBackup::LimparPasta(const QString &pasta) {
  const QDir dir(pasta);
  QFile::remove(dir.filePath(kVersao));
  for (const QString &t : Tabelas)
    QFile::remove(dir.filePath(t + QStringLiteral(".txt")));
}

bool TBackup::BackupIncompleto(const QString &pasta) {
  const QDir dir(pasta);
  for (const QString &t : Tabelas)
    if (!QFileInfo::exists(dir.filePath(t + QStringLiteral(".txt"))))
      return true;
  return false;
}

TIbxUtils &TBackup::Conexao() const { return Execucao ? Execucao->Conexao() : *ConexaoGlobal(); }

void TBackup::ExcluirDados() {
  TIbxUtils *c = &Conexao();
  for (auto it = Tabelas.crbegin(); it != Tabelas.crend(); ++it)
    c->ExecutarComando(QStringLiteral("DELETE FROM ") + *it +
                       (Condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condicao));
}

bool TBackup::MesmaVersao(const QString &pasta) {
  VersaoIgual = false;
  VersaoLida.clear();
  QFile f(QDir(pasta).filePath(kVersao));
  if (!f.open(QIODevice::ReadOnly))
    return false;
  const QString linha = DecodificarArquivoTabela(f.readLine(4096)).trimmed();
  VersaoLida = linha.left(5);
  const QString atual = VersaoSistema(true).trimmed();
  VersaoIgual = VersaoLida == atual.left(5) && linha == atual;
  return VersaoIgual;
}

// One table's file: its rows as the layout's lines, a block at a time.
void TBackup::ExportarTabela(TIbxUtils &c, const QDir &dir, const QString &tabela, int dialeto) {
  const QList<TColuna> colunas = ColunasTabela(c, tabela);
  QStringList selecao, nomes;
  for (const TColuna &col : colunas) {
    const QString nome = NomeColuna(col.nome, 3);
    nomes << NomeColuna(col.nome, dialeto);
    // Whole numbers and dates are read as they are and written here;
    // the server writes every other value but the floating ones as exact text.
    if (col.tipo == tcFloat || col.tipo == tcDouble || col.Texto() || col.Inteiro() || col.tipo == tcDate)
      selecao << nome;
    else
      selecao << QStringLiteral("CAST(") + nome + QStringLiteral(" AS VARCHAR(40))");
  }
  QSaveFile arquivo(dir.filePath(tabela + QStringLiteral(".txt")));
  if (!arquivo.open(QIODevice::WriteOnly))
    throw EZorv(QStringLiteral("não foi possível gravar %1.txt: %2").arg(tabela, arquivo.errorString()));
  QString texto;
  texto.reserve((1 << 21) + (1 << 16));
  // The lines go to the file a block at a time; each block in Latin-1,
  // or in UTF-8 when it holds a character Latin-1 lacks.
  auto gravar = [&] {
    const QByteArray bloco = CodificarArquivoTabela(texto);
    if (arquivo.write(bloco) < 0)
      throw EZorv(QStringLiteral("não foi possível gravar %1.txt: %2").arg(tabela, arquivo.errorString()));
    if (BlocoGravado)
      BlocoGravado(tabela + QStringLiteral(".txt"), bloco);
    texto.resize(0); // the block's room serves the next one
  };
  if (!colunas.isEmpty()) {
    const QString sql = QStringLiteral("SELECT ") + selecao.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        tabela + (Condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condicao);
    c.GravarLog(sql);
    QSqlQuery q(c.Comando().Banco());
    q.setForwardOnly(true);
    if (!q.exec(sql))
      throw EBancoDados(q.lastError().text());
    const QString inicio = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") +
                           nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    int n = 0;
    while (q.next()) {
      texto += inicio;
      for (int i = 0; i < colunas.size(); ++i) {
        if (i > 0)
          texto += QLatin1String(", ");
        const QVariant v = q.value(i);
        const TColuna &col = colunas.at(i);
        if (v.isNull()) {
          texto += QLatin1String("NULL");
        } else if (col.Texto()) {
          const QString s = v.toString();
          if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')))
            throw EZorv(QStringLiteral("%1.%2 tem um texto com quebra de linha, que o backup não comporta")
                            .arg(tabela, col.nome));
          AnexarAspas(texto, s);
        } else if (col.tipo == tcFloat || col.tipo == tcDouble) {
          texto += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        } else if (col.Inteiro()) {
          texto += QString::number(v.toLongLong());
        } else if (col.tipo == tcDate) {
          AnexarDia(texto, v.toDate());
        } else if (col.tipo == tcTimestamp) {
          AnexarData(texto, v.toString());
        } else if (col.tipo == tcTime) {
          texto += QLatin1Char('\'');
          AnexarHora(texto, v.toString());
          texto += QLatin1Char('\'');
        } else {
          texto += QStringView(v.toString()).trimmed();
        }
      }
      texto += QLatin1String(");\r\n");
      if ((++n & 4095) == 0) {
        VerificarCancelamento(Progresso);
        if (texto.size() > (1 << 21))
          gravar();
      }
    }
  }
  gravar();
  if (!arquivo.commit())
    throw EZorv(QStringLiteral("não foi possível gravar %1.txt: %2").arg(tabela, arquivo.errorString()));
  if (ArquivoPronto)
    ArquivoPronto(tabela + QStringLiteral(".txt"), dir.filePath(tabela + QStringLiteral(".txt")));
}

bool TBackup::ExportarTabelas(const QString &pasta) {
  Erro.clear();
  const QDir dir(pasta);
  if (!dir.exists()) {
    Erro = QStringLiteral("Diretório não exite.");
    return false;
  }
  try {
    std::optional<TSessaoExecucao> propria;
    TSessaoExecucao &sessao = Execucao ? *Execucao : propria.emplace(nullptr, false);
    {
      QSaveFile versao(dir.filePath(kVersao));
      if (!versao.open(QIODevice::WriteOnly) ||
          versao.write(CodificarArquivoTabela(VersaoSistema(true) + QStringLiteral("\r\n"))) < 0 ||
          !versao.commit()) {
        Erro = QStringLiteral("Erro ao criar arquivo de versão");
        return false;
      }
    }
    if (ArquivoPronto)
      ArquivoPronto(kVersao, dir.filePath(kVersao));
    TIbxUtils *c = &sessao.Conexao();
    const int dialeto = DialetoBanco(*c);
    // One snapshot for every table: the files agree with each other even when
    // another workstation of a server database writes meanwhile. Nothing is
    // written; the transaction ends rolled back.
    TTransacao transacao(c);
    if (Progresso)
      Progresso->DefinirMaximo(static_cast<int>(Tabelas.size()));
    for (const QString &tabela : Tabelas) {
      VerificarCancelamento(Progresso);
      Etapa(sessao, QStringLiteral("exportação de ") + tabela, [&] { ExportarTabela(*c, dir, tabela, dialeto); });
      if (Progresso)
        Progresso->AvancarProgresso();
    }
    transacao.Desfazer();
  } catch (const std::exception &e) {
    Erro = MensagemExcecao(e);
    return false;
  }
  return true;
}

// A backup of another version: its bonds validated now, or marked for a
// later validation.
void TBackup::ValidarVinculos(TIbxUtils &conexao) {
  TVinculo vinculo;
  vinculo.Sessao = &conexao;
  if (ValidarAgora) {
    TInconsistencia inconsistencia;
    inconsistencia.TipoArquivo = tiFechamento;
    if (!inconsistencia.Excluir())
      throw EBancoDados(QStringLiteral("não foi possível excluir as inconsistências de validação"));
    vinculo.CarregarTodos();
    if (vinculo.ObterDataSet() && !vinculo.ObterDataSet()->IsEmpty()) {
      TRetValidaCadastro resultado;
      vinculo.ValidarCadastro(true, nullptr, resultado);
      InconsistenciasEncontradas = resultado.HouveInconsistencia;
    }
  } else if (!vinculo.GravarValidacao(true, true)) {
    throw EBancoDados(QStringLiteral("não foi possível marcar os vínculos para validação"));
  }
}

bool TBackup::ImportarTabelas(const QString &pasta) {
  Erro.clear();
  EstruturaAlterada = false;
  InconsistenciasEncontradas = false;
  const QDir dir(pasta);
  if (!dir.exists()) {
    Erro = QStringLiteral("Diretório não exite.");
    return false;
  }
  Incompleto = BackupIncompleto(pasta);
  const double pagamentoAnterior = DataPagamentoRecolhimento;
  const double editalAnterior = DataEditalProrata;
  try {
    // Every line of every file is read and checked before anything changes;
    // then each file is read again and loaded, one at a time, so that only one
    // file's text and rows are in memory at once (a register's files after a
    // closing hold several times what the largest one does).
    std::optional<TSessaoExecucao> propria;
    TSessaoExecucao &sessao = Execucao ? *Execucao : propria.emplace(nullptr, false);
    TIbxUtils &conexao = sessao.Conexao();
    const bool comTexto = conexao.LogSql;
    int total = 0;
    const auto ler = [&](const QString &tabela, bool guardar, TTabelaCompacta &lido) {
      const QString caminho = dir.filePath(tabela + QStringLiteral(".txt"));
      VerificarCancelamento(Progresso);
      lido.tabela = tabela;
      lido.colunas = ColunasTabela(conexao, tabela);
      QHash<QString, int> larguraColuna;
      for (const TColuna &c : std::as_const(lido.colunas))
        larguraColuna.insert(c.nome, LarguraColuna(c));
      QFile f(caminho);
      if (!f.open(QIODevice::ReadOnly))
        throw EZorv(QStringLiteral("não foi possível ler %1.txt: %2").arg(tabela, f.errorString()));
      // The packed rows take about what the text does: room for them once.
      if (guardar)
        lido.dados.reserve(f.size() + f.size() / 8);
      bool primeira = true;
      int lista = -1;
      int linhas = 0;
      QString erro;
      TPercursoTabela percurso(tabela);
      const auto cada = [&](const TLinhaTabelaLida &l) {
        if (primeira || l.leitor.ColunasNovas()) {
          // A column the table does not have: the backup is of another structure.
          QList<int> larguras;
          for (const QString &nome : l.leitor.Colunas()) {
            const auto largura = larguraColuna.constFind(nome);
            if (largura == larguraColuna.constEnd())
              throw EEstrutura(QStringLiteral("%1.txt, linha %2: a coluna %3 não existe na tabela")
                                   .arg(tabela).arg(l.numero).arg(nome));
            larguras << *largura;
          }
          lista = -1;
          if (l.leitor.TemColunas()) {
            lista = static_cast<int>(lido.listas.indexOf(l.leitor.Colunas()));
            if (lista < 0) {
              lista = static_cast<int>(lido.listas.size());
              lido.listas << l.leitor.Colunas();
              lido.larguras << larguras;
            }
          }
        }
        // The table's columns must all be in the file's first statement (a
        // backup that lacks some table file is not held to this).
        if (primeira && !Incompleto) {
          const QString texto = l.leitor.TemColunas() ? QString() : QString(l.linha).remove(QLatin1Char(','));
          for (const TColuna &c : std::as_const(lido.colunas)) {
            const bool presente = l.leitor.TemColunas() ? l.leitor.Colunas().contains(c.nome) : texto.contains(c.nome);
            if (!presente)
              throw EEstrutura(QStringLiteral("%1.txt: falta a coluna %2 da tabela").arg(tabela, c.nome));
          }
        }
        primeira = false;
        if (guardar)
          CompactarLinha(lido, l, lista, comTexto);
        ++linhas;
        if ((linhas & 8191) == 0)
          VerificarCancelamento(Progresso);
      };
      if (!percurso.PercorrerArquivo(f, erro, cada))
        throw EZorv(QStringLiteral("%1.txt, %2").arg(tabela, erro));
      lido.dados.squeeze();
      return linhas;
    };
    QStringList presentes;
    for (const QString &tabela : Tabelas) {
      if (!QFileInfo::exists(dir.filePath(tabela + QStringLiteral(".txt"))))
        continue;
      TTabelaCompacta conferida;
      total += ler(tabela, false, conferida);
      presentes << tabela;
    }

    TTransacao transacao(&conexao);
    if (Progresso)
      Progresso->DefinirMaximo(total / 1000 + 1);
    Etapa(sessao, QStringLiteral("exclusão dos dados"), [&] { ExcluirDados(); });
    int feitas = 0;
    for (const QString &tabela : std::as_const(presentes)) {
      TTabelaCompacta arquivo;
      ler(tabela, true, arquivo);
      int numero = 0;
      Etapa(sessao, QStringLiteral("carga do backup"), [&] {
        try {
          TCarregadorTabela(conexao, arquivo).Carregar(numero, [&] {
            if ((++feitas % 1000) == 0) {
              VerificarCancelamento(Progresso);
              if (Progresso)
                Progresso->AvancarProgresso();
            }
          });
        } catch (const EBancoDados &e) {
          // Rows go several to a statement: the failure is at this line or a
          // little before it.
          throw EBancoDados(
              QStringLiteral("%1.txt, até a linha %2: %3").arg(arquivo.tabela).arg(numero).arg(e.Mensagem()));
        }
      });
    }
    if (Tabelas.contains(QStringLiteral("QHBTBG18_INCONSISTENCIA_ARQUIVO")))
      Etapa(sessao, QStringLiteral("ajuste do gerador das inconsistências"), [&] {
        AjustarGerador(&conexao, QStringLiteral("GEN_QHBTBG18_ARQUIVO_ID"),
                       QStringLiteral("QHBTBG18_INCONSISTENCIA_ARQUIVO"), QStringLiteral("NU_INCONSISTENCIA"));
      });
    if (!VersaoIgual)
      Etapa(sessao, QStringLiteral("validação dos vínculos"), [&] { ValidarVinculos(conexao); });
    Etapa(sessao, QStringLiteral("confirmação da restauração"), [&] {
      CarregarDataPagamento();
      CarregarDataEdital();
      transacao.Confirmar();
    });
  } catch (const EEstrutura &e) {
    EstruturaAlterada = true;
    Erro = e.Mensagem();
  } catch (const std::exception &e) {
    Erro = MensagemExcecao(e);
  }
  if (!Erro.isEmpty()) {
    DataPagamentoRecolhimento = pagamentoAnterior;
    DataEditalProrata = editalAnterior;
    return false;
  }
  return true;
}

bool TBackup::Compactar(const QString &pasta, const QString &arquivo, const QString &senha) {
  Erro.clear();
  const QDir dir(pasta);
  TCompressaoAntecipada compressao;
  QStringList nomes = {kVersao};
  for (const QString &t : Tabelas)
    nomes << t + QStringLiteral(".txt");
  for (const QString &n : nomes)
    if (QFileInfo::exists(dir.filePath(n)))
      compressao.Adicionar({n, dir.filePath(n)});
  return compressao.Gravar(arquivo, senha, Erro);
}

bool TBackup::Extrair(const QString &arquivo, const QString &pasta, const QString &senha) {
  Erro.clear();
  const QDir dir(pasta);
  QHash<QString, QString> esperados; // upper case -> name on disk
  esperados.insert(kVersao.toUpper(), kVersao);
  for (const QString &t : Tabelas)
    esperados.insert((t + QStringLiteral(".txt")).toUpper(), t + QStringLiteral(".txt"));

  int codigo = 0;
  zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    Erro = QStringLiteral("arquivo de backup ilegível: %1").arg(QString::fromLocal8Bit(zip_error_strerror(&e)));
    zip_error_fini(&e);
    return false;
  }
  std::unique_ptr<zip_t, void (*)(zip_t *)> fechar(z, [](zip_t *a) { zip_discard(a); });
  const zip_int64_t n = zip_get_num_entries(z, 0);
  QSet<QString> vistos;
  qint64 total = 0;
  bool ok = true;
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    const QString nome = NomeSimplesEntradaZip(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    const QString chave = nome.toUpper();
    if (nome.isEmpty() || !esperados.contains(chave))
      continue; // not a file of the backup: never extracted
    if (vistos.contains(chave)) {
      Erro = QStringLiteral("o arquivo %1 aparece duas vezes no backup").arg(nome);
      ok = false;
      break;
    }
    vistos.insert(chave);
    QFile destino(dir.filePath(esperados.value(chave)));
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      Erro = destino.errorString();
      ok = false;
      break;
    }
    const bool peloTotal = LimiteTotal - total < LimiteEntrada;
    const qint64 limite = peloTotal ? LimiteTotal - total : LimiteEntrada;
    bool excedeu = false;
    ok = CopiarEntradaZip(z, static_cast<zip_uint64_t>(i), senha, destino, limite, Erro, &excedeu);
    total += destino.size();
    destino.close();
    if (excedeu)
      Erro = peloTotal ? QStringLiteral("o conteúdo do backup passa de %1 bytes, o limite de um backup").arg(LimiteTotal)
                       : QStringLiteral("%1 passa de %2 bytes, o limite de um arquivo do backup").arg(nome).arg(LimiteEntrada);
    else if (!ok)
      Erro = QStringLiteral("%1: %2").arg(nome, Erro);
  }
  if (ok && vistos.isEmpty()) {
    Erro = QStringLiteral("o arquivo não contém um backup do sistema");
    ok = false;
  }
  if (!ok)
    LimparPasta(pasta);
  return ok;
}

// ---------------------------------------------------------------- operations

TResultadoBackup FazerBackup(const QString &arquivo, TProgresso *progresso) {
  TResultadoBackup r;
  TBackup backup;
  backup.Progresso = progresso;
  const QString w = TBackup::AbrirPastaPrivada();
  if (w.isEmpty()) {
    r.codigo = "0227"_msg;
    return r;
  }
  bool ok = false;
  try {
    TSessaoExecucao sessao(nullptr, false);
    TSessaoExecucao::TEtapa etapa(sessao);
    backup.Execucao = &sessao;
    // Each table file is compressed a block at a time as it is written,
    // several blocks at once on the other threads, while the table is still
    // being read. A compression that fails stops the export at its next
    // block.
    TCompressaoAntecipada compressao;
    compressao.AoFalhar = [&sessao](const QString &erro) {
      sessao.Falha().Anotar(QStringLiteral("compactação do backup"), std::make_exception_ptr(EZorv(erro)));
    };
    backup.BlocoGravado = [&compressao, &sessao](const QString &nome, const QByteArray &bloco) {
      sessao.Falha().LevantarSeFalhou();
      compressao.Acrescentar(nome, bloco);
    };
    backup.ArquivoPronto = [&compressao](const QString &nome, const QString &caminho) {
      compressao.Adicionar({nome, caminho});
    };
    const QString senha = TBackup::SenhaArquivo();
    r.senhaPadrao = senha == TConfiguracao::SenhaBackupCompartilhada();
    ok = backup.ExportarTabelas(w) && Etapa(sessao, QStringLiteral("gravação do arquivo de backup"), [&] {
           QString erro;
           if (!compressao.Gravar(arquivo, senha, erro))
             throw EZorv(erro);
           return true;
         });
  } catch (const std::exception &e) {
    backup.Erro = MensagemExcecao(e);
  }
  // The step's failure is told by this job's own message, not by a later one.
  TomarFalhaMotor();
  // The table files are the register in clear text: they do not stay behind.
  QDir(w).removeRecursively();
  if (!ok) {
    r.codigo = "0107"_msg;
    r.detalhe = backup.Erro;
    return r;
  }
  r.codigo = "0252"_msg;
  return r;
}

QString AvisoSenhaBackupPadrao() {
  return QStringLiteral("Atenção: os backups estão protegidos pela senha padrão, a mesma de todas as instalações do "
                        "programa: quem tiver um arquivo de backup pode abri-lo. Defina uma senha do escritório em "
                        "SENHA_BACKUP no KLEP.ini (a mesma em cada estação que restaurar os backups).");
}

TResultadoBackup RestaurarBackup(const QString &arquivo, TProgresso *progresso,
                                 const std::function<bool()> &validarAgora) {
  TResultadoBackup r;
  if (!QFileInfo(arquivo).isFile()) {
    r.codigo = "0251"_msg;
    return r;
  }
  TBackup backup;
  backup.Progresso = progresso;
  const QString w = TBackup::AbrirPastaPrivada();
  if (w.isEmpty()) {
    r.codigo = "0104"_msg;
    r.detalhe = QStringLiteral("não foi possível criar uma pasta em %1")
                    .arg(QDir::toNativeSeparators(TBackup::PastaTrabalho()));
    return r;
  }
  // The office's password, then the one every installation shares: archives
  // made elsewhere still restore.
  QString erroPrimeira;
  bool extraido = false;
  for (const QString &senha : TBackup::SenhasRestauracao()) {
    extraido = backup.Extrair(arquivo, w, senha);
    if (extraido)
      break;
    if (erroPrimeira.isEmpty())
      erroPrimeira = backup.Erro;
  }
  if (!extraido) {
    QDir(w).removeRecursively();
    r.codigo = "0104"_msg;
    r.detalhe = erroPrimeira;
    return r;
  }
  bool ok = false;
  try {
    TSessaoExecucao sessao(nullptr, false);
    TSessaoExecucao::TEtapa etapa(sessao);
    backup.Execucao = &sessao;
    if (!backup.MesmaVersao(w))
      backup.ValidarAgora = !validarAgora || validarAgora();
    ok = backup.ImportarTabelas(w);
  } catch (const std::exception &e) {
    backup.Erro = MensagemExcecao(e);
  }
  // The step's failure is told by this job's own message, not by a later one.
  TomarFalhaMotor();
  QDir(w).removeRecursively();
  if (!ok) {
    r.codigo = backup.EstruturaAlterada ? "0479"_msg : "0104"_msg;
    r.detalhe = backup.Erro;
    return r;
  }
  r.codigo = "0255"_msg;
  r.inconsistencias = backup.InconsistenciasEncontradas;
  return r;
}
