#pragma once
// The register tree without widgets: the declarant at the root, its companies
// under it, their workers' bonds under each company and the pending
// registration changes under a worker. Next to the nodes it keeps, in order
// of creation, one record per node with the node's keys and state, and a copy
// of the record last looked up (the current record). The main window shows
// these nodes through a model; the command-line tool and the tests read them
// directly.

#include "base/tipos.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TProgresso;

// Image indices of the tree's icons.
enum TIconeArvore {
  icResponsavel = 0,              // the declarant
  icEmpresa = 1,                  // company state 0: none of its bonds takes part
  icTrabalhador = 3,              // worker, movement state 0
  icEmpresaParticipando = 9,      // company state 1: a bond in movement state 1
  icTrabalhadorParticipando = 11, // worker, movement state 1
  icAlteracaoCadastral = 16,      // pending registration change
  icTrabalhadorFechado = 23,      // worker, movement state 2
  icEmpresaFechada = 24,          // company state 2: bonds, none in movement state 0 or 1
  icTrabalhadorProcessado = 25    // worker, movement state 3
};

// Icon of a worker node for a bond's movement state (0 to 3).
int IconeTrabalhador(int estadoMovimento);
// Icon of a company node for a company state (0 to 2, see EstadoEmpresa).
int IconeEmpresa(int estadoEmpresa);

// One record per node.
struct TRecArvore {
  qint16 TipoInscricao = 0; // 1 CNPJ, 2 CEI
  qint64 Inscricao = 0;
  qint64 Pis = 0; // 0 for the declarant and company nodes
  qint16 Categoria = 0;
  double DataAdmissao = NullDate;
  qint16 Estado = 0;        // worker: IC_ESTADO_MOVIMENTO; company: EstadoEmpresa
  quintptr No = 0;          // identity of the node
  qint16 SituacaoConta = -1; // account situation sent by the bank, -1 when none
  QString TipoNo;           // "R"/"A" declarant, "A"/"E" company, "F" worker, "C" registration change
  bool Validado = false;    // IC_VALIDACAO_VINCULO = 'S'
};
using TArrArvore = std::vector<TRecArvore>;

// A node of the tree. Its identity (Id) is its address and stays the same
// while the node exists.
struct TNoArvore {
  QString Texto;
  int Icone = 0;
  TNoArvore *Pai = nullptr;
  std::vector<std::unique_ptr<TNoArvore>> Filhos;
  int Linha = 0; // position under the parent

  quintptr Id() const { return reinterpret_cast<quintptr>(this); }
  int Nivel() const; // 0 the declarant, 1 company, 2 worker, 3 registration change
  int QuantidadeFilhos() const { return static_cast<int>(Filhos.size()); }
  TNoArvore *Filho(int i) const { return Filhos[static_cast<size_t>(i)].get(); }
};

class TArvore {
public:
  TArvore() = default;
  TArvore(const TArvore &) = delete;
  TArvore &operator=(const TArvore &) = delete;

  // Builds the whole tree from the database through the global connection;
  // true when a tree was built. With progresso, advances it one step per row.
  // With rows but no declarant, the build fails with the text
  // "Não existe responsável cadastrado." in MensagemErro; a database failure
  // leaves its text there too. The tree is empty after a failure.
  bool MontarArvore(TProgresso *progresso = nullptr);
  // Removes every node and record.
  void Limpar();
  // Exchanges the whole content (nodes, records, current record, last
  // failure) with another tree: a tree built apart, on another thread, takes
  // the place of this one in one step. The nodes keep their identities.
  void Trocar(TArvore &outra);

  // The root (the declarant), or null when there is no tree.
  TNoArvore *Raiz() const { return m_raiz.get(); }
  // The node with that identity, or null.
  TNoArvore *No(quintptr id) const;
  // The records, in order of creation.
  const TArrArvore &Registros() const { return m_registros; }
  // The record of a node, or null.
  TRecArvore *Registro(quintptr id);
  const TRecArvore *Registro(quintptr id) const;

  // The current record: a copy of the record last looked up.
  TRecArvore Atual;

  // Lookups; each makes the record found the current record.
  bool LocalizarNo(quintptr id);
  bool LocalizarEmpresaNo(qint64 inscricao);
  bool LocalizarVinculoNo(qint16 tipoInscricao, qint64 inscricao);
  bool LocalizarTrabalhadorNo(qint16 tipoInscricao, qint16 categoria, const QString &tipoNo, double dataAdmissao,
                              qint64 pis, qint64 inscricao);

  // Company state from its bonds: 0 when it has none (or none in states
  // 0-3); 1 when one is in movement state 1; else 2 when none is in state 0;
  // else 0.
  static int EstadoEmpresa(qint16 tipoInscricao, qint64 inscricao);
  // Ends the open collection: deletes the opening row and empties
  // DataPagamentoRecolhimento.
  static void LimparAbertura();

  // Editing of the built tree (the main window's model calls these and tells
  // its views). IncluirNo adds a node at the end of the parent's children (the
  // root when pai is null and there is no root yet) with its record, whose No
  // is set; the record goes right after the last record of the parent's
  // subtree, so a company's records stay together.
  TNoArvore *IncluirNo(TNoArvore *pai, const QString &texto, int icone, TRecArvore registro);
  // Removes a node, its descendants and their records.
  void RemoverNo(TNoArvore *no);
  // Sorts the children of a node by text (case-insensitive), recursively
  // when recursivo.
  void OrdenarFilhos(TNoArvore *no, bool recursivo = false);

  // Text of the last failure of MontarArvore.
  QString MensagemErro;

private:
  void Renumerar(TNoArvore *pai);
  size_t FimSubarvore(const TNoArvore *no) const;
  // The position of a node's record, or m_registros.size() when none. The
  // positions are kept by node and checked on every use: a position that no
  // longer holds the node, or a node not found, makes them be read again.
  size_t Posicao(quintptr id) const;
  std::unique_ptr<TNoArvore> m_raiz;
  TArrArvore m_registros;
  mutable std::unordered_map<quintptr, size_t> m_posicoes;
  bool m_montando = false;
};

// The process-wide tree builder.
TArvore &Arvore();

// Operations of the register that the tree's commands use. The register
// classes supply them when they are part of the build; a command whose
// operation is missing says that its function is not available.
struct TOperacoesCadastro {
  // Checks a text as a worker's name: empty when valid, otherwise the
  // four-digit message code of the failed check.
  std::function<QString(const QString &nome)> ValidarNomeTrabalhador;
  // Records the answer to a bond's pending name change: resposta "S" (the
  // registered name is kept and the change confirmed) or "N" (the bank's
  // name, nome, is adopted). False when nothing was recorded.
  std::function<bool(qint16 tipo, qint16 categoria, const QString &resposta, const QString &nome, double admissao,
                     qint64 pis, qint64 inscricao)>
      ConfirmarAlteracao;
  // Deletes one bond with every row that depends on it (and its worker when
  // it was the last bond). False on failure; database errors may be passed on.
  std::function<bool(const TRecArvore &vinculo)> ExcluirVinculo;
};
TOperacoesCadastro &OperacoesCadastro();
