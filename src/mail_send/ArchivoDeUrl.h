#pragma once
#include <QString>

// File names from the addresses of a page's pictures.

// Decodes the escapes of a piece of an address into a file name: with `force` every "+" is a
// blank; every "%XX" becomes the byte XX ("%25" a plain "%"), the bytes read as UTF-8; every
// "/" becomes "\". `valor` keeps that text; the result has its blanks as "_". A "%" not
// followed by two hexadecimal digits raises a BuzonError (13).
QString GetStringFile(QString& valor, bool force);

// The file name at the end of an address (what follows its last "/"), decoded by
// GetStringFile; empty when the address has no "/".
QString ArchivoDeUrl(const QString& direccion);
