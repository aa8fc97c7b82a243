#pragma once
// The consignee-institution list of consigned credit, downloaded over HTTP
// from the bank's server. "confServer.txt" in the program folder holds two
// lines: the server's base address and the name of the file to fetch. The
// file is stored in the program folder under that name and read as Latin-1
// text, one institution a line: positions 1-5 the code, 6-75 the description
// (trimmed). Each institution is updated when its code is stored, inserted
// otherwise.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TConfServidor {
  QString endereco; // base address
  QString arquivo;  // file name
};
// Reads "confServer.txt"; a missing file or line leaves the value empty.
TConfServidor LerConfServidor();

class TAtualizacaoInstConsig : public QObject {
  Q_OBJECT
public:
  explicit TAtualizacaoInstConsig(QObject *pai = nullptr);
  ~TAtualizacaoInstConsig() override;

  // Time without any data after which the download is given up (ms).
  int TempoLimite = 1000;
  // Longest whole download (ms) and largest file accepted (bytes).
  int TempoMaximo = 60000;
  qint64 TamanhoMaximo = 4 << 20;

  // Starts the update; the end is signalled by Concluido. Without a network
  // connection (for an address that is not this machine) it ends at once
  // with "0505".
  void Iniciar();
  // Runs the update to its end in a local event loop; the result code.
  QString Executar();

  // Stores the institutions of a downloaded file: every line is checked
  // first; then, in one transaction, each is updated or inserted. False
  // with the reason in erro (nothing stored then).
  static bool GravarInstituicoes(const QByteArray &conteudo, int &linhas, QString &erro);

  // Result: "0078" updated; "0505" no connection; "0507" download failed;
  // "0506" the file could not be stored or read; "0504" the list could not
  // be read back.
  QString Codigo;
  QString Detalhe;
  int Linhas = 0;
  QStringList Lista; // "code - description", ordered, after the update

signals:
  // Progress (0-100) and the status text.
  void Andamento(int valor, const QString &status);
  void Concluido(const QString &codigo);

private:
  void Terminar(const QString &codigo, const QString &detalhe = QString());
  void Recebido();

  QNetworkAccessManager *m_rede = nullptr;
  QPointer<QNetworkReply> m_resposta;
  QTimer *m_limite = nullptr;
  QString m_destino;
  bool m_excedido = false;
  bool m_terminado = false;
};
