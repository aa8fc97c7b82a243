#pragma once
// The application's handler of errors that no code caught: an entry in
// LogErro.log in the program folder, then the error box.

#include <QString>
#include <exception>
#include <functional>

// Names of the active window and control, recorded in the log when present.
// The desktop program sets it; elsewhere both stay empty.
void DefinirOrigemErro(std::function<void(QString &form, QString &controle)> f);

// Appends the entry; false when the log could not be written.
bool GravarLogErro(const QString &mensagemTecnica, const QString &tipoErro);
// Logs the error and shows "Ocorreu um erro ao tentar acessar o banco de dados.".
// Never raises.
void TratarExcecao(const std::exception &e);
void TratarExcecao(const QString &mensagemTecnica, const QString &tipoErro);
QString MensagemErroUsuario();
