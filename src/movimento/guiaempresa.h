#pragma once
// The company guide (guia totalizadora) of a termination collection file: one
// row of QHBTBG08_GUIA_TOTALIZADORA keyed by the 48-digit typeable line of
// its barcode, with the company's data, the file identifier, the payment date
// and the total to be paid.

#include "cadastro/empresa.h"
#include "dados/negocio.h"

#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

class TGuiaEmpresa : public TNegocio {
public:
  TGuiaEmpresa();
  ~TGuiaEmpresa() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // ----- fields
  QString Chave;                    // CO_BARRAS
  QString IdentificadorArquivo;     // NU_IDENTIFICADOR_ARQUIVO
  QString Banco;                    // NU_BANCO
  QString Agencia;                  // NU_AGENCIA
  double DataProcessamento = NullDate; // DT_PROCESSAMENTO
  double DataQuitacao = NullDate;      // DT_QUITACAO
  double DataRecolhimento = NullDate;  // DT_RECOLHIMENTO
  double Total = 0;                 // VR_TOTAL_RECOLHIDO
  // The guide's company: type, inscription, name, address, DDD, telephone,
  // FPAS, SIMPLES and CNAE.
  TEmpresa &Empresa() { return *m_empresa; }

  // Queries; each answers false only on a database error.
  bool LocalizarPorCodigoBarras(const QString &chave);
  bool LocalizarPorCodigosBarras(const QStringList &chaves, const QString &coluna);
  // True when a guide of the file was found (and loaded).
  bool LocalizarPorArquivo(const QString &identificador);
  // The stored lines of a file, in order; null for an empty identifier.
  static std::unique_ptr<TDataSet> LinhasArquivo(const QString &identificador, TIbxUtils *sessao = nullptr);

  // Storing; each answers false on a database error.
  bool GravarGuiaGerada();
  bool GravarGuiaProcessada();
  bool AtualizarCodigoBarras(const QString &chaveAnterior, const QString &chaveNova, double total);
  bool ExcluirGuias(const QString &condicao);
  bool ExcluirGuia();
  bool ExcluirGuiasArquivo(const QString &identificador);

  // For a run that stores a guide per company in one transaction: the keys
  // stored are read once (in that transaction) and kept as this object
  // writes them, so that storing a guide does not have to ask the database
  // whether its key exists (a question that waits for every statement the
  // run has queued). A statement that fails, or a removal by an arbitrary
  // condition, forgets them: the question goes back to the database.
  void ConhecerChaves();
  void EsquecerChaves() { m_chaves.reset(); }

private:
  bool Consultar(const QString &sql);
  bool Executar(const QString &sql);
  bool ExisteChave();
  // Keeps the key of a row inserted (when the statement was accepted).
  bool Incluida(bool incluida, const QString &chave);
  // The keys stored, as the column compares them (trailing blanks dropped).
  std::optional<QSet<QString>> m_chaves;
  std::unique_ptr<TEmpresa> m_empresa;
};
