#include "movimento/leiauterescisorio.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <array>
#include <cstring>

namespace {

// Check digit of a digit text, weights 2 to 9 from the right; 0 for the
// remainders 0 and 1.
int Modulo11(const QByteArray &digitos) {
  int soma = 0, peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    soma += (digitos.at(i) - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r <= 1 ? 0 : 11 - r;
}

class TConferente {
public:
  TConferente(TConferenciaRescisorio &r, int limite) : m_r(r), m_limite(limite) {}

  void Linha(int numero, const QByteArray &l) {
    m_numero = numero;
    m_l = l;
  }

  void Erro(const QString &texto) {
    ++m_r.TotalErros;
    if (m_r.Erros.size() < m_limite)
      m_r.Erros << QStringLiteral("linha %1: %2").arg(m_numero).arg(texto);
  }

  // Positions are 1-based, as in the layout.
  QByteArray Campo(int de, int ate) const { return m_l.mid(de - 1, ate - de + 1); }

  bool SoDigitos(const QByteArray &t) const {
    if (t.isEmpty())
      return false;
    for (char c : t)
      if (c < '0' || c > '9')
        return false;
    return true;
  }

  bool Digitos(int de, int ate, const char *nome) {
    if (SoDigitos(Campo(de, ate)))
      return true;
    Erro(QStringLiteral("%1 (posições %2-%3) não é numérico: \"%4\"")
             .arg(QString::fromUtf8(nome))
             .arg(de)
             .arg(ate)
             .arg(QString::fromLatin1(Campo(de, ate))));
    return false;
  }

  qint64 Numero(int de, int ate, const char *nome) { return Digitos(de, ate, nome) ? Campo(de, ate).toLongLong() : 0; }

  void Fixo(int de, int ate, const QByteArray &esperado, const char *nome) {
    if (Campo(de, ate) != esperado)
      Erro(QStringLiteral("%1 (posições %2-%3) deveria ser \"%4\": \"%5\"")
               .arg(QString::fromUtf8(nome))
               .arg(de)
               .arg(ate)
               .arg(QString::fromLatin1(esperado), QString::fromLatin1(Campo(de, ate))));
  }

  void Repetido(int de, int ate, char c, const char *nome) { Fixo(de, ate, QByteArray(ate - de + 1, c), nome); }

  void UmDe(int pos, const char *permitidos, const char *nome) {
    const char c = m_l.at(pos - 1);
    if (!std::strchr(permitidos, c) || c == '\0')
      Erro(QStringLiteral("%1 (posição %2) inválido: \"%3\"").arg(QString::fromUtf8(nome)).arg(pos).arg(QLatin1Char(c)));
  }

  // Only the letters a-z are upper-cased by the writer.
  void SemMinusculas(int de, int ate, const char *nome) {
    for (char c : Campo(de, ate))
      if (c >= 'a' && c <= 'z') {
        Erro(QStringLiteral("%1 (posições %2-%3) tem letra minúscula").arg(QString::fromUtf8(nome)).arg(de).arg(ate));
        return;
      }
  }

  // ddmmyyyy; with zeros, "00000000" is also accepted.
  void Data(int de, const char *nome, bool zeros) {
    const QByteArray t = Campo(de, de + 7);
    if (zeros && t == "00000000")
      return;
    if (!SoDigitos(t) || !QDate::fromString(QString::fromLatin1(t), QStringLiteral("ddMMyyyy")).isValid())
      Erro(QStringLiteral("%1 (posições %2-%3) não é uma data: \"%4\"")
               .arg(QString::fromUtf8(nome))
               .arg(de)
               .arg(de + 7)
               .arg(QString::fromLatin1(t)));
  }

private:
  TConferenciaRescisorio &m_r;
  int m_limite;
  int m_numero = 0;
  QByteArray m_l;
};

// Sums and counts of one company or of the file: remunerations, deposits,
// JAM, fines, contributions, charges, fine bases (cents); records 40 and 42,
// lines 44, 45, 46.
struct TTotais {
  std::array<qint64, 7> somas{};
  std::array<int, 5> contagens{};
  void Somar(const TTotais &o) {
    for (size_t i = 0; i < somas.size(); ++i)
      somas[i] += o.somas[i];
    for (size_t i = 0; i < contagens.size(); ++i)
      contagens[i] += o.contagens[i];
  }
};

} // namespace

TConferenciaRescisorio ConferirLeiauteRescisorio(const QByteArray &dados, int limite) {
  TConferenciaRescisorio r;
  TConferente c(r, limite);

  // Lines: exactly 500 characters each, every one ended by CR LF.
  QList<QByteArray> linhas;
  qsizetype inicio = 0;
  while (inicio < dados.size()) {
    const qsizetype fim = dados.indexOf("\r\n", inicio);
    if (fim < 0) {
      c.Linha(int(linhas.size()) + 1, QByteArray());
      c.Erro(QStringLiteral("a última linha não termina com CR LF"));
      linhas << dados.mid(inicio);
      break;
    }
    linhas << dados.mid(inicio, fim - inicio);
    inicio = fim + 2;
  }
  r.Linhas = int(linhas.size());
  if (linhas.isEmpty()) {
    c.Linha(0, QByteArray());
    c.Erro(QStringLiteral("arquivo vazio"));
    return r;
  }

  QByteArray cabecalhoData; // payment date of record 00, yyyymmdd
  QByteArray empresaAtual;  // positions 3-17 of the company's record 10
  QByteArray barrasAtual;
  QByteArray chaveTrabalhador; // positions 3-53 of the current record 40
  QSet<QByteArray> empresasVistas;
  TTotais empresa, arquivo;
  // Expected next records: 0 header; 1 company; 2 worker; 3 after a record
  // 40; 4 after record 42 or a complement; 5 after 80; 6 after 90.
  int estado = 0;
  int ultimoComplemento = 0;   // 44/45/46 of the current worker
  bool complementoFechado = false; // a line of that kind ended before its 21st entry

  for (int i = 0; i < linhas.size(); ++i) {
    const QByteArray &l = linhas.at(i);
    c.Linha(i + 1, l);
    if (l.size() != 500) {
      c.Erro(QStringLiteral("tem %1 caracteres em vez de 500").arg(l.size()));
      continue;
    }
    if (l.contains('\r') || l.contains('\n'))
      c.Erro(QStringLiteral("contém CR ou LF dentro da linha"));
    if (c.Campo(495, 500) != QByteArray::number(i + 1).rightJustified(6, '0'))
      c.Erro(QStringLiteral("número sequencial \"%1\" em vez de %2")
                 .arg(QString::fromLatin1(c.Campo(495, 500)))
                 .arg(i + 1, 6, 10, QLatin1Char('0')));
    const QByteArray tipo = l.left(2);
    const int t = c.SoDigitos(tipo) ? tipo.toInt() : -1;

    auto fora = [&] { c.Erro(QStringLiteral("registro %1 fora de ordem").arg(QString::fromLatin1(tipo))); };

    if (t == 0) {
      if (estado != 0)
        fora();
      estado = 1;
      c.Repetido(3, 53, ' ', "brancos");
      c.Fixo(54, 54, "1", "tipo de remessa");
      c.Fixo(55, 56, "02", "código de serviço");
      c.Fixo(57, 60, "QUAV", "constante");
      c.UmDe(61, "12", "tipo de inscrição do responsável");
      c.Digitos(62, 75, "inscrição do responsável");
      c.SemMinusculas(76, 225, "dados do responsável");
      c.Digitos(196, 203, "CEP");
      c.Digitos(226, 237, "telefone");
      c.SemMinusculas(238, 297, "endereço eletrônico");
      c.Digitos(298, 302, "versão");
      c.Fixo(303, 304, "0T", "constante");
      c.Data(305, "data de recolhimento", false);
      const QByteArray d = c.Campo(305, 312);
      cabecalhoData = d.mid(4, 4) + d.mid(2, 2) + d.left(2);
      c.Fixo(313, 318, "KLEP01", "constante");
      if (!QDateTime::fromString(QString::fromLatin1(c.Campo(319, 332)), QStringLiteral("ddMMyyyyHHmmss")).isValid())
        c.Erro(QStringLiteral("data e hora de geração (posições 319-332) inválida"));
      c.Repetido(333, 340, '0', "zeros");
      c.Digitos(341, 370, "identificador do arquivo");
      c.Fixo(371, 373, "QZW", "constante");
      c.Repetido(374, 494, ' ', "brancos");
    } else if (t == 10) {
      if (estado != 1 && estado != 5)
        fora();
      estado = 2;
      ++r.Empresas;
      empresa = TTotais();
      empresaAtual = c.Campo(3, 17);
      if (empresasVistas.contains(empresaAtual))
        c.Erro(QStringLiteral("empresa repetida no arquivo"));
      empresasVistas.insert(empresaAtual);
      c.UmDe(3, "12", "tipo de inscrição");
      c.Digitos(4, 17, "inscrição");
      c.Repetido(18, 53, '0', "zeros");
      c.SemMinusculas(54, 193, "dados da empresa");
      c.Digitos(164, 171, "CEP");
      c.Digitos(194, 205, "telefone");
      c.Digitos(206, 216, "SIMPLES, FPAS e CNAE");
      barrasAtual = c.Campo(217, 260);
      if (c.Digitos(217, 260, "código de barras")) {
        if (barrasAtual == QByteArray(44, '9'))
          c.Erro(QStringLiteral("código de barras não preenchido"));
        c.Fixo(217, 219, "858", "início do código de barras");
        c.Fixo(232, 235, "0239", "código de barras");
        if (barrasAtual.mid(19, 8) != cabecalhoData)
          c.Erro(QStringLiteral("vencimento do código de barras difere da data de recolhimento"));
        if (barrasAtual.at(3) - '0' != Modulo11(barrasAtual.left(3) + barrasAtual.mid(4)))
          c.Erro(QStringLiteral("dígito geral do código de barras não confere"));
        QByteArray blocos;
        for (int b = 0; b < 4; ++b)
          blocos += char('0' + Modulo11(barrasAtual.mid(b * 11, 11)));
        c.Fixo(285, 288, blocos, "dígitos dos blocos");
      }
      c.Repetido(261, 284, '0', "banco, agência e datas");
      c.Repetido(289, 494, ' ', "brancos");
    } else if (t == 40) {
      if (estado != 2 && estado != 4)
        fora();
      estado = 3;
      ++r.Trabalhadores;
      ++empresa.contagens[0];
      ultimoComplemento = 0;
      complementoFechado = false;
      chaveTrabalhador = c.Campo(3, 53);
      if (c.Campo(3, 17) != empresaAtual)
        c.Erro(QStringLiteral("trabalhador de outra empresa dentro da empresa"));
      c.UmDe(3, "12", "tipo de inscrição");
      c.Digitos(4, 17, "inscrição");
      c.Digitos(18, 43, "tomador e PIS");
      c.Data(44, "admissão", true);
      c.Digitos(52, 53, "categoria");
      c.SemMinusculas(54, 123, "nome");
      c.UmDe(124, "SN", "alteração cadastral");
      c.Digitos(125, 136, "CTPS e série");
      c.Data(137, "opção", true);
      c.Data(145, "nascimento", true);
      c.Data(153, "movimentação", true);
      c.SemMinusculas(161, 162, "código de movimentação");
      c.Data(163, "dissídio", true);
      c.Digitos(171, 171, "aviso prévio");
      c.Digitos(178, 182, "sexo, instrução e horas");
      c.Data(186, "início do aviso", true);
      c.SemMinusculas(194, 194, "reposição de vagas");
      c.Digitos(195, 209, "valor do dissídio");
      c.UmDe(210, "NPV", "tipo de pensão");
      c.Digitos(211, 241, "pensão e CPF");
      if (l.at(209) != 'P')
        c.Repetido(211, 215, '0', "percentual de pensão");
      if (l.at(209) != 'V')
        c.Repetido(216, 230, '0', "valor de pensão");
      c.Repetido(242, 261, '0', "banco, agência e conta");
      c.Data(262, "devida anterior", true);
      c.Data(285, "devida rescisão", true);
      c.Data(308, "devida aviso", true);
      c.Data(331, "devida multa", true);
      empresa.somas[0] += c.Numero(270, 284, "remuneração anterior") + c.Numero(293, 307, "remuneração rescisão") +
                          c.Numero(316, 330, "aviso prévio indenizado");
      empresa.somas[6] += c.Numero(339, 353, "saldo para fins rescisórios");
      c.UmDe(354, "SN", "consignado");
      c.UmDe(355, "SN", "aplicativo");
      c.UmDe(376, "SN", "vaga PNE");
      c.Digitos(377, 387, "telefone do recrutador");
      c.Digitos(448, 464, "CBO de reposição e celular");
      c.Repetido(465, 494, ' ', "brancos");
    } else if (t == 42) {
      if (estado != 3)
        fora();
      estado = 4;
      ++empresa.contagens[1];
      if (c.Campo(3, 53) != chaveTrabalhador)
        c.Erro(QStringLiteral("chave do registro 42 difere da do registro 40"));
      if (c.Digitos(54, 313, "valores")) {
        // Per parcel: deposit, JAM, fine, contribution, charge.
        for (int p = 0; p < 4; ++p)
          for (int k = 0; k < 5; ++k) {
            const int de = 54 + (p * 5 + k) * 13;
            empresa.somas[1 + k] += c.Campo(de, de + 12).toLongLong();
          }
      }
      c.Repetido(314, 494, ' ', "brancos");
    } else if (t >= 44 && t <= 46) {
      if (estado != 4)
        fora();
      if (t < ultimoComplemento)
        c.Erro(QStringLiteral("complemento de tipo %1 depois do tipo %2").arg(t).arg(ultimoComplemento));
      if (t == ultimoComplemento && complementoFechado)
        c.Erro(QStringLiteral("linha de complemento depois de uma linha incompleta do mesmo tipo"));
      if (t != ultimoComplemento)
        complementoFechado = false;
      ultimoComplemento = t;
      ++empresa.contagens[t - 42];
      if (c.Campo(3, 53) != chaveTrabalhador)
        c.Erro(QStringLiteral("chave do complemento difere da do registro 40"));
      bool vazio = false;
      for (int k = 0; k < 21; ++k) {
        const int de = 54 + k * 21;
        const QByteArray e = c.Campo(de, de + 20);
        if (e == QByteArray(21, '0')) {
          vazio = true;
          continue;
        }
        if (vazio) {
          c.Erro(QStringLiteral("competência depois de uma entrada vazia (posição %1)").arg(de));
          break;
        }
        const int mes = e.mid(4, 2).toInt();
        if (!c.SoDigitos(e) || mes < 1 || mes > 12)
          c.Erro(QStringLiteral("entrada de complemento inválida (posições %1-%2)").arg(de).arg(de + 20));
      }
      complementoFechado = vazio;
    } else if (t == 80) {
      if (estado != 4)
        fora();
      estado = 5;
      if (c.Campo(3, 17) != empresaAtual)
        c.Erro(QStringLiteral("registro 80 de outra empresa"));
      c.Repetido(18, 53, '9', "noves");
      static const std::array<int, 7> ordem{1, 2, 3, 4, 5, 0, 6};
      for (int k = 0; k < 7; ++k) {
        const int de = 54 + k * 15;
        if (c.Numero(de, de + 14, "soma") != empresa.somas[ordem[k]])
          c.Erro(QStringLiteral("soma das posições %1-%2 (%3) difere da soma dos registros (%4)")
                     .arg(de)
                     .arg(de + 14)
                     .arg(QString::fromLatin1(c.Campo(de, de + 14)))
                     .arg(empresa.somas[ordem[k]]));
      }
      for (int k = 0; k < 5; ++k) {
        const int de = 159 + k * 6;
        if (c.Numero(de, de + 5, "contagem") != empresa.contagens[k])
          c.Erro(QStringLiteral("contagem das posições %1-%2 (%3) difere das linhas (%4)")
                     .arg(de)
                     .arg(de + 5)
                     .arg(QString::fromLatin1(c.Campo(de, de + 5)))
                     .arg(empresa.contagens[k]));
      }
      c.Repetido(189, 200, '0', "registros 50 e 51");
      c.Repetido(201, 494, ' ', "brancos");
      // The guide's barcode carries the company's amount to pay.
      const qint64 a = empresa.somas[1] + empresa.somas[2] + empresa.somas[3] + empresa.somas[4] + empresa.somas[5];
      if (barrasAtual.size() == 44 && barrasAtual.mid(4, 11) != QByteArray::number(a).rightJustified(11, '0'))
        c.Erro(QStringLiteral("valor do código de barras da empresa difere do total da empresa (%1)").arg(a));
      arquivo.Somar(empresa);
    } else if (t == 90) {
      if (estado != 5)
        fora();
      estado = 6;
      c.Repetido(3, 53, '9', "noves");
      const std::array<std::pair<int, int>, 6> somas{{{54, 70}, {71, 86}, {87, 101}, {102, 116}, {117, 131}, {132, 146}}};
      for (int k = 0; k < 6; ++k)
        if (c.Numero(somas[k].first, somas[k].second, "soma") != arquivo.somas[k])
          c.Erro(QStringLiteral("soma das posições %1-%2 difere da soma das empresas (%3)")
                     .arg(somas[k].first)
                     .arg(somas[k].second)
                     .arg(arquivo.somas[k]));
      for (int k = 0; k < 5; ++k) {
        const int de = 147 + k * 6;
        if (c.Numero(de, de + 5, "contagem") != arquivo.contagens[k])
          c.Erro(QStringLiteral("contagem das posições %1-%2 difere das empresas (%3)").arg(de).arg(de + 5).arg(
              arquivo.contagens[k]));
      }
      c.Repetido(177, 188, '0', "registros 50 e 51");
      c.Repetido(189, 494, ' ', "brancos");
    } else {
      c.Erro(QStringLiteral("tipo de registro desconhecido \"%1\"").arg(QString::fromLatin1(tipo)));
    }
  }
  if (estado != 6) {
    c.Linha(r.Linhas, QByteArray());
    c.Erro(r.Empresas == 0 ? QStringLiteral("o arquivo não tem empresas nem termina com o registro 90")
                           : QStringLiteral("o arquivo não termina com o registro 90"));
  }
  return r;
}
