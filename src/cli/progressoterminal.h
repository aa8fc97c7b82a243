#pragma once
// The progress of a long job on the terminal of zorv-cli, and the listing
// of the inconsistencies a file run recorded.

#include "app/inconsistencia.h"
#include "base/interacao.h"
#include "base/interrupcao.h"
#include "arquivos/leitorarquivo.h"
#include "cli/comandos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

// A one-line bar on the terminal, redrawn at most ten times a second; nothing
// at all when the output is not a terminal.
class TProgressoTerminal : public TProgresso {
public:
  explicit TProgressoTerminal(bool ativo) : m_ativo(ativo) { m_relogio.start(); }
  ~TProgressoTerminal() override { Encerrar(); }

  void PrepararProgresso(const QString &titulo, const QStringList &etapas) override {
    m_titulo = titulo;
    m_etapas = etapas;
  }
  void DefinirMaximo(int maximo) override {
    m_maximo = maximo;
    Desenhar(true);
  }
  void AvancarProgresso(bool aumentar) override {
    if (aumentar)
      ++m_maximo;
    ++m_contagem;
    Desenhar(false);
  }
  void MarcarEtapa(int etapa) override {
    if (etapa >= 1 && etapa <= 4)
      m_etapa = etapa;
    Desenhar(true);
  }
  // A signal cancels the running job: it rolls back.
  bool Cancelado() const override { return Interrompido(); }

  void Encerrar() {
    if (m_ativo && m_desenhou) {
      std::fputs("\n", stderr);
      std::fflush(stderr);
    }
    m_desenhou = false;
  }

private:
  void Desenhar(bool forcar) {
    if (!m_ativo || (!forcar && m_relogio.elapsed() - m_ultimo < 100))
      return;
    m_ultimo = m_relogio.elapsed();
    const int largura = 30;
    const int pct = m_maximo > 0 ? static_cast<int>(qMin<qint64>(100, 100LL * m_contagem / m_maximo)) : 0;
    const int cheio = pct * largura / 100;
    const QString etapa = m_etapa >= 1 && m_etapa <= m_etapas.size() ? m_etapas.at(m_etapa - 1) : QString();
    const QByteArray linha = QStringLiteral("\r[%1%2] %3% %4")
                                 .arg(QString(cheio, QLatin1Char('#')), QString(largura - cheio, QLatin1Char('.')))
                                 .arg(pct, 3)
                                 .arg(etapa.leftJustified(32))
                                 .toLocal8Bit();
    std::fputs(linha.constData(), stderr);
    std::fflush(stderr);
    m_desenhou = true;
  }

  bool m_ativo;
  bool m_desenhou = false;
  QString m_titulo;
  QStringList m_etapas;
  qint64 m_maximo = 0;
  qint64 m_contagem = 0;
  int m_etapa = 0;
  QElapsedTimer m_relogio;
  qint64 m_ultimo = -1000;
};

// The one file argument of a loading command, as an absolute path; empty
// (with the usage or the missing file printed) when it is not there.
// A command's input file: false, with what is wrong on the error stream,
// when the path names what is not a plain file (a folder, a FIFO…: never
// opened, so nothing waits for a writer), and, for ConferirArquivoEntradaCli,
// when it does not exist.
inline bool ConferirNaturezaCli(TContextoCli &ctx, const QString &arquivo) {
  const QString natureza = NaturezaCaminho(arquivo);
  if (natureza.isEmpty())
    return true;
  *ctx.erro << "Não é um arquivo: " << QDir::toNativeSeparators(arquivo) << " é " << natureza << Qt::endl;
  return false;
}

inline bool ConferirArquivoEntradaCli(TContextoCli &ctx, const QString &arquivo) {
  if (!ConferirNaturezaCli(ctx, arquivo))
    return false;
  if (!QFileInfo(arquivo).isFile()) {
    *ctx.erro << "Arquivo não encontrado: " << QDir::toNativeSeparators(arquivo) << Qt::endl;
    return false;
  }
  return true;
}

inline QString ArquivoEntradaCli(TContextoCli &ctx, const char *uso) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli " << QString::fromUtf8(uso) << Qt::endl;
    return {};
  }
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  return ConferirArquivoEntradaCli(ctx, arquivo) ? arquivo : QString();
}
