#pragma once
// Who may read what the program writes. The register, its logs, the
// configuration (which may hold passwords) and every file made from them
// belong to the user who runs the program: files are created 0600 and
// folders 0700, whatever umask the session has. This is the one place that
// decides those modes.

#include <QFileDevice>
#include <QString>

// Owner read and write (0600), and for a folder also search (0700).
constexpr QFileDevice::Permissions PermissoesArquivoPrivado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions PermissoesPastaPrivada = PermissoesArquivoPrivado | QFileDevice::ExeOwner;
// The mode bits of the same, for open(2) and friends.
constexpr unsigned ModoArquivoPrivado = 0600;

// Makes every file and folder the process creates from now on its owner's
// alone (the process's file-creation mask), for the engine's and the
// libraries' files as much as for the program's own. Called first thing by
// both programs.
void ProtegerArquivosNovos();

// Whether a file or folder can be read or written by anyone but its owner.
bool AbertoAOutros(const QString &caminho);

// Narrows an existing file to 0600 (a folder to 0700); false when that failed.
bool TornarPrivado(const QString &caminho);
