#include "dados/leituraunica.h"

#include "dados/dbutils.h"

namespace {
thread_local TLeituraUnica *t_atual = nullptr;
}

TLeituraUnica::TLeituraUnica() : m_anterior(t_atual) { t_atual = this; }

TLeituraUnica::~TLeituraUnica() {
  if (t_atual == this)
    t_atual = m_anterior;
}

TLeituraUnica *TLeituraUnica::Atual() { return t_atual; }

std::unique_ptr<TDataSet> TLeituraUnica::Consultar(TIbxUtils &sessao, const QString &sql) {
  if (m_encerrada)
    return sessao.AbrirConsultaCompacta(sql);
  const auto it = m_lidas.constFind(sql);
  if (it != m_lidas.constEnd()) {
    auto copia = std::make_unique<TDataSet>(*it);
    copia->First();
    return copia;
  }
  auto lida = sessao.AbrirConsultaCompacta(sql);
  m_lidas.insert(sql, *lida);
  return lida;
}

std::unique_ptr<TDataSet> TLeituraUnica::CopiaComInicio(const QString &inicio) const {
  if (m_encerrada)
    return nullptr;
  const TDataSet *escolhida = nullptr;
  for (auto it = m_lidas.constBegin(); it != m_lidas.constEnd(); ++it)
    if (it.key().startsWith(inicio) && (!escolhida || it->RecordCount() > escolhida->RecordCount()))
      escolhida = &it.value();
  if (!escolhida)
    return nullptr;
  auto copia = std::make_unique<TDataSet>(*escolhida);
  copia->First();
  return copia;
}

void TLeituraUnica::Esquecer(const QString &inicio) {
  for (auto it = m_lidas.begin(); it != m_lidas.end();) {
    if (it.key().startsWith(inicio))
      it = m_lidas.erase(it);
    else
      ++it;
  }
}

void TLeituraUnica::Encerrar() {
  m_lidas.clear();
  m_encerrada = true;
}
