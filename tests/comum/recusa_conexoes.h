#pragma once
// While an object of this class lives, the database refuses every new
// connection (a trigger on connect raises "conexão recusada"); the
// connections already open go on. The calling thread's two connections are
// opened first: a job run on this thread keeps working, and only what it
// does on a connection of its own (a helper thread) fails.

#include "dados/dbutils.h"

class TRecusaConexoes {
public:
  explicit TRecusaConexoes(TIbxUtils &conexao) : m_conexao(conexao) {
    conexao.ComandoAutonomo();
    conexao.ExecutarComando(QStringLiteral("CREATE EXCEPTION TESTE_SEM_CONEXAO 'conexão recusada'"));
    conexao.ExecutarComando(
        QStringLiteral("CREATE TRIGGER TESTE_RECUSA ACTIVE ON CONNECT AS BEGIN EXCEPTION TESTE_SEM_CONEXAO; END"));
  }
  ~TRecusaConexoes() {
    try {
      m_conexao.ExecutarComando(QStringLiteral("DROP TRIGGER TESTE_RECUSA"));
      m_conexao.ExecutarComando(QStringLiteral("DROP EXCEPTION TESTE_SEM_CONEXAO"));
    } catch (...) {
    }
  }
  TRecusaConexoes(const TRecusaConexoes &) = delete;
  TRecusaConexoes &operator=(const TRecusaConexoes &) = delete;

private:
  TIbxUtils &m_conexao;
};
