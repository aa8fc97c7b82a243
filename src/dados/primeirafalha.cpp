/*
 * Keeps the first failure among a job's threads and raises it again on the job's thread. Anotar
 * classifies the exception outside the lock, then under m_trava keeps either the interruption
 * itself or a new EBancoDados with the step's text. m_houve is set after that, so Falhou can check
 * without the lock.
 */
#include "dados/primeirafalha.h"

#include "base/interrupcao.h"
#include "base/tratamentoerros.h"
#include "dados/dbutils.h"

bool TPrimeiraFalha::Anotar(const QString &etapa) { return Anotar(etapa, std::current_exception()); }

bool TPrimeiraFalha::Anotar(const QString &etapa, std::exception_ptr erro) {
  // Called outside a catch, current_exception is null and nothing is kept.
  if (!erro)
    return false;
  QString causa;
  bool interrompido = false;
  try {
    std::rethrow_exception(erro);
  } catch (const EInterrompido &) {
    interrompido = true;
  } catch (const EZorv &e) {
    causa = e.Mensagem();
  } catch (const std::exception &e) {
    causa = QString::fromUtf8(e.what());
  } catch (...) {
  }
  QMutexLocker l(&m_trava);
  if (m_falha)
    return false;
  if (interrompido) {
    m_falha = erro;
  } else {
    m_texto = QStringLiteral("Falhou a etapa \"%1\": %2").arg(etapa, causa.trimmed());
    m_falha = std::make_exception_ptr(EBancoDados(m_texto));
  }
  m_houve.store(true, std::memory_order_release);
  return true;
}

QString TPrimeiraFalha::Texto() const {
  QMutexLocker l(&m_trava);
  return m_texto;
}

void TPrimeiraFalha::Levantar() {
  std::exception_ptr falha;
  QString comunicar;
  {
    QMutexLocker l(&m_trava);
    falha = m_falha;
    // Only the first Levantar logs and notes the text; an interruption has no text, so it is never
    // logged.
    if (!m_comunicada && !m_texto.isEmpty())
      comunicar = m_texto;
    m_comunicada = true;
  }
  if (!comunicar.isEmpty()) {
    AnotarFalhaMotor(comunicar);
    GravarLogErro(comunicar, QStringLiteral("EBancoDados"));
  }
  std::rethrow_exception(falha);
}
