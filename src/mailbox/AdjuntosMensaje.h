#pragma once
#include <QString>
#include <QStringList>

// The attachments strip's logic, shared by the preview and the message window.
namespace AdjuntosMensaje {

// The extension as the strip reads it: the file name from its first "." on (a.b.pdf gives
// ".b.pdf"); "" for a name without a dot.
QString extension(const QString& nombre);

// The icon number of an extension: every "." is removed from `extension` (the caller's text
// changes), then DOC/DOCX/RTF 1, XLS/XLSX 2, JPG/GIF/PNG/BMP 3, PDF 4, TXT 6, RAR/ZIP 7,
// anything else 5 (ignoring case).
int ObtieneIcono(QString& extension);

// The files the strip shows from a message's folder: plain files (hidden ones left out),
// without the pages and style sheets (".htm", ".html", ".css"), by name. Empty when the
// folder does not exist.
QStringList listar(const QString& carpeta);

}  // namespace AdjuntosMensaje
