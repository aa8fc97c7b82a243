/*
 * Gives the company tests a fixture that writes register rows straight through SQL, without the
 * register classes, and reads single columns back so each test can check what TEmpresa or
 * TResponsavel left in the database. InserirEstabelecimento and InserirVinculo build the starting
 * data; Estado and Coluna read a QHBTBG02_EMPRESA row by inscription type and number;
 * BloquearEmpresa makes later company deletes or updates fail inside the database; PreencherValido
 * fills an establishment with fields that pass its checks. Every value is spliced into the SQL
 * text with QString::arg.
 */
#pragma once
// Rows of the register written straight into a test database, and readers of
// what the register classes left behind.

#include "base_teste.h"

#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"

#include <QString>

// Valid inscriptions.
inline constexpr qint64 CnpjA = 11222333000181;
inline constexpr qint64 CnpjB = 12345678000195;
inline constexpr qint64 CnpjC = 98765432000198;
inline constexpr qint64 CeiA = 111222333443;
inline constexpr qint64 CeiB = 500012345679;

class TesteCadastro : public TesteComBase {
protected:
  // Runs a statement that returns no rows on the fixture's connection.
  void Executar(const QString &sql) { conexao->ExecutarComando(sql); }

  // A state R row gets NULL Simples, CNAE (NU_IBGE) and FPAS (NU_INSS); any other state gets 1,
  // 111301 and 515. Address, CEP 1001000, DDD 11 and phone are fixed; an empty contact writes
  // NULL, otherwise a quoted literal. Example: state "E" for CnpjB gives NU_INSS 515.
  void InserirEstabelecimento(int tipo, qint64 inscricao, const QString &estado, const QString &nome,
                              const QString &contato = QString()) {
    Executar(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, SG_UF, "
                            "NU_IBGE, NU_INSS, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, "
                            "NU_DDD, NU_TELEFONE, NO_CONTATO, IC_ESTADO_EMPRESA) VALUES (%1, %2, %3, 'SP', %4, %5, "
                            "'%6', 'RUA UM 10', 'CENTRO', 1001000, 'SAO PAULO', 11, 33334444, %7, '%8')")
                 .arg(tipo)
                 .arg(inscricao)
                 .arg(estado == QLatin1String("R") ? QStringLiteral("NULL") : QStringLiteral("1"))
                 .arg(estado == QLatin1String("R") ? QStringLiteral("NULL") : QStringLiteral("111301"))
                 .arg(estado == QLatin1String("R") ? QStringLiteral("NULL") : QStringLiteral("515"))
                 .arg(nome)
                 .arg(contato.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + contato + QLatin1Char('\''))
                 .arg(estado));
  }

  // A bond with a row in every table that hangs on it, and its worker.
  void InserirVinculo(int tipo, qint64 inscricao, qint64 pis, int categoria = 1, int estadoMovimento = 0) {
    // The key values in column order, with the admission date fixed at 2010-03-01 for every bond.
    const QString chave = QStringLiteral("%1, %2, %3, %4, '2010-03-01'").arg(tipo).arg(inscricao).arg(pis).arg(categoria);
    const QString colunas =
        QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO");
    // One worker row per PIS: a second bond of the same PIS, as in ExcluirEmpresaComSeusVinculos,
    // reuses it; new workers are named 'TRABALHADOR <pis>'.
    if (Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO WHERE NU_PIS = %1").arg(pis)) == 0)
      Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'TRABALHADOR %1')")
                   .arg(pis));
    // estadoMovimento goes to IC_ESTADO_MOVIMENTO; 2 is used for a bond of a closed collection.
    Executar(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (%1, IC_ESTADO_MOVIMENTO) VALUES (%2, %3)")
                 .arg(colunas, chave)
                 .arg(estadoMovimento));
    // Key-only rows in the four dependent tables, so a delete must reach each of them.
    for (const char *tabela : {"QHBTBG05_ALTERACAO_CADASTRAL", "QHBTBG06_INFORMACAO_RESCISAO",
                               "QHBTBG07_COMPLEMENTO_SALDO", "QHBTBG22_EMPREGADO_CNSGTRA"})
      Executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(tabela), colunas, chave));
    // An account in situation 1 with a balance of 100.50; two such bonds make the 201.0 that
    // Consultas expects from CarregarEmpresasComSaldo.
    Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (%1, NU_SITUACAO_CONTA_EMPREGADO, "
                            "VR_SALDO_RESCISORIO) VALUES (%2, 1, 100.50)")
                 .arg(colunas, chave));
  }

  // The state of the row of a key; "-" when there is no row.
  QString Estado(int tipo, qint64 inscricao) {
    auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = %1 AND "
                       "NU_INSCRICAO = %2")
            .arg(tipo)
            .arg(inscricao));
    // IsEmpty tells a missing row ("-") from a row whose state is blank.
    return d->IsEmpty() ? QStringLiteral("-") : d->Campo(QStringLiteral("IC_ESTADO_EMPRESA")).AsString().trimmed();
  }

  // Reads any one column, aliased V, of a company row; "-" when there is no row, and the tests
  // read a NULL column as an empty string.
  QString Coluna(int tipo, qint64 inscricao, const QString &coluna) {
    auto d = conexao->AbrirConsulta(
        QStringLiteral("SELECT %1 AS V FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = %2 AND NU_INSCRICAO = %3")
            .arg(coluna)
            .arg(tipo)
            .arg(inscricao));
    return d->IsEmpty() ? QStringLiteral("-") : d->Campo(QStringLiteral("V")).AsString();
  }

  // Makes every DELETE or UPDATE of a company row fail, as a database fault would.
  void BloquearEmpresa(const QString &evento) {
    // Firebird needs the exception to exist before the trigger can raise it; the names are fixed,
    // so this can run once per database.
    conexao->ExecutarDireto(QStringLiteral("CREATE EXCEPTION E_TESTE_BLOQUEIO 'bloqueado pelo teste'"));
    conexao->ExecutarDireto(QStringLiteral("CREATE TRIGGER T_TESTE_BLOQUEIO FOR QHBTBG02_EMPRESA BEFORE %1 AS "
                                           "BEGIN EXCEPTION E_TESTE_BLOQUEIO; END")
                                .arg(evento));
  }

  // Fills the fields the establishment checks read with values they accept; DDD is already in the
  // four-digit form ValidarDDD leaves behind, and CEP has its leading zero.
  static void PreencherValido(TEstabelecimento &e, int tipo, qint64 inscricao, const QString &nome) {
    e.TipoInscricao = tipo;
    e.Inscricao = QString::number(inscricao);
    e.RazaoSocial = nome;
    e.DDD = QStringLiteral("0011");
    e.Telefone = QStringLiteral("33334444");
    e.Endereco().Logradouro = QStringLiteral("AVENIDA PAULISTA 1000");
    e.Endereco().Bairro = QStringLiteral("BELA VISTA");
    e.Endereco().Localidade = QStringLiteral("SAO PAULO");
    e.Endereco().CEP = QStringLiteral("01310100");
    e.Endereco().UF = QStringLiteral("SP");
  }
};
