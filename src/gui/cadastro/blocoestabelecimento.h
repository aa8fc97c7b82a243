#pragma once
// The establishment block that the company and the declarant screens share:
// the inscription kind and number with its mask, the company name, the
// address (street, district, city, CEP, UF) and the telephone (DDD and
// number). The block creates the controls in the screen's data page with
// their limits, the capitals without accents, the digits-only keys, the
// focus moving on when a field is full and the zeros completed on leaving;
// it shows the entity, reads it back and lists the entity's checks, each
// with the control that gets the cursor when it fails. Each screen places
// the three groups in its own grid and order, its own fields between them.

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QTabWidget;
class QWidget;
class TEstabelecimento;
class TFramePadrao;
class TNegocio;

// A check of a screen's entity: on failure the code is in objeto->Mensagem
// and controle is where the user corrects it.
struct TPassoValidacao {
  std::function<bool()> validar;
  TNegocio *objeto;
  QWidget *controle;
};
using TPassosValidacao = std::vector<TPassoValidacao>;

// Runs the groups of checks in order until one check fails, which is handed
// to erro with its code and control; true when all pass.
bool ExecutarPassos(std::initializer_list<TPassosValidacao> grupos,
                    const std::function<void(const QString &codigo, QWidget *controle)> &erro);

class TBlocoEstabelecimento : public QObject {
  Q_OBJECT
public:
  // The object names that differ between the screens.
  struct TNomes {
    QString tipo;
    QString ddd;
    QString telefone;
  };
  TBlocoEstabelecimento(TFramePadrao *frame, const TNomes &nomes);

  // The screen's data page: the tab control "pgcDados" in the frame's data
  // area with one page "tbsDados" captioned titulo; answers the page's grid,
  // four columns wide, where the screen places every field.
  QGridLayout *CriarPagina(const QString &titulo);
  // The groups, each created in tab order in the page and placed in its
  // grid: "Tipo de Inscrição" and "Inscrição" on linha, "Razão Social" on
  // the next row.
  void CriarChave(int linha);
  // "Logradouro" on linha, "Bairro" and "Cidade" on the next row, "CEP" and
  // "UF" on the third (its first two columns).
  void CriarEndereco(int linha);
  // "DDD" and "Telefone" side by side on linha from coluna.
  void CriarTelefone(int linha, int coluna);

  // The screen's own step when the user leaves the inscription, once its
  // zeros are completed.
  std::function<void()> AoSairInscricao;

  // The inscription's mask for the kind chosen (none chosen: as it is).
  void AplicarMascara();
  // The entity's key, name, address and telephone into the controls, and back.
  void Exibir(TEstabelecimento &e);
  void Ler(TEstabelecimento &e) const;
  // The checks of each group, in the order the user meets the controls.
  TPassosValidacao PassosChave(TEstabelecimento &e) const;
  TPassosValidacao PassosEndereco(TEstabelecimento &e) const;
  TPassosValidacao PassosTelefone(TEstabelecimento &e) const;

  // The page and the controls, group by group.
  QTabWidget *Abas = nullptr;
  QWidget *Pagina = nullptr;
  QComboBox *Tipo = nullptr;
  QLineEdit *Inscricao = nullptr, *Razao = nullptr;
  QLineEdit *Logradouro = nullptr, *Bairro = nullptr, *Cidade = nullptr, *CEP = nullptr;
  QComboBox *UF = nullptr;
  QLineEdit *DDD = nullptr, *Telefone = nullptr;

protected:
  // Leaving the inscription, the DDD or the CEP completes its zeros.
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  TFramePadrao *m_frame;
  TNomes m_nomes;
  QGridLayout *m_grade = nullptr;
};
