#pragma once
// A window that hosts the register tree, for the screens opened without the
// main window: it notes, in order, what a screen asks of it ("desabilitar",
// "habilitar", "arvore cadastro", "arvore movimento", "no <text>", "exibir",
// "conclusao", ...) and answers from the tree the test built.

#include "app/arvore.h"
#include "cadastro/pesquisacadastro.h"
#include "gui/modeloarvore.h"
#include "gui/navegacao.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QWidget>

class TNavegacaoFalsa : public TNavegacao {
public:
  QWidget *Janela() override { return &m_janela; }
  TModeloArvore *ModeloArvore() override { return &m_modelo; }
  TNoArvore *NoSelecionado() const override { return Selecionado; }
  void SelecionarAba(TAba aba) override { Anotar(aba == abaCadastro ? "aba cadastro" : "aba movimento"); }
  void SelecionarNo(TNoArvore *no, bool) override {
    Selecionado = no;
    Anotar(QStringLiteral("no ") + (no ? no->Texto.trimmed() : QString()));
  }
  bool SelecionarRegistro(const TRecInscricao &) override {
    Anotar("registro");
    return true;
  }
  void ExibirNoSelecionado() override { Anotar("exibir"); }
  // Asked from a worker thread too (a file reader's run).
  void AtualizarArvore(TAba aba) override { Anotar(aba == abaCadastro ? "arvore cadastro" : "arvore movimento"); }
  void HabilitarJanela(bool habilitar) override { Anotar(habilitar ? "habilitar" : "desabilitar"); }
  TComandosCadastro ComandosCadastro() const override { return Comandos; }
  TFramePadrao *FrameVisivel() const override { return nullptr; }
  void IncluirEmpresa() override { Anotar("nova empresa"); }
  void IncluirTrabalhador() override { Anotar("novo trabalhador"); }
  void InformarConclusao(const QString &linha) override {
    Anotar("conclusao");
    const QMutexLocker trava(&m_trava);
    Conclusao = linha;
  }

  QStringList Pedidos() const {
    const QMutexLocker trava(&m_trava);
    return m_pedidos;
  }
  void Limpar() {
    const QMutexLocker trava(&m_trava);
    m_pedidos.clear();
  }

  TNoArvore *Selecionado = nullptr;
  TComandosCadastro Comandos;
  QString Conclusao;

private:
  void Anotar(const QString &pedido) {
    const QMutexLocker trava(&m_trava);
    m_pedidos << pedido;
  }
  void Anotar(const char *pedido) { Anotar(QString::fromLatin1(pedido)); }

  mutable QMutex m_trava;
  QStringList m_pedidos;
  QWidget m_janela;
  TModeloArvore m_modelo{Arvore()};
};
