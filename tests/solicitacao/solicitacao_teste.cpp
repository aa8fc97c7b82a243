// The balance request: the file against golden files reviewed by hand
// against the layout (the server date and the identifier, which come from
// the clock, are compared by rule), its registration as kind 7 and its
// envelope.

#include "movimento/envelopador.h"
#include "saldo_base.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QRegularExpression>

namespace {

// The golden lines keep the date as "DDMMAAAA" and the identifier as 30 "I".
QStringList Mascarar(QStringList linhas) {
  if (!linhas.isEmpty()) {
    linhas[0].replace(16, 8, QStringLiteral("DDMMAAAA"));
    linhas[0].replace(31, 30, QString(30, QLatin1Char('I')));
  }
  return linhas;
}

QStringList Golden(const char *nome) {
  QFile f(QStringLiteral(ZORV_FIXTURES_DIR "/solicitacao/") + QLatin1String(nome));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
  return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(TesteSaldo, SolicitacaoDeTodosConfereComOArquivoDeReferencia) {
  QString id;
  const QStringList linhas = Solicitar(registros, &id);
  EXPECT_EQ(Mascarar(linhas), Golden("todas.golden"));
  // Every line 67 characters, CR LF, numbered in order.
  const QByteArray bruto = LerDoEnvelope(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF"), "SolicitacaoIS.ZV");
  EXPECT_EQ(bruto.count("\r\n"), linhas.size());
  for (int i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(linhas[i].size(), 67) << i;
    EXPECT_EQ(linhas[i].right(6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
  }
  // The header's date is the server's; the identifier ends with the sum of
  // the characters of positions 1-31.
  TUtilitarios &u = Utilitarios();
  EXPECT_EQ(linhas[0].mid(16, 8), u.FormatarDataOuZeros(QStringLiteral("ddmmyyyy"), false, DataHoraServidor(false)));
  EXPECT_EQ(linhas[0].mid(31, 30), id);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{30}$")).match(id).hasMatch());
  EXPECT_EQ(id.right(13), QStringLiteral("%1").arg(u.SomaCaracteres(linhas[0].left(31)), 13, 10, QLatin1Char('0')));
  // The work file is gone; the envelope is sealed with the request's pairs.
  EXPECT_FALSE(QFile::exists(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZV")));
  TEnvelopadorWXB env;
  EXPECT_EQ(env.ValidaEnvelope(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF")), 0);
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  ASSERT_TRUE(env.LerManifesto(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF"), selo, arquivos));
  QStringList campos;
  for (const auto &[tag, valores] : selo)
    if (tag.startsWith(QStringLiteral("WXBStamp.bussinessinfo.field.")))
      for (const auto &[i, v] : valores)
        campos << tag.mid(29) + QLatin1Char('=') + v;
  campos.sort();
  EXPECT_EQ(campos, (QStringList{QStringLiteral("inscresponsavel=11222333000181"), QStringLiteral("nomeresponsavel=") +
                                                                                        Valor(QStringLiteral(
                                                                                            "SELECT NO_RAZAO_SOCIAL "
                                                                                            "FROM QHBTBG02_EMPRESA WHERE "
                                                                                            "IC_ESTADO_EMPRESA IN "
                                                                                            "('R','A')")).trimmed(),
                                 QStringLiteral("nra=") + id, QStringLiteral("tparquivo=7"),
                                 QStringLiteral("tpresponsavel=1")}));
  // Registered as kind 7 with its companies and workers.
  const QString filtro = QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id + QLatin1Char('\'');
  EXPECT_EQ(Valor(QStringLiteral("SELECT NU_ARQUIVO FROM QHBTBG13_ARQUIVO") + filtro), QStringLiteral("7"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT NM_ARQUIVO FROM QHBTBG13_ARQUIVO") + filtro),
            pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG15_ENVIO_EMPRESA") + filtro), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG16_ENVIO_EMPREGADO") + filtro), 6);
}

TEST_F(TesteSaldo, SolicitacaoDeUmaEmpresaSoUsaOsRegistros40) {
  // The payroll's own key records: 00, 10, 40, 43, ..., 90; only the 40s of
  // the first company are kept.
  TArrRegRegistro regs;
  for (const TRegRegistro &r : registros)
    if (r.Tipo != 40 || r.Inscricao == registros.at(2).Inscricao)
      regs.push_back(r);
  const QStringList linhas = Solicitar(regs);
  EXPECT_EQ(Mascarar(linhas), Golden("uma.golden"));
}

TEST_F(TesteSaldo, EmpresasQueSeAlternamFazemUmRegistro1PorTroca) {
  TArrRegRegistro todos;
  for (const TRegRegistro &r : registros)
    if (r.Tipo == 40)
      todos.push_back(r);
  ASSERT_EQ(todos.size(), 6u);
  // Company A, company B, company A.
  const TArrRegRegistro regs{todos[0], todos[3], todos[1]};
  TSolicitacaoSaldoRecisorio s;
  QString id;
  const QStringList linhas = s.MontarLinhas(regs, id);
  QStringList tipos;
  for (const QString &l : linhas)
    tipos << l.left(1);
  EXPECT_EQ(tipos.join(QString()), QStringLiteral("0121212") + QStringLiteral("9"));
  EXPECT_EQ(linhas.last().mid(1, 6), QStringLiteral("000003"));
}

TEST_F(TesteSaldo, SolicitacaoCanceladaNaoGravaNemRegistra) {
  interacao.DefinirArquivo(QString());
  TSolicitacaoSaldoRecisorio s;
  EXPECT_FALSE(s.GerarSolicitacao(registros, interacao));
  EXPECT_TRUE(s.Mensagem.isEmpty());
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG13_ARQUIVO")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG16_ENVIO_EMPREGADO")), 0);
}

TEST_F(TesteSaldo, SelecaoDaTelaMontaOsRegistrosDaEmpresaEDoTrabalhador) {
  QList<TEmpresaSolicitacao> empresas;
  ASSERT_TRUE(CarregarEmpresasSolicitacao(empresas));
  ASSERT_EQ(empresas.size(), 2);
  QList<TTrabalhadorSolicitacao> trabalhadores;
  ASSERT_TRUE(CarregarTrabalhadoresSolicitacao(empresas[1], trabalhadores));
  ASSERT_EQ(trabalhadores.size(), 3);
  const TRegRegistro r = RegistroSolicitacao(empresas[1], trabalhadores[0]);
  // The same key as the payroll's own record of that worker.
  bool achou = false;
  for (const TRegRegistro &k : registros)
    if (k.Tipo == 40 && k.Pis == r.Pis) {
      achou = true;
      EXPECT_EQ(k.Inscricao, r.Inscricao);
      EXPECT_EQ(k.Categoria, r.Categoria);
      EXPECT_EQ(k.Admissao, r.Admissao);
      EXPECT_EQ(k.TipoInscricao, r.TipoInscricao);
    }
  EXPECT_TRUE(achou);
}
