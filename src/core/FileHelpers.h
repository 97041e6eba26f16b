#pragma once
#include <QString>

// File routines of the core module. They keep no state and never raise.

// True when the file can be opened for reading.
bool PuedeAbrirArchivo(const QString& ruta);
// Like PuedeAbrirArchivo, once every double quote is removed from the path (paths often
// arrive quoted for the shell).
bool ArchivoExiste(const QString& ruta);

// A path made absolute against the data folder. A text with a "." after its first character
// is a file; one without, or starting with ".", is a folder and comes back ending in "/".
// Paths starting with "/" (or a network "\\server" path) are already absolute. Shorter than
// three characters: "".
QString RutaCompleta(const QString& ruta);

// The path as the Windows shell wanted it: between double quotes when it holds a blank and
// no double quote yet. Kept for the paths the suite hands to other programs.
QString RutaParaShell(const QString& ruta);

// Opens a file (or an http(s)/mailto address) with the desktop's program for it. The outcome
// is not examined. `minimizado` asked the Windows shell for a minimised window; the desktop
// decides that here.
void AbrirArchivoShell(const QString& ruta, bool minimizado = false);
