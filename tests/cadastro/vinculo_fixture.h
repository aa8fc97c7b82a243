#pragma once
// What the worker, bond, termination and registration-change tests share: a
// bond held in memory that passes every rule (each test case changes one
// thing in it), the small register of tests/fixtures/cadastro_registro.sql,
// and readers of what the classes left in the database.

#include "base_teste.h"

#include "cadastro/empresa.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"

#include <QFile>
#include <functional>
#include <memory>

inline double Data(int dia, int mes, int ano) { return CodificarData(ano, mes, dia); }

// A valid PIS built from its first ten digits.
inline QString PisComDigito(const QString &dez) {
  static const int pesos[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  int soma = 0;
  for (int i = 0; i < 10; ++i)
    soma += dez.at(i).digitValue() * pesos[i];
  const int resto = soma % 11;
  return dez + QString::number(resto < 2 ? 0 : 11 - resto);
}

inline constexpr qint64 CnpjAlfa = 11222333000181; // FPAS 515 in the fixture register
inline constexpr qint64 CeiBeta = 510000000013;    // FPAS 868
inline constexpr qint64 CeiGama = 123456789010;    // FPAS 507

// A bond of category 1 with its worker, termination data and company, held
// in memory and linked together, that passes every rule.
struct TVinculoMemoria {
  TEmpresa empresa;
  TTrabalhador trabalhador;
  TRescisao rescisao;
  TVinculo vinculo;

  TVinculoMemoria() {
    empresa.TipoInscricao = 1;
    empresa.Inscricao = QString::number(CnpjAlfa);
    empresa.FPAS = QStringLiteral("515");
    empresa.RazaoSocial = QStringLiteral("ALFA COMERCIO LTDA");
    trabalhador.CarregaAssociados = false;
    trabalhador.PIS = QStringLiteral("13000000010");
    trabalhador.Nome = QStringLiteral("ANA PEREIRA");
    trabalhador.Sexo = 2;
    trabalhador.GrauInstrucao = QStringLiteral("7");
    trabalhador.CTPS = QStringLiteral("1234567");
    trabalhador.SerieCTPS = QStringLiteral("12345");
    trabalhador.Nascimento = Data(10, 5, 1980);
    trabalhador.AssociarVinculo(&vinculo);
    vinculo.CarregaAssociados = false;
    vinculo.TipoInscricao = 1;
    vinculo.Inscricao = CnpjAlfa;
    vinculo.PIS = 13000000010;
    vinculo.Categoria = 1;
    vinculo.Admissao = Data(1, 3, 2005);
    vinculo.DataOpcao = Data(1, 3, 2005);
    vinculo.DataMovimentacao = Data(15, 3, 2010);
    vinculo.CodigoMovimentacao = QStringLiteral("I1");
    vinculo.CodigoSaque = QStringLiteral("01");
    vinculo.CBO = QStringLiteral("004110");
    vinculo.AvisoPrevio = 1;
    vinculo.HorasSemanais = 44;
    vinculo.ReposicaoVagas = QStringLiteral("N");
    vinculo.Consignado = QStringLiteral("N");
    vinculo.AssociarEmpresa(&empresa);
    vinculo.AssociarTrabalhador(&trabalhador);
    vinculo.AssociarRescisao(&rescisao);
    rescisao.CarregaAssociados = false;
    rescisao.TipoInscricao = 1;
    rescisao.Inscricao = CnpjAlfa;
    rescisao.PIS = 13000000010;
    rescisao.Categoria = 1;
    rescisao.Admissao = Data(1, 3, 2005);
    rescisao.RemuneracaoAnterior = 1500;
    rescisao.RemuneracaoRescisao = 1500;
    rescisao.TipoPensao = QStringLiteral("N");
  }

  void UsarReferencias(const TReferenciasCadastro *r) {
    vinculo.Referencias = r;
    trabalhador.Referencias = r;
    rescisao.Referencias = r;
  }
};

// Runs every statement of a fixture file (statements end with ";" at the end
// of a line; "--" lines are comments).
inline void ExecutarScript(TIbxUtils &conexao, const QString &nome) {
  QFile f(QStringLiteral(ZORV_FIXTURES_DIR "/") + nome);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw std::runtime_error("fixture ausente: " + nome.toStdString());
  QString atual;
  for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    if (linha.trimmed().startsWith(QLatin1String("--")) || linha.trimmed().isEmpty())
      continue;
    atual += linha + QLatin1Char('\n');
    if (linha.trimmed().endsWith(QLatin1Char(';'))) {
      atual = atual.trimmed();
      atual.chop(1);
      conexao.ExecutarComando(atual);
      atual.clear();
    }
  }
}

// One case of a rule table: a change to the valid bond and the code the rule
// must answer ("" when it must pass).
struct TCasoRegra {
  const char *descricao;
  std::function<void(TVinculoMemoria &)> alterar;
  QString codigo;
};

class TesteVinculo : public TesteComBase {
protected:
  void Executar(const QString &sql) { conexao->ExecutarComando(sql); }

  void ExecutarFixture(const QString &nome) { ExecutarScript(*conexao, nome); }

  void CarregarRegistro() { ExecutarFixture(QStringLiteral("cadastro_registro.sql")); }

  // Runs one rule over a table of cases, with and without the run's
  // reference tables in memory: both ways must answer the same codes.
  void ConferirTabela(const std::vector<TCasoRegra> &casos, const std::function<bool(TVinculoMemoria &)> &regra,
                      const std::function<QString(TVinculoMemoria &)> &mensagem) {
    TReferenciasCadastro referencias;
    referencias.Carregar();
    for (bool emMemoria : {false, true}) {
      for (const TCasoRegra &caso : casos) {
        TVinculoMemoria m;
        if (emMemoria)
          m.UsarReferencias(&referencias);
        caso.alterar(m);
        const bool ok = regra(m);
        EXPECT_EQ(mensagem(m), caso.codigo)
            << caso.descricao << (emMemoria ? " (tabelas em memória)" : " (consultas ao banco)");
        EXPECT_EQ(ok, caso.codigo.isEmpty()) << caso.descricao;
      }
    }
  }

  QString Valor(const QString &sql, const QString &campo) {
    auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? QStringLiteral("<nenhum>") : d->Campo(campo).AsString().trimmed();
  }
};
