/*
 * Sets up a login on a Firebird server for the program alone. Small helpers give the role name,
 * the default login, name validation and random passwords. PrepararAcessoPrograma connects as the
 * administrator and reads the user tables, generators and procedures from the catalogue. It then
 * creates the role, grants it rights on each of those objects, and finally creates the login (or
 * changes its password) and grants it the role. Every name and value is spliced into SQL through
 * the local quoting helpers.
 */
#include "dados/acessoservidor.h"

#include "base/logrotativo.h"
#include "dados/dbutils.h"

#include <QRandomGenerator>
#include <QRegularExpression>

QString PapelPrograma() { return QStringLiteral("ZORV_PROGRAMA"); }

QString UsuarioProgramaPadrao() { return QStringLiteral("ZORV"); }

bool NomeUsuarioProgramaValido(const QString &nome) {
  // One letter, then up to 30 letters, digits or underscores, so at most 31 characters; "ZORV"
  // passes, but "1ZORV" and "zorv_programa" (the role's name in any case) do not.
  static const QRegularExpression valido(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return valido.match(nome).hasMatch() && nome.compare(PapelPrograma(), Qt::CaseInsensitive) != 0;
}

QString GerarSenhaPrograma() {
  // The alphabet leaves out I, O, l, 0 and 1, which read alike; 57 characters remain.
  static const char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  // sizeof counts the terminating NUL, so one is taken off: bounded(57) picks an index from 0 to
  // 56 and never the NUL.
  constexpr int kTamanho = sizeof kLetras - 1;
  QString senha;
  for (int i = 0; i < 24; ++i)
    senha += QLatin1Char(kLetras[QRandomGenerator::system()->bounded(kTamanho)]);
  return senha;
}

namespace {

// Single-quoted SQL literal with inner quotes doubled: a'b becomes 'a''b'.
QString Literal(QString texto) { return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }
// Quoted identifiers match exactly, so a name passed here must already be in the catalogue's case;
// this is why the login is upper-cased first.
QString Identificador(QString nome) {
  return QLatin1Char('"') + nome.trimmed().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The names a catalogue query answers in its one column.
QStringList Nomes(TIbxUtils &c, const QString &sql) {
  QStringList nomes;
  auto d = c.AbrirConsulta(sql);
  // Catalogue names are fixed-width CHAR columns padded with blanks, hence the trim before they
  // are quoted again.
  for (d->First(); !d->Eof(); d->Next())
    nomes << d->Campo(0).AsString().trimmed();
  return nomes;
}

bool Existe(TIbxUtils &c, const QString &sql) { return !c.AbrirConsulta(sql)->IsEmpty(); }

} // namespace

bool PrepararAcessoPrograma(const QString &banco, const QString &administrador, const QString &senhaAdministrador,
                            const QString &usuario, const QString &senhaUsuario, QString &erro) {
  if (!NomeUsuarioProgramaValido(usuario)) {
    erro = QStringLiteral("Nome inválido para o usuário do programa: %1 (letras, algarismos e _, começando por "
                          "letra, até 31 caracteres).")
               .arg(usuario);
    return false;
  }
  // Unquoted names live upper case in the catalogue, so the login is compared and created in that
  // form.
  const QString login = usuario.toUpper();
  if (login == administrador.trimmed().toUpper()) {
    erro = QStringLiteral("O usuário do programa deve ser outro que não o administrador do servidor (%1).").arg(login);
    return false;
  }
  TIbxUtils c; // no SQL log: the statements below carry passwords
  c.NomeBanco = banco;
  c.Usuario = administrador;
  c.Senha = senhaAdministrador;
  const QString papel = PapelPrograma();
  QString passo;
  bool criado = false;
  try {
    passo = QStringLiteral("conexão como administrador");
    c.Conectar();
    passo = QStringLiteral("leitura do catálogo");
    const QStringList tabelas =
        Nomes(c, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    const QStringList geradores =
        Nomes(c, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    const QStringList procedimentos =
        Nomes(c, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    const bool papelExiste =
        Existe(c, QStringLiteral("SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = ") + Literal(papel));
    const bool loginExiste =
        Existe(c, QStringLiteral("SELECT 1 FROM SEC$USERS WHERE SEC$USER_NAME = ") + Literal(login));
    // A login counts as the program's only when it holds the role in this database (privilege 'M'
    // is role membership); a login of the same name holding the role only in another database
    // fails this test.
    const bool loginDoPrograma =
        loginExiste && papelExiste &&
        Existe(c, QStringLiteral("SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE = 'M' AND RDB$USER = ") +
                      Literal(login) + QStringLiteral(" AND RDB$RELATION_NAME = ") + Literal(papel));
    if (loginExiste && !loginDoPrograma) {
      erro = QStringLiteral("O usuário %1 já existe no servidor e não é o usuário do programa nesta base (pode ser "
                            "o de outra base): escolha outro nome com --usuario-programa.")
                 .arg(login);
      c.FecharConexoes();
      return false;
    }

    // The role and its rights first: the login is made last, so a failure
    // before it leaves no login behind.
    passo = QStringLiteral("criação do papel %1").arg(papel);
    // An existing role is reused; the grants below are issued again for every object, which also
    // covers tables added since an earlier run.
    if (!papelExiste)
      c.ExecutarDireto(QStringLiteral("CREATE ROLE ") + Identificador(papel));
    passo = QStringLiteral("concessão dos direitos ao papel %1").arg(papel);
    for (const QString &t : tabelas)
      c.ExecutarDireto(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE ") + Identificador(t) +
                       QStringLiteral(" TO ROLE ") + Identificador(papel));
    for (const QString &g : geradores)
      c.ExecutarDireto(QStringLiteral("GRANT USAGE ON SEQUENCE ") + Identificador(g) + QStringLiteral(" TO ROLE ") +
                       Identificador(papel));
    for (const QString &p : procedimentos)
      c.ExecutarDireto(QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + Identificador(p) +
                       QStringLiteral(" TO ROLE ") + Identificador(papel));

    passo = QStringLiteral("%1 do usuário %2").arg(loginExiste ? QStringLiteral("troca da senha") : QStringLiteral("criação"), login);
    c.ExecutarDireto((loginExiste ? QStringLiteral("ALTER USER ") : QStringLiteral("CREATE USER ")) +
                     Identificador(login) + QStringLiteral(" PASSWORD ") + Literal(senhaUsuario));
    // Set only after CREATE USER succeeded, so the cleanup below never drops a login that existed
    // before this call.
    criado = !loginExiste;
    passo = QStringLiteral("concessão do papel %1 ao usuário %2").arg(papel, login);
    if (!loginDoPrograma)
      c.ExecutarDireto(QStringLiteral("GRANT ") + Identificador(papel) + QStringLiteral(" TO USER ") +
                       Identificador(login));
  } catch (const std::exception &e) {
    // passo names the step that failed; the text goes through OcultarSenhas because the failed
    // statement may have carried a password.
    erro = OcultarSenhas(QStringLiteral("Não foi possível preparar o acesso do programa ao servidor (%1): %2")
                             .arg(passo, MensagemExcecao(e)));
    if (criado) {
      try {
        // Drops the login this call created, so a failed grant leaves no login without its role;
        // errors here are swallowed so the first reason stays in erro.
        c.ExecutarDireto(QStringLiteral("DROP USER ") + Identificador(login));
      } catch (...) {
      }
    }
    c.FecharConexoes();
    return false;
  }
  c.FecharConexoes();
  return true;
}
