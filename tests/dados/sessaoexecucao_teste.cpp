// The run session of a long job: one failure for all its helpers (a reading
// ahead that fails stops its writer, a writer's queued statement that fails
// stops its readings), named by the step that failed; the stage's
// inconsistency rows committed whatever happens to the job's transaction.

#include "base_teste.h"

#include "base/interrupcao.h"
#include "dados/delegacaoconexao.h"
#include "dados/sessaoexecucao.h"

namespace {

const QString kLinhas = QStringLiteral("SELECT NU_LINHA FROM QHBTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA");
const QString kAusente = QStringLiteral("SELECT NU_LINHA FROM TESTE_AUSENTE");

QString Insercao(int linha) {
  return QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                        "DE_LINHA_ARQUIVO) VALUES ('A1', %1, 'x')")
      .arg(linha);
}

// The message of what f raises as a database failure; empty when it raises nothing.
template <class F> QString Falha(F &&f) {
  try {
    f();
  } catch (const EBancoDados &e) {
    return e.Mensagem();
  }
  return QString();
}

class SessaoExecucao : public TesteComBase {
protected:
  int Linhas() { return Contar(kLinhas); }
};

TEST_F(SessaoExecucao, FalhaDeUmAuxiliarParaOJobNomeandoAEtapa) {
  struct Caso {
    const char *nome;
    QString etapa;
    std::function<void(TSessaoExecucao &)> falhar;  // makes one helper fail and raises it
    std::function<void(TSessaoExecucao &)> seguir;  // the next step, on another helper
  };
  const Caso casos[] = {
      {"leitura antecipada, depois a gravação", QStringLiteral("leitura das rescisões"),
       [](TSessaoExecucao &s) {
         s.Leitura().Antecipar(s.Conexao(), {kAusente}, QStringLiteral("leitura das rescisões"));
         s.Leitura().Consultar(s.Conexao(), kAusente);
       },
       [](TSessaoExecucao &s) {
         s.Conexao().IniciarTransacao();
         s.Conexao().ExecutarComandoAdiado(Insercao(2), QStringLiteral("outra"));
       }},
      {"gravação, depois a leitura", QStringLiteral("gravação das ocorrências"),
       [](TSessaoExecucao &s) {
         // The same key twice: the engine refuses the second on the writer's thread.
         s.Conexao().IniciarTransacao();
         s.Conexao().ExecutarComando(Insercao(1));
         s.Conexao().ExecutarComandoAdiado(Insercao(1), QStringLiteral("gravação das ocorrências"));
         s.Escrita()->Esperar();
       },
       [](TSessaoExecucao &s) { s.Leitura().Consultar(s.Conexao(), kLinhas); }},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    TomarFalhaMotor();
    {
      TSessaoExecucao sessao(conexao.get());
      TSessaoExecucao::TEtapa etapa(sessao);
      sessao.AbrirEscrita();
      const QString esperado = QStringLiteral("Falhou a etapa \"%1\": ").arg(c.etapa);
      const QString primeira = Falha([&] { c.falhar(sessao); });
      EXPECT_TRUE(primeira.startsWith(esperado)) << primeira.toStdString();
      EXPECT_EQ(Falha([&] { c.seguir(sessao); }), primeira);
      EXPECT_EQ(Falha([&] { conexao->ConfirmarTransacao(); }), primeira);
      // The job's message is told once, with the step.
      EXPECT_EQ(TomarFalhaMotor(), primeira);
    }
    EXPECT_EQ(Linhas(), 0);
  }
}

TEST_F(SessaoExecucao, InconsistenciasDaEtapaSobrevivemAoDesfazer) {
  TSessaoExecucao sessao(conexao.get(), false);
  EXPECT_THROW(sessao.ComandoInconsistencias(), EZorv);
  {
    TSessaoExecucao::TEtapa etapa(sessao);
    EXPECT_THROW(TSessaoExecucao::TEtapa{sessao}, EZorv);
    sessao.AgruparInconsistencias();
    conexao->ExecutarComando(Insercao(7), &sessao.ComandoInconsistencias());
    sessao.AbrirEscrita();
    conexao->IniciarTransacao();
    conexao->ExecutarComando(Insercao(1));
    // The stage ends without a commit.
  }
  EXPECT_EQ(Contar(kLinhas), 1);
  EXPECT_EQ(conexao->AbrirConsulta(kLinhas)->Campo(0).AsInteger(), 7);
}

// The sets a job keeps follow what its stages write through its connection
// object, on whatever thread and command: a write to a table forgets the
// sets that read it, unless the job's own rule keeps them across that
// write; a statement whose table cannot be told forgets every set.
TEST_F(SessaoExecucao, ConjuntosSeguemOQueOTrabalhoEscreve) {
  const QString kOutra = QStringLiteral("SELECT COUNT(*) AS N FROM QHBTBG03_EMPREGADO");
  const QString kTabela = QStringLiteral("QHBTBG14_OCORRENCIA_GUIA");
  struct Caso {
    const char *nome;
    std::function<void(TSessaoExecucao &)> escrever;
    bool linhasEsquecidas;
    bool outraEsquecida;
  };
  const Caso casos[] = {
      {"inclusão", [](TSessaoExecucao &s) { s.Conexao().ExecutarComando(Insercao(2)); }, true, false},
      {"só a coluna que o trabalho mantém",
       [](TSessaoExecucao &s) {
         s.Conexao().ExecutarComando(
             QStringLiteral("UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = 'y' WHERE NU_LINHA = 1"));
       },
       false, false},
      {"a coluna mantida e outra",
       [](TSessaoExecucao &s) {
         s.Conexao().ExecutarComando(QStringLiteral(
             "UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = 'y', NU_LINHA = 3 WHERE NU_LINHA = 1"));
       },
       true, false},
      {"comando preparado",
       [](TSessaoExecucao &s) {
         TComandoPreparado c(&s.Conexao(), QStringLiteral("DELETE FROM QHBTBG14_OCORRENCIA_GUIA WHERE NU_LINHA = ?"));
         c.Executar({1}, {});
       },
       true, false},
      {"na linha de gravação",
       [](TSessaoExecucao &s) {
         s.AbrirEscrita();
         s.Conexao().ExecutarComandoAdiado(Insercao(2), QStringLiteral("gravação"));
         s.Escrita()->Esperar();
         s.FecharEscrita();
       },
       true, false},
      {"pelo comando das inconsistências",
       [](TSessaoExecucao &s) { s.Conexao().ExecutarComando(Insercao(2), &s.ComandoInconsistencias()); }, true,
       false},
      {"bloco", [](TSessaoExecucao &s) { s.Conexao().ExecutarComando(QStringLiteral("EXECUTE BLOCK AS BEGIN END")); },
       true, true},
      {"ponto de salvamento",
       [](TSessaoExecucao &s) {
         TTransacao t(&s.Conexao());
         s.Conexao().ExecutarComando(QStringLiteral("SAVEPOINT S1"));
       },
       false, false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG14_OCORRENCIA_GUIA"));
    conexao->ExecutarComando(Insercao(1));
    TSessaoExecucao sessao(conexao.get());
    sessao.Leitura().Manter(kTabela, QStringLiteral("DE_LINHA_ARQUIVO"));
    {
      TSessaoExecucao::TEtapa etapa(sessao);
      sessao.Leitura().Consultar(*conexao, kLinhas);
      sessao.Leitura().Consultar(*conexao, kOutra);
      c.escrever(sessao);
      EXPECT_EQ(sessao.Leitura().CopiaComInicio(kLinhas) == nullptr, c.linhasEsquecidas);
      EXPECT_EQ(sessao.Leitura().CopiaComInicio(kOutra) == nullptr, c.outraEsquecida);
    }
    // Once the stage has ended, what the connection writes is no longer the job's.
    sessao.Leitura().Consultar(*conexao, kLinhas);
    conexao->ExecutarComando(Insercao(7));
    EXPECT_NE(sessao.Leitura().CopiaComInicio(kLinhas), nullptr);
  }
}

TEST(PrimeiraFalha, SoAPrimeiraComSuaEtapa) {
  TPrimeiraFalha falha;
  EXPECT_FALSE(falha.Falhou());
  EXPECT_NO_THROW(falha.LevantarSeFalhou());
  EXPECT_TRUE(falha.Anotar(QStringLiteral("primeira"), std::make_exception_ptr(std::runtime_error("causa 1"))));
  EXPECT_FALSE(falha.Anotar(QStringLiteral("segunda"), std::make_exception_ptr(EBancoDados(QStringLiteral("causa 2")))));
  EXPECT_EQ(falha.Texto(), QStringLiteral("Falhou a etapa \"primeira\": causa 1"));
  for (int vez = 0; vez < 2; ++vez)
    EXPECT_EQ(Falha([&] { falha.Levantar(); }), falha.Texto());

  // A signal that ends the process is raised as it was.
  TPrimeiraFalha sinal;
  EXPECT_TRUE(sinal.Anotar(QStringLiteral("leitura"), std::make_exception_ptr(EInterrompido())));
  EXPECT_THROW(sinal.Levantar(), EInterrompido);
}

} // namespace
