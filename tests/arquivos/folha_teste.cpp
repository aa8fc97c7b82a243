// The payroll import: every record-level check with its code, the structure
// and order of the file, the all-or-nothing store, bad input of every kind,
// the update of a registered bond, and the inconsistency rows' context.

#include "folha_base.h"

#include "base/interacao.h"
#include "dialogos/importacaofolha.h"
#include <algorithm>
#include <string>

namespace {

// Fixture lines (0-based): 0 header, 1 company 1 (the declarant's own
// inscription), 2 worker MARIA, 3 her complement, 4 JOSE, 5 ANA, 6 company 2,
// 7 JOAO, 8 his complement, 9 ANTONIO, 10 FRANCISCA, 11 trailer.
struct TCasoCampo {
  // linha is a 0-based index into the fixture lines, posicao is the 1-based position given to
  // Trocar, and texto overwrites as many characters as it has. The line number in esperado is
  // 1-based, so linha 4 expects "@5".
  const char *nome;
  int linha;
  int posicao;
  const char *texto;
  const char *esperado; // "code@line" among the rows recorded
};

// Every competence pair of a complement record (positions 54-347) zeroed;
// the same with a stray letter in its last amount.
const std::string ParesZerados(294, '0');
// 293 zeros plus one letter keep the same 294-character span as ParesZerados, so only the letter
// differs between the two cases.
const std::string ParesZeradosComLetra = std::string(293, '0') + 'X';

const TCasoCampo CasosCampo[] = {
    // header
    {"remessa diferente de 2", 0, 54, "1", "0131@1"},
    {"remessa nao numerica", 0, 54, "X", "0011@1"},
    {"cnpj do declarante", 0, 56, "11222333000180", "0021@1"},
    {"razao social com brancos duplos", 0, 70, "DECLARANTE  FOLHA LTDA", "0177@1"},
    {"telefone nao numerico", 0, 220, "00113234567X", "0011@1"},
    {"cep nao numerico", 0, 190, "0100100X", "0011@1"},
    {"uf inexistente", 0, 218, "XX", "0133@1"},
    {"contato com digito", 0, 100, "JOAO 1              ", "0097@1"},
    {"email invalido", 0, 232, "contato#declarante.com.br", "0065@1"},
    {"data de recolhimento zerada", 0, 292, "00000000", "0062@1"},
    {"data de recolhimento invalida", 0, 292, "31022025", "0063@1"},
    {"data fora do periodo", 0, 292, "15112025", "0201@1"},
    {"data nao util", 0, 292, "13122025", "0397@1"},
    {"brancos 3-53 do cabecalho", 0, 3, "X", "0009@1"},
    {"brancos 300-359 do cabecalho", 0, 300, "X", "0009@1"},
    {"marca do cabecalho", 0, 360, "#", "0211@1"},
    // company
    {"simples inexistente", 6, 213, "9", "0213@7"},
    {"fpas inexistente", 6, 214, "999", "0244@7"},
    {"cnae inexistente", 6, 206, "9999999", "0140@7"},
    {"cnae nao numerico", 6, 206, "01113A1", "0011@7"},
    {"uf inexistente da empresa", 6, 192, "XX", "0133@7"},
    {"zeros 18-53 da empresa", 6, 18, "1", "0013@7"},
    {"brancos 217-359 da empresa", 6, 217, "X", "0009@7"},
    {"ddd zerado", 6, 194, "0000", "0024@7"},
    {"bairro vazio", 6, 144, "                    ", "0095@7"},
    {"marca da empresa", 6, 360, " ", "0211@7"},
    // worker
    {"tipo de tomador", 4, 18, "3", "0148@5"},
    {"tomador nao numerico", 4, 19, "0000000000000X", "0011@5"},
    {"nome com digito", 4, 54, "JOSE 123", "0093@5"},
    {"cpf invalido", 4, 275, "12345678901", "0038@5"},
    {"ctps nao numerica", 4, 124, "12A4567", "0011@5"},
    {"sexo invalido", 4, 136, "3", "0122@5"},
    {"grau inexistente", 4, 137, "99", "0072@5"},
    {"nascimento invalido", 4, 139, "31022000", "0212@5"},
    {"nascimento depois da admissao", 4, 139, "01012020", "0044@5"},
    {"cbo inexistente", 4, 149, "999999", "0337@5"},
    {"horas zeradas", 4, 147, "00", "0111@5"},
    {"reposicao invalida", 4, 185, "X", "0115@5"},
    {"saque nao permitido", 4, 173, "04 ", "0480@5"},
    {"banco sem agencia", 4, 286, "001", "0022@5"},
    {"opcao diferente da admissao", 4, 155, "03022011", "0056@5"},
    {"movimentacao inexistente", 4, 163, "X9", "0338@5"},
    {"movimentacao antes da opcao", 4, 165, "01012011", "0426@5"},
    {"aviso invalido", 4, 176, "7", "0080@5"},
    {"aviso indenizado sem valor", 4, 176, "2", "0145@5"},
    {"dissidio sem valor", 4, 186, "01122025", "0136@5"},
    {"remuneracao anterior nao numerica", 4, 209, "00000000000000X", "0011@5"},
    {"indicador de pensao", 4, 254, "X", "0082@5"},
    {"pensao percentual com valor", 4, 254, "P00000000000000010000", "0334@5"},
    {"pensao em valor com percentual", 4, 254, "V01000", "0335@5"},
    {"saldo nao numerico", 4, 306, "00000000000000X", "0011@5"},
    {"brancos 321-359 do trabalhador", 4, 321, "X", "0009@5"},
    {"marca do trabalhador", 4, 360, "-", "0211@5"},
    {"admissao antes de 1900 (chaves)", 4, 44, "01011899", "0043@5"},
    {"pis invalido (chaves)", 4, 33, "12000000072", "0109@5"},
    {"categoria nao numerica (chaves)", 4, 52, "0X", "0011@5"},
    // complement
    {"tomador do complemento", 3, 18, "1", "0013@4"},
    {"competencia repetida", 3, 75, "202508", "0292@4"},
    {"competencia sem valor", 3, 81, "000000000000000", "0356@4"},
    {"lacuna entre competencias", 3, 75, "000000000000000000000", "0361@4"},
    {"complemento sem competencias", 3, 54, ParesZerados.c_str(), "0360@4"},
    {"complemento sem competencias com letra", 3, 54, ParesZeradosComLetra.c_str(), "0360@4"},
    {"mes 13", 3, 54, "202513", "0034@4"},
    {"competencia depois da movimentacao", 3, 54, "202601", "0411@4"},
    {"valor da competencia nao numerico", 3, 60, "00000000000000X", "0011@4"},
    {"brancos 348-359 do complemento", 3, 348, "X", "0009@4"},
    {"complemento de outro trabalhador", 3, 33, "12000000071", "0349@4"},
    {"complemento com dissidio", 2, 186, "01102025000000000010000", "0489@4"},
    // trailer
    {"noves do trailer", 11, 3, "8", "0010@12"},
    {"brancos 54-308 do trailer", 11, 100, "X", "0009@12"},
    {"brancos 309-359 do trailer", 11, 320, "X", "0009@12"},
    // order
    {"empresa repetida", 6, 4, "11222333000181", "0386@7"},
    {"trabalhadores fora de ordem", 5, 33, "12000000004", "0232@6"},
};

// Takes both the fixture and the parameter interface, so each case gets its own fresh database
// copy through SetUp.
class FolhaCampos : public TesteFolha, public ::testing::WithParamInterface<TCasoCampo> {};

// Alters a copy of the lines, so no case leaks into the next. The expected code only has to be
// among the recorded rows, while the register must stay completely empty.
TEST_P(FolhaCampos, RegistraOCodigoENadaGrava) {
  const TCasoCampo &c = GetParam();
  QStringList ls = linhas;
  Trocar(ls, c.linha, c.posicao, QString::fromLatin1(c.texto));
  EXPECT_FALSE(Importar(Gravar(ls)));
  EXPECT_TRUE(Inconsistencias().contains(QLatin1String(c.esperado))) << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(RegistroGravado(), 0);
}

// Case names become test names with every non-alphanumeric character replaced by '_', because
// gtest parameter names allow only letters, digits and underscores. For example, "pis invalido
// (chaves)" becomes "pis_invalido__chaves_". The names must stay unique after this mapping.
INSTANTIATE_TEST_SUITE_P(Folha, FolhaCampos, ::testing::ValuesIn(CasosCampo),
                         [](const auto &info) {
                           std::string n = info.param.nome;
                           // The cast to unsigned char keeps isalnum defined for Latin-1 bytes
                           // above 127.
                           for (char &ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return n;
                         });

// What a company's field check records as the content: a text as the file
// gives it (its leading blank kept), a number not made of digits with its
// label, the telephone as its number.
TEST_F(TesteFolha, ConteudoDasConferenciasDaEmpresaComoNoArquivo) {
  const struct {
    int posicao;
    const char *texto;
    const char *esperado; // "code:content"
  } casos[] = {
      {94, " RUA DAS FLORES", "0096: RUA DAS FLORES"},
      {164, "0100100X", "0011:CEP: 0100100X"},
      {198, "00000000", "0128:00000000"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.esperado);
    QStringList ls = linhas;
    // Only the address case is padded to 50 characters, so no tail of the old text stays after the
    // new one. leftJustified(0) leaves the other texts as they are.
    Trocar(ls, 6, c.posicao, QString::fromLatin1(c.texto).leftJustified(c.posicao == 94 ? 50 : 0));
    EXPECT_FALSE(Importar(Gravar(ls)));
    const QStringList achadas = ConteudosDaLinha(*conexao, 7);
    EXPECT_TRUE(achadas.contains(QString::fromUtf8(c.esperado))) << achadas.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(TesteFolha, ArquivoValidoGravaTudoEmUmaExecucao) {
  ASSERT_TRUE(Importar(Gravar(linhas))) << Inconsistencias().join(' ').toStdString();
  EXPECT_TRUE(folha->Mensagem.isEmpty());
  EXPECT_TRUE(Inconsistencias().isEmpty());
  // Registros() holds one entry per record of the file: 12 fixture lines.
  EXPECT_EQ(folha->Registros().size(), 12u);
  EXPECT_EQ(Quantos("QHBTBG04_VINCULO_EMPREGATICIO"), 6);
  EXPECT_EQ(Quantos("QHBTBG03_EMPREGADO"), 6);
  EXPECT_EQ(Quantos("QHBTBG06_INFORMACAO_RESCISAO"), 6);
  EXPECT_EQ(Quantos("QHBTBG07_COMPLEMENTO_SALDO"), 6);
  // The declarant is also the first company.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'A' AND NU_INSCRICAO = "
                                  "11222333000181")),
            1);
  // Exactly one company is in state 'E', namely company 2, since company 1 is the declarant and is
  // stored as 'A'.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'E'")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG01_ABERTURA_RECOLHIMENTO WHERE DT_PAGAMENTO = '2025-12-15'")),
            1);
  // A company-informed balance gives origin 'E'; the complement totals are summed.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG06_INFORMACAO_RESCISAO WHERE IC_ORIGEM_SALDO_RESCISORIO = 'E' "
                                  "AND VR_SALDO_RESCISORIO = 12345.67")),
            2);
  // Only the two workers that have a complement record get a positive complement deposit.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG06_INFORMACAO_RESCISAO WHERE VR_DEPOSITO_CMPLO_SALDO > 0")), 2);
  // The register tree was rebuilt with the payment date.
  EXPECT_EQ(Arvore().Registros().size(), 9u);
  // The global payment date comes from the header's 15122025.
  EXPECT_EQ(DataPagamentoRecolhimento, QDateParaData(QDate(2025, 12, 15)));
}

// Before the reimport, every bond is marked with state 1 and 'S' and a pending alteration row is
// inserted for JOSE's bond. The test then checks that the second import resets both and removes
// the alteration.
TEST_F(TesteFolha, ReimportarAtualizaOVinculoEReiniciaSeuEstado) {
  ASSERT_TRUE(Importar(Gravar(linhas)));
  conexao->ExecutarComando(QStringLiteral(
      "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1, IC_VALIDACAO_VINCULO = 'S'"));
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, IC_CONFIRMACAO) VALUES (1, 11222333000181, 12000000071, 1, "
      "'2011-02-02', 406, 'N')"));
  QStringList ls = linhas;
  Trocar(ls, 4, 54, QStringLiteral("JOSE NOVO NOME    "));
  // These two lines zero MARIA's second and third competence pairs (positions 75 and 96, 21
  // characters each). Her three stored complements drop to one, and the total drops from 6 to 4.
  Trocar(ls, 3, 75, QStringLiteral("000000000000000000000"));
  Trocar(ls, 3, 96, QStringLiteral("000000000000000000000"));
  // Rebuilds the tree from the rows of the first import before the file is read again.
  Arvore().MontarArvore();
  ASSERT_TRUE(Importar(Gravar(ls))) << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(Quantos("QHBTBG04_VINCULO_EMPREGATICIO"), 6);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 0 AND "
                                  "IC_VALIDACAO_VINCULO = 'N'")),
            6);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG03_EMPREGADO WHERE NO_EMPREGADO = 'JOSE NOVO NOME'")), 1);
  EXPECT_EQ(Quantos("QHBTBG05_ALTERACAO_CADASTRAL"), 0);
  // The file's complements replace the stored ones: MARIA keeps one competence.
  EXPECT_EQ(Quantos("QHBTBG07_COMPLEMENTO_SALDO"), 4);
}

// A company record is checked against the bonds the register already holds
// for it: a domestic FPAS with bonds of other categories (0432), another
// FPAS with domestic bonds (0429); the company's bonds are read as they
// stood when the import began.
TEST_F(TesteFolha, ReimportarConfereAEmpresaComSeusVinculosGravados) {
  const struct {
    const char *nome;
    const char *alteracao; // of the stored bonds, before the second import
    const char *fpas;      // of company 2 in the second file
    const char *esperado;
  } casos[] = {
      {"fpas domestico com outras categorias", nullptr, "868", "0432@7"},
      {"outro fpas com vinculos domesticos",
       "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET NU_CATEGORIA = 6 WHERE NU_INSCRICAO = 11223333000104", nullptr,
       "0429@7"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    // TearDown followed by SetUp gives each case a new database copy and fresh fixture lines
    // inside this single test.
    TearDown();
    SetUp();
    ASSERT_TRUE(Importar(Gravar(linhas)));
    if (c.alteracao)
      conexao->ExecutarComando(QString::fromLatin1(c.alteracao));
    // The count is taken after the first import and any alteration, so the rejected second import
    // must leave exactly this number of rows.
    const int gravado = RegistroGravado();
    QStringList ls = linhas;
    if (c.fpas)
      Trocar(ls, 6, 214, QString::fromLatin1(c.fpas));
    Arvore().MontarArvore();
    EXPECT_FALSE(Importar(Gravar(ls)));
    EXPECT_TRUE(Inconsistencias().contains(QLatin1String(c.esperado))) << Inconsistencias().join(' ').toStdString();
    EXPECT_EQ(RegistroGravado(), gravado);
  }
}

// Both ways of writing a new bond leave the same rows.
TEST_F(TesteFolha, GravacaoDiretaIgualAoCadastroDoTrabalhador) {
  // Captures every row of four tables as '|'-joined text, with NULL shown as "<null>". Rows are
  // ordered by NU_PIS so the two runs compare row by row.
  auto retrato = [this] {
    QStringList r;
    for (const char *sql :
         {"SELECT * FROM QHBTBG03_EMPREGADO ORDER BY NU_PIS", "SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO ORDER BY NU_PIS",
          "SELECT * FROM QHBTBG06_INFORMACAO_RESCISAO ORDER BY NU_PIS",
          "SELECT * FROM QHBTBG22_EMPREGADO_CNSGTRA ORDER BY NU_PIS"}) {
      auto d = conexao->AbrirConsulta(QString::fromLatin1(sql));
      for (d->First(); !d->Eof(); d->Next()) {
        QStringList c;
        for (int i = 0; i < d->FieldCount(); ++i)
          c << (d->Campo(i).IsNull() ? QStringLiteral("<null>") : d->Campo(i).AsString());
        r << c.join('|');
      }
    }
    return r;
  };
  // A second bond of MARIA (category 3) exercises the existing-worker path.
  QStringList ls = linhas;
  // Copies MARIA's line and sets 0-based offset 51 (positions 52-53, the field that "categoria nao
  // numerica" overwrites) to "03". The copy is inserted at index 4, right after her complement.
  QString segundo = ls.at(2);
  segundo.replace(51, 2, QStringLiteral("03"));
  ls.insert(4, segundo);
  const QString arquivo = Gravar(ls);
  ASSERT_TRUE(Importar(arquivo)) << Inconsistencias().join(' ').toStdString();
  const QStringList direta = retrato();
  // Empties the tables in the order listed, complements first and companies last, so the second
  // run starts with no register rows.
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG07_COMPLEMENTO_SALDO"));
  for (const char *t : {"QHBTBG06_INFORMACAO_RESCISAO", "QHBTBG22_EMPREGADO_CNSGTRA", "QHBTBG04_VINCULO_EMPREGATICIO",
                        "QHBTBG03_EMPREGADO", "QHBTBG01_ABERTURA_RECOLHIMENTO", "QHBTBG02_EMPRESA"})
    conexao->ExecutarComando(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  Arvore().MontarArvore();
  folha = std::make_unique<TArqFolha>();
  folha->NomeArquivo = arquivo;
  // With GravacaoDireta off, the same file takes the other storing path. Both snapshots must be
  // equal.
  folha->GravacaoDireta = false;
  ASSERT_TRUE(folha->Processar());
  EXPECT_EQ(retrato(), direta);
  // The seven bonds are the six of the fixture plus MARIA's second one. There are still six
  // workers because MARIA is counted once.
  EXPECT_EQ(direta.size(), 7 + 7 + 6 + 6); // seven bonds and terminations, six workers and consigned rows
}

TEST_F(TesteFolha, EstruturaEOrdemDosRegistros) {
  struct TCaso {
    const char *nome;
    std::function<void(QStringList &)> alterar;
    const char *esperado;
  };
  const TCaso casos[] = {
      {"tres linhas", [](QStringList &l) { l = QStringList{l[0], l[1], l[11]}; }, "0385@0"},
      {"sem trailer", [](QStringList &l) { l.removeLast(); }, "0385@0"},
      // A last line without the end mark is not a record: dropped, the file has no trailer.
      {"trailer sem marca de fim", [](QStringList &l) { l[11].replace(359, 1, QStringLiteral("#")); }, "0385@0"},
      {"tipo 41", [](QStringList &l) { l[4].replace(0, 2, QStringLiteral("41")); }, "0113@5"},
      {"segundo cabecalho", [](QStringList &l) { l.insert(5, l[0]); }, "0135@6"},
      {"empresa sem trabalhador", [](QStringList &l) { l.insert(6, l[6]); }, "0135@8"},
      {"trailer antes do fim", [](QStringList &l) { l.insert(5, l[11]); }, "0135@6"},
      {"trabalhador repetido",
       [](QStringList &l) {
         l[5].replace(32, 11, QStringLiteral("12000000071"));
         l[5].replace(43, 8, QStringLiteral("02022011"));
       },
       "0359@6"},
  };
  for (const TCaso &c : casos) {
    SCOPED_TRACE(c.nome);
    QStringList ls = linhas;
    c.alterar(ls);
    EXPECT_FALSE(Importar(Gravar(ls)));
    EXPECT_TRUE(Inconsistencias().contains(QLatin1String(c.esperado))) << Inconsistencias().join(' ').toStdString();
    EXPECT_EQ(RegistroGravado(), 0);
  }
}

// Files that are not a payroll text at all get an inconsistency that says
// why, so that the report of the run is never empty.
TEST_F(TesteFolha, ArquivoQueNaoETextoDoLeiauteDizPorque) {
  // The fixture joined with CR LF, the same bytes that Gravar(QStringList) writes.
  const QByteArray texto = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
  // Builds UTF-16LE bytes: the FF FE mark, then each Latin-1 byte followed by a zero byte.
  QByteArray utf16("\xFF\xFE", 2);
  for (QChar c : QString::fromLatin1(texto))
    utf16.append(static_cast<char>(c.unicode() & 0xFF)).append('\0');
  const struct {
    const char *nome;
    QByteArray conteudo;
    const char *esperado;
  } casos[] = {
      {"vazio", QByteArray(), "1194@0"},
      {"UTF-16", utf16, "1195@1"},
      {"uma linha enorme", QByteArray(8 * 1024 * 1024, 'A'), "1196@1"},
      {"linha enorme depois de registros", texto.left(3 * 362) + QByteArray(70000, '0') + "\r\n" + texto, "1196@4"},
      {"texto sem marca de fim de registro", QByteArray("linha qualquer\r\noutra linha\r\n"), "1197@0"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Importar(Gravar(c.conteudo)));
    EXPECT_EQ(Inconsistencias(), QStringList{QLatin1String(c.esperado)});
    EXPECT_EQ(RegistroGravado(), 0);
  }
}

// Turns a copy of MARIA's complement into a type 44 record and inserts it after the original.
// Repeating the same competences across types is accepted, and every pair is stored: 6 + MARIA's 3
// = 9 rows.
TEST_F(TesteFolha, CompetenciasRepetidasEntreTiposETrabalhadoresPassam) {
  QStringList ls = linhas;
  QString tipo44 = ls.at(3);
  tipo44.replace(0, 2, QStringLiteral("44"));
  ls.insert(4, tipo44); // the same competences in a 44 of MARIA
  ASSERT_TRUE(Importar(Gravar(ls))) << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(Quantos("QHBTBG07_COMPLEMENTO_SALDO"), 9);
}

TEST_F(TesteFolha, EntradaRuimTemSeuCodigoENuncaGravaPelaMetade) {
  struct TCaso {
    const char *nome;
    QByteArray conteudo;
    const char *esperado; // "code@line", or a bare code at any line
  };
  const QByteArray valido = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
  // Applies one alteration to a copy of the lines and returns the file bytes joined with CR LF.
  auto com = [this](const std::function<void(QStringList &)> &f) {
    QStringList ls = linhas;
    f(ls);
    return (ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
  };
  QByteArray binario;
  // 4096 bytes produced by a fixed arithmetic rule, so the binary content is the same on every
  // run.
  for (int i = 0; i < 4096; ++i)
    binario.append(static_cast<char>((i * 7919 + 13) % 256));
  QByteArray utf8 = com([](QStringList &l) { l[4].replace(0, 2, QStringLiteral("40")); });
  // The UTF-8 É takes two bytes, which makes JOSE's line one byte longer, so its end mark is no
  // longer at position 360.
  utf8.replace(QByteArray("JOSE SILVA"), QStringLiteral("JOSÉ SILVA").toUtf8());
  // A line of 10000 characters is the 360 of the record plus the 9640 inserted.
  const TCaso casos[] = {
      {"linha vazia no meio", com([](QStringList &l) { l.insert(5, QString()); }), "0113@6"},
      {"linha de 359", com([](QStringList &l) { l[4].remove(320, 1); }), "0211@5"},
      {"linha de 361", com([](QStringList &l) { l[4].insert(330, QLatin1Char(' ')); }), "0211@5"},
      {"linha de 10000", com([](QStringList &l) { l[4].insert(330, QString(9640, QLatin1Char('X'))); }), "0211@5"},
      {"binario", binario, "1195"},
      {"utf8 com acento", utf8, "0211@5"},
      {"sem trailer", com([](QStringList &l) { l.removeLast(); }), "0385@0"},
      // Not a payroll text at all: the report says why.
      {"vazio", QByteArray(), "1194@0"},
      {"outro programa", QByteArray("nome;cpf;salario\r\nFULANO;12345678909;1500,00\r\n"), "1197@0"},
  };
  for (const TCaso &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_FALSE(Importar(Gravar(c.conteudo)));
    const QStringList achadas = Inconsistencias();
    const QString esperado = QLatin1String(c.esperado);
    // An expected value with '@' must match a row exactly. A bare code may appear at any line,
    // which suits the binary input, whose line is not fixed.
    const bool achou = esperado.contains(QLatin1Char('@'))
                           ? achadas.contains(esperado)
                           : std::any_of(achadas.begin(), achadas.end(),
                                         [&](const QString &a) { return a.startsWith(esperado + QLatin1Char('@')); });
    EXPECT_TRUE(achou) << achadas.join(' ').toStdString();
    EXPECT_EQ(RegistroGravado(), 0);
  }
  // Line ends of CR alone, and blank lines after the trailer, are accepted.
  QByteArray cr = valido;
  // Lines ending in a bare CR, followed by blank and space-only lines after the trailer, must
  // still import all six bonds.
  cr.replace("\r\n", "\r");
  ASSERT_TRUE(Importar(Gravar(cr + "\r\r   \r"))) << Inconsistencias().join(' ').toStdString();
  EXPECT_EQ(Quantos("QHBTBG04_VINCULO_EMPREGATICIO"), 6);
  // A file that cannot be opened.
  EXPECT_FALSE(Importar(pasta->Caminho() + QStringLiteral("nao/existe/ZORV.re")));
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0151@0")});
}

// A failure while storing rolls back every line stored before it.
TEST_F(TesteFolha, FalhaAoGravarDesfazTudo) {
  // The second company exists, but the tree given to the import does not
  // know it: its insert fails after the header and the first company's
  // records were written.
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 11223333000104, 'X', 'E')"));
  // The count includes the company inserted just above, so after the rollback the total must
  // return to exactly this value.
  const int antes = RegistroGravado();
  TArvore vazia;
  folha = std::make_unique<TArqFolha>();
  folha->NomeArquivo = Gravar(linhas);
  folha->ArvoreCadastro = &vazia;
  EXPECT_FALSE(folha->Processar());
  EXPECT_EQ(Inconsistencias(), QStringList{QStringLiteral("0250@7")});
  EXPECT_EQ(RegistroGravado(), antes);
}

// Progress double that reports cancellation once AvancarProgresso has been called m_passos times.
// maximo adds the value set by DefinirMaximo and one for each advance made with aumentar true.
// etapas keeps the stages in the order they were marked.
class TProgressoCancelando : public TProgresso {
public:
  explicit TProgressoCancelando(int passos) : m_passos(passos) {}
  void PrepararProgresso(const QString &, const QStringList &) override {}
  void DefinirMaximo(int m) override { maximo = m; }
  void AvancarProgresso(bool aumentar) override {
    if (aumentar)
      ++maximo;
    ++contagem;
  }
  void MarcarEtapa(int e) override { etapas << e; }
  bool Cancelado() const override { return contagem >= m_passos; }
  int maximo = 0;
  int contagem = 0;
  QList<int> etapas;

private:
  int m_passos;
};

TEST_F(TesteFolha, CancelarEmQualquerFaseNaoGrava) {
  const QString arquivo = Gravar(linhas);
  // 12 lines: structure advances 12, keys 12, validation 12, storing 12.
  for (int passos : {3, 15, 30, 40, 45}) {
    SCOPED_TRACE(passos);
    TProgressoCancelando p(passos);
    folha = std::make_unique<TArqFolha>();
    folha->NomeArquivo = arquivo;
    folha->Progresso = &p;
    EXPECT_FALSE(folha->Processar());
    EXPECT_EQ(RegistroGravado(), 0);
  }
  // 1 << 30 advances are never reached, so this run completes.
  TProgressoCancelando nunca(1 << 30);
  folha = std::make_unique<TArqFolha>();
  folha->NomeArquivo = arquivo;
  folha->Progresso = &nunca;
  ASSERT_TRUE(folha->Processar());
  EXPECT_EQ(nunca.maximo, 5 * 12 + 0 + 9); // 5 x lines + tree rows (none) + one per node added
  EXPECT_EQ(nunca.etapas, (QList<int>{1, 5, 2, 6, 3, 7, 4, 8}));
}

// A single bad field (sexo of JOSE) must produce one row that carries the record's type and line,
// the worker's keys, its company and the declarant.
TEST_F(TesteFolha, InconsistenciaTrazOContextoDaLinha) {
  QStringList ls = linhas;
  Trocar(ls, 4, 136, QStringLiteral("3"));
  EXPECT_FALSE(Importar(Gravar(ls)));
  auto d = conexao->AbrirConsulta(QStringLiteral(
      "SELECT CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NO_EMPREGADO, CO_PIS_INCONSISTENCIA, "
      "DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, NO_RAZAO_SOCIAL, NU_INSCRICAO_EMPRESA, "
      "NU_TIPO_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, "
      "NU_TIPO_INSCRICAO_RSPNL_INCNA FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1"));
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->Campo(QStringLiteral("CO_REGISTRO")).AsString(), QStringLiteral("40"));
  EXPECT_EQ(d->Campo(QStringLiteral("NU_LINHA_ERRO")).AsInteger(), 5);
  // The content is stored padded with blanks to 70 characters.
  EXPECT_EQ(d->Campo(QStringLiteral("DE_CONTEUDO_CAMPO")).AsString(), QStringLiteral("3").leftJustified(70));
  EXPECT_EQ(d->Campo(QStringLiteral("NO_EMPREGADO")).AsString(), QStringLiteral("JOSE SILVA SILVA"));
  EXPECT_EQ(d->Campo(QStringLiteral("CO_PIS_INCONSISTENCIA")).AsString(), QStringLiteral("12000000071"));
  // The admission date 02022011 from the file is returned as dd/MM/yyyy.
  EXPECT_EQ(d->Campo(QStringLiteral("DT_ADMISSAO_INCONSISTENCIA")).AsString(), QStringLiteral("02/02/2011"));
  EXPECT_EQ(d->Campo(QStringLiteral("CO_CATEGORIA_INCONSISTENCIA")).AsString(), QStringLiteral("01"));
  EXPECT_EQ(d->Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString(), QStringLiteral("EMPRESA NUMERO 1 LTDA"));
  EXPECT_EQ(d->Campo(QStringLiteral("NU_INSCRICAO_EMPRESA")).AsString(), QStringLiteral("11222333000181"));
  EXPECT_EQ(d->Campo(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")).AsString(), QStringLiteral("1"));
  EXPECT_EQ(d->Campo(QStringLiteral("NO_RAZAO_SOCIAL_RSPNL_INCNA")).AsString(), QStringLiteral("DECLARANTE FOLHA LTDA"));
  EXPECT_EQ(d->Campo(QStringLiteral("NU_INSCRICAO_RSPNL_INCNA")).AsString(), QStringLiteral("11222333000181"));
  // A second run clears the rows of the first.
  ASSERT_TRUE(Importar(Gravar(linhas)));
  EXPECT_TRUE(Inconsistencias().isEmpty());
}

// A file naming another declarant: the import asks only the question it is
// given (the file's name and inscription, the registered one's), stores the
// file only on "yes", and without a question keeps the declarant. Both
// programs give it the dialog layer's "991903", "Não" by default.
TEST_F(TesteFolha, OutroResponsavelPerguntaSoOQueLheDerem) {
  TInteracaoConsole console;
  console.Silenciar(true);
  DefinirInteracao(&console);
  ASSERT_TRUE(Importar(Gravar(linhas)));
  // Reads the inscription of the company whose state is R or A, that is, the registered declarant.
  const auto responsavel = [this] {
    return conexao
        ->AbrirConsulta(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA IN ('R', 'A')"))
        ->Campo(0)
        .AsString()
        .trimmed();
  };
  const QString antes = responsavel();
  QStringList ls = linhas;
  Trocar(ls, 0, 56, QStringLiteral("11444777000161"));
  const QString outro = Gravar(ls);
  struct TCaso {
    const char *nome;
    bool pergunta; // a question is given
    bool sim;      // its answer
  };
  // The three cases run in turn on the same database. Without a callback or with a No answer,
  // Processar fails, ResponsavelRecusado is set and the declarant is kept. Only the Yes answer
  // stores the file's declarant.
  for (const TCaso &c : {TCaso{"sem pergunta", false, false}, TCaso{"não", true, false}, TCaso{"sim", true, true}}) {
    folha = std::make_unique<TArqFolha>();
    folha->NomeArquivo = outro;
    QList<QStringList> perguntas;
    if (c.pergunta)
      folha->PerguntarTrocaResponsavel = [&](const QStringList &argumentos) {
        perguntas << argumentos;
        return c.sim;
      };
    EXPECT_EQ(folha->Processar(), c.sim) << c.nome;
    EXPECT_EQ(folha->ResponsavelRecusado, !c.sim) << c.nome;
    EXPECT_EQ(responsavel(), c.sim ? QStringLiteral("11444777000161") : antes) << c.nome;
    ASSERT_EQ(perguntas.size(), c.pergunta ? 1 : 0) << c.nome;
    if (c.pergunta) {
      // The four arguments are the file's name and inscription followed by the registered ones.
      // Indexes 1 and 3 hold the inscriptions formatted with punctuation.
      ASSERT_EQ(perguntas[0].size(), 4);
      EXPECT_EQ(perguntas[0][1], QStringLiteral("11.444.777/0001-61"));
      EXPECT_EQ(perguntas[0][3], QStringLiteral("11.222.333/0001-81"));
    }
  }
  // The import itself shows nothing.
  EXPECT_EQ(console.Mostradas(), QStringList());
  // The dialog layer's question: "991903" with the arguments, "Não" unless answered "Sim".
  const QStringList argumentos{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("2")};
  // The console was built without an answer, so the question returns No.
  EXPECT_FALSE(PerguntarTrocaResponsavel(argumentos));
  ASSERT_EQ(console.Mostradas().size(), 1);
  EXPECT_TRUE(console.Mostradas()[0].startsWith(QStringLiteral("991903 - "))) << console.Mostradas()[0].toStdString();
  EXPECT_TRUE(console.Mostradas()[0].contains(QStringLiteral("responsável A (inscrição 1), mas o responsável cadastrado "
                                                             "é B (inscrição 2)")))
      << console.Mostradas()[0].toStdString();
  // A console built with mrYes answers Yes to the same question.
  TInteracaoConsole sim(mrYes);
  sim.Silenciar(true);
  DefinirInteracao(&sim);
  EXPECT_TRUE(PerguntarTrocaResponsavel(argumentos));
  // Clears the global interaction so that later tests do not reach this stack object.
  DefinirInteracao(nullptr);
}

// FinalizarImportacaoFolha is called twice after a rejected import and once after a valid one. The
// console answers No every time, so the report callback never runs.
TEST_F(TesteFolha, DialogosDoFimDaImportacao) {
  TInteracaoConsole console(mrNo);
  console.Silenciar(true);
  DefinirInteracao(&console);
  QStringList ls = linhas;
  Trocar(ls, 4, 136, QStringLiteral("3"));
  EXPECT_FALSE(Importar(Gravar(ls)));
  bool relatorio = false;
  FinalizarImportacaoFolha(*folha, false, false, [&] { relatorio = true; });
  FinalizarImportacaoFolha(*folha, false, true, [&] { relatorio = true; });
  ASSERT_TRUE(Importar(Gravar(linhas)));
  // An empty callback is passed for the successful import.
  FinalizarImportacaoFolha(*folha, true, false, {});
  DefinirInteracao(nullptr);
  EXPECT_FALSE(relatorio);
  // These four keys, in this order, are the only messages shown across the three calls.
  EXPECT_EQ(ChavesMostradas(console), (QStringList{"990209", "990476", "990074", "990075"}));
}

} // namespace
