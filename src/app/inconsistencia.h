#pragma once
// The inconsistency log: every problem a file load or the closing of a
// collection finds is recorded as a row of QHBTBG18_INCONSISTENCIA_ARQUIVO,
// by file kind, for the inconsistency reports.

#include "dados/negocio.h"

// File kinds of recorded inconsistencies.
enum TTipoArquivoInconsistencia {
  tiFolha = 1,            // payroll import
  tiSaldo = 2,            // balance load
  tiFechamento = 3,       // validation at the closing of a collection
  tiGuiasRecolhimento = 4, // identification-key occurrence file
  tiGuiasProcessadas = 5  // processed-guide return
};

class TInconsistencia : public TNegocio {
public:
  TInconsistencia();
  ~TInconsistencia() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  bool Excluir();
  // 1 recorded; 396 the message code is not in the message table (nothing
  // recorded); 0 the insert failed. Without a command object the row goes
  // through the connection's autonomous command, so it survives a rollback
  // of the operation that found it.
  int Gravar(TComando *comando = nullptr);
  void Carregar();
  void CarregarFolha();
  void CarregarSaldo();
  bool CarregarFechamento();
  void CarregarGuiasRecolhimento();
  void CarregarGuiasProcessadas();
  bool RegistrarFechamento(const QString &codigoMensagem, const QString &tipoInscricaoResponsavel,
                           const QString &nomeEmpregado, const QString &dataAdmissao, const QString &categoria,
                           const QString &pis, const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                           const QString &tipoInscricaoEmpresa, const QString &razaoSocialResponsavel,
                           const QString &inscricaoResponsavel);

  // Fields, in the order of the row they mirror.
  int CodigoMensagem = 0;
  int TipoArquivo = 0;
  QString Registro;
  int Linha = 0;
  QString ConteudoCampo;
  QString TipoInscricaoEmpresa;
  QString InscricaoEmpresa;
  QString Pis;
  QString NomeEmpregado;
  QString DataAdmissao; // 8 digits, day-month-year
  QString Categoria;
  QString TipoInscricaoResponsavel;
  QString InscricaoResponsavel;
  int NumeroInconsistencia = 0;
  QString RazaoSocialResponsavel;
  QString RazaoSocialEmpresa;
  QString FiltroTipo; // kind filter used by Carregar
  QString DescricaoMensagem; // DE_MENSAGEM of the loaded row

private:
  void Limpar();
};
