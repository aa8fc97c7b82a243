/*
 * Builds the bank's balance file from plain structs: one header, then for each company a type 1
 * record, one type 2 record per account and a type 8 trailer, then a type 9 file trailer. Every
 * record ends in a six-digit sequence number, and Bytes joins the records with CR LF in Latin-1.
 * DaSolicitacao fills the structs from a request's lines, so a test can answer exactly what was
 * asked.
 */
#pragma once
// The bank's side of the balance request, for the tests and the benchmark:
// the balance file (160-character records, CR LF) that answers a request,
// built from the request's own lines and laid out field by field as the
// reader expects it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TContaResposta {
  // Unlike Nome, these fields go into the record as they are, so they must already have the widths
  // noted, or the 160-character layout shifts.
  QString TipoInscricao;  // 1
  QString Inscricao;      // 14 digits
  QString Pis;            // 11 digits
  QString Categoria;      // 2 digits
  QString Admissao;       // DDMMAAAA
  QString Nome;
  // Written as 13 digits; the company and file trailers sum these values.
  qint64 SaldoCentavos = 0;
  qint64 NumeroBelvo = 0;
  int SituacaoPis = 1;
  // A value of 3 marks a closed account, whose record leaves the name blank and the company number
  // zero.
  int SituacaoConta = 0;
  int Ano = 2024;
  int Mes = 5;
};

struct TEmpresaResposta {
  QString TipoInscricao;
  QString Inscricao; // 14 digits
  QString RazaoSocial;
  int Codigo = 0;
  qint64 NumeroBelvo = 0;
  // Used only when Codigo is 0.
  QString Credito = QStringLiteral("01112025");
  QList<TContaResposta> Contas;
};

struct TRespostaSaldo {
  QString TipoResponsavel = QStringLiteral("1");
  QString InscricaoResponsavel;
  QString NomeResponsavel = QStringLiteral("DECLARANTE");
  QString DataGravacao = QStringLiteral("02122025");
  QString Identificador;
  QList<TEmpresaResposta> Empresas;

  // Campo cuts or pads with blanks to n, e.g. "DECLARANTE" at 30 gives 20 trailing blanks; Num
  // pads with zeros, e.g. 42 at 6 gives "000042".
  static QString Campo(const QString &t, int n) { return t.left(n).leftJustified(n, QLatin1Char(' ')); }
  static QString Num(qint64 v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); }

  QStringList Linhas() const {
    QStringList ls;
    // Numbers each record by its 1-based position, taken before it is appended, so the header gets
    // 000001.
    auto seq = [&ls] { return Num(ls.size() + 1, 6); };
    ls << QStringLiteral("0") + QStringLiteral("3") + QStringLiteral("02") + QStringLiteral("QUAV") + TipoResponsavel +
              InscricaoResponsavel.rightJustified(14, QLatin1Char('0')) + Campo(NomeResponsavel, 30) + DataGravacao +
              Campo(Identificador, 30) + QString(35, QLatin1Char(' ')) + QString(28, QLatin1Char('0')) + seq();
    qint64 total = 0;
    int contas = 0;
    for (const TEmpresaResposta &e : Empresas) {
      // Code 0 writes the company's number, name, credit date and a fixed date; any other code
      // writes zeros there and keeps only the inscription and the code.
      ls << QStringLiteral("1") + Num(e.Codigo == 0 ? e.NumeroBelvo : 0, 14) + Campo(e.Codigo == 0 ? e.RazaoSocial : QString(), 40) +
                (e.Codigo == 0 ? e.Credito : QStringLiteral("00000000")) +
                (e.Codigo == 0 ? QStringLiteral("01012000") : QStringLiteral("00000000")) + e.TipoInscricao +
                e.Inscricao + Num(e.Codigo, 2) + QString(66, QLatin1Char('0')) + seq();
      qint64 soma = 0;
      for (const TContaResposta &c : e.Contas) {
        const bool encerrada = c.SituacaoConta == 3;
        ls << QStringLiteral("2") + Num(encerrada ? 0 : e.NumeroBelvo, 14) + Num(c.NumeroBelvo, 11) +
                  Campo(encerrada ? QString() : c.Nome.toUpper(), 40) + c.Admissao + Num(c.SaldoCentavos, 13) +
                  c.Categoria + c.TipoInscricao + c.Inscricao + c.Pis + Num(c.SituacaoPis, 2) +
                  Num(c.SituacaoConta, 2) + Num(c.Ano, 4) + Num(c.Mes, 2) + QString(29, QLatin1Char('0')) + seq();
        // Closed accounts still count toward the sums.
        soma += c.SaldoCentavos;
      }
      total += soma;
      contas += e.Contas.size();
      ls << QStringLiteral("8") + Num(e.NumeroBelvo, 14) + Num(e.Contas.size(), 7) + Num(soma, 16) +
                QString(116, QLatin1Char('0')) + seq();
    }
    // The company count appears twice, around the account count.
    ls << QStringLiteral("9") + Num(Empresas.size(), 7) + Num(contas, 7) + Num(Empresas.size(), 7) + Num(total, 16) +
              QString(116, QLatin1Char('0')) + seq();
    return ls;
  }

  QByteArray Bytes() const { return (Linhas().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

  // The answer to a request: every company of the request with code 0 and
  // one account per requested worker, balance saldo(k) for the k-th worker
  // (from 0), name nome(PIS).
  static TRespostaSaldo DaSolicitacao(const QStringList &solicitacao, const std::function<QString(const QString &)> &nome,
                                      const std::function<qint64(int)> &saldo) {
    TRespostaSaldo r;
    int k = 0;
    for (const QString &l : solicitacao) {
      // Reads the header's columns: type at 1, inscription at 2 to 15, identifier at 31 to 60.
      if (l.startsWith(QLatin1Char('0'))) {
        r.TipoResponsavel = l.mid(1, 1);
        r.InscricaoResponsavel = l.mid(2, 14).trimmed();
        r.Identificador = l.mid(31, 30);
      } else if (l.startsWith(QLatin1Char('1'))) {
        TEmpresaResposta e;
        e.TipoInscricao = l.mid(1, 1);
        e.Inscricao = l.mid(2, 14);
        e.RazaoSocial = QStringLiteral("EMPRESA ") + e.Inscricao;
        // Companies are numbered by order of appearance: 900000, 900001 and so on.
        e.NumeroBelvo = 900000 + r.Empresas.size();
        r.Empresas << e;
      } else if (l.startsWith(QLatin1Char('2')) && !r.Empresas.isEmpty()) {
        TContaResposta c;
        c.TipoInscricao = l.mid(1, 1);
        c.Inscricao = l.mid(2, 14);
        c.Pis = l.mid(16, 11);
        c.Categoria = l.mid(27, 2);
        c.Admissao = l.mid(29, 8);
        c.Nome = nome ? nome(c.Pis) : QString();
        // k runs across all companies; without saldo the third worker (k = 2) gets 100002 centavos
        // and number 10000002.
        c.SaldoCentavos = saldo ? saldo(k) : 100000 + k;
        c.NumeroBelvo = 10000000 + k;
        ++k;
        r.Empresas.last().Contas << c;
      }
    }
    return r;
  }
};
