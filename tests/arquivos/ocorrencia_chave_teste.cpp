// The identification-key occurrence file answering a closed collection:
// accepted and rejected workers stored at three levels, a declarant without
// power of attorney, reloads, and a table of single faults each refused with
// its code and line while nothing is stored.

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqchaveidentificacao.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/fechamento.h"
#include "ocorrencia_gerador.h"
#include "util/utilitarios.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test starts from a copied database prepared by a script, with a collection closed by
// FecharMovimento that must leave exactly one sending row. SetUp reads that row's file identifier
// and barcode, and snapshots the register so any test can check it is untouched. Tests build an
// occurrence file from Arquivo(), alter it and pass it to Carregar, which writes it to disk and
// runs a TArqChaveIdentificacao over it. What was stored is then read back through Contar, Texto,
// Ocorrencias and direct queries. The silenced console is installed as the global interaction in
// SetUp and removed in TearDown.
class OcorrenciaChave : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    console.Silenciar(true);
    DefinirInteracao(&console);
    ASSERT_TRUE(saida.isValid());
    // The collection is closed through the program's own closing.
    const TResultadoFechamento r = FecharMovimento(nullptr, saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
    ASSERT_TRUE(r.Gerado) << r.MensagemArquivo.toStdString();
    const auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO, CO_BARRAS_ENVIO_EMPRESA FROM QHBTBG15_ENVIO_EMPRESA"));
    ASSERT_EQ(d->RecordCount(), 1);
    identificadorFechamento = d->Campo(0).AsString().trimmed();
    // The guide identifier: the last 17 digits of the barcode in the typeable line.
    guia = Utilitarios().RemoverPosicoesVerificadoras(d->Campo(1).AsString().trimmed()).right(17);
    // Fewer than 17 characters left after removing the check positions stops the test here, before
    // any guide is written into a file.
    ASSERT_EQ(guia.size(), 17);
    // Taken after the closing, so a later difference can only come from loading an occurrence
    // file.
    registroAntes = Registro();
  }
  void TearDown() override {
    // The global interaction and connection are cleared before the connection object and the
    // temporary folder are destroyed, so no global pointer outlives them.
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }

  // The file answering the closing: the declarant, its company with the
  // closing's guide and the one worker, accepted.
  TOcorrenciaArquivoTeste Arquivo() {
    TOcorrenciaArquivoTeste a;
    // The header's identification field is 20 characters wide, so only the last 20 characters of
    // the closing's identifier are kept.
    a.Identificacao = identificadorFechamento.right(20);
    TOcorrenciaEmpresaTeste e;
    e.Guia = guia;
    e.Trabalhadores << TOcorrenciaTrabalhadorTeste();
    a.Empresas << e;
    return a;
  }
  // Writes the lines with CRLF endings over OCORRENCIA.ZV, reads them with the given reader or a
  // local one, and copies the reader's Mensagem into mensagem on success and failure alike.
  // Passing a reader lets a test check its counters afterwards. The return date 2006-07-01 is what
  // the first test expects back as 01/07/2006.
  bool Carregar(const QStringList &linhas, TArqChaveIdentificacao *leitor = nullptr) {
    const QString nome = saida.filePath(QStringLiteral("OCORRENCIA.ZV"));
    QFile f(nome);
    // Truncate matters because every load reuses the same file name, and a shorter file must not
    // keep the tail of the previous one.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(BytesOcorrencia(linhas));
    f.close();
    GuardarCasoLeitor(QStringLiteral("ocorrencia"), nome, pasta->Banco());
    TArqChaveIdentificacao local;
    TArqChaveIdentificacao &l = leitor ? *leitor : local;
    l.NomeArquivo = nome;
    l.DataRetorno = CodificarData(2006, 7, 1);
    const bool ok = l.Gerar();
    mensagem = l.Mensagem;
    return ok;
  }
  // Used with SELECT 1, so the result is the number of matching rows.
  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }
  QString Texto(const QString &sql) {
    const auto d = conexao->AbrirConsulta(sql);
    // An empty result gives an empty string instead of reading a field from no row.
    return d->IsEmpty() ? QString() : d->Campo(0).AsString().trimmed();
  }
  // Rows in the declarant, company and worker occurrence tables together; zero means a load stored
  // nothing at any level.
  int Ocorrencias() {
    return Contar(QStringLiteral("SELECT 1 FROM QHBTBG19_RESPONSAVEL_HMLGO")) +
           Contar(QStringLiteral("SELECT 1 FROM QHBTBG20_EMPRESA_HMLGO")) +
           Contar(QStringLiteral("SELECT 1 FROM QHBTBG21_EMPREGADO_HMLGO"));
  }
  // The register as text: declarant, companies, workers, bonds and their states.
  QString Registro() {
    QString r;
    for (const char *sql : {"SELECT NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA FROM QHBTBG02_EMPRESA ORDER BY 1",
                            "SELECT NU_PIS, NO_EMPREGADO FROM QHBTBG03_EMPREGADO ORDER BY 1",
                            "SELECT NU_PIS, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO, CO_MOVIMENTACAO FROM "
                            "QHBTBG04_VINCULO_EMPREGATICIO ORDER BY 1"}) {
      const auto d = conexao->AbrirConsulta(QString::fromLatin1(sql));
      // Every field of every row is joined with '|' in ORDER BY 1 order, so two snapshots are
      // equal only when the same rows hold the same values.
      for (int i = 0; i < d->RecordCount(); ++i)
        for (const QVariant &v : d->Linha(i))
          r += v.toString() + QLatin1Char('|');
    }
    return r;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoConsole console;
  QTemporaryDir saida;
  QString identificadorFechamento;
  QString guia;
  QString registroAntes;
  QString mensagem;
};

TEST_F(OcorrenciaChave, AcatadosGravadosNosTresNiveisSemTocarNoCadastro) {
  TOcorrenciaArquivoTeste a = Arquivo();
  // The message is 294 characters long (41 of text, 240 blanks, 13 more). The header's first
  // message field takes the first 250: the text plus 209 blanks. The second field takes the
  // remaining 31 blanks and SEGUNDA PARTE, padded to 91. The stored text must rejoin them exactly.
  a.Mensagem = QStringLiteral("ARQUIVO PROCESSADO MOTIVO: TODOS ACATADOS") + QString(240, QLatin1Char(' ')) +
               QStringLiteral("SEGUNDA PARTE");
  TOcorrenciaTrabalhadorTeste segundo;
  segundo.Pis = QStringLiteral("13000000029");
  segundo.Nome = QStringLiteral("BRUNO SILVA");
  segundo.Codigo = QStringLiteral("98765432101"); // beyond a 32-bit integer
  // 23 digits, the longer key form, against the default worker's 22.
  segundo.Chave = QStringLiteral("12345678901234567890123");
  segundo.DataPrevista = QStringLiteral("00000000");
  a.Empresas[0].Trabalhadores << segundo;
  TArqChaveIdentificacao leitor;
  // The reader is passed in so its counters can be checked after the load.
  ASSERT_TRUE(Carregar(LinhasOcorrencia(a), &leitor)) << mensagem.toStdString();
  EXPECT_EQ(leitor.IdentificadorGravado, QStringLiteral("0")); // first load into an empty table
  EXPECT_EQ(leitor.EmpresasGravadas, 1);
  EXPECT_EQ(leitor.EmpregadosGravados, 2);
  // No inconsistency row for this load; the failure tests read the same rows under NU_ARQUIVO = 4.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4")), 0);

  const auto r = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_RESPONSA, NU_INSCRICAO_RESPONSAVEL, TRIM(NO_RAZAO_SOCIAL), "
      "TS_RETORNO_ARQUIVO, IC_ESTADO_HMLGO, CO_MENSAGEM, DE_MENSAGEM FROM QHBTBG19_RESPONSAVEL_HMLGO"));
  ASSERT_EQ(r->RecordCount(), 1);
  // The declarant inscription from the default header, read as a 64-bit value because 14 digits do
  // not fit a 32-bit integer.
  EXPECT_EQ(r->Campo(2).AsInt64(), 12345678000195LL);
  EXPECT_EQ(r->Campo(3).AsString(), QStringLiteral("CONTABIL DELTA"));
  EXPECT_EQ(r->Campo(4).AsString(), QStringLiteral("01/07/2006"));
  EXPECT_EQ(r->Campo(5).AsString().trimmed(), QStringLiteral("1"));
  EXPECT_EQ(r->Campo(6).AsString(), QStringLiteral("0000"));
  // The two parts joined and trimmed.
  EXPECT_EQ(r->Campo(7).AsString(), QStringLiteral("ARQUIVO PROCESSADO MOTIVO: TODOS ACATADOS") +
                                        QString(240, QLatin1Char(' ')) + QStringLiteral("SEGUNDA PARTE"));

  const auto e = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA, NU_IDENTIFICADOR_GUIA, NU_ESTABELECIMENTO, "
      "NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, TRIM(NO_RAZAO_SOCIAL) FROM QHBTBG20_EMPRESA_HMLGO"));
  ASSERT_EQ(e->RecordCount(), 1);
  EXPECT_EQ(e->Campo(0).AsString().trimmed(), QStringLiteral("0"));
  EXPECT_EQ(e->Campo(1).AsInteger(), 2);
  // The guide is stored as a number, so it is compared after toLongLong drops leading zeros: a
  // guide 00012345678901234 compares as 12345678901234.
  EXPECT_EQ(e->Campo(2).AsString().trimmed(), QString::number(guia.toLongLong()));
  EXPECT_EQ(e->Campo(3).AsString().trimmed(), QStringLiteral("1"));
  EXPECT_EQ(e->Campo(5).AsInt64(), 11222333000181LL);

  const auto t = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_PIS, NU_EMPREGADO, CO_HOMOLOGACAO_BELVO, DT_VALIDADE_GUIA, DT_ADMISSAO, DT_MOVIMENTACAO, "
      "NU_LINHA_ARQUIVO_EMPRESA, NU_LINHA_ARQUIVO_EMPREGADO, NU_IDENTIFICADOR_GUIA, CO_MOVIMENTACAO, CO_SAQUE, "
      "SG_BASE_DADOS, NU_CATEGORIA FROM QHBTBG21_EMPREGADO_HMLGO ORDER BY NU_LINHA_ARQUIVO_EMPREGADO"));
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->Campo(0).AsInt64(), 13000000010LL);
  EXPECT_EQ(t->Campo(1).AsInt64(), 12345LL);
  EXPECT_EQ(t->Campo(2).AsString().trimmed(), QStringLiteral("1234567890123456789012"));
  // Dates arrive as yyyymmdd and come back as dd/mm/yyyy: DataPrevista 20060720 becomes
  // 20/07/2006, and admission 20000103 becomes 03/01/2000.
  EXPECT_EQ(t->Campo(3).AsString(), QStringLiteral("20/07/2006"));
  EXPECT_EQ(t->Campo(4).AsString(), QStringLiteral("03/01/2000"));
  EXPECT_EQ(t->Campo(5).AsString(), QStringLiteral("15/06/2006"));
  // Line numbers in the file: header 1, company 2, first worker 3, second worker 4.
  EXPECT_EQ(t->Campo(6).AsInteger(), 2);
  EXPECT_EQ(t->Campo(7).AsInteger(), 3);
  EXPECT_EQ(t->Campo(8).AsString().trimmed(), QString::number(guia.toLongLong()));
  // Category "01" is stored as the integer 1.
  EXPECT_EQ(t->Campo(12).AsInteger(), 1);
  t->Next();
  // All eleven digits of the worker code; an empty expected date is NULL.
  EXPECT_EQ(t->Campo(1).AsInt64(), 98765432101LL);
  EXPECT_EQ(t->Campo(2).AsString().trimmed(), QStringLiteral("12345678901234567890123"));
  EXPECT_TRUE(t->Campo(3).IsNull());

  // Loading occurrences writes only the occurrence tables; companies, workers and bonds read back
  // exactly as after the closing.
  EXPECT_EQ(Registro(), registroAntes);
}

TEST_F(OcorrenciaChave, RejeitadoESemProcuracaoCadaCargaComSeuIdentificador) {
  TOcorrenciaArquivoTeste a = Arquivo();
  // File state 2, and a worker with message 0412, no key and an all-zero expected date.
  a.Estado = QStringLiteral("2");
  a.Empresas[0].Trabalhadores[0].Chave.clear();
  a.Empresas[0].Trabalhadores[0].DataPrevista = QStringLiteral("00000000");
  a.Empresas[0].Trabalhadores[0].CodigoMensagem = QStringLiteral("0412");
  a.Empresas[0].Trabalhadores[0].Mensagem = QStringLiteral("PIS NAO CADASTRADO");
  ASSERT_TRUE(Carregar(LinhasOcorrencia(a))) << mensagem.toStdString();
  TOcorrenciaArquivoTeste semProcuracao = Arquivo();
  // State 0 and a company with no workers.
  semProcuracao.Estado = QStringLiteral("0");
  semProcuracao.Empresas[0].Trabalhadores.clear();
  ASSERT_TRUE(Carregar(LinhasOcorrencia(semProcuracao))) << mensagem.toStdString();
  // The same file again: a third occurrence, the earlier ones stay.
  ASSERT_TRUE(Carregar(LinhasOcorrencia(semProcuracao)));
  // Each load takes the next identifier in load order, here paired with its file state: 0, 1 and
  // 2.
  EXPECT_EQ(Texto(QStringLiteral("SELECT LIST(NU_IDENTIFICADOR_ARQUIVO || ':' || IC_ESTADO_HMLGO, ',') FROM "
                                 "(SELECT * FROM QHBTBG19_RESPONSAVEL_HMLGO ORDER BY 1)")),
            QStringLiteral("0:2,1:0,2:0"));
  // One company occurrence per load, since each of the three files has one company.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG20_EMPRESA_HMLGO")), 3);
  // Only the first file has a worker, so the single row is the rejected one, with its code and
  // text.
  EXPECT_EQ(Texto(QStringLiteral("SELECT CO_MENSAGEM || ' ' || DE_MENSAGEM FROM QHBTBG21_EMPREGADO_HMLGO")),
            QStringLiteral("0412 PIS NAO CADASTRADO"));
  // A file whose identification names a stored load replaces it, with its
  // company and worker occurrences.
  TOcorrenciaArquivoTeste substituto = Arquivo();
  // "0" is the identifier the first load was stored under.
  substituto.Identificacao = QStringLiteral("0");
  ASSERT_TRUE(Carregar(LinhasOcorrencia(substituto)));
  // Load 0 and its 0412 worker are gone, yet the declarant count stays 3: one load removed and the
  // replacement stored under another identifier.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG19_RESPONSAVEL_HMLGO WHERE NU_IDENTIFICADOR_ARQUIVO = '0'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG21_EMPREGADO_HMLGO WHERE CO_MENSAGEM = '0412'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG19_RESPONSAVEL_HMLGO")), 3);
  EXPECT_EQ(Registro(), registroAntes);
}

// One fault per case: the file is refused with the code at its line, the
// content named, and nothing is stored.
struct CasoFalha {
  const char *nome;
  // Alters the three base lines in place; indexes into the list are zero-based.
  std::function<void(QStringList &)> alterar;
  // Expected message number, which mensagem shows padded to four digits.
  int codigo;
  // The 1-based line of the file where the fault is recorded.
  int linha;
  const char *conteudo; // nullptr: not checked
};

// Overwrites text at a 1-based line and 1-based column, as in the layout. Trocar(l, 3, 33, pis)
// replaces characters 33 to 43 of the worker line, which hold the PIS. The same number of
// characters is removed as inserted, so the line keeps its 500 characters.
void Trocar(QStringList &l, int linha, int posicao, const QString &texto) { l[linha - 1].replace(posicao - 1, texto.size(), texto); }

TEST_F(OcorrenciaChave, FalhasRecusadasComCodigoELinhaSemGravarNada) {
  const QList<CasoFalha> casos{
      {"linha de 499", [](QStringList &l) { l[1].chop(1); }, 410, 2, ""},
      {"caractere na posicao 501", [](QStringList &l) { l[2] += QLatin1Char('X'); }, 410, 3, ""},
      {"tipo de registro desconhecido", [](QStringList &l) { Trocar(l, 2, 1, QStringLiteral("20")); }, 113, 2, "20"},
      {"trabalhador antes da empresa", [](QStringList &l) { l.swapItemsAt(1, 2); }, 113, 2, "40"},
      {"cabecalho repetido", [](QStringList &l) { l.append(l.first()); }, 113, 4, "00"},
      {"tipo de inscricao A na empresa", [](QStringList &l) { Trocar(l, 2, 18, QStringLiteral("A")); }, 11, 2,
       "Tipo de Inscrição: A"},
      {"tipo de inscricao 3 no cabecalho", [](QStringList &l) { Trocar(l, 1, 3, QStringLiteral("3")); }, 129, 1, "3"},
      {"CNPJ da empresa", [](QStringList &l) { Trocar(l, 2, 19, QStringLiteral("11222333000182")); }, 21, 2,
       "11222333000182"},
      {"inscricao com letra", [](QStringList &l) { Trocar(l, 3, 19, QStringLiteral("1122233300018X")); }, 11, 3,
       "Inscrição: 1122233300018X"},
      {"PIS", [](QStringList &l) { Trocar(l, 3, 33, QStringLiteral("13000000011")); }, 109, 3, "13000000011"},
      {"admissao antes de 1900", [](QStringList &l) { Trocar(l, 3, 44, QStringLiteral("18991231")); }, 43, 3,
       "18991231"},
      {"categoria com letra", [](QStringList &l) { Trocar(l, 3, 52, QStringLiteral("0A")); }, 11, 3, "Categoria: 0A"},
      {"razao social com brancos duplos", [](QStringList &l) { Trocar(l, 2, 33, QStringLiteral("PADARIA  JOAO")); },
       177, 2, nullptr},
      {"nome do trabalhador com digito", [](QStringList &l) { Trocar(l, 3, 54, QStringLiteral("ANA 2EREIRA")); }, 93,
       3, nullptr},
      {"movimentacao antes de 1900", [](QStringList &l) { Trocar(l, 3, 107, QStringLiteral("18991231")); }, 43, 3,
       "Data de Movimentação: 18991231"},
      {"data prevista que nao existe", [](QStringList &l) { Trocar(l, 3, 142, QStringLiteral("20061340")); }, 212, 3,
       "Data Prevista de Pagamento: 20061340"},
      {"codigo da mensagem do trabalhador", [](QStringList &l) { Trocar(l, 3, 153, QStringLiteral("12A4")); }, 11, 3,
       "Código da Mensagem: 12A4"},
      {"identificador da guia", [](QStringList &l) { Trocar(l, 2, 87, QStringLiteral("1234567890123456 ")); }, 11, 2,
       "Identificador ZORV: 1234567890123456 "},
      {"sequencia do cabecalho", [](QStringList &l) { Trocar(l, 1, 496, QStringLiteral("0000A")); }, 11, 1,
       "Número Sequêncial: 0000A"},
  };
  // Arquivo gives one header, one company and one worker, so the cases can index exactly three
  // lines.
  const QStringList base = LinhasOcorrencia(Arquivo());
  ASSERT_EQ(base.size(), 3);
  for (const CasoFalha &c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from an unaltered copy, so faults never add up.
    QStringList linhas = base;
    c.alterar(linhas);
    EXPECT_FALSE(Carregar(linhas));
    // The code is padded to four digits: 11 becomes 0011 and 410 becomes 0410.
    EXPECT_EQ(mensagem, QStringLiteral("%1").arg(c.codigo, 4, 10, QLatin1Char('0')));
    const auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_MENSAGEM, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NU_INSCRICAO_RSPNL_INCNA FROM "
        "QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4"));
    // Exactly one inconsistency row after each refused load, so rows from earlier cases do not
    // remain under NU_ARQUIVO = 4.
    ASSERT_EQ(d->RecordCount(), 1);
    EXPECT_EQ(d->Campo(0).AsInteger(), c.codigo);
    EXPECT_EQ(d->Campo(1).AsInteger(), c.linha);
    // nullptr skips the content check; otherwise both sides are compared trimmed.
    if (c.conteudo)
      EXPECT_EQ(d->Campo(2).AsString().trimmed(), QString::fromUtf8(c.conteudo).trimmed());
    EXPECT_EQ(Ocorrencias(), 0);
  }
  // A worker's context: its PIS and admission.
  QStringList linhas = base;
  // The row for this fault also keeps the worker's PIS and admission, the generator's defaults
  // 13000000010 and 20000103, the date read back as 2000-01-03.
  Trocar(linhas, 3, 52, QStringLiteral("0A"));
  EXPECT_FALSE(Carregar(linhas));
  EXPECT_EQ(Texto(QStringLiteral("SELECT CO_PIS_INCONSISTENCIA || ' ' || DT_ADMISSAO_INCONSISTENCIA FROM "
                                 "QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4")),
            QStringLiteral("13000000010 2000-01-03"));
  EXPECT_EQ(Registro(), registroAntes);
}

TEST_F(OcorrenciaChave, ArquivoAusenteOuVazio) {
  TArqChaveIdentificacao leitor;
  // The reader is used directly because Carregar would create the file.
  leitor.NomeArquivo = saida.filePath(QStringLiteral("nao_existe.ZV"));
  EXPECT_FALSE(leitor.Gerar());
  EXPECT_EQ(leitor.Mensagem, QStringLiteral("0151"));
  // The row carries no line: COALESCE accepts either NULL or 0.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4 AND "
                                  "NU_MENSAGEM = 151 AND COALESCE(NU_LINHA_ERRO, 0) = 0")),
            1);
  // An empty file says so.
  EXPECT_FALSE(Carregar({}));
  // An empty list writes a zero-byte file, which gets a different code from a missing one.
  EXPECT_EQ(mensagem, QStringLiteral("1194"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4 AND "
                                  "NU_MENSAGEM = 1194 AND COALESCE(NU_LINHA_ERRO, 0) = 0")),
            1);
  // Neither the missing file nor the empty one stores any occurrence.
  EXPECT_EQ(Ocorrencias(), 0);
}

// A cancel during the storing leaves nothing of the pass.
class CancelaNaGravacao : public TProgresso {
public:
  void PrepararProgresso(const QString &, const QStringList &) override {}
  void DefinirMaximo(int) override {}
  // Counts every advance from the start of the load, not only those after stage 3.
  void AvancarProgresso(bool) override { ++passos; }
  // Latches: once stage 3 is marked, gravando stays true whatever stage follows.
  void MarcarEtapa(int etapa) override { gravando = gravando || etapa == 3; }
  // True from stage 3 on as soon as any advance has been counted, including advances made before
  // stage 3.
  bool Cancelado() const override { return gravando && passos > 0; }
  int passos = 0;
  bool gravando = false;
};

TEST_F(OcorrenciaChave, CancelamentoNaGravacaoNaoDeixaNada) {
  TOcorrenciaArquivoTeste a = Arquivo();
  // Appending the first company three times gives four companies with one worker each, nine lines
  // in all.
  for (int i = 0; i < 3; ++i)
    a.Empresas << a.Empresas.first();
  CancelaNaGravacao progresso;
  TArqChaveIdentificacao leitor;
  leitor.Progresso = &progresso;
  // The load fails, stage 3 was reached, and the occurrence tables are empty, so whatever was
  // stored before the cancel was undone.
  EXPECT_FALSE(Carregar(LinhasOcorrencia(a), &leitor));
  EXPECT_TRUE(progresso.gravando);
  EXPECT_EQ(Ocorrencias(), 0);
}

} // namespace
