/*
 * Settles where attachments go in this run, from the configured key down to a usable folder.
 * resolver() tries the cases in order: blank key, impossible value, folder that is there, folder
 * that is not. The first that applies returns, so the caller must look at invalida and at an empty
 * dirAdjuntos before using the result.
 */
#include "mailbox/CarpetaAdjuntos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "commontools/TextTools.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/WriteTurn.h"
#include "mail_send/CrearRutaCompleta.h"
#include "workstation/DataFolder.h"

namespace {

const QString kClave = QStringLiteral("EMAIL_CARPETAADJUNTOS");

bool crear(const QString& carpeta) { return QFileInfo(carpeta).isDir() || QDir().mkpath(carpeta); }

}  // namespace

QString CarpetaAdjuntos::porDefecto() {
    return CommonTools::WithBackslash(DataFolder::path()) + QStringLiteral("EMAIL/ADJUNTOS/");
}

QString CarpetaAdjuntos::reemplazo() {
    return CommonTools::WithBackslash(DataFolder::path()) + QStringLiteral("EMAIL_CARPETAADJUNTOS/");
}

bool CarpetaAdjuntos::esRutaPosible(const QString& valor) {
    static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:"));
    const QString v = valor.trimmed();
    return !unidad.match(v).hasMatch() && RutaValida(v);
}

CarpetaAdjuntos CarpetaAdjuntos::resolver() {
    CarpetaAdjuntos r;
    r.configurada = Cfg(kClave).trimmed();
    if (r.configurada.isEmpty()) {
        const QString carpeta = porDefecto();
        // Stored even when it cannot be made now: the next start tries it again.
        if (crear(carpeta)) r.dirAdjuntos = carpeta;
        // In its turn for the database: the mailbox opens meanwhile when another workstation
        // writes, and the key is stored once it lets the lock go.
        WriteTurn::startAlone(ConexionPrincipal(),
                              [carpeta] { GrabaDfg(kClave, carpeta, QString(), false, kGrupoDatos, true, false); });
        return r;
    }
    // Decided before the disk is touched: a value such as "C:/Correo" returns with dirAdjuntos
    // empty, and no replacement folder is made for it.
    if (!esRutaPosible(r.configurada)) {
        r.invalida = true;
        return r;
    }
    const QString local = CommonTools::WithBackslash(r.configurada);
    if (QFileInfo(local).isDir()) {
        r.dirAdjuntos = local;
        return r;
    }
    const QString carpeta = reemplazo();
    if (crear(carpeta)) r.dirAdjuntos = carpeta;
    // The warning is given even if the replacement could not be made; it then names the folder
    // that was tried, and dirAdjuntos stays empty. Both values go in one arg() call, so a "%2"
    // inside the configured path is not replaced.
    r.aviso = QStringLiteral(
                  "La carpeta de adjuntos configurada (%1) no existe o no es accesible desde este equipo. "
                  "Mientras tanto, los adjuntos de esta sesión se guardan en %2.")
                  .arg(r.configurada, r.dirAdjuntos.isEmpty() ? carpeta : r.dirAdjuntos);
    return r;
}
