#include "movimento/participacaolote.h"

#include "app/arvore.h"
#include "cadastro/empresa.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// The key of a result row as CondicaoChaveVinculo's condition matches it: a
// NULL column is the empty key part; false when a column holds a stored 0,
// which no condition matches (an empty part is compared with IS NULL).
bool ChaveLinha(const TDataSet &d, int tipo, int inscricao, int pis, int categoria, int admissao,
                TChaveVinculo &chave) {
  auto numero = [&d](int coluna, qint64 &valor) {
    const TCampo c = d.Campo(coluna);
    if (c.IsNull()) {
      valor = 0;
      return true;
    }
    valor = c.AsInt64();
    return valor != 0;
  };
  qint64 t = 0, i = 0, p = 0, c = 0;
  if (!numero(tipo, t) || !numero(inscricao, i) || !numero(pis, p) || !numero(categoria, c))
    return false;
  const TCampo data = d.Campo(admissao);
  chave = TChaveVinculo{static_cast<int>(t), i, p, static_cast<int>(c),
                        data.IsNull() ? NullDate : std::trunc(data.AsDateTime())};
  return true;
}

int Coluna(const TDataSet &d, const char *nome) {
  const QStringList &campos = d.Campos();
  for (int i = 0; i < campos.size(); ++i)
    if (campos.at(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Row of each bond key of a result set (the first row of a repeated key).
void Indexar(TDataSet *d, QHash<TChaveVinculo, int> &linhas, const char *tipo, const char *inscricao, const char *pis,
             const char *categoria, const char *admissao) {
  linhas.clear();
  if (!d || d->IsEmpty())
    return;
  const int ct = Coluna(*d, tipo), ci = Coluna(*d, inscricao), cp = Coluna(*d, pis), cc = Coluna(*d, categoria),
            ca = Coluna(*d, admissao);
  linhas.reserve(d->RecordCount());
  TChaveVinculo chave;
  for (int i = 0; i < d->RecordCount(); ++i) {
    d->MoverPara(i);
    if (ChaveLinha(*d, ct, ci, cp, cc, ca, chave) && !linhas.contains(chave))
      linhas.insert(chave, i);
  }
}

QString FiltroEmpresa(int tipo, qint64 inscricao, const QString &ligacao) {
  if (tipo <= 0 || inscricao <= 0)
    return QString();
  return ligacao + QStringLiteral(" NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
         QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(inscricao);
}

} // namespace

TChaveVinculo ChaveCondicao(const TChaveVinculo &chave) {
  TChaveVinculo c = chave;
  c.Admissao = chave.Admissao <= NullDate || chave.Admissao == DataInvalida ? NullDate : std::trunc(chave.Admissao);
  return c;
}

TParticipacaoLote::TParticipacaoLote() : m_vinculos(std::make_unique<TVinculo>()) {}

TParticipacaoLote::~TParticipacaoLote() {
  if (m_vinculos) {
    m_vinculos->AssociarRescisao(nullptr);
    m_vinculos->AssociarEmpresa(nullptr);
    m_vinculos->AssociarTrabalhador(nullptr);
  }
}

void TParticipacaoLote::Carregar(const TArvore &arvore, int tipo, qint64 inscricao, TIbxUtils &sessao) {
  m_sessao = &sessao;
  m_tipo = tipo > 0 && inscricao > 0 ? tipo : 0;
  m_inscricao = tipo > 0 && inscricao > 0 ? inscricao : 0;

  // The bonds, as LocalizarVinculo reads them.
  m_vinculos->Sessao = &sessao;
  // Every set of the run is kept packed: a register of many bonds.
  m_vinculos->LeituraCompacta = true;
  m_vinculos->Leitura = Leitura;
  if (SomenteParticipantes && m_tipo == 0)
    m_vinculos->CarregarParticipantes(true);
  else
    m_vinculos->CarregarPorEmpresa(m_tipo, m_inscricao);
  Indexar(m_vinculos->ObterDataSet(), m_linhaVinculo, "NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA",
          "DT_ADMISSAO_VINCULO");

  // The termination rows, as the bond's Rescisao() reads them.
  m_rescisoes = std::make_unique<TRescisao>();
  m_rescisoes->Sessao = &sessao;
  m_rescisoes->CarregaAssociados = false;
  m_rescisoes->LeituraCompacta = true;
  m_rescisoes->Leitura = Leitura;
  m_rescisoes->CarregarPorEmpresa(m_tipo, m_inscricao);
  Indexar(m_rescisoes->ObterDataSet(), m_linhaRescisao, "NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA",
          "DT_ADMISSAO_VINCULO");
  m_vinculos->AssociarRescisao(m_rescisoes.get());

  // The account rows in situations 0 to 3 (LocalizarPorVinculo({0, 1, 2, 3})):
  // their count and the first row of each bond, in the order the table
  // answers them. A failed read fails every bond's locate, as it would one
  // by one.
  m_contas.clear();
  m_contasLidas = false;
  try {
    const auto d = sessao.AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                       "DT_GRAVACAO_ARQUIVO FROM QHBTBG10_CONTA_EMPREGADO_QUAV "
                       "WHERE NU_SITUACAO_CONTA_EMPREGADO IN (0,1,2,3)") +
        FiltroEmpresa(m_tipo, m_inscricao, QStringLiteral(" AND")));
    m_contas.reserve(d->RecordCount());
    TChaveVinculo chave;
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->MoverPara(i);
      if (!ChaveLinha(*d, 0, 1, 2, 3, 4, chave))
        continue;
      auto it = m_contas.find(chave);
      if (it == m_contas.end()) {
        TPrimeiraConta primeira;
        // The fields TContaSaldoTrabalhador::CarregarCampos loads.
        primeira.chave = TChaveVinculo{d->Campo(0).AsInteger(), d->Campo(1).AsInt64(), d->Campo(2).AsInt64(),
                                       d->Campo(3).AsInteger(), d->Campo(4).AsDateTime()};
        primeira.gravacao = d->Campo(5).AsDateTime();
        it = m_contas.insert(chave, primeira);
      }
      ++it->quantidade;
    }
    m_contasLidas = true;
  } catch (const std::exception &) {
    m_contas.clear();
  }
  // The balances of every situation by bond (PossuiSaldo, SomaSaldo): the
  // sum is the database's, as the query of one bond gets it. A failed read
  // answers no balance and a sum of 0, as the queries of one bond do.
  m_saldos.clear();
  try {
    const auto d = sessao.AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                       "SUM(VR_SALDO_RESCISORIO) AS SOMA, "
                       "MAX(CASE WHEN VR_SALDO_RESCISORIO > 0 THEN 1 ELSE 0 END) AS POSITIVO "
                       "FROM QHBTBG10_CONTA_EMPREGADO_QUAV") +
        FiltroEmpresa(m_tipo, m_inscricao, QStringLiteral(" WHERE")) +
        QStringLiteral(" GROUP BY NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO"));
    m_saldos.reserve(d->RecordCount());
    TChaveVinculo chave;
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->MoverPara(i);
      if (!ChaveLinha(*d, 0, 1, 2, 3, 4, chave))
        continue;
      TSaldo s;
      s.soma = d->Campo(5).AsFloat();
      s.positivo = d->Campo(6).AsInteger() == 1;
      m_saldos.insert(chave, s);
    }
  } catch (const std::exception &) {
    m_saldos.clear();
  }

  // The pending registration changes hanging in the tree.
  m_pendentes.clear();
  for (const TRecArvore &r : arvore.Registros())
    if (r.TipoNo == QLatin1String("C"))
      m_pendentes.insert(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao});
}

bool TParticipacaoLote::Posicionar(const TRecArvore &registro) {
  return Posicionar(TChaveVinculo{registro.TipoInscricao, registro.Inscricao, registro.Pis, registro.Categoria,
                                  registro.DataAdmissao});
}

bool TParticipacaoLote::Posicionar(const TChaveVinculo &chave) {
  const int linha = m_linhaVinculo.value(ChaveCondicao(chave), -1);
  if (linha < 0)
    return false;
  TVinculo &v = *m_vinculos;
  v.ObterDataSet()->MoverPara(linha);
  v.Mensagem.clear();
  v.CarregarCampos(); // also drops the company and worker loaded for the previous bond
  const int rescisao = m_linhaRescisao.value(ChaveCondicao(v.Chave()), -1);
  if (rescisao < 0) {
    m_rescisoes->Inicializar(); // the row is missing: the fields as an empty result leaves them
  } else {
    m_rescisoes->ObterDataSet()->MoverPara(rescisao);
    m_rescisoes->Mensagem.clear();
    m_rescisoes->CarregarCampos();
  }
  return true;
}

bool TParticipacaoLote::CarregarReferencias() {
  if (m_referenciasFalharam)
    return false;
  if (!m_referencias) {
    try {
      auto referencias = std::make_unique<TReferenciasCadastro>();
      referencias->Carregar(m_sessao);
      m_referencias = std::move(referencias);
    } catch (const std::exception &) {
      m_referenciasFalharam = true;
      return false;
    }
  }
  return true;
}

void TParticipacaoLote::CarregarEmpresas() {
  if (m_empresasCarregadas)
    return;
  m_empresasCarregadas = true;
  m_empresas = std::make_unique<TEmpresa>();
  m_empresas->Sessao = m_sessao;
  if (m_tipo > 0)
    m_empresas->LocalizarEmpresa(m_tipo, m_inscricao);
  else
    m_empresas->CarregarEmpresas();
  if (TDataSet *d = m_empresas->ObterDataSet()) {
    for (int i = 0; i < d->RecordCount(); ++i) {
      d->MoverPara(i);
      const QPair<int, qint64> chave{d->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(),
                                     d->Campo(QStringLiteral("NU_INSCRICAO")).AsInt64()};
      // A company is looked up with its type and inscription written as
      // numbers: a 0 is written NULL and matches nothing.
      if (chave.first != 0 && chave.second != 0 && !m_linhaEmpresa.contains(chave))
        m_linhaEmpresa.insert(chave, i);
    }
  }
}

void TParticipacaoLote::CarregarRelato() {
  if (m_relatoCarregado)
    return;
  m_relatoCarregado = true;
  CarregarEmpresas();
  m_trabalhadores = std::make_unique<TTrabalhador>();
  m_trabalhadores->Sessao = m_sessao;
  m_trabalhadores->CarregaAssociados = false;
  // A worker's fields take the category's CTPS rule from the reference
  // tables read once, not from a query per worker.
  if (CarregarReferencias())
    m_trabalhadores->Referencias = m_referencias.get();
  try {
    m_trabalhadores->LeituraCompacta = true;
    m_trabalhadores->Leitura = Leitura;
    m_trabalhadores->CarregarPorEmpresa(m_tipo, m_inscricao);
    Indexar(m_trabalhadores->ObterDataSet(), m_linhaTrabalhador, "TP_INSCRICAO", "NU_INSCRICAO", "PIS_EMPREGADO",
            "CATEGORIA", "DT_ADMISSAO");
    m_trabalhadoresLidos = true;
  } catch (const std::exception &) {
    m_linhaTrabalhador.clear(); // the worker stays empty, as the failed query of one bond leaves it
  }
}

void TParticipacaoLote::PosicionarEmpresa(const TVinculo &v) {
  // Consecutive bonds of one company keep the fields already loaded.
  const int empresa = m_linhaEmpresa.value({v.TipoInscricao, v.Inscricao}, -1);
  if (empresa == m_empresaPosicionada)
    return;
  if (empresa < 0) {
    m_empresas->Inicializar();
  } else {
    m_empresas->ObterDataSet()->MoverPara(empresa);
    m_empresas->CarregarCampos();
  }
  m_empresaPosicionada = empresa;
}

void TParticipacaoLote::PosicionarRelato(const TVinculo &v) {
  m_empresaPosicionada = -2;
  PosicionarEmpresa(v);
  const int trabalhador = m_linhaTrabalhador.value(ChaveCondicao(v.Chave()), -1);
  if (trabalhador < 0) {
    m_trabalhadores->Inicializar();
  } else {
    m_trabalhadores->ObterDataSet()->MoverPara(trabalhador);
    m_trabalhadores->CarregarCampos();
  }
}

void TParticipacaoLote::PrepararEmpresa() {
  TVinculo &v = *m_vinculos;
  CarregarEmpresas();
  PosicionarEmpresa(v);
  v.AssociarEmpresa(m_empresas.get());
}

QString TParticipacaoLote::NomeTrabalhador() {
  if (!m_nomesLidos) {
    m_nomesLidos = true;
    // The name is the worker row's (one per PIS) that the bond's worker
    // query joins; a failed read leaves every name empty, as the failed
    // query of one bond leaves the worker.
    try {
      const QString sql =
          m_tipo > 0 ? QStringLiteral("SELECT DISTINCT EMPREGADO.NU_PIS, EMPREGADO.NO_EMPREGADO "
                                      "FROM QHBTBG03_EMPREGADO EMPREGADO JOIN QHBTBG04_VINCULO_EMPREGATICIO VINCULO "
                                      "ON VINCULO.NU_PIS = EMPREGADO.NU_PIS WHERE VINCULO.NU_TIPO_INSO_EMPRA = ") +
                           QString::number(m_tipo) + QStringLiteral(" AND VINCULO.NU_INSCRICAO = ") +
                           QString::number(m_inscricao)
                     : QStringLiteral("SELECT NU_PIS, NO_EMPREGADO FROM QHBTBG03_EMPREGADO");
      const auto d = m_sessao->AbrirConsulta(sql);
      m_nomes.reserve(d->RecordCount());
      for (int i = 0; i < d->RecordCount(); ++i) {
        const QVector<QVariant> &l = d->Linha(i);
        if (!l[0].isNull())
          m_nomes.insert(l[0].toLongLong(), l[1].toString().trimmed());
      }
    } catch (const std::exception &) {
      m_nomes.clear();
    }
  }
  const TVinculo &v = *m_vinculos;
  return v.PIS == 0 ? QString() : m_nomes.value(v.PIS);
}

std::unique_ptr<TDataSet> TParticipacaoLote::Participantes() const {
  const TDataSet *d = m_vinculos->ObterDataSet();
  if (!d)
    return nullptr;
  const int estado = Coluna(*d, "IC_ESTADO_MOVIMENTO");
  if (estado < 0)
    return nullptr;
  const auto participa = [estado](const QVector<QVariant> &l) { return !l[estado].isNull() && l[estado].toInt() == 1; };
  // The run's bonds are kept packed: their participants share those rows
  // instead of holding every value unpacked again (over 100 MB at 100,000).
  if (d->Compacta()) {
    QVector<QByteArray> linhas;
    linhas.reserve(d->RecordCount());
    for (int i = 0; i < d->RecordCount(); ++i)
      if (participa(d->Linha(i)))
        linhas << d->LinhaCompacta(i);
    return std::make_unique<TDataSet>(d->Campos(), std::move(linhas));
  }
  QVector<QVector<QVariant>> linhas;
  for (int i = 0; i < d->RecordCount(); ++i)
    if (const QVector<QVariant> &l = d->Linha(i); participa(l))
      linhas << l;
  return std::make_unique<TDataSet>(d->Campos(), std::move(linhas));
}

void TParticipacaoLote::PrepararCadastro(TVinculo &copia) {
  // As the complete validation does over many bonds: the reference tables
  // read once, the company, worker and termination row positioned on the
  // bond. Without them (a failed read) the bond reads the database itself.
  if (!CarregarReferencias())
    return;
  CarregarRelato();
  if (!m_trabalhadoresLidos || !m_rescisoes->ObterDataSet())
    return;
  PosicionarRelato(copia);
  m_trabalhadores->Referencias = m_referencias.get();
  // The termination row of its own: the rules may change its fields.
  if (!m_rescisaoCadastro) {
    m_rescisaoCadastro = std::make_unique<TRescisao>();
    m_rescisaoCadastro->Sessao = m_sessao;
    m_rescisaoCadastro->CarregaAssociados = false;
    m_rescisaoCadastro->Referencias = m_referencias.get();
  }
  const int linha = m_linhaRescisao.value(ChaveCondicao(copia.Chave()), -1);
  if (linha < 0) {
    m_rescisaoCadastro->Inicializar();
  } else {
    const TDataSet &d = *m_rescisoes->ObterDataSet();
    m_rescisaoCadastro->DefinirDataSet(
        std::make_unique<TDataSet>(d.Campos(), QVector<QVector<QVariant>>{d.Linha(linha)}));
    m_rescisaoCadastro->ObterDataSet()->MoverPara(0);
    m_rescisaoCadastro->Mensagem.clear();
    m_rescisaoCadastro->CarregarCampos();
  }
  copia.Referencias = m_referencias.get();
  copia.AssociarEmpresa(m_empresas.get());
  copia.AssociarTrabalhador(m_trabalhadores.get());
  copia.AssociarRescisao(m_rescisaoCadastro.get());
  // The complete validation works on these rows: the next bond loads its
  // company again.
  m_empresaPosicionada = -2;
}

void TParticipacaoLote::GravarEstado(const TRecArvore &r, int estado) {
  TIbxUtils &sessao = *m_sessao;
  if (!m_atualizacao) {
    m_atualizacao = std::make_unique<QSqlQuery>(sessao.Comando().Banco());
    if (!m_atualizacao->prepare(QStringLiteral(
            "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ? WHERE NU_TIPO_INSO_EMPRA = ? AND "
            "NU_INSCRICAO = ? AND NU_PIS = ? AND NU_CATEGORIA = ? AND DT_ADMISSAO_VINCULO = ?"))) {
      const QString erro = m_atualizacao->lastError().text();
      m_atualizacao.reset();
      throw EBancoDados(erro);
    }
  }
  QSqlQuery &q = *m_atualizacao;
  q.bindValue(0, estado);
  q.bindValue(1, static_cast<int>(r.TipoInscricao));
  q.bindValue(2, r.Inscricao);
  q.bindValue(3, r.Pis);
  q.bindValue(4, static_cast<int>(r.Categoria));
  // An empty date is written NULL in the text, which no row equals.
  q.bindValue(5, r.DataAdmissao <= NullDate ? QVariant(QMetaType::fromType<QDate>())
                                            : QVariant(DataParaQDate(r.DataAdmissao)));
  const bool ok = q.exec();
  if (sessao.LogSql || !ok) {
    const TUtilitarios &u = Utilitarios();
    const QString texto = QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                          QString::number(estado) + QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") +
                          QString::number(r.TipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") +
                          QString::number(r.Inscricao) + QStringLiteral(" AND NU_PIS = ") + QString::number(r.Pis) +
                          QStringLiteral(" AND NU_CATEGORIA = ") + QString::number(r.Categoria) +
                          QStringLiteral(" AND DT_ADMISSAO_VINCULO = ") + u.FormatarDataSql(r.DataAdmissao);
    if (!ok) {
      const EBancoDados erro(q.lastError().text());
      sessao.GravarLog(texto, &erro);
      throw erro;
    }
    sessao.GravarLog(texto);
  }
}

bool TParticipacaoLote::AlteracaoPendente(const TVinculo &vinculo) { return m_pendentes.contains(vinculo.Chave()); }

bool TParticipacaoLote::LocalizarContas(const TVinculo &vinculo, int &quantidade, double &gravacao) {
  if (!m_contasLidas) {
    m_chaveContas = vinculo.Chave();
    return false;
  }
  const auto it = m_contas.constFind(ChaveCondicao(vinculo.Chave()));
  if (it == m_contas.constEnd()) {
    quantidade = 0;
    gravacao = NullDate;
    m_chaveContas = vinculo.Chave(); // the fields keep the bond's key
    return true;
  }
  quantidade = it->quantidade;
  gravacao = it->gravacao;
  m_chaveContas = it->chave; // the first row's, as CarregarCampos loaded it
  return true;
}

bool TParticipacaoLote::PossuiSaldo() { return m_saldos.value(ChaveCondicao(m_chaveContas)).positivo; }

double TParticipacaoLote::SomaSaldo() { return m_saldos.value(ChaveCondicao(m_chaveContas)).soma; }
