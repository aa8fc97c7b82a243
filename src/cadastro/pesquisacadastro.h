#pragma once
// The register search of "Localizar Empresa/Trabalhador": companies by name
// or inscription, workers by name or PIS (one hit per bond), and the search
// key texts ("INSCRICAO-...", "RAZAO-...", "PIS/PASEP-...", "NOME-...",
// "PROTOCOLO-...") that the key-entry dialogs hand to the consultation
// windows.
//
// Names match anywhere in the stored name, without regard to case or
// accents ("jose" finds "JOSÉ DA SILVA"); inscriptions and PIS numbers are
// read from their digits, so a masked number ("12.345.678/0001-90") finds the
// same row as the bare one.

#include <QList>
#include <QString>
#include <QStringList>

// One hit: kind 0 company, 1 worker; for a company only the first three
// fields are set.
struct TRecInscricao {
  int Tipo = 0;
  qint16 TipoInscricao = 0;
  qint64 Inscricao = 0;
  qint64 Pis = 0;
  qint16 Categoria = 0;
  double DataAdmissao = 0;
  bool operator==(const TRecInscricao &) const = default;
};

// The keys of the "Chave de Pesquisa" choice, in its order.
enum TChavePesquisa { chNome = 0, chCnpj = 1, chCei = 2, chPisPasep = 3 };
// "Procurar Por:".
enum TProcurarPor { ppEmpresa = 0, ppTrabalhador = 1 };

struct TAcertoPesquisa {
  TRecInscricao Registro;
  QStringList Colunas; // the grid's texts: name, inscription / name, PIS, admission
};

// Runs the search; the hits in the query's order (names, then keys). A
// database failure is passed on. CNPJ, CEI and PIS searches never cross to
// the other kind of register.
QList<TAcertoPesquisa> PesquisarCadastro(TProcurarPor procurarPor, TChavePesquisa chave, const QString &texto);

// ----- search key texts

struct TChaveBusca {
  QString Tipo;  // "INSCRICAO", "RAZAO", "PIS/PASEP", "NOME", "PROTOCOLO"; empty: no key
  QString Valor; // the text after the first "-"
};
TChaveBusca SepararChave(const QString &chave);

// The key of the company dialog: the inscription first, then the name (in
// upper case), then the PIS; empty when all three are empty.
QString ChaveEmpresa(const QString &inscricao, const QString &nome, const QString &pis);
// The key of the worker dialog: the PIS, else the name in upper case.
QString ChaveTrabalhador(const QString &pis, const QString &nome);
// The key of the protocol dialog: the protocol with its dots when it holds
// more than blanks and dots, else the inscription, else the PIS.
QString ChaveProtocolo(const QString &protocolo, const QString &inscricao, const QString &pis);

// Upper case without accents: names compared as a user expects them, and
// the texts the bank's layouts keep in capitals without accents.
QString NomeComparavel(const QString &nome);
