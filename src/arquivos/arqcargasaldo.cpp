#include "arquivos/arqcargasaldo.h"

#include "cadastro/referenciascadastro.h"

#include "app/ambiente.h"
#include "arquivos/camposarquivo.h"
#include "app/arvore.h"
#include "app/codigos.h"
#include "app/interacao.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "calculo/contasaldotrabalhador.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr int TamanhoNomeBanco = 40;

bool EmBranco(const QString &s) { return s.trimmed().isEmpty(); }

// A field of digits: the whole width must be digits (a line cut short is
// not a number).
bool Numero(const QString &s, int tam, qint64 *valor = nullptr) {
  if (s.size() != tam || tam > 18)
    return false;
  qint64 v = 0;
  for (QChar c : s) {
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
    v = v * 10 + (c.unicode() - '0');
  }
  if (valor)
    *valor = v;
  return true;
}

// A date field: eight characters that read as a date, "00000000" being no
// date. The value is NullDate for no date.
bool Data(const QString &s, double &data) {
  if (!Numero(s, 8))
    return false;
  data = Utilitarios().TextoParaData(s, false);
  return data != DataInvalida;
}

// The record type: position 1 as a number, -1 when it is not one.
int TipoRegistro(const QString &l) {
  if (l.isEmpty() || l.at(0).unicode() < '0' || l.at(0).unicode() > '9')
    return -1;
  return l.at(0).unicode() - '0';
}

int Codigo(const QString &chave) { return NumeroMensagem(chave); }

// The company code (positions 87-88) of a company record, -1 when not a number.
int CodigoEmpresa(const QString &l) {
  qint64 v = 0;
  return Numero(Pos(l, 87, 2), 2, &v) ? static_cast<int>(v) : -1;
}

} // namespace

// ---------------------------------------------------------------- entities

struct TArqCargaSaldo::TEntidades {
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
// once: a file may carry a great many workers.
struct TArqCargaSaldo::TGravador {
  struct TVinculoArvore {
    quintptr No = 0;
    int Estado = 0;
  };
  QHash<TChaveVinculo, TVinculoArvore> vinculos;
  QHash<QPair<int, qint64>, quintptr> empresas;
  QHash<qint64, QString> nomes;           // registered worker name by PIS
  QSet<TChaveVinculo> semAtualizarRescisao; // movement code I3 or a dissídio value
  std::unique_ptr<TComandoPreparado> excluir;
  std::unique_ptr<TComandoPreparado> incluir;
  std::unique_ptr<TComandoPreparado> rescisao;
  TArvore *arvore = nullptr;

  // Each balance is stored or not as a whole under a savepoint of its own
  // (a failing record never takes another with it), and the records are
  // committed in groups: a commit per record would flush the database file
  // to disk once per worker of the file.
  static constexpr int RegistrosPorGrupo = 500;
  std::unique_ptr<TTransacao> grupo;
  int noGrupo = 0;
  std::unique_ptr<TComandoPreparado> marcar;
  std::unique_ptr<TComandoPreparado> liberar;
  std::unique_ptr<TComandoPreparado> voltar;

  void IniciarRegistro() {
    if (!grupo)
      grupo = std::make_unique<TTransacao>(ConexaoGlobal());
    marcar->Executar({}, nullptr);
  }

  void ConcluirRegistro() { liberar->Executar({}, nullptr); }

  // After a record: the group is committed once it holds enough of them.
  void AvancarGrupo() {
    if (grupo && ++noGrupo >= RegistrosPorGrupo)
      ConfirmarGrupo();
  }

  // The record's own writes are undone; those of the group stay.
  void DesfazerRegistro() {
    try {
      voltar->Executar({}, nullptr);
    } catch (const std::exception &) {
      // Without its savepoint the group cannot be told apart from the
      // failed record: the group goes too.
      grupo.reset();
      noGrupo = 0;
      throw;
    }
  }

  // A commit that fails rolls the group back (the transaction's end).
  void ConfirmarGrupo() {
    const std::unique_ptr<TTransacao> t = std::move(grupo);
    noGrupo = 0;
    if (t)
      t->Confirmar();
  }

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

  void Preparar() {
    TIbxUtils *c = ConexaoGlobal();
    const char *chave = "NU_TIPO_INSO_EMPRA = ? AND NU_INSCRICAO = ? AND NU_PIS = ? AND NU_CATEGORIA = ? "
                        "AND DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM ?";
    excluir = std::make_unique<TComandoPreparado>(
        c, QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") + QLatin1String(chave));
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
    rescisao = std::make_unique<TComandoPreparado>(
        c, QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO R SET VR_SALDO_RESCISORIO = ") + soma +
               QStringLiteral(" AND C.NU_SITUACAO_PIS = 1), IC_ORIGEM_SALDO_RESCISORIO = CASE WHEN ") + soma +
               QStringLiteral(") > 0 THEN 'C' ELSE 'N' END, VR_JAM_SALDO_RESCISORIO = CASE WHEN ") + soma +
               QStringLiteral(") > 0 THEN VR_JAM_SALDO_RESCISORIO ELSE 0 END WHERE ") + QLatin1String(chave));
    marcar = std::make_unique<TComandoPreparado>(c, QStringLiteral("SAVEPOINT SALDO_VINCULO"));
    liberar = std::make_unique<TComandoPreparado>(c, QStringLiteral("RELEASE SAVEPOINT SALDO_VINCULO ONLY"));
    voltar = std::make_unique<TComandoPreparado>(c, QStringLiteral("ROLLBACK TO SAVEPOINT SALDO_VINCULO"));
  }

  static QVariantList Chave(const TChaveVinculo &k) {
    return {k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, TComandoPreparado::Data(k.Admissao)};
  }

  void Excluir(const TChaveVinculo &k) {
    excluir->Executar(Chave(k), [&] {
      return QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") + CondicaoChaveVinculo(k);
    });
  }

  void Incluir(const TSaldoCarregado &s, const QString &nome) {
    using P = TComandoPreparado;
    const TChaveVinculo &k = s.Chave;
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

  void AtualizarRescisao(const TChaveVinculo &k) {
    if (semAtualizarRescisao.contains(k))
      return;
    rescisao->Executar(Chave(k), [&] {
      return QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO (saldo das contas) WHERE ") +
             CondicaoChaveVinculo(k);
    });
  }

  void SituacaoNo(quintptr no, int situacao) {
    if (!arvore || !no)
      return;
    if (TRecArvore *r = arvore->Registro(no))
      r->SituacaoConta = static_cast<qint16>(situacao);
  }
};

// ---------------------------------------------------------------- the reader

TArqCargaSaldo::TArqCargaSaldo() { NumeroArquivo = tiSaldo; }

TArqCargaSaldo::~TArqCargaSaldo() = default;

bool TArqCargaSaldo::Cancelado() const { return Progresso && Progresso->Cancelado(); }

void TArqCargaSaldo::Avancar() {
  if (Progresso)
    Progresso->AvancarProgresso(false);
}

void TArqCargaSaldo::Etapa(int etapa) {
  if (Progresso)
    Progresso->MarcarEtapa(etapa);
}

void TArqCargaSaldo::AnotarInconsistencia(const QString &conteudo, const QString &registro,
                                          const QString &nomeEmpregado, const QString &dataAdmissao,
                                          const QString &categoria, const QString &pis,
                                          const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                                          const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                                          const QString &inscricaoResponsavel,
                                          const QString &tipoInscricaoResponsavel, int codigo, int linha) {
  m_registroValido = false;
  m_cargaLimpa = false;
  TArquivo::AnotarInconsistencia(Legivel(conteudo), Legivel(registro), Legivel(nomeEmpregado), Legivel(dataAdmissao),
                                 Legivel(categoria), Legivel(pis), Legivel(razaoSocialEmpresa),
                                 Legivel(inscricaoEmpresa), Legivel(tipoInscricaoEmpresa),
                                 Legivel(razaoSocialResponsavel), Legivel(inscricaoResponsavel),
                                 Legivel(tipoInscricaoResponsavel), codigo, linha);
}

void TArqCargaSaldo::Anotar(const QString &conteudo, int i, const QString &codigo) {
  QString tipoR, inscR, nomeR;
  if (!Linhas.isEmpty() && TipoRegistro(Linhas.first()) == 0) {
    const QString &h = Linhas.first();
    tipoR = Pos(h, 9, 1);
    inscR = Pos(h, 10, 14);
    nomeR = SemBrancosFinais(Pos(h, 24, 30));
  }
  const QString &l = Linhas.at(i);
  const int tipo = TipoRegistro(l);
  const QString registro = tipo < 0 ? QStringLiteral("0") + l.left(1) : DoisDigitos(tipo);
  if (tipo == 1) {
    AnotarInconsistencia(conteudo, registro, {}, {}, {}, {}, SemBrancosFinais(Pos(l, 16, 40)), Pos(l, 73, 14),
                         Pos(l, 72, 1), nomeR, inscR, tipoR, Codigo(codigo), i + 1);
  } else if (tipo == 2) {
    const QString razao =
        m_linhaEmpresa >= 0 ? SemBrancosFinais(Pos(Linhas.at(m_linhaEmpresa), 16, 40)) : QString();
    AnotarInconsistencia(conteudo, registro, SemBrancosFinais(Pos(l, 27, 40)), Pos(l, 67, 8), Pos(l, 88, 2),
                         Pos(l, 105, 11), razao, Pos(l, 91, 14), Pos(l, 90, 1), nomeR, inscR, tipoR, Codigo(codigo),
                         i + 1);
  } else {
    AnotarInconsistencia(conteudo, registro, {}, {}, {}, {}, {}, {}, {}, nomeR, inscR, tipoR, Codigo(codigo), i + 1);
  }
}

void TArqCargaSaldo::AnotarArquivo(const QString &codigo) {
  QString tipoR, inscR, nomeR;
  if (!Linhas.isEmpty() && TipoRegistro(Linhas.first()) == 0) {
    const QString &h = Linhas.first();
    tipoR = Pos(h, 9, 1);
    inscR = Pos(h, 10, 14);
    nomeR = SemBrancosFinais(Pos(h, 24, 30));
  }
  AnotarInconsistencia(QString(), QString(), {}, {}, {}, {}, {}, {}, {}, nomeR, inscR, tipoR, Codigo(codigo), 0);
}

bool TArqCargaSaldo::GuardarArquivoRecebido() {
  m_copia.clear();
  const QFileInfo origem(NomeArquivo);
  const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Recebidos"));
  if (!QDir().mkpath(pasta))
    return false;
  const QString nome = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz-")) +
                       origem.fileName();
  const QString destino = QDir(pasta).filePath(nome);
  if (QFileInfo(destino).absoluteFilePath() == origem.absoluteFilePath())
    return false;
  if (!QFile::copy(origem.absoluteFilePath(), destino))
    return false;
  m_copia = destino;
  return true;
}

bool TArqCargaSaldo::MarcarSolicitacao(bool valido) {
  if (m_identificador.trimmed().isEmpty())
    return false;
  TProtocolo p;
  p.Identificador = m_identificador;
  if (!p.LocalizarPorIdentificador())
    return false;
  return p.MarcarValidade(valido, DataHoraCarga);
}

bool TArqCargaSaldo::Processar() {
  TUtilitarios &u = Utilitarios();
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
  m_gravador = std::make_unique<TGravador>();
  Mensagem.clear();
  if (DataHoraCarga <= 0)
    DataHoraCarga = u.DataHoraServidor(true);
  LimparInconsistencias();

  const bool copiado = !GuardarCopia || GuardarArquivoRecebido();
  bool resultado = false;
  try {
    if (!AbrirLeitura()) {
      AnotarInconsistencia(QDir::toNativeSeparators(NomeArquivo), QString(), {}, {}, {}, {}, {}, {}, {}, {}, {},
                           {}, Codigo("0151"_msg), 0);
      Mensagem = "0151"_msg;
    } else {
      Etapa(1);
      if (Progresso)
        Progresso->DefinirMaximo(4 * static_cast<int>(Linhas.size()));
      Etapa(5);
      if (!ValidarEstrutura()) {
        Mensagem = "0402"_msg;
      } else {
        Totalizar();
        ProcessarRegistros();
        if (m_arvoreAlterada && AtualizarArvore && !Cancelado()) {
          Etapa(4);
          AtualizarArvore();
          Etapa(8);
        }
      }
      // The registry's mark of the answered request.
      MarcarSolicitacao(m_algoGravado);
      resultado = m_cargaLimpa;
      Mensagem = (m_algoGravado && !m_cargaLimpa) ? "0253"_msg : "0402"_msg;
    }
  } catch (const EArquivoInterrompido &) {
    resultado = false;
  } catch (const std::exception &) {
    // A database failure outside one balance's own transaction ends the run.
    resultado = false;
    Mensagem = "0144"_msg;
  }
  Fechar();
  Linhas.clear();
  // What the bank sent is kept in Arquivos/Recebidos; only then does it
  // leave the place it was loaded from.
  if (copiado && GuardarCopia)
    ExcluirArquivo();
  m_e.reset();
  m_gravador.reset();
  return resultado;
}

// ----- structure

bool TArqCargaSaldo::ValidarEstrutura() {
  Etapa(2);
  const int n = static_cast<int>(Linhas.size());
  auto tipo = [&](int i) { return TipoRegistro(Linhas.at(i)); };
  bool ok = true;
  if (n < 3 || tipo(0) != 0 || tipo(1) != 1 || (tipo(2) != 2 && CodigoEmpresa(Linhas.at(1)) == 0) ||
      tipo(n - 1) != 9) {
    Mensagem = "0401"_msg;
    AnotarArquivo("0401"_msg);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const int t = tipo(i);
    if (t != 0 && t != 1 && t != 2 && t != 8 && t != 9) {
      Anotar(Linhas.at(i).left(1), i, "0113"_msg);
      ok = false;
    }
  }
  if (!ok)
    return false;
  int codigoEmpresa = 0;
  for (int i = 1; i < n && ok; ++i) {
    const int t = tipo(i);
    const int proximo = i + 1 < n ? tipo(i + 1) : -1;
    if (t == 0 || (t == 9 && i != n - 1)) {
      if (t == 0)
        Mensagem = "0401"_msg;
      Anotar(QString(), i, t == 0 ? "0401"_msg : "0135"_msg);
      ok = false;
    } else if (t == 1) {
      codigoEmpresa = CodigoEmpresa(Linhas.at(i));
      if (codigoEmpresa == 0 && proximo != 2) {
        Anotar(QString(), i, "0135"_msg);
        ok = false;
      }
    } else if (t == 2) {
      if (proximo != 2 && proximo != 8 && codigoEmpresa == 0) {
        Anotar(QString(), i, "0135"_msg);
        ok = false;
      }
    } else if (t == 8) {
      if (proximo != 1 && proximo != 9) {
        Anotar(QString(), i, "0135"_msg);
        ok = false;
      }
    }
    Avancar();
  }
  Etapa(6);
  return ok;
}

// ----- totals

void TArqCargaSaldo::Totalizar() {
  int registros1 = 0, registros2 = 0, registros8 = 0;
  int quantidadeEmpresa = 0;
  qint64 somaEmpresa = 0, somaArquivo = 0;
  const int n = static_cast<int>(Linhas.size());
  for (int i = 0; i < n && !Cancelado(); ++i) {
    const QString &l = Linhas.at(i);
    m_linhaEmpresa = TipoRegistro(l) == 1 ? i : m_linhaEmpresa;
    qint64 v = 0;
    switch (TipoRegistro(l)) {
    case 1:
      ++registros1;
      quantidadeEmpresa = 0;
      somaEmpresa = 0;
      break;
    case 2:
      ++registros2;
      ++quantidadeEmpresa;
      if (Numero(Pos(l, 75, 13), 13, &v)) {
        somaEmpresa += v;
        somaArquivo += v;
      } else {
        Anotar(QStringLiteral("Saldo Base para Fins Rescisórios: ") + Pos(l, 75, 13), i, "0011"_msg);
      }
      break;
    case 8:
      ++registros8;
      if (!Numero(Pos(l, 16, 7), 7, &v))
        Anotar(QStringLiteral("Quantidade de Depósito Optante: ") + Pos(l, 16, 7), i, "0011"_msg);
      else if (v != quantidadeEmpresa)
        Anotar(Pos(l, 16, 7), i, "0357"_msg);
      if (!Numero(Pos(l, 23, 16), 16, &v))
        Anotar(QStringLiteral("Valor Total do Saldo Disponível: ") + Pos(l, 23, 16), i, "0011"_msg);
      else if (v != somaEmpresa)
        Anotar(Pos(l, 23, 16), i, "0358"_msg);
      break;
    case 9: {
      const int contagens[] = {registros1, registros2, registros8};
      const char *digitos[] = {"1", "2", "8"};
      const QString codigos[] = {"0295"_msg, "0343"_msg, "0344"_msg};
      for (int k = 0; k < 3; ++k) {
        const QString campo = Pos(l, 2 + 7 * k, 7);
        if (!Numero(campo, 7, &v))
          Anotar(QStringLiteral("Quantidade de Registro ") + QLatin1String(digitos[k]) + QStringLiteral(": ") + campo,
                 i, "0011"_msg);
        else if (v != contagens[k])
          Anotar(campo, i, codigos[k]);
      }
      if (!Numero(Pos(l, 23, 16), 16, &v))
        Anotar(QStringLiteral("Valor Total das Contas Apresentadas: ") + Pos(l, 23, 16), i, "0011"_msg);
      else if (v != somaArquivo)
        Anotar(Pos(l, 23, 16), i, "0330"_msg);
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
  TArvore &arvore = ArvoreCadastro ? *ArvoreCadastro : Arvore();
  m_gravador->Carregar(arvore);
  m_gravador->Preparar();
  m_e->referencias.Carregar();
  m_e->vinculo.Referencias = &m_e->referencias;
  m_e->trabalhador.Referencias = &m_e->referencias;
  bool cabecalhoValido = false;
  bool processarEmpresa = false;
  const int n = static_cast<int>(Linhas.size());
  try {
    for (int i = 0; i < n && !Cancelado(); ++i) {
      const int tipo = TipoRegistro(Linhas.at(i));
      if (tipo == 0) {
        cabecalhoValido = ValidarCabecalho(i);
      } else if (tipo == 1) {
        if (!cabecalhoValido)
          break;
        m_linhaEmpresa = i;
        processarEmpresa = ValidarEmpresa(i);
      } else if (tipo == 2 && cabecalhoValido && processarEmpresa) {
        ValidarTrabalhador(i);
      }
      Avancar();
      Avancar();
    }
  } catch (...) {
    // A cancel or a failure outside the records: what was stored stays
    // stored, as it would with a commit per record.
    try {
      m_gravador->ConfirmarGrupo();
    } catch (const std::exception &) {
    }
    throw;
  }
  m_gravador->ConfirmarGrupo();
  if (m_algoGravado)
    Etapa(7);
}

bool TArqCargaSaldo::ValidarCabecalho(int i) {
  const QString &l = Linhas.at(i);
  m_registroValido = true;
  TResponsavel &r = m_e->responsavel;
  m_identificador = Pos(l, 62, 30);
  if (EmBranco(m_identificador) || Exatamente(m_identificador, 30, QLatin1Char('0')))
    Anotar(m_identificador, i, "0450"_msg);
  m_identificador = m_identificador.trimmed();
  qint64 v = 0;
  if (!Numero(Pos(l, 2, 1), 1, &v))
    Anotar(QStringLiteral("Tipo Remessa: ") + Pos(l, 2, 1), i, "0011"_msg);
  else if (v != 3)
    Anotar(Pos(l, 2, 1), i, "0131"_msg);
  if (!Numero(Pos(l, 3, 2), 2, &v))
    Anotar(QStringLiteral("Código de Serviço: ") + Pos(l, 3, 2), i, "0011"_msg);
  else if (v != 2)
    Anotar(Pos(l, 3, 2), i, "0246"_msg);
  if (Pos(l, 5, 4).toUpper() != QLatin1String("QUAV"))
    Anotar(Pos(l, 5, 4), i, "0247"_msg);
  ValidarInscricaoRegistro(i, 9, r);
  if (!Data(Pos(l, 54, 8), m_dataGravacao)) {
    Anotar(QStringLiteral("Data Gravação Arquivo: ") + Pos(l, 54, 8), i, "0212"_msg);
    m_dataGravacao = NullDate;
  }
  if (!Exatamente(Pos(l, 92, 35), 35, QLatin1Char(' ')))
    Anotar(Pos(l, 92, 35), i, "0009"_msg);
  if (!Exatamente(Pos(l, 127, 28), 28, QLatin1Char('0')))
    Anotar(Pos(l, 127, 28), i, "0013"_msg);
  if (!Numero(Pos(l, 155, 6), 6))
    Anotar(QStringLiteral("Número Sequêncial: ") + Pos(l, 155, 6), i, "0011"_msg);
  return m_registroValido;
}

qint64 TArqCargaSaldo::ValidarInscricaoRegistro(int i, int posicao, TEstabelecimento &estabelecimento) {
  const QString &l = Linhas.at(i);
  qint64 v = 0;
  estabelecimento.TipoInscricao = 0;
  if (!Numero(Pos(l, posicao, 1), 1, &v)) {
    Anotar(QStringLiteral("Tipo Inscrição: ") + Pos(l, posicao, 1), i, "0011"_msg);
  } else {
    estabelecimento.TipoInscricao = static_cast<int>(v);
    if (!estabelecimento.ValidarTipoInscricao())
      Anotar(Pos(l, posicao, 1), i, estabelecimento.Mensagem);
  }
  const QString numero = Pos(l, posicao + 1, 14);
  if (!Numero(numero, 14, &v)) {
    Anotar(QStringLiteral("Inscrição: ") + numero, i, "0011"_msg);
    return 0;
  }
  // A CEI has 12 digits: the last 12 of the field.
  estabelecimento.Inscricao = estabelecimento.TipoInscricao == TipoInscricaoCei ? numero.right(12) : numero;
  if (!estabelecimento.ValidarInscricao())
    Anotar(numero, i, estabelecimento.Mensagem);
  return v;
}

bool TArqCargaSaldo::ValidarEmpresa(int i) {
  const QString &l = Linhas.at(i);
  m_registroValido = true;
  TEmpresa &e = m_e->empresa;
  TContaSaldoTrabalhador &c = m_e->conta;
  qint64 v = 0;
  const int codigo = CodigoEmpresa(l);
  m_empresa = TSaldoCarregado();
  m_empresa.Chave.Inscricao = ValidarInscricaoRegistro(i, 72, e);
  m_empresa.Chave.TipoInscricao = e.TipoInscricao;
  if (codigo != 0 && !EmBranco(Pos(l, 16, 40)))
    Anotar(Pos(l, 16, 40), i, "0281"_msg);
  if (!Numero(Pos(l, 2, 14), 14, &v))
    Anotar(QStringLiteral("Número Empresa BELVO: ") + Pos(l, 2, 14), i, "0011"_msg);
  else if (codigo != 0 && v != 0)
    Anotar(Pos(l, 2, 14), i, "0280"_msg);
  else
    m_empresa.NumeroEmpresaBelvo = v;
  double data = NullDate;
  if (!Data(Pos(l, 56, 8), data)) {
    Anotar(QStringLiteral("Data Crédito: ") + Pos(l, 56, 8), i, "0212"_msg);
  } else {
    m_empresa.DataCreditoJuros = data;
    c.SituacaoContaEmpresa = codigo < 0 ? 0 : codigo;
    c.DataCreditoJuros = data;
    if (!c.ValidarCreditoJuros())
      Anotar(Pos(l, 56, 8), i, c.Mensagem);
  }
  if (!Data(Pos(l, 64, 8), data)) {
    Anotar(QStringLiteral("Data Contábil: ") + Pos(l, 64, 8), i, "0212"_msg);
  } else if (codigo != 0 && data != NullDate) {
    Anotar(Pos(l, 64, 8), i, "0347"_msg);
  } else if (codigo == 0 && data < CodificarData(1967, 1, 1)) {
    Anotar(Pos(l, 64, 8), i, "0370"_msg);
  }
  if (codigo < 0)
    Anotar(QStringLiteral("Mensagem: ") + Pos(l, 87, 2), i, "0011"_msg);
  else if (codigo > 3)
    Anotar(Pos(l, 87, 2), i, "0248"_msg);
  m_empresa.SituacaoContaEmpresa = codigo;
  // The filler runs up to the sequence number (positions 89-154).
  if (!Exatamente(Pos(l, 89, 66), 66, QLatin1Char('0')))
    Anotar(Pos(l, 89, 66), i, "0013"_msg);
  if (!Numero(Pos(l, 155, 6), 6))
    Anotar(QStringLiteral("Número Sequêncial: ") + Pos(l, 155, 6), i, "0011"_msg);
  if (!m_registroValido)
    return false;

  const quintptr no =
      m_gravador->empresas.value(qMakePair(m_empresa.Chave.TipoInscricao, m_empresa.Chave.Inscricao), 0);
  m_gravador->SituacaoNo(no, codigo);
  if (codigo != 0)
    m_cargaLimpa = false;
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
    m_temUltimoVinculo = false;
  }
  return codigo == 0 || codigo == 3;
}

void TArqCargaSaldo::ValidarTrabalhador(int i) {
  const QString &l = Linhas.at(i);
  m_registroValido = true;
  TEmpresa &e = m_e->empresa;
  TVinculo &vin = m_e->vinculo;
  TTrabalhador &t = m_e->trabalhador;
  TContaSaldoTrabalhador &c = m_e->conta;
  TSaldoCarregado s = m_empresa;
  s.DataGravacaoArquivo = m_dataGravacao;
  qint64 v = 0;
  qint64 situacaoConta = 0;
  const bool situacaoNumero = Numero(Pos(l, 118, 2), 2, &situacaoConta);
  s.SituacaoConta = static_cast<int>(situacaoConta);

  // 1, 2: the company of the bond.
  s.Chave.Inscricao = ValidarInscricaoRegistro(i, 90, e);
  s.Chave.TipoInscricao = e.TipoInscricao;
  // 3: category.
  if (!Numero(Pos(l, 88, 2), 2, &v)) {
    Anotar(QStringLiteral("Categoria: ") + Pos(l, 88, 2), i, "0011"_msg);
  } else {
    vin.Categoria = static_cast<int>(v);
    vin.TipoInscricao = s.Chave.TipoInscricao;
    s.Chave.Categoria = vin.Categoria;
    if (!vin.ValidarCategoria(true))
      Anotar(Pos(l, 88, 2), i, CodigoQuatroDigitos(vin.Mensagem));
  }
  // 4: PIS.
  if (!Numero(Pos(l, 105, 11), 11, &v)) {
    Anotar(QStringLiteral("PIS: ") + Pos(l, 105, 11), i, "0011"_msg);
  } else {
    s.Chave.Pis = v;
    t.PIS = Pos(l, 105, 11);
    if (!t.ValidarPIS())
      Anotar(Pos(l, 105, 11), i, t.Mensagem);
  }
  // 5: admission.
  double data = NullDate;
  if (!Data(Pos(l, 67, 8), data)) {
    Anotar(QStringLiteral("Data Admissão: ") + Pos(l, 67, 8), i, "0212"_msg);
  } else {
    vin.Admissao = data;
    s.Chave.Admissao = data;
    if (!vin.ValidarAdmissao(false))
      Anotar(Pos(l, 67, 8), i, CodigoQuatroDigitos(vin.Mensagem));
  }
  // 6: the company number at the bank.
  if (!Numero(Pos(l, 2, 14), 14, &v))
    Anotar(QStringLiteral("Número Empresa BELVO: ") + Pos(l, 2, 14), i, "0011"_msg);
  else if (situacaoNumero && situacaoConta == 3 && v != 0)
    Anotar(Pos(l, 2, 14), i, "0215"_msg);
  // 7: the worker number at the bank.
  c.Inicializar();
  c.SituacaoConta = s.SituacaoConta;
  if (!Numero(Pos(l, 16, 11), 11, &v)) {
    Anotar(QStringLiteral("Número Empregado BELVO: ") + Pos(l, 16, 11), i, "0011"_msg);
  } else {
    s.NumeroEmpregadoBelvo = v;
    c.NumeroEmpregadoBelvo = v;
    if (!c.ValidarNumeroEmpregado())
      Anotar(Pos(l, 16, 11), i, c.Mensagem);
  }
  // 8: PIS situation.
  if (!Numero(Pos(l, 116, 2), 2, &v)) {
    Anotar(QStringLiteral("Situacao do PIS: ") + Pos(l, 116, 2), i, "0011"_msg);
  } else {
    s.SituacaoPis = static_cast<int>(v);
    c.SituacaoPis = s.SituacaoPis;
    if (!c.ValidarSituacaoPis())
      Anotar(Pos(l, 116, 2), i, c.Mensagem);
  }
  // 9: an account in situation 3 carries no name.
  s.NomeEmpregado = SemBrancosFinais(Pos(l, 27, 40));
  if (situacaoNumero && situacaoConta == 3 && !EmBranco(Pos(l, 27, 40)))
    Anotar(Pos(l, 27, 40), i, "0283"_msg);
  // 10: account situation.
  if (!situacaoNumero) {
    Anotar(QStringLiteral("Situacao da Conta: ") + Pos(l, 118, 2), i, "0011"_msg);
  } else if (!c.ValidarSituacaoConta()) {
    Anotar(Pos(l, 118, 2), i, c.Mensagem);
  }
  // 11: the latest competence, year and month read together.
  if (!Numero(Pos(l, 120, 6), 6, &v)) {
    Anotar(QStringLiteral("Maior Competência: ") + Pos(l, 120, 6), i, "0011"_msg);
  } else {
    s.AnoMaiorCompetencia = static_cast<int>(v / 100);
    s.MesMaiorCompetencia = static_cast<int>(v % 100);
    c.AnoMaiorCompetencia = s.AnoMaiorCompetencia;
    c.MesMaiorCompetencia = s.MesMaiorCompetencia;
    if (!c.ValidarMaiorCompetencia())
      Anotar(Pos(l, 120, 6), i, c.Mensagem);
  }
  // 12: the balance (its being a number was checked with the totals).
  if (Numero(Pos(l, 75, 13), 13, &v)) {
    s.Saldo = static_cast<double>(v) / 100.0;
    c.Saldo = s.Saldo;
    if (!c.ValidarSaldoSituacao())
      Anotar(Pos(l, 75, 13), i, c.Mensagem);
  } else {
    m_registroValido = false;
  }
  // 13, 14.
  if (!Exatamente(Pos(l, 126, 29), 29, QLatin1Char('0')))
    Anotar(Pos(l, 126, 29), i, "0013"_msg);
  if (!Numero(Pos(l, 155, 6), 6))
    Anotar(QStringLiteral("Número Sequêncial: ") + Pos(l, 155, 6), i, "0011"_msg);
  if (m_registroValido)
    GravarSaldo(i, s);
}

bool TArqCargaSaldo::NomesConferem(const QString &nomeCadastro, const QString &nomeBanco) {
  // The bank keeps 40 characters of the name: the register's is compared on
  // that width.
  return nomeCadastro.left(TamanhoNomeBanco).trimmed().toUpper() ==
         nomeBanco.left(TamanhoNomeBanco).trimmed().toUpper();
}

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
  TGravador &g = *m_gravador;
  const auto it = g.vinculos.constFind(s.Chave);
  if (it == g.vinculos.cend()) {
    Anotar(QString(), i, "0289"_msg);
    return;
  }
  const QString nomeCadastro = g.Nome(s.Chave.Pis);
  const bool limpo = BalancoLimpo(s, nomeCadastro);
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
    if (!m_temUltimoVinculo || !(m_ultimoVinculo == s.Chave)) {
      g.Excluir(s.Chave);
      m_ultimoVinculo = s.Chave;
      m_temUltimoVinculo = true;
    }
    g.Incluir(s, s.NomeEmpregado);
    g.AtualizarRescisao(s.Chave);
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
    g.DesfazerRegistro();
    throw;
  } catch (const std::exception &) {
    // The balance is not stored: its writes were undone.
    g.DesfazerRegistro();
    m_temUltimoVinculo = false;
    m_cargaLimpa = false;
  }
  g.AvancarGrupo();
  if (!gravou)
    return;
  m_cargaLimpa = m_cargaLimpa && limpo;
  g.SituacaoNo(it->No, s.SituacaoConta);
  ++m_gravados;
  if (!m_algoGravado) {
    m_algoGravado = true;
    Etapa(3);
  }
}

// ---------------------------------------------------------------- after the run

QList<TSaldoCarregado> PendentesPorVinculo(const QList<TSaldoCarregado> &pendentes) {
  QList<TSaldoCarregado> r;
  QSet<TChaveVinculo> vistos;
  for (const TSaldoCarregado &s : pendentes)
    if (!vistos.contains(s.Chave)) {
      vistos.insert(s.Chave);
      r << s;
    }
  return r;
}

bool GravarPendentesConfirmados(const QList<TSaldoCarregado> &pendentes, const QList<TChaveVinculo> &confirmados,
                                bool &limpo, TArvore *arvore) {
  TArvore &a = arvore ? *arvore : Arvore();
  TTransacao transacao(ConexaoGlobal());
  try {
    TContaSaldoTrabalhador conta;
    for (const TChaveVinculo &k : confirmados) {
      conta.Inicializar();
      conta.TipoInscricao = k.TipoInscricao;
      conta.Inscricao = k.Inscricao;
      conta.Pis = k.Pis;
      conta.Categoria = k.Categoria;
      conta.Admissao = k.Admissao;
      ConexaoGlobal()->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") +
                                       CondicaoChaveVinculo(k));
    }
    // The first pending balance of each bond, and the tree's bond records:
    // a confirmation may cover every worker of the file.
    QHash<TChaveVinculo, const TSaldoCarregado *> porVinculo;
    for (auto p = pendentes.crbegin(); p != pendentes.crend(); ++p)
      porVinculo.insert(p->Chave, &*p);
    QHash<TChaveVinculo, quintptr> noArvore;
    for (const TRecArvore &r : a.Registros())
      if (r.TipoNo == QLatin1String("F"))
        noArvore.insert(TChaveVinculo{r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria, r.DataAdmissao}, r.No);
    for (const TChaveVinculo &k : confirmados) {
      const TSaldoCarregado *s = porVinculo.value(k);
      if (!s)
        continue;
      if (s->EstadoMovimento == 2 || s->EstadoMovimento == 3) {
        TRescisao r;
        if (!r.LimparCalculo(k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, k.Admissao))
          throw EBancoDados(QStringLiteral("cálculo da rescisão não limpo"));
      }
      conta.Inicializar();
      conta.TipoInscricao = k.TipoInscricao;
      conta.Inscricao = k.Inscricao;
      conta.Pis = k.Pis;
      conta.Categoria = k.Categoria;
      conta.Admissao = k.Admissao;
      conta.NumeroEmpregadoBelvo = s->NumeroEmpregadoBelvo;
      conta.NumeroEmpresaBelvo = s->NumeroEmpresaBelvo;
      conta.SituacaoConta = s->SituacaoConta;
      conta.SituacaoPis = s->SituacaoPis;
      conta.SituacaoContaEmpresa = s->SituacaoContaEmpresa;
      conta.AnoMaiorCompetencia = s->AnoMaiorCompetencia;
      conta.MesMaiorCompetencia = s->MesMaiorCompetencia;
      conta.Saldo = s->Saldo;
      conta.DataGravacaoArquivo = s->DataGravacaoArquivo;
      conta.DataCreditoJuros = s->DataCreditoJuros;
      // The refresh of the termination is skipped for movement code I3 or a
      // dissídio value, read from the register.
      TVinculo *vinculo = conta.Vinculo();
      TRescisao *rescisao = conta.Rescisao();
      const bool atualizar = vinculo->CodigoMovimentacao.trimmed().toUpper() != QLatin1String("I3") &&
                             !(rescisao && rescisao->ValorDissidio > 0);
      // Incluir writes the registered name of the PIS.
      if (!conta.Incluir(atualizar))
        throw EBancoDados(QStringLiteral("saldo não incluído"));
      TComplementoSaldo complemento;
      complemento.AtualizarTotais(k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, k.Admissao);
      if (TRecArvore *r = a.Registro(noArvore.value(k)))
        r->SituacaoConta = static_cast<qint16>(s->SituacaoConta);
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

bool FinalizarCargaSaldo(TArqCargaSaldo &leitor, bool sucesso, bool cancelado, const QString &codigo,
                         const TFinalizacaoCargaSaldo &acoes) {
  TUtilitarios &u = Utilitarios();
  if (cancelado)
    return false;
  QString resultado = codigo;
  if (!leitor.Pendentes().isEmpty() && acoes.Confirmar) {
    bool limpo = true;
    const int resposta = acoes.Confirmar(leitor, limpo);
    if (!leitor.AlgoGravado())
      leitor.MarcarSolicitacao(resposta != 0);
    if (resposta == 2) {
      resultado.clear();
      sucesso = false;
      return false;
    }
    if (resposta == 1 && !limpo) {
      sucesso = false;
      resultado = "0253"_msg;
    }
  }
  if (!sucesso) {
    if (resultado == QLatin1String("0253"))
      u.MostrarMensagem(QStringLiteral("CT") + "0253"_msg, mtInformacao, mbOKApenas, mbOK);
    else if (!resultado.isEmpty())
      u.MostrarMensagem(QStringLiteral("CT") + resultado, mtErro, mbOKApenas, mbOK);
    return false;
  }
  if (u.MostrarMensagem(QStringLiteral("CT") + "0076"_msg, mtConfirmacao, mbSimNao, mbSim) == mrYes && acoes.Consultar)
    acoes.Consultar();
  return true;
}

// ---------------------------------------------------------------- consultation

bool CarregarEmpresasSaldo(QList<TEmpresaSaldo> &empresas) {
  empresas.clear();
  try {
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
    const int antes = ContarSaldosEmpresa(tipoInscricao, inscricao);
    TAlteracaoCadastral alteracao;
    alteracao.TipoInscricao = QString::number(tipoInscricao);
    alteracao.Inscricao = QString::number(inscricao);
    TContaSaldoTrabalhador conta;
    conta.TipoInscricao = tipoInscricao;
    conta.Inscricao = inscricao;
    TTrabalhador trabalhador;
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
    trabalhador.AtualizarSaldoRescisorio(k.TipoInscricao, k.Inscricao, k.Pis, k.Categoria, k.Admissao);
    transacao.Confirmar();
    return "0068"_msg;
  } catch (const std::exception &) {
    transacao.Desfazer();
    return "0144"_msg;
  }
}
