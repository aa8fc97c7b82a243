#pragma once
// The worker line of a guide (guia individual): one row of
// QHBTBG09_GUIA_INDIVIDUAL per worker of a company guide, with the worker's
// data, the three remunerations, the base of the termination fine and the
// twenty amounts of the calculation. Its key is the company guide's key with
// the PIS, the admission date and the category.

#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "dados/negocio.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <memory>

// The worker guide rows known to exist, for a run that saves many guides
// (the termination file): by CO_BARRAS, the rows of that key are read once,
// when a guide of that key is first saved, and then followed as the run
// inserts rows and moves them to another key, so that saving a guide needs
// no query to know whether its row exists.
class TGuiasExistentes {
public:
  // Whether a row of the key exists, as "CO_BARRAS = c AND NU_PIS_GUIA = p
  // AND DT_ADMISSAO_GUIA = a AND NU_CATEGORIA_GUIA = k" would find it (a
  // part written as Null finds nothing). Reads the rows of c on first use.
  bool Existe(TIbxUtils &conexao, const QString &chave, qint64 pis, double admissao, int categoria);
  // Reads the rows of the keys not read yet, many keys to a statement (a
  // run that knows its keys beforehand spares a statement per key). With
  // `parar`, stops between statements once it is set (the rows are then not
  // to be used).
  void Ler(TIbxUtils &conexao, const QStringList &chaves, const std::atomic_bool *parar = nullptr);
  // reducao: the row's values reduced to what decides the text of their
  // update, in column order (empty when not known).
  void Incluida(const QString &chave, qint64 pis, double admissao, int categoria, const QByteArray &reducao = {});
  // Whether the existing row of the key holds exactly the values of
  // `reducao` (an update would change nothing); false when not known.
  bool Igual(const QString &chave, qint64 pis, double admissao, int categoria, const QByteArray &reducao) const;
  // Whether the rows of the key were read.
  bool Conhecida(const QString &chave) const { return m_linhas.contains(Normalizada(chave)); }
  // After "UPDATE ... SET CO_BARRAS = nova WHERE CO_BARRAS = anterior" (or
  // its effect): no row keeps the old key; the new key's rows are read again.
  void Movidas(const QString &anterior, const QString &nova);
  // Rows of the key the database held when they were read (every row, also
  // those with a part that matches nothing); -1 when not read.
  int LidasDoBanco(const QString &chave) const { return m_lidas.value(Normalizada(chave), -1); }
  // The key as the column compares it: trailing blanks do not count.
  static QString Normalizada(const QString &chave);

private:
  struct TChave {
    qint64 pis;
    qint64 dia;
    int categoria;
    bool operator==(const TChave &o) const { return pis == o.pis && dia == o.dia && categoria == o.categoria; }
  };
  friend size_t qHash(const TChave &c, size_t semente) { return qHashMulti(semente, c.pis, c.dia, c.categoria); }
  static bool Chave(qint64 pis, double admissao, int categoria, TChave &chave);
  // A row's reduction kept as two hashes of it under different seeds (the
  // values themselves would double the memory of a long return).
  struct TResumo {
    size_t a = 0, b = 0;
    bool conhecido = false;
    bool operator==(const TResumo &o) const { return conhecido && o.conhecido && a == o.a && b == o.b; }
  };
  static TResumo Resumo(const QByteArray &reducao);
  // By CO_BARRAS without trailing blanks: each row's key and its reduction.
  QHash<QString, QHash<TChave, TResumo>> m_linhas;
  QHash<QString, int> m_lidas;
};

class TGuiaTrabalhador : public TNegocio {
public:
  TGuiaTrabalhador();
  ~TGuiaTrabalhador() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;

  QString Chave; // CO_BARRAS of the company guide
  // Worker: PIS, name, birth date, CTPS and its series.
  TTrabalhador &Trabalhador() { return *m_trabalhador; }
  // Bond: company key (for LocalizarGuiasPagas), PIS, admission, category,
  // option and movement dates, movement code, notice type, service taker.
  TVinculo &Vinculo() { return *m_vinculo; }
  // Termination: agreement date, the three remunerations, the base of the
  // termination fine in SaldoRescisorio and the four parcels.
  TRescisao &Rescisao() { return *m_rescisao; }

  // Stores the row (insert or update by its key); false on a database error.
  bool GravarGuiaTrabalhador();
  // Rows known to exist for a run (not owned); without it every save asks
  // the database whether its row exists.
  TGuiasExistentes *Existentes = nullptr;
  // With Existentes, new rows are kept and written several to a statement;
  // this writes the rows kept (before anything reads or moves them). False
  // ("0144") on a database error.
  bool DescarregarGuias();
  // Before the company guide's rows move from key `anterior` to `nova`:
  // when none of them reached the database yet, the kept rows are written
  // with the new key at once and `restamNoBanco` is false (the move has
  // nothing left to do); otherwise they are written as they are and the
  // caller moves them. False ("0144") on a database error.
  bool FecharGuias(const QString &anterior, const QString &nova, bool &restamNoBanco);
  // Drops the rows kept (the run failed and rolls back).
  void DescartarGuias() {
    if (m_lote)
      m_lote->Descartar();
    m_chavesPendentes.clear();
    m_chavesGravadas.clear();
  }
  // The bond's guides that the bank has paid and processed.
  bool LocalizarGuiasPagas();
  // The worker lines of the guide Chave, optionally only the given worker
  // keys (PIS text + admission as the database writes a date as text +
  // category), optionally ordered by a column.
  bool ConsultarGuiasTrabalhador(const QStringList &chaves = {}, const QString &coluna = QString());
  // The statement ConsultarGuiasTrabalhador runs.
  QString SqlConsultaGuias(const QStringList &chaves, const QString &coluna) const;

private:
  bool Consultar(const QString &sql);
  std::unique_ptr<TComandoPreparado> m_inclusao;
  std::unique_ptr<TComandoPreparado> m_atualizacao;
  std::unique_ptr<TInsercaoEmLote> m_lote;
  // Writes the kept rows; their keys now have rows in the database.
  void Descarregar();
  // The row's values as TGuiasExistentes compares them.
  QByteArray Reducao() const;
  // The row's values as SQL texts, and bound (the booklet and its series as
  // the caller read them).
  QStringList ValoresTexto() const;
  QVariantList ValoresPreparados(const QVariant &ctps, const QVariant &serie) const;
  // " WHERE" and the row's key, and the statements as texts (run as text, or logged).
  QString CondicaoChave() const;
  QString TextoInclusao() const;
  QString TextoAtualizacao() const;
  // The row's insert (kept for a statement of several where it may be) and update.
  void IncluirGuia(TIbxUtils &c, bool preparada, const QVariant &ctps, const QVariant &serie);
  void AtualizarGuia(TIbxUtils &c, bool preparada, const QVariant &ctps, const QVariant &serie);
  QSet<QString> m_chavesPendentes; // keys of the kept rows
  QSet<QString> m_chavesGravadas;  // keys with rows written by this object since they last moved
  std::unique_ptr<TTrabalhador> m_trabalhador;
  std::unique_ptr<TVinculo> m_vinculo;
  std::unique_ptr<TRescisao> m_rescisao;
};
