/*
 * Turns an errno value into a short Spanish reason through one switch, where numbers with the same
 * meaning for the user share a text.
 */
#include "errors/SystemErrorText.h"

#include <cerrno>
#include <cstring>

// Pass the value errno had right after the failed call; later calls may change it.
QString systemErrorText(int number) {
    switch (number) {
        case ENOSPC: return QStringLiteral("no queda espacio en el disco");
        case EDQUOT: return QStringLiteral("se agotó la cuota de disco del usuario");
        case EACCES:
        case EPERM: return QStringLiteral("no hay permiso para escribir allí");
        case EROFS: return QStringLiteral("el disco es de solo lectura");
        case EIO: return QStringLiteral("falló la escritura en el disco");
        case EFBIG: return QStringLiteral("el archivo es más grande de lo que el disco admite");
        case ENOTDIR:
        case EEXIST: return QStringLiteral("hay un archivo con ese nombre en lugar de una carpeta");
        case EISDIR: return QStringLiteral("es una carpeta, no un archivo");
        case ENOENT: return QStringLiteral("la carpeta no existe");
        case ELOOP: return QStringLiteral("los enlaces simbólicos de la ruta forman un ciclo");
        case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
        // The system's text comes in the locale's encoding, and it is copied at once because
        // strerror may reuse its buffer.
        default: return QString::fromLocal8Bit(std::strerror(number));
    }
}
