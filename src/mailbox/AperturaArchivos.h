#pragma once
#include <QString>
#include <QStringList>

// Opening what a message offers (its attachments, its folder, a file its page links to) with
// the desktop's program. A message comes from outside, so:
// - only files inside the allowed folders open (the message's folder and the attachments root),
//   judged on the canonical path: ".." and symbolic links that lead out are refused;
// - programs, scripts and desktop launchers never open (they would run, not show);
// - a type not known to be a plain document asks first, naming the file.
// A refusal is said in a box, and so is a file or folder the desktop has no program for (the
// box says where it is); a file that does not exist opens nothing, silently (a page's link then
// tries its other place).
namespace AperturaArchivos {

enum class Resultado { Abierto, NoExiste, Fuera, Prohibido, NoAbrir, Fallo };

// True when `ruta`, made canonical, lies inside one of `raices` (also canonical).
bool dentroDe(const QString& ruta, const QStringList& raices);
// A program, a script or a launcher: never opened.
bool esEjecutable(const QString& ruta);
// A plain document or picture of a known type: opened without asking.
bool esTipoSeguro(const QString& ruta);

// What the desktop was asked to open, for the box that says it could not.
enum class Objeto { Archivo, Carpeta, Planilla };
// Says that the desktop could not open `ruta` and where it lies, so the user can reach it by
// another road.
void avisarNoAbierto(const QString& ruta, Objeto objeto);

// Opens the file when the rules above allow it.
Resultado abrirArchivo(const QString& ruta, const QStringList& raices);
// Opens a folder (in the file manager) when it lies inside `raices`; a folder that does not
// exist is said in a box.
Resultado abrirCarpeta(const QString& carpeta, const QStringList& raices);

// The local-file link of a message page: the path after the first þ (Þ too), each ý (Ý) read
// as a blank, "\" as "/". A relative path is read inside `carpetaMensaje`. "" when the link
// carries no þ.
QString rutaDeEnlace(const QString& enlace, const QString& carpetaMensaje);
// Where the link is looked for when its path cannot be read: the program's "eMail_Adjuntos"
// folder, "0", þ and the part of the path after its next þ.
QString rutaAlternativa(const QString& enlace, const QString& carpetaPrograma);

}  // namespace AperturaArchivos
