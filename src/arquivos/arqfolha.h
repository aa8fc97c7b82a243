#pragma once
// The payroll import: the file "ZORV.re" that the employer's payroll system
// exports, with the declarant (record 00), its companies (10), the workers
// being dismissed with bond and termination data (40), the workers' balance
// complement competences (43, 44, 45) and the trailer (90), every record 360
// characters long with "*" at position 360.
//
// The file is checked in four phases - structure, keys, every field of every
// record, storing - and every problem becomes an inconsistency row of file
// kind 1. The register is written only when nothing at all was found, in one
// transaction that is rolled back on the first failure: the file is taken
// all or nothing.

#include "cadastro/chaveregistro.h"
#include "cadastro/chavevinculo.h"
#include "arquivos/leitorarquivo.h"
#include "movimento/arquivo.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TArvore;
class TComplementoSaldo;
class TTrabalhador;
class TProgresso;

class TArqFolha : public TArquivo, public TProgressoLeitor {
public:
  TArqFolha();
  ~TArqFolha() override;

  // Clears the last company and worker keys and the dates carried from the
  // last worker record.
  void Inicializar() override;
  // Imports NomeArquivo; true when the whole file was stored. Mensagem holds
  // the last code recorded (empty on success).
  bool Processar() override;

  // ----- run settings (set before Processar; Progresso, from
  // TProgressoLeitor, shows and cancels the run)
  // The caps of the file's size and line length.
  TLimitesArquivo Limites;
  // The register tree whose nodes decide between inserting and updating a
  // company or a bond; the process-wide tree when none. It must reflect the
  // database (the caller builds it).
  TArvore *ArvoreCadastro = nullptr;
  // Run after a successful import: reload, rebuild and select the register
  // tree. Without one the payment date is reloaded and ArvoreCadastro rebuilt.
  std::function<void()> AtualizarArvore;
  // Asked, when a declarant is registered and the file's header names
  // another, whether the file's replaces it; the arguments are the file's
  // name and inscription and the registered one's name and inscription.
  // Without it the registered declarant stays and the run stores nothing
  // (ResponsavelRecusado), as when the answer is no.
  std::function<bool(const QStringList &argumentos)> PerguntarTrocaResponsavel;
  // New bonds are written with prepared statements holding the same values
  // as the worker's own insert; false writes them through the worker entity.
  bool GravacaoDireta = true;

  // The key records of the last run, one per line (the balance request
  // offered after a successful import takes them).
  const TArrRegRegistro &Registros() const { return m_registros; }
  // The file names a declarant other than the registered one and replacing
  // it was declined: the run stored nothing.
  bool ResponsavelRecusado = false;

protected:
  // The record under examination and the file are no longer valid.
  void Anotado() override;

private:
  struct TEntidades;
  struct TGravador;
  struct TChaveTrabalhador {
    int Tipo = 0;
    qint64 Inscricao = 0;
    qint64 Pis = 0;
    int Categoria = 0;
    qint64 Admissao = 0; // yyyymmdd
  };

  // ----- phases
  bool ValidarEstrutura();
  bool ValidarChaves();
  bool ValidarInformacoes();
  bool GravarInformacoes();
  // When a declarant is registered and the file's header names another,
  // asks PerguntarTrocaResponsavel before it is replaced; false when the
  // answer is no (or there is no one to ask).
  bool ConfirmarTrocaResponsavel();

  // ----- record checks of phase 3
  bool ValidarSequencia(int i);
  void ValidarCabecalho(int i);
  void ValidarEmpresa(int i);
  void ValidarTrabalhador(int i);
  void ValidarComplemento(int i);
  void ValidarTrailer(int i);

  // ----- copies of a line into the entities
  void CopiarCabecalho(const QString &l);
  void CopiarEmpresa(const QString &l);
  void CopiarTrabalhador(const QString &l);
  void CopiarComplemento(const QString &l, TComplementoSaldo &c);

  // ----- storing of phase 4
  bool GravarCabecalho(const QString &l);
  bool GravarEmpresa(const QString &l);
  bool GravarTrabalhador(const QString &l);
  bool GravarComplemento(const QString &l);
  void CarregarIndiceArvore();

  // ----- recording, by record family; i is the 0-based line
  // The context of line i (0-based): the record type as given, the declarant.
  TContextoInconsistencia ContextoLinha(int i, const QString &registro) const;
  void AnotarCabecalho(const QString &conteudo, int i, const QString &codigo);
  void AnotarEmpresa(const QString &conteudo, int i, const QString &codigo);
  void AnotarTrabalhador(const QString &conteudo, int i, const QString &codigo);
  void AnotarTrailer(const QString &conteudo, int i, const QString &codigo);
  // By the line's own record type (an unknown type: its two characters).
  void AnotarLinha(const QString &conteudo, int i, const QString &codigo);
  // A whole-file problem (line 0) with the declarant's context when line 1 is a header.
  void AnotarArquivo(const QString &conteudo, const QString &registro, const QString &codigo);

  bool m_registroValido = true;
  bool m_arquivoValido = true;
  bool m_progressoArvore = false;
  qint64 m_ultimaEmpresa = 0; // type+inscription read as one 15-digit number
  int m_tipoUltimaEmpresa = 0;
  qint64 m_inscricaoUltimaEmpresa = 0;
  bool m_temUltimoTrabalhador = false;
  TChaveTrabalhador m_ultimoTrabalhador;
  QSet<QString> m_competencias; // record type + year + month seen for the current worker
  double m_nascimento = NullDate;
  double m_opcao = NullDate;
  double m_dissidio = NullDate;
  QString m_linhaErroCompetencia; // month + year of the competence being stored
  TArrRegRegistro m_registros;
  std::unique_ptr<TEntidades> m_e;
  std::unique_ptr<TGravador> m_gravador;
  // Decisions of the storing phase, read once from the register tree.
  QSet<qint64> m_empresasArvore;
  QSet<TChaveVinculo> m_vinculosArvore;
  bool m_arvoreVazia = true;
  int m_tipoResponsavelArvore = 0;
  qint64 m_inscricaoResponsavelArvore = 0;
  QString m_estadoResponsavelArvore;
};
