#pragma once
// The identification-key occurrence file that the bank returns after
// processing a termination collection file: 500-character records, a header
// "00" with the declarant's state and message, a record "10" per company with
// its guide identifier and message, and a record "40" per worker with the
// movement handled, its message and, for an accepted movement, the
// identification key and the expected payment date.
//
// The file is checked in two passes - the keys of every line, then every
// field of every record - and stored only when nothing at all was found, in
// one transaction, as one declarant occurrence with its company and worker
// occurrences under a new identifier. Every problem becomes an inconsistency
// row of file kind 4. Nothing in the register is read or changed.

#include "arquivos/leitorarquivo.h"
#include "movimento/arquivo.h"

#include <memory>
#include <vector>

class TEmpresa;
class TProgresso;
class TResponsavel;
class TResponsavelHmlgo;
class TEmpresaHmlgo;
class TEmpregadoHmlgo;
class TTrabalhador;

// The key of one line, cut before anything else: it serves the first pass
// and gives every inconsistency its context. Texts as they stand in the line.
struct TChaveOcorrencia {
  int Tipo = -1; // record type; -1 when positions 1-2 are not a number
  QString TipoInscricao;
  QString Inscricao;
  QString Nome;
  QString Pis;
  QString Categoria;
  QString Admissao; // yyyymmdd
  QString NomeEmpregado;
  QString CodigoMovimentacao;
};

class TArqChaveIdentificacao : public TArquivo, public TProgressoLeitor {
public:
  TArqChaveIdentificacao();
  ~TArqChaveIdentificacao() override;

  // Clears the last stored company.
  void Inicializar() override;
  // Loads NomeArquivo: true when the whole file was checked without any
  // inconsistency and stored. Mensagem holds the code of the last
  // inconsistency or failure.
  bool Gerar() override;

  bool LerChaves();
  bool ValidarChaves();
  bool ValidarRegistros();
  bool GravarOcorrencias();

  // The date of the load (no time); today when not set.
  double DataRetorno = NullDate;
  // The caps of the file's size and line length.
  TLimitesArquivo Limites;
  // The identifier given to the stored declarant occurrence (after a success).
  QString IdentificadorGravado;
  // Counts of the stored records (after a success).
  int EmpresasGravadas = 0;
  int EmpregadosGravados = 0;

  const std::vector<TChaveOcorrencia> &Chaves() const { return m_chaves; }

protected:
  // The record and the file are no longer valid.
  void Anotado() override;

private:
  // The declarant's context of line i (0-based).
  TContextoInconsistencia Contexto(int i) const;
  // Records a code at the 0-based line i (-1: line 0) with the context of its
  // record type; somenteResponsavel keeps only the declarant's context.
  void Anotar(int i, const QString &conteudo, const QString &codigo, bool somenteResponsavel = false);
  void AnotarSemTipo(int i, const QString &conteudo, const QString &codigo, const QString &registro);
  void ConferirDigitos(int i, const QString &campo, const QString &rotulo, bool somenteResponsavel = false);
  void ConferirData(int i, const QString &campo, const QString &rotulo, bool anterior1900);
  void ValidarCabecalho(int i, const QString &l);
  void ValidarEmpresa(int i, const QString &l);
  void ValidarTrabalhador(int i, const QString &l);
  bool GravarCabecalho(const QString &l);
  bool GravarEmpresa(const QString &l);
  bool GravarTrabalhador(const QString &l);

  bool m_arquivoValido = true;
  bool m_registroValido = true;
  std::vector<TChaveOcorrencia> m_chaves;
  std::unique_ptr<TResponsavel> m_responsavel;
  std::unique_ptr<TEmpresa> m_empresa;
  std::unique_ptr<TTrabalhador> m_trabalhador;
  std::unique_ptr<TResponsavelHmlgo> m_ocorrenciaResponsavel;
  std::unique_ptr<TEmpresaHmlgo> m_ocorrenciaEmpresa;
  std::unique_ptr<TEmpregadoHmlgo> m_ocorrenciaEmpregado;
};
