// The complete validation over the small register of
// tests/fixtures/cadastro_registro.sql: exactly the expected code for exactly
// the expected bonds, recorded as closing inconsistencies, and the bonds'
// validation marks and movement states.

#include "vinculo_fixture.h"

#include "app/inconsistencia.h"
#include "cadastro/regrasvinculo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QMap>

namespace {

// "PIS ddmmyyyy" -> the first failing code ("" for a bond that passes).
QMap<QString, QString> Esperado() {
  // The keys are the PIS followed by the admission date as ddMMyyyy, the same shape Registradas
  // and Marcas build, so the maps compare directly. PIS 13000000010 and 13000000118 each have two
  // bonds, and each bond is judged separately.
  return {
      {"13000000010 01032005", ""},     {"13000000010 03012011", ""},     {"13000000029 01032005", "0412"},
      {"13000000037 01032005", "0433"}, {"13000000045 01032005", "0424"}, {"13000000053 01032005", "0480"},
      {"13000000061 21011998", "0041"}, {"13000000070 01031990", "0056"}, {"13000000088 02011995", "0393"},
      {"12345678900 01032005", "0109"}, {"13000000096 01032005", "0338"}, {"13000000100 01032005", "0225"},
      {"13000000118 04011999", "0044"}, {"13000000118 01022005", "0443"}, {"13000000126 01032005", "0441"},
  };
}

// The register in these tests is a fixture file run into the test database, and the results are
// read back from the inconsistency store and the bond table.
class TesteValidacaoCadastro : public TesteVinculo {
protected:
  // The recorded inconsistencies as "PIS ddmmyyyy" -> code.
  QMap<QString, QString> Registradas() {
    QMap<QString, QString> r;
    TInconsistencia inc;
    // Only closing-type inconsistencies are read. When CarregarFechamento returns false the map
    // stays empty, and a comparison with expected failures then shows all of them missing.
    if (inc.CarregarFechamento()) {
      for (int i = 0; i < inc.QuantidadeRegistros(); ++i) {
        // MoverPara positions the data set, and CarregarCampos fills Pis, DataAdmissao and
        // CodigoMensagem from that row.
        inc.ObterDataSet()->MoverPara(i);
        inc.CarregarCampos();
        const QString chave = inc.Pis + QLatin1Char(' ') + inc.DataAdmissao;
        EXPECT_FALSE(r.contains(chave)) << "one inconsistency per bond: " << chave.toStdString();
        // The integer code is padded to four digits (412 becomes "0412") so it matches Esperado's
        // values.
        r.insert(chave, QStringLiteral("%1").arg(inc.CodigoMensagem, 4, 10, QLatin1Char('0')));
      }
    }
    return r;
  }

  // The validation marks as "PIS ddmmyyyy" -> "S"/"N".
  QMap<QString, QString> Marcas() {
    QMap<QString, QString> r;
    // Every stored bond is read, not only those in Esperado. ConferirResultado looks up only
    // Esperado's keys, so extra bonds are ignored there.
    auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_PIS, DT_ADMISSAO_VINCULO, IC_VALIDACAO_VINCULO FROM "
                                                   "QHBTBG04_VINCULO_EMPREGATICIO"));
    // The PIS is padded to 11 digits with zeros, and the date is formatted ddMMyyyy, to build
    // Esperado's key shape.
    for (d->First(); !d->Eof(); d->Next())
      r.insert(QStringLiteral("%1 %2")
                   .arg(d->Campo(QStringLiteral("NU_PIS")).AsInt64(), 11, 10, QLatin1Char('0'))
                   .arg(DataParaQDate(d->Campo(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateTime())
                            .toString(QStringLiteral("ddMMyyyy"))),
               d->Campo(QStringLiteral("IC_VALIDACAO_VINCULO")).AsString().trimmed());
    return r;
  }

  // Esperado's non-empty values form the exact set of recorded failures. Failing bonds must be
  // marked "S" and passing ones "N", and a bond missing from the table reads "" and fails.
  void ConferirResultado(const TRetValidaCadastro &r, int vinculosExtras) {
    const QMap<QString, QString> esperado = Esperado();
    QMap<QString, QString> falhas;
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
      if (!it.value().isEmpty())
        falhas.insert(it.key(), it.value());
    EXPECT_EQ(Registradas(), falhas);
    const QMap<QString, QString> marcas = Marcas();
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
      EXPECT_EQ(marcas.value(it.key()), it.value().isEmpty() ? "N" : "S") << it.key().toStdString();
    // vinculosExtras counts the bonds a test inserts beyond the register's 15. The count of
    // inconsistent bonds must not change with them.
    EXPECT_EQ(r.VinculosExaminados, esperado.size() + vinculosExtras);
    EXPECT_EQ(r.VinculosInconsistentes, falhas.size());
    EXPECT_TRUE(r.HouveInconsistencia);
    // The bond that failed while selected for the movement left it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = "
                                   "13000000053"),
                    QStringLiteral("IC_ESTADO_MOVIMENTO")),
              "0");
  }

  // A further bond that passes every rule, a copy of the first one of the
  // register under another PIS.
  void InserirVinculoValido(const QString &pis) {
    // This inserts a worker, a bond on CnpjAlfa in movement state 0, and a termination for the
    // PIS, using the register's first bond's values. Each PIS may be used only once per test,
    // since the worker is inserted too.
    Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                            "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO) VALUES (%1, 7, 'OUTRO TRABALHADOR', 1234567, "
                            "12345, '1', '1980-05-10')")
                 .arg(pis));
    Executar(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                            "IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
                            "DT_MOVIMENTACAO_VINCULO) VALUES (1, %1, %2, 1, '2005-03-01', 'I1', '004110', '01', "
                            "'2005-03-01', '1', 'N', 44, 0, '2010-03-15')")
                 .arg(CnpjAlfa)
                 .arg(pis));
    Executar(QStringLiteral("INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                            "VR_REMUNERACAO_RESCISAO, IC_TIPO_PNSO_ALMNA) VALUES (1, %1, %2, 1, '2005-03-01', 1000, "
                            "1000, 'N')")
                 .arg(CnpjAlfa)
                 .arg(pis));
  }

  // This locates one stored bond by its key and validates it without recording, returning the code
  // of the first failing rule ("" on pass). EXPECT_TRUE reports a missing bond but lets the call
  // go on.
  QString ValidarUm(qint64 pis, double admissao, int tipo = 1, qint64 inscricao = CnpjAlfa, int categoria = 1) {
    TVinculo v;
    EXPECT_TRUE(v.LocalizarVinculo(tipo, categoria, admissao, pis, inscricao));
    TRetValidaCadastro r;
    v.ValidarCadastro(false, nullptr, r);
    return r.Codigo;
  }
};

TEST_F(TesteValidacaoCadastro, RegistroComFalhasConhecidas) {
  CarregarRegistro();
  TVinculo v;
  // Every one of the 15 bonds must load, including the one with an unknown movement code
  // (13000000096, 0338).
  ASSERT_TRUE(v.CarregarTodos());
  ASSERT_EQ(v.QuantidadeRegistros(), Esperado().size()) << "every bond is loaded, the unknown movement code included";
  TRetValidaCadastro r;
  // The call returns true although bonds fail, so its result tells whether the run completed; the
  // failures are read from r and the database.
  ASSERT_TRUE(v.ValidarCadastro(true, nullptr, r));
  ConferirResultado(r, 0);
  // FimDeDados shows the walk reached the end of the loaded set.
  EXPECT_TRUE(v.FimDeDados());
  // The last bond examined (by key: CEI 510000000013) failed.
  EXPECT_EQ(r.Codigo, "0433");

  // The context of a recorded inconsistency.
  TInconsistencia inc;
  ASSERT_TRUE(inc.CarregarFechamento());
  // Localizar finds the recorded row by the PIS column. The fields below must hold the company,
  // worker, category and responsible party of that bond as read from the register.
  ASSERT_TRUE(inc.Localizar(QStringLiteral("CO_PIS_INCONSISTENCIA"), QStringLiteral("13000000045")));
  EXPECT_EQ(inc.InscricaoEmpresa, "123456789010");
  EXPECT_EQ(inc.TipoInscricaoEmpresa, "2");
  EXPECT_EQ(inc.RazaoSocialEmpresa, "GAMA OBRAS");
  EXPECT_EQ(inc.NomeEmpregado, "DANIEL ALVES");
  EXPECT_EQ(inc.Categoria, "6");
  EXPECT_EQ(inc.InscricaoResponsavel, "12345678000195");
  EXPECT_EQ(inc.RazaoSocialResponsavel, "CONTABIL DELTA");
  EXPECT_EQ(inc.TipoInscricaoResponsavel, "1");
  EXPECT_EQ(inc.TipoArquivo, tiFechamento);
}

TEST_F(TesteValidacaoCadastro, MuitosVinculosLidosDeUmaVez) {
  // Enough bonds for the run to read workers, terminations, companies and
  // reference tables once: the same codes for the same bonds.
  CarregarRegistro();
  // PisComDigito completes ten digits. For i = 1, "1400000001" weighs to 1·3 + 4·2 + 1·2 = 13, and
  // 13 % 11 = 2, giving digit 9 and "14000000019". Every inserted PIS is at least 14000000000,
  // which the count below relies on.
  for (int i = 1; i <= 25; ++i)
    InserirVinculoValido(PisComDigito(QStringLiteral("14000000%1").arg(i, 2, 10, QLatin1Char('0'))));
  TVinculo v;
  ASSERT_TRUE(v.CarregarTodos());
  TRetValidaCadastro r;
  ASSERT_TRUE(v.ValidarCadastro(true, nullptr, r));
  // The 25 extra bonds add to the examined count (40) but not to the failures, and the register's
  // codes stay the same.
  ConferirResultado(r, 25);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS >= 14000000000 AND "
                                  "IC_VALIDACAO_VINCULO = 'N'")),
            25);

  // One company's bonds.
  LimparInconsistencias(tiFechamento);
  // Two of the register's bonds belong to CeiGama. After the closing inconsistencies are cleared,
  // only their two codes may be recorded, and r is reused so its counts come from this run.
  TVinculo gama;
  ASSERT_TRUE(gama.CarregarPorEmpresa(2, CeiGama));
  ASSERT_TRUE(gama.ValidarCadastro(true, nullptr, r));
  EXPECT_EQ(r.VinculosExaminados, 2);
  const QMap<QString, QString> registradas = Registradas();
  EXPECT_EQ(registradas, (QMap<QString, QString>{{"13000000045 01032005", "0424"}, {"13000000126 01032005", "0441"}}));
}

TEST_F(TesteValidacaoCadastro, TresVinculosComOSegundoInconsistente) {
  CarregarRegistro();
  // With CO_SAQUE 01, bond 13000000053 is meant to pass (the marks below expect "N"), leaving
  // 13000000029 as the only failure among the three.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_SAQUE = '01' WHERE NU_PIS = 13000000053"));
  // All three bonds enter movement state 1 and are marked "S" beforehand, so the run must reset
  // the passing marks itself.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1, IC_VALIDACAO_VINCULO = "
                          "'S' WHERE (NU_PIS = 13000000010 AND DT_ADMISSAO_VINCULO = '2005-03-01') OR NU_PIS IN "
                          "(13000000029, 13000000053)"));
  for (bool registrar : {false, true}) {
    TVinculo v;
    ASSERT_TRUE(v.CarregarParticipantes(true));
    // The run without recording takes the failing bond out of movement (state 0, checked below).
    // So the second load, with recording, finds only 2 bonds.
    ASSERT_EQ(v.QuantidadeRegistros(), registrar ? 2 : 3);
    TRetValidaCadastro r;
    ASSERT_TRUE(v.ValidarCadastro(registrar, nullptr, r));
    // Codigo comes from the last bond examined, which passed, although an earlier one failed.
    EXPECT_EQ(r.Codigo, "") << "the last bond passed";
    EXPECT_EQ(r.HouveInconsistencia, false) << (registrar ? "the failing bond had already left" : "not recording");
    if (!registrar) {
      EXPECT_EQ(r.VinculosInconsistentes, 1);
      EXPECT_EQ(Registradas().size(), 0) << "nothing recorded without the flag";
      const QMap<QString, QString> marcas = Marcas();
      EXPECT_EQ(marcas.value("13000000029 01032005"), "S");
      EXPECT_EQ(marcas.value("13000000010 01032005"), "N");
      EXPECT_EQ(marcas.value("13000000053 01032005"), "N");
      EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = "
                                     "13000000029"),
                      QStringLiteral("IC_ESTADO_MOVIMENTO")),
                "0");
    }
  }
  // Recording: the failing bond, validated on its own.
  TVinculo v;
  // The failing bond is found with category 6 on CnpjAlfa. Validated alone with recording on, it
  // records its own 0412.
  ASSERT_TRUE(v.LocalizarVinculo(1, 6, Data(1, 3, 2005), 13000000029, CnpjAlfa));
  TRetValidaCadastro r;
  v.ValidarCadastro(true, nullptr, r);
  EXPECT_EQ(r.Codigo, "0412");
  EXPECT_TRUE(r.HouveInconsistencia);
  EXPECT_EQ(Registradas(), (QMap<QString, QString>{{"13000000029 01032005", "0412"}}));
}

TEST_F(TesteValidacaoCadastro, APrimeiraRegraQueFalhaEAInformada) {
  CarregarRegistro();
  // Bond-table and termination updates filter by PIS and admission date; worker updates filter by
  // PIS only, because the worker row has no admission date.
  const QString bond = QStringLiteral(" WHERE NU_PIS = 13000000010 AND DT_ADMISSAO_VINCULO = '2005-03-01'");
  const QString vinc = QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET ");
  const QString trab = QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET ");
  const QString resc = QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET ");
  const QString pis = QStringLiteral(" WHERE NU_PIS = 13000000010");
  // Every fault at once; each step repairs the one reported, in the order
  // of the rules (worker, bond, termination).
  struct Passo {
    const char *codigo;
    QString quebrar;
    QString consertar;
  };
  // The steps are in the order the codes must be reported. A step with an empty break breaks
  // nothing itself, and its code must come from the state the earlier steps leave. "82" is
  // compared as written, without padding.
  const std::vector<Passo> passos = {
      {"0038", trab + "NU_INSCRICAO_CPF = 52998224724" + pis, trab + "NU_INSCRICAO_CPF = NULL" + pis},
      {"0406", vinc + "CO_MOVIMENTACAO = 'I4'" + bond, vinc + "CO_MOVIMENTACAO = 'I1'" + bond},
      {"0093", trab + "NO_EMPREGADO = 'ANA 2'" + pis, trab + "NO_EMPREGADO = 'ANA PEREIRA'" + pis},
      {"0121", trab + "IC_SEXO = '0'" + pis, trab + "IC_SEXO = '2'" + pis},
      {"0072", trab + "NU_GRAU_INSTRUCAO = 99" + pis, trab + "NU_GRAU_INSTRUCAO = 7" + pis},
      {"0337", vinc + "CO_CBO = '009999'" + bond, vinc + "CO_CBO = '004110'" + bond},
      // A missing booklet is padded with zeros before the check: one digit repeated.
      {"0099", trab + "NU_CTPS = NULL" + pis, trab + "NU_CTPS = 7654321" + pis},
      {"0118", trab + "NU_SERIE_CTPS = 0" + pis, trab + "NU_SERIE_CTPS = 12345" + pis},
      {"0329", trab + "DT_NASCIMENTO = NULL" + pis, trab + "DT_NASCIMENTO = '1980-05-10'" + pis},
      {"0057", vinc + "DT_OPCAO = NULL" + bond, vinc + "DT_OPCAO = '2005-03-01'" + bond},
      {"0050", vinc + "DT_MOVIMENTACAO_VINCULO = NULL" + bond, vinc + "DT_MOVIMENTACAO_VINCULO = '2010-03-15'" + bond},
      {"0080", vinc + "IC_AVISO_PREVIO = '0'" + bond, vinc + "IC_AVISO_PREVIO = '1'" + bond},
      {"0399", vinc + "DT_INICIO_AVISO_PRVO = '2010-04-01'" + bond, vinc + "DT_INICIO_AVISO_PRVO = NULL" + bond},
      {"0111", vinc + "QT_HORAS_TRBS_SMNA = 0" + bond, vinc + "QT_HORAS_TRBS_SMNA = 40" + bond},
      {"0115", vinc + "IC_REPOSICAO_VAGAS = 'X'" + bond, vinc + "IC_REPOSICAO_VAGAS = 'S'" + bond},
      {"0480", vinc + "CO_SAQUE = '04'" + bond, vinc + "CO_SAQUE = '03'" + bond},
      {"0148", vinc + "NU_TIPO_INSO_TMDR = 3" + bond, vinc + "NU_TIPO_INSO_TMDR = NULL" + bond},
      {"0054", QString(), vinc + "NU_TIPO_INSO_TMDR = NULL, NU_INSCRICAO_TMDR = NULL" + bond},
      {"0191", resc + "VR_DISSIDIO = 100" + bond, resc + "DT_DISSIDIO = '2010-06-01'" + bond},
      {"0186", QString(), resc + "VR_REMUNERACAO_ANTERIOR_RSCSO = 0" + bond},
      {"0187", QString(), resc + "VR_REMUNERACAO_RESCISAO = 0" + bond},
      {"82", resc + "IC_TIPO_PNSO_ALMNA = 'Z'" + bond, resc + "IC_TIPO_PNSO_ALMNA = 'P', VR_PENSAO_ALMNA = 0" + bond},
      {"0183", QString(), resc + "VR_PENSAO_ALMNA = 30" + bond},
  };
  // The service taker has a wrong CEI: once its type 3 is repaired, type 2
  // is given to it (step "0054").
  for (const Passo &p : passos)
    if (!p.quebrar.isEmpty())
      Executar(p.quebrar);
  // An invalid CEI for the service taker is set before any check. While the type is 3 (from the
  // 0148 break), 0148 is reported first.
  Executar(vinc + "NU_INSCRICAO_TMDR = 510000000014" + bond);
  for (std::size_t i = 0; i < passos.size(); ++i) {
    // The 0148 repair leaves the taker type NULL. Setting type 2 just before the 0054 check makes
    // the invalid CEI inscription itself the fault.
    if (QLatin1String(passos[i].codigo) == QLatin1String("0054"))
      Executar(vinc + "NU_TIPO_INSO_TMDR = 2" + bond);
    // The first failing code must be this step's code. Only after the check is the step repaired,
    // exposing the next one.
    EXPECT_EQ(ValidarUm(13000000010, Data(1, 3, 2005)), QLatin1String(passos[i].codigo)) << "passo " << i;
    Executar(passos[i].consertar);
  }
  EXPECT_EQ(ValidarUm(13000000010, Data(1, 3, 2005)), "") << "every fault repaired";

  // The bond now has a vacancy replacement without the recruiter's data: the
  // complete validation passes it, while the screen, walking the same table,
  // refuses it with the first of the rules only the screen asks for.
  TVinculo v;
  // After the 0115 repair the bond has replacement 'S' and no recruiter e-mail, and it is located
  // again so the record reflects every repair.
  ASSERT_TRUE(v.LocalizarVinculo(1, 1, Data(1, 3, 2005), 13000000010, CnpjAlfa));
  // The record binds the located bond's worker, bond and termination for the rule list to read.
  TFichaVinculo ficha{*v.Trabalhador(), v, *v.Rescisao()};
  // Walks RegrasVinculo in order, keeping only rules whose onde mask shares a bit with the
  // argument, and returns the first non-empty code, or "" when all pass.
  auto primeira = [&ficha](int onde) {
    for (const TRegraVinculo &regra : RegrasVinculo())
      if (regra.onde & onde)
        if (const QString codigo = regra.conferir(ficha); !codigo.isEmpty())
          return codigo;
    return QString();
  };
  EXPECT_EQ(primeira(NaValidacaoCompleta), "");
  EXPECT_EQ(primeira(NaTela), "0496");
}

TEST_F(TesteValidacaoCadastro, InconsistenciasSobrevivemAoDesfazerDoChamador) {
  CarregarRegistro();
  {
    // The caller's transaction is never committed. Afterwards the two recorded inconsistencies
    // must remain while the bonds' "S" marks are undone.
    TTransacao externa(conexao.get());
    TVinculo v;
    ASSERT_TRUE(v.CarregarPorEmpresa(2, CeiGama));
    TRetValidaCadastro r;
    ASSERT_TRUE(v.ValidarCadastro(true, nullptr, r));
    EXPECT_EQ(r.VinculosInconsistentes, 2);
  } // not committed
  EXPECT_EQ(Registradas().size(), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = "
                                  "'S'")),
            0)
      << "the marks go with the caller's transaction";
}

TEST_F(TesteValidacaoCadastro, GravarValidacaoDeTodos) {
  CarregarRegistro();
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS IN "
                          "(13000000029, 13000000037)"));
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = "
                          "13000000045"));
  TVinculo v;
  // Both arguments true mark all 15 bonds "S". Bonds in state 1 must leave it while the one in
  // state 2 keeps its state.
  ASSERT_TRUE(v.GravarValidacao(true, true));
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = "
                                  "'S'")),
            15);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")),
            0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 2")),
            1)
      << "a closed bond keeps its state";
  // Both marks set above must return to "N" when the second argument is false.
  ASSERT_TRUE(v.GravarValidacao(true, false));
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = "
                                  "'N'")),
            15);

  // One bond: only a bond in state 1 leaves the movement.
  ASSERT_TRUE(v.LocalizarVinculo(2, 6, Data(1, 3, 2005), 13000000045, CeiGama));
  // The first argument false limits the call to the located bond in state 2: it stays in that
  // state, Inconsistente is set, and only it is marked "S".
  ASSERT_TRUE(v.GravarValidacao(false, true));
  EXPECT_EQ(v.EstadoMovimento, 2);
  EXPECT_TRUE(v.Inconsistente);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO = "
                                  "'S'")),
            1);
}

} // namespace
