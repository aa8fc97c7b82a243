#pragma once
// What business code asks of whoever presents it: dialogs, file choices and
// progress. The desktop program and the command-line tool each implement
// these; business code never shows a window itself.

#include <QString>
#include <QStringList>

// Dialog types.
enum TTipoDialogo { mtAviso = 0, mtErro = 1, mtInformacao = 2, mtConfirmacao = 3, mtPersonalizado = 4 };

// Button indices; a set of buttons is a bit mask of (1 << index).
enum TBotao {
  mbSim = 0,
  mbNao = 1,
  mbOK = 2,
  mbCancelar = 3,
  mbAbortar = 4,
  mbRepetir = 5,
  mbIgnorar = 6,
  mbTodos = 7,
  mbNaoParaTodos = 8,
  mbSimParaTodos = 9,
  mbAjuda = 10
};
using TBotoes = unsigned int;
constexpr TBotoes Botoes(std::initializer_list<TBotao> lista) {
  TBotoes b = 0;
  for (TBotao x : lista)
    b |= (1u << x);
  return b;
}
inline constexpr TBotoes mbOKApenas = 1u << mbOK;
inline constexpr TBotoes mbSimNao = (1u << mbSim) | (1u << mbNao);
inline constexpr TBotoes mbSimNaoCancelar = (1u << mbSim) | (1u << mbNao) | (1u << mbCancelar);
inline constexpr TBotoes mbOKCancelar = (1u << mbOK) | (1u << mbCancelar);

// Modal results.
enum TResultadoModal {
  mrNenhum = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10
};
// Modal result of the button at an index.
int ResultadoDoBotao(int indiceBotao);

class TInteracao {
public:
  virtual ~TInteracao() = default;
  // Shows a message dialog and answers the modal result. The button at
  // indice padrao is the default one when it is among the buttons.
  virtual int MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes botoes, int padrao,
                             int contextoAjuda) = 0;
  // A plain system message box without owner (start-up failures, the error box).
  virtual void MostrarCaixaSistema(const QString &texto, const QString &titulo, TTipoDialogo tipo) = 0;
  // File choices; an empty answer means the user cancelled.
  virtual QString EscolherArquivoSalvar(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                                        const QString &pasta) = 0;
  virtual QString EscolherArquivoAbrir(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                                       const QString &pasta) = 0;
};

// Progress of a long operation, and the user's cancel.
class TProgresso {
public:
  virtual ~TProgresso() = default;
  virtual void PrepararProgresso(const QString &titulo, const QStringList &etapas) = 0;
  virtual void DefinirMaximo(int maximo) = 0;
  // With aumentar, the maximum grows by one first; the count advances by one.
  virtual void AvancarProgresso(bool aumentar = false) = 0;
  // 1-4: stage n in progress; 5-8: stage n-4 done.
  virtual void MarcarEtapa(int etapa) = 0;
  virtual bool Cancelado() const = 0;
};

// The interaction in force for the process. Until one is set, a console
// interaction answers every question with its default button and prints
// every message on the standard error.
TInteracao *InteracaoAtual();
void DefinirInteracao(TInteracao *interacao);

// Console implementation, used by the command-line tool and the tests.
class TInteracaoConsole : public TInteracao {
public:
  // resposta: 0 answer the default button; mrYes or mrNo force that answer
  // to Yes/No questions (--sim / --nao).
  explicit TInteracaoConsole(int resposta = 0) : m_resposta(resposta) {}
  int MostrarDialogo(const QString &texto, TTipoDialogo tipo, TBotoes botoes, int padrao,
                     int contextoAjuda) override;
  void MostrarCaixaSistema(const QString &texto, const QString &titulo, TTipoDialogo tipo) override;
  QString EscolherArquivoSalvar(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                                const QString &pasta) override;
  QString EscolherArquivoAbrir(const QString &titulo, const QString &filtro, const QString &nomeProposto,
                               const QString &pasta) override;
  // The answer given to the next file choice (the CLI's --saida and file arguments).
  void DefinirArquivo(const QString &arquivo) { m_arquivo = arquivo; }
  // Every text shown, in order (the tests read it).
  const QStringList &Mostradas() const { return m_mostradas; }
  void Silenciar(bool s) { m_silencioso = s; }

private:
  int m_resposta;
  QString m_arquivo;
  QStringList m_mostradas;
  bool m_silencioso = false;
};
