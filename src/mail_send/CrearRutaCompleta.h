#pragma once
#include <QString>

// Folders the settings name, as typed by the user: "\" is read as "/" (the Windows program
// stored its paths so).
QString RutaLocal(const QString& ruta);

// Whether the text can name a folder on this system: an absolute path without control
// characters.
bool RutaValida(const QString& ruta);

// Creates every missing folder along `ruta`, level by level. The first part (the root, or a
// Windows drive) is neither tested nor created. When a level cannot be created, a critical box
// tells why ("Permiso denegado para crear la carpeta: ", "Ruta inválida: ", "Parte de la ruta no
// encontrada: " with the path built so far, or "Error al crear la carpeta: " with the system's
// text) and the result is false; otherwise true.
bool CrearRutaCompleta(const QString& ruta);
