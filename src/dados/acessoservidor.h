#pragma once
// The program's own login on a database server. An office's register on a
// Firebird server is reached by the workstations through a login made for
// the program alone, never through the server's administrator: the login
// holds one role in the program's database, and the role holds the rights
// the program needs on the program's tables and generators and nothing
// else, so the login cannot read or change any other database of the
// server, nor alter the program's own tables or users.

#include <QString>

// The role that carries the program's rights in its database. Every
// connection to a server asks for it; a login that was not given it simply
// connects without it.
QString PapelPrograma();
// The program's login when the administrator names none.
QString UsuarioProgramaPadrao();
// Whether a name can be the program's login: a letter, then letters, digits
// or "_", at most 31 characters, and not the role's name.
bool NomeUsuarioProgramaValido(const QString &nome);
// A new random password for the program's login (letters and digits).
QString GerarSenhaPrograma();

// Logged in to the server database `banco` as its administrator
// (administrador/senhaAdministrador, used for this and nothing else): makes
// the role and gives it the rights on every table, generator and procedure
// of the database; then makes `usuario` a login of the server with
// `senhaUsuario` and gives it the role. A login that exists already keeps
// its name and gets the new password only when it is this database's
// program login (it holds the role here); any other is refused, as it may
// be another database's. False with the reason in erro; the reason never
// carries a password.
bool PrepararAcessoPrograma(const QString &banco, const QString &administrador, const QString &senhaAdministrador,
                            const QString &usuario, const QString &senhaUsuario, QString &erro);
