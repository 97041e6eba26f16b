/*
 * Works out the permissions of a new file from the process's umask, read from /proc. That leaves
 * the mask untouched, whereas umask() can report it only by setting another.
 */
#include "ftp/ModoArchivoNuevo.h"

#include <QByteArray>
#include <QFile>

namespace ModoArchivoNuevo {

std::optional<mode_t> mascaraDelEstado(QByteArrayView estado) {
    static constexpr QByteArrayView kClave = "Umask:";
    for (qsizetype inicio = 0; inicio < estado.size();) {
        qsizetype fin = estado.indexOf('\n', inicio);
        if (fin < 0) fin = estado.size();
        const QByteArrayView linea = estado.sliced(inicio, fin - inicio);
        // Moved on before the checks, so that the continue below cannot read the same line again.
        inicio = fin + 1;
        if (!linea.startsWith(kClave)) continue;
        bool ok = false;
        const uint valor = linea.sliced(kClave.size()).toByteArray().trimmed().toUInt(&ok, 8);
        if (!ok || valor > 0777) return std::nullopt;
        return static_cast<mode_t>(valor);
    }
    return std::nullopt;
}

mode_t segunMascara(std::optional<mode_t> mascara) {
    // A mask of 022 gives 0666 & ~022 = 0644; an unknown mask gives 0600, the owner alone.
    return mascara ? static_cast<mode_t>(0666 & ~*mascara) : static_cast<mode_t>(0600);
}

mode_t actual() {
    QFile estado(QStringLiteral("/proc/self/status"));
    // The file reports a size of 0: it is read to its end, whatever it says.
    return segunMascara(estado.open(QIODevice::ReadOnly) ? mascaraDelEstado(estado.readAll()) : std::nullopt);
}

}  // namespace ModoArchivoNuevo
