// The balance load: answers built from the tests' own request, loaded record
// by record; single faults recorded with their code and line while the good
// records of the same file are stored; the request marked in the registry;
// the bonds in a movement waiting for the user's confirmation; the file kept
// in Arquivos/Recebidos and removed from where it was loaded.

#include "saldo_base.h"
#include "dialogos/cargasaldo.h"
#include "util/utilitarios.h"

#include <QDirIterator>

#include <sys/stat.h>

namespace {

QStringList Recebidos(const QString &pasta) {
  return QDir(pasta + QStringLiteral("Arquivos/Recebidos")).entryList(QDir::Files);
}

} // namespace

TEST_F(TesteSaldo, RespostaLimpaGravaTodosOsSaldosEMarcaASolicitacao) {
  const TRespostaSaldo r = Resposta();
  const QString arquivo = Gravar(r.Linhas());
  EXPECT_TRUE(Carregar(arquivo)) << Inconsistencias().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(carga->Mensagem, QStringLiteral("0402")); // nothing not clean
  EXPECT_TRUE(carga->AlgoGravado());
  EXPECT_EQ(Saldos(), 6);
  EXPECT_TRUE(Inconsistencias().isEmpty());
  // The bank's amounts, company context and the header's recording date.
  const QString conta = QStringLiteral("SELECT VR_SALDO_RESCISORIO, NU_EMPRESA_BELVO, DT_GRAVACAO_ARQUIVO, "
                                       "DT_CREDITO_JUROS, NU_EMPREGADO_BELVO FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE "
                                       "NU_PIS = ") +
                        QString::number(r.Empresas[0].Contas[1].Pis.toLongLong());
  auto d = conexao->AbrirConsulta(conta);
  EXPECT_DOUBLE_EQ(d->Campo(0).AsCurrency(), 1000.01);
  EXPECT_EQ(d->Campo(1).AsInt64(), 900000);
  EXPECT_EQ(Utilitarios().FormatarDataExibicao(d->Campo(2).AsDateTime()), QStringLiteral("02/12/2025"));
  EXPECT_EQ(Utilitarios().FormatarDataExibicao(d->Campo(3).AsDateTime()), QStringLiteral("01/11/2025"));
  EXPECT_EQ(d->Campo(4).AsInt64(), 10000001);
  // The termination takes the balance, origin 'C'.
  auto t = conexao->AbrirConsulta(QStringLiteral("SELECT VR_SALDO_RESCISORIO, IC_ORIGEM_SALDO_RESCISORIO FROM "
                                                 "QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = ") +
                                  QString::number(r.Empresas[0].Contas[1].Pis.toLongLong()));
  EXPECT_DOUBLE_EQ(t->Campo(0).AsCurrency(), 1000.01);
  EXPECT_EQ(t->Campo(1).AsString().trimmed(), QStringLiteral("C"));
  // The request is marked as answered and valid.
  EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ARQUIVO_VALIDO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                  r.Identificador + QLatin1Char('\''))
                .trimmed(),
            QStringLiteral("S"));
  // The file left its place, its copy is kept.
  EXPECT_FALSE(QFile::exists(arquivo));
  const QStringList copias = Recebidos(pasta->Caminho());
  ASSERT_EQ(copias.size(), 1);
  EXPECT_TRUE(copias[0].endsWith(QStringLiteral("SALDO.ZVF")));
  EXPECT_EQ(QFileInfo(carga->CopiaRecebida()).size(), r.Bytes().size());
}

// One fault in an otherwise good answer: the code and line recorded, the
// other records still stored.
struct TFalhaCarga {
  const char *nome;
  std::function<void(QStringList &)> alterar;
  QString esperado; // "code@line"
  int gravados;
};

TEST_F(TesteSaldo, UmaFalhaPorVezERegistradaEOsDemaisSaoGravados) {
  // Lines: 1 header, 2 company A, 3-5 its workers, 6 its trailer, 7 company
  // B, 8-10 its workers, 11 its trailer, 12 file trailer.
  const QList<TFalhaCarga> casos{
      {"PIS não numérico", [](QStringList &l) { Trocar(l, 3, 105, QStringLiteral("1200000007X")); },
       QStringLiteral("0011@4"), 5},
      {"filler do trabalhador", [](QStringList &l) { Trocar(l, 8, 140, QStringLiteral("7")); },
       QStringLiteral("0013@9"), 5},
      {"conta impedida com saldo", [](QStringList &l) { Trocar(l, 2, 118, QStringLiteral("02")); },
       QStringLiteral("0379@3"), 5},
      {"vínculo fora do cadastro", [](QStringList &l) { Trocar(l, 4, 67, QStringLiteral("01012009")); },
       QStringLiteral("0289@5"), 5},
      {"quantidade do trailer da empresa", [](QStringList &l) { Trocar(l, 5, 16, QStringLiteral("0000004")); },
       QStringLiteral("0357@6"), 6},
      {"soma do trailer do arquivo", [](QStringList &l) { Trocar(l, 11, 38, QStringLiteral("9")); },
       QStringLiteral("0330@12"), 6},
      {"soma do trailer da empresa", [](QStringList &l) { Somar(l, 5, 23, 38, 1); }, QStringLiteral("0358@6"), 6},
      {"empresas no trailer do arquivo", [](QStringList &l) { Somar(l, 11, 2, 8, 1); }, QStringLiteral("0295@12"), 6},
      {"trabalhadores no trailer do arquivo", [](QStringList &l) { Somar(l, 11, 9, 15, 1); },
       QStringLiteral("0343@12"), 6},
      {"trailers de empresa no trailer do arquivo", [](QStringList &l) { Somar(l, 11, 16, 22, 1); },
       QStringLiteral("0344@12"), 6},
      {"competência com mês 13", [](QStringList &l) { Trocar(l, 9, 120, QStringLiteral("202413")); },
       QStringLiteral("0034@10"), 5},
      {"data de crédito da empresa", [](QStringList &l) { Trocar(l, 6, 56, QStringLiteral("31022025")); },
       QStringLiteral("0212@7"), 3},
  };
  const TRespostaSaldo r = Resposta();
  for (const TFalhaCarga &c : casos) {
    SCOPED_TRACE(c.nome);
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
    QStringList linhas = r.Linhas();
    c.alterar(linhas);
    EXPECT_FALSE(Carregar(Gravar(linhas)));
    EXPECT_EQ(Inconsistencias(), QStringList{c.esperado});
    EXPECT_EQ(Saldos(), c.gravados);
    EXPECT_EQ(carga->Mensagem, QStringLiteral("0253"));
  }
}

// A worker whose storing fails in the database after its old balance was
// deleted keeps that old balance; the records around it are stored.
TEST_F(TesteSaldo, FalhaDoBancoNumTrabalhadorDesfazSoOQueEleGravou) {
  const TRespostaSaldo r = Resposta();
  ASSERT_TRUE(Carregar(Gravar(r.Linhas())));
  const QString pis = QString::number(r.Empresas[0].Contas[1].Pis.toLongLong());
  const QString saldo = QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_PIS = ") + pis;
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG10_CONTA_EMPREGADO_QUAV SET VR_SALDO_RESCISORIO = 7.77"));
  conexao->ExecutarComando(QStringLiteral("CREATE EXCEPTION E_TESTE_SALDO 'falha provocada'"));
  conexao->ExecutarComando(QStringLiteral("CREATE TRIGGER T_TESTE_SALDO FOR QHBTBG10_CONTA_EMPREGADO_QUAV BEFORE INSERT AS "
                                          "BEGIN IF (NEW.NU_PIS = ") + pis +
                           QStringLiteral(") THEN EXCEPTION E_TESTE_SALDO; END"));
  conexao->Desconectar();
  conexao->Conectar();
  EXPECT_FALSE(Carregar(Gravar(r.Linhas())));
  EXPECT_EQ(Saldos(), 6);
  EXPECT_DOUBLE_EQ(conexao->AbrirConsulta(saldo)->Campo(0).AsCurrency(), 7.77);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE VR_SALDO_RESCISORIO = 7.77")), 1);
}

TEST_F(TesteSaldo, EstruturaRecusadaNaoGravaMasGuardaOArquivoRecebido) {
  const TRespostaSaldo r = Resposta();
  QStringList linhas = r.Linhas();
  linhas.removeLast(); // no file trailer
  const QString arquivo = Gravar(linhas);
  EXPECT_FALSE(Carregar(arquivo));
  EXPECT_EQ(carga->Mensagem, QStringLiteral("0402"));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0401@0")});
  EXPECT_EQ(Saldos(), 0);
  EXPECT_FALSE(QFile::exists(arquivo));
  EXPECT_EQ(Recebidos(pasta->Caminho()).size(), 1);
  // A header identifier of zeros stops the record pass: nothing stored.
  linhas = r.Linhas();
  Trocar(linhas, 0, 62, QString(30, QLatin1Char('0')));
  EXPECT_FALSE(Carregar(Gravar(linhas)));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0450@1")});
  EXPECT_EQ(Saldos(), 0);
}

TEST_F(TesteSaldo, RegistroDeEmpresaDepoisDaLinha10000NaoFalhaNoFiller) {
  // The company's filler ends where the sequence number begins.
  const TRespostaSaldo r = Resposta();
  QStringList linhas = r.Linhas();
  Trocar(linhas, 6, 155, QStringLiteral("010000"));
  EXPECT_TRUE(Carregar(Gravar(linhas))) << Inconsistencias().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(Saldos(), 6);
}

TEST_F(TesteSaldo, NomeLongoConfereNosQuarentaCaracteresDoBanco) {
  TRespostaSaldo r = Resposta();
  const QString pis = r.Empresas[0].Contas[0].Pis;
  const QString longo = QStringLiteral("MARIA DAS GRACAS APARECIDA DE OLIVEIRA SANTOS FERREIRA");
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NO_EMPREGADO = '") + longo +
                           QStringLiteral("' WHERE NU_PIS = ") + QString::number(pis.toLongLong()));
  r.Empresas[0].Contas[0].Nome = longo; // the file keeps its first 40 characters
  EXPECT_TRUE(Carregar(Gravar(r.Linhas()))) << Inconsistencias().join(QLatin1Char(' ')).toStdString();
  // PIS situation 2 with another name records a registration change.
  r.Empresas[0].Contas[1].SituacaoPis = 2;
  r.Empresas[0].Contas[1].Nome = QStringLiteral("OUTRO NOME NO BANCO");
  EXPECT_TRUE(Carregar(Gravar(r.Linhas())));
  EXPECT_TRUE(carga->ArvoreAlterada());
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG05_ALTERACAO_CADASTRAL WHERE NU_PIS = ") +
                   QString::number(r.Empresas[0].Contas[1].Pis.toLongLong())),
            1);
}

TEST_F(TesteSaldo, RespostaDeOutraSolicitacaoGravaSemMarcarEsta) {
  TRespostaSaldo r = Resposta();
  const QString nosso = r.Identificador;
  r.Identificador = QStringLiteral("202001010000000000000000000123");
  EXPECT_TRUE(Carregar(Gravar(r.Linhas())));
  EXPECT_EQ(Saldos(), 6);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(IC_ARQUIVO_VALIDO, '-') FROM QHBTBG13_ARQUIVO WHERE "
                                 "NU_IDENTIFICADOR_ARQUIVO = '") +
                  nosso + QLatin1Char('\''))
                .trimmed(),
            QStringLiteral("-"));
}

TEST_F(TesteSaldo, CodigosDaEmpresaRecusamOuSubstituemSaldos) {
  TRespostaSaldo r = Resposta();
  ASSERT_TRUE(Carregar(Gravar(r.Linhas())));
  // Code 1: 0439 and none of the company's workers loaded.
  TRespostaSaldo recusa = r;
  recusa.Empresas[1].Codigo = 1;
  recusa.Empresas[1].Contas.clear();
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
  EXPECT_FALSE(Carregar(Gravar(recusa.Linhas())));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0439@7")});
  EXPECT_EQ(Saldos(), 3);
  // Code 3: the company's earlier balances go, its listed workers come in.
  ASSERT_TRUE(Carregar(Gravar(r.Linhas())));
  TRespostaSaldo troca = r;
  troca.Empresas[1].Codigo = 3;
  troca.Empresas[1].Contas = {troca.Empresas[1].Contas[0]};
  troca.Empresas[1].Contas[0].SituacaoConta = 3;
  troca.Empresas[1].Contas[0].SituacaoPis = 0;
  troca.Empresas[1].Contas[0].NumeroBelvo = 0;
  troca.Empresas[1].Contas[0].SaldoCentavos = 0;
  troca.Empresas[1].Contas[0].Ano = 0;
  troca.Empresas[1].Contas[0].Mes = 0;
  EXPECT_FALSE(Carregar(Gravar(troca.Linhas()))); // code 3 is not a clean load
  EXPECT_TRUE(Inconsistencias().isEmpty()) << Inconsistencias().join(QLatin1Char(' ')).toStdString();
  const QString empresaB = QStringLiteral(" WHERE NU_INSCRICAO = ") +
                           QString::number(r.Empresas[1].Inscricao.toLongLong());
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG10_CONTA_EMPREGADO_QUAV") + empresaB), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG10_CONTA_EMPREGADO_QUAV") + empresaB +
                   QStringLiteral(" AND NU_SITUACAO_CONTA_EMPREGADO = 3")),
            1);
}

TEST_F(TesteSaldo, VinculoEmMovimentoEsperaAConfirmacao) {
  const TRespostaSaldo r = Resposta();
  const qint64 pis = r.Empresas[0].Contas[2].Pis.toLongLong();
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE "
                                          "NU_PIS = ") +
                           QString::number(pis));
  Arvore().MontarArvore();
  const QString contaDoPis = QStringLiteral("SELECT * FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_PIS = ") +
                             QString::number(pis);
  for (const bool confirmar : {false, true}) {
    SCOPED_TRACE(confirmar ? "confirmado" : "cancelado");
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
    const bool limpa = Carregar(Gravar(r.Linhas()));
    EXPECT_TRUE(limpa);
    EXPECT_EQ(Saldos(), 5);
    ASSERT_EQ(carga->Pendentes().size(), 1);
    EXPECT_EQ(carga->Pendentes()[0].EstadoMovimento, 1);
    EXPECT_EQ(Contar(contaDoPis), 0);
    TFinalizacaoCargaSaldo acoes;
    int consultas = 0;
    acoes.Confirmar = [&](const TArqCargaSaldo &leitor, bool &limpo) {
      if (!confirmar)
        return 2;
      const QList<TSaldoCarregado> linhas = PendentesPorVinculo(leitor.Pendentes());
      EXPECT_TRUE(GravarPendentesConfirmados(leitor.Pendentes(), {linhas[0].Chave}, limpo));
      return 1;
    };
    acoes.Consultar = [&] { ++consultas; };
    interacao.DefinirArquivo(QString());
    const bool ok = FinalizarCargaSaldo(*carga, limpa, false, QString(), acoes);
    EXPECT_EQ(ok, confirmar);
    EXPECT_EQ(Contar(contaDoPis), confirmar ? 1 : 0);
    EXPECT_EQ(consultas, confirmar ? 1 : 0); // "CT0076" answered with its default, Yes
  }
}

// What the confirmation writes for a bond in a movement: the balance with the
// register's name (the bank's differs: not clean), the termination's
// computed amounts emptied only for a closed collection (2, 3), its balance
// refreshed from the accounts unless it has a dissídio value, and the
// complements' deposit total written again.
TEST_F(TesteSaldo, ConfirmacaoGravaNomeDoCadastroLimpaCalculoFechadoEAtualizaRescisao) {
  struct TCaso {
    int estado;
    bool dissidio;
  };
  const QList<TCaso> casos{{1, false}, {2, false}, {3, false}, {3, true}};
  const QString pis = Valor(QStringLiteral("SELECT FIRST 1 NU_PIS FROM QHBTBG07_COMPLEMENTO_SALDO"));
  ASSERT_FALSE(pis.isEmpty());
  const QString doPis = QStringLiteral(" WHERE NU_PIS = ") + pis;
  const QString rescisao = QStringLiteral(" FROM QHBTBG06_INFORMACAO_RESCISAO") + doPis;
  const QString depositos =
      Valor(QStringLiteral("SELECT SUM(VR_DEPOSITO) FROM QHBTBG07_COMPLEMENTO_SALDO") + doPis);
  TRespostaSaldo r = Resposta();
  for (TEmpresaResposta &e : r.Empresas)
    for (TContaResposta &c : e.Contas)
      if (c.Pis.toLongLong() == pis.toLongLong())
        c.Nome = QStringLiteral("NOME DADO PELO BANCO");
  for (const TCaso &caso : casos) {
    SCOPED_TRACE(QStringLiteral("estado %1%2").arg(caso.estado).arg(caso.dissidio ? " com dissídio" : "").toStdString());
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                             QString::number(caso.estado) + doPis);
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_RESCISAO = 123, "
                                            "VR_SALDO_RESCISORIO = 7, IC_ORIGEM_SALDO_RESCISORIO = 'N', "
                                            "VR_DEPOSITO_CMPLO_SALDO = 1, VR_DISSIDIO = ") +
                             (caso.dissidio ? QStringLiteral("5") : QStringLiteral("0")) + doPis);
    Arvore().MontarArvore();
    EXPECT_TRUE(Carregar(Gravar(r.Linhas())));
    ASSERT_EQ(carga->Pendentes().size(), 1);
    const TSaldoCarregado pendente = carga->Pendentes()[0];
    EXPECT_FALSE(pendente.Limpo);
    bool limpo = true;
    ASSERT_TRUE(GravarPendentesConfirmados(carga->Pendentes(), {pendente.Chave}, limpo));
    EXPECT_FALSE(limpo);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG10_CONTA_EMPREGADO_QUAV") + doPis).trimmed(),
              Nome(pis).trimmed());
    const bool fechado = caso.estado >= 2;
    EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(VR_DEPOSITO_RESCISAO, -1)") + rescisao).toDouble(),
              fechado ? -1.0 : 123.0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT VR_SALDO_RESCISORIO") + rescisao).toDouble(),
              caso.dissidio ? 7.0 : pendente.Saldo);
    EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO") + rescisao).trimmed(),
              caso.dissidio ? QStringLiteral("N") : QStringLiteral("C"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO") + rescisao).toDouble(), depositos.toDouble());
  }
}

// Refusals of the structure, each with its code and line (0135 at the line
// that is out of sequence, as in the family's other files) and the mark the
// request gets: 'N' when line 1 is an intact header naming it, nothing when
// there is no readable header.
TEST_F(TesteSaldo, EstruturaRecusadaComLinhaEMarcaDaSolicitacao) {
  // Lines: 1 header, 2 company A, 3-5 its workers, 6 its trailer, 7 company
  // B, 8-10 its workers, 11 its trailer, 12 file trailer.
  const QList<TFalhaCarga> casos{
      {"sem trailer do arquivo", [](QStringList &l) { l.removeLast(); }, QStringLiteral("0401@0"), 0},
      {"tipo de registro desconhecido", [](QStringList &l) { Trocar(l, 4, 1, QStringLiteral("7")); },
       QStringLiteral("0113@5"), 0},
      {"segundo cabeçalho", [](QStringList &l) { l.insert(6, l[0]); }, QStringLiteral("0135@7"), 0},
      {"trailer do arquivo no meio", [](QStringList &l) { l.insert(6, l.last()); }, QStringLiteral("0135@7"), 0},
      {"empresa sem trabalhadores", [](QStringList &l) { l.remove(7, 3); }, QStringLiteral("0135@8"), 0},
      {"trabalhador depois do trailer da empresa", [](QStringList &l) { l.move(4, 5); },
       QStringLiteral("0135@6"), 0},
  };
  const TRespostaSaldo r = Resposta();
  const QString marca = QStringLiteral("SELECT COALESCE(IC_ARQUIVO_VALIDO, '-') FROM QHBTBG13_ARQUIVO WHERE "
                                       "NU_IDENTIFICADOR_ARQUIVO = '") +
                        r.Identificador + QLatin1Char('\'');
  for (const TFalhaCarga &c : casos) {
    SCOPED_TRACE(c.nome);
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = NULL"));
    QStringList linhas = r.Linhas();
    c.alterar(linhas);
    EXPECT_FALSE(Carregar(Gravar(linhas)));
    EXPECT_EQ(Inconsistencias(), QStringList{c.esperado});
    EXPECT_EQ(Saldos(), 0);
    EXPECT_EQ(carga->Mensagem, QStringLiteral("0402"));
    EXPECT_EQ(Valor(marca).trimmed(), QStringLiteral("N"));
  }
  // Without a readable header the registry is left alone.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = NULL"));
  QStringList linhas = r.Linhas();
  linhas.removeLast();
  Trocar(linhas, 0, 1, QStringLiteral("X"));
  EXPECT_FALSE(Carregar(Gravar(linhas)));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0401@0")});
  EXPECT_EQ(Valor(marca).trimmed(), QStringLiteral("-"));
}

// A record cut short: its empty number fields read 0 (no 0011 of their own),
// the comparisons they feed say what is wrong.
TEST_F(TesteSaldo, CampoNumericoVazioLeZeroSemErroDeConversao) {
  const TRespostaSaldo r = Resposta();
  QStringList linhas = r.Linhas();
  linhas[5] = linhas[5].left(15); // company A's trailer without its count and sum
  EXPECT_FALSE(Carregar(Gravar(linhas)));
  EXPECT_EQ(Inconsistencias(), (QStringList{QStringLiteral("0357@6"), QStringLiteral("0358@6")}));
  EXPECT_EQ(Saldos(), 6);
}

// What surrounds the lines: every line end, empty lines at the end, a final
// Ctrl-Z and a byte-order mark before plain text change nothing; a mark
// before accented text is refused with what was found.
TEST_F(TesteSaldo, FinsDeLinhaMarcaECtrlZNaoMudamACarga) {
  const TRespostaSaldo r = Resposta();
  const QByteArray crlf = (r.Linhas().join(QStringLiteral("\r\n"))).toLatin1();
  const struct {
    const char *nome;
    QByteArray conteudo;
  } casos[] = {
      {"CR LF", crlf + "\r\n"},
      {"LF", r.Linhas().join(QLatin1Char('\n')).toLatin1()},
      {"CR", r.Linhas().join(QLatin1Char('\r')).toLatin1() + "\r"},
      {"linhas vazias no fim", crlf + "\r\n\r\n\r\n"},
      {"Ctrl-Z no fim", crlf + "\r\n\x1a"},
      {"marca UTF-8", "\xEF\xBB\xBF" + crlf},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
    EXPECT_TRUE(Carregar(GravarBytes(c.conteudo))) << Inconsistencias().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Saldos(), 6);
  }
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
  QStringList acentos = r.Linhas();
  Trocar(acentos, 1, 16, QStringLiteral("ÇÃO"));
  EXPECT_FALSE(Carregar(GravarBytes("\xEF\xBB\xBF" + acentos.join(QStringLiteral("\r\n")).toUtf8())));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("1201@0")});
  EXPECT_EQ(Saldos(), 0);
}

// The caps of the file and of a line: a file just past one is refused
// before it is read, with what was hit; one just under is loaded. An empty
// file, a folder and a FIFO say what they are.
TEST_F(TesteSaldo, LimitesEArquivosQueNaoSaoArquivosSaoRecusados) {
  const TRespostaSaldo r = Resposta();
  const QByteArray bytes = r.Bytes();
  const struct {
    const char *nome;
    TLimitesArquivo limites;
    bool carrega;
    QString codigo;
  } casos[] = {
      {"tamanho no limite", {bytes.size(), 160}, true, {}},
      {"tamanho um byte além", {bytes.size() - 1, 160}, false, QStringLiteral("1199@0")},
      {"linha um caractere além", {bytes.size(), 159}, false, QStringLiteral("1200@0")},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV"));
    carga = std::make_unique<TArqCargaSaldo>();
    carga->NomeArquivo = GravarBytes(bytes);
    carga->Limites = c.limites;
    EXPECT_EQ(carga->Processar(), c.carrega);
    EXPECT_EQ(Saldos(), c.carrega ? 6 : 0);
    EXPECT_EQ(Inconsistencias(), c.carrega ? QStringList() : QStringList{c.codigo});
  }
  EXPECT_FALSE(Carregar(GravarBytes(QByteArray())));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("1194@0")});
  const QString pastaComoArquivo = pasta->Caminho() + QStringLiteral("PASTA.ZVF");
  QDir().mkpath(pastaComoArquivo);
  EXPECT_FALSE(Carregar(pastaComoArquivo));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("1198@0")});
  EXPECT_TRUE(QFileInfo(pastaComoArquivo).isDir());
  const QString fifo = pasta->Caminho() + QStringLiteral("FIFO.ZVF");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(Carregar(fifo)); // never opened: nothing waits for a writer
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("1198@0")});
}

// The load is committed once at its end: cancelled in the middle of the
// records it leaves no balance and no mark, and the file stays where it was
// for the run that loads it again; that run loads everything.
TEST_F(TesteSaldo, CargaInterrompidaNaoDeixaNadaEPodeSerRepetida) {
  class TCancelaNoMeio : public TProgresso {
  public:
    void PrepararProgresso(const QString &, const QStringList &) override {}
    void DefinirMaximo(int) override {}
    void AvancarProgresso(bool) override {}
    void MarcarEtapa(int e) override { gravando = gravando || e == 3; }
    bool Cancelado() const override { return gravando; }
    bool gravando = false;
  } progresso;
  const TRespostaSaldo r = Resposta();
  const QString arquivo = Gravar(r.Linhas());
  const QString marca = QStringLiteral("SELECT COALESCE(IC_ARQUIVO_VALIDO, '-') FROM QHBTBG13_ARQUIVO WHERE "
                                       "NU_IDENTIFICADOR_ARQUIVO = '") +
                        r.Identificador + QLatin1Char('\'');
  carga = std::make_unique<TArqCargaSaldo>();
  carga->NomeArquivo = arquivo;
  carga->Progresso = &progresso;
  EXPECT_FALSE(carga->Processar());
  ASSERT_TRUE(progresso.gravando); // the cancel came after the first balance was stored
  EXPECT_EQ(Saldos(), 0);
  EXPECT_EQ(carga->Gravados(), 0);
  EXPECT_EQ(Valor(marca).trimmed(), QStringLiteral("-"));
  EXPECT_TRUE(QFile::exists(arquivo));
  EXPECT_TRUE(Carregar(arquivo));
  EXPECT_EQ(Saldos(), 6);
  EXPECT_EQ(carga->Gravados(), 6);
  EXPECT_FALSE(QFile::exists(arquivo));
}
