/*
 * Checks that the report is there, runs the export function held in Registro under a StepRunner,
 * and then looks for the result on disk.
 */
#include "mail_send/ExportarArchivo.h"

#include <QFileInfo>

#include "core/Registro.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "dialogs/StepRunner.h"

bool ExportarArchivo(const QString& archivoReporte, const QString& destino, int formato) {
    const QFileInfo reporte(archivoReporte);
    // Only a normal file counts, as the suite's search without attributes found one.
    if (!reporte.isFile() || reporte.isHidden()) {
        Dialogs::MsgBox(QStringLiteral("No se encontró el Reporte: \n") + archivoReporte, Dialogs::Information | Dialogs::OKOnly,
                        QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    // The export's own box, not the error reporter: nothing goes to the error log.
    const StepRunner pasos(
        QStringLiteral("ExportarArchivo"),
        [](const ErrorInfo& e, int botones, const QString&) {
            return Dialogs::MsgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") +
                                       QString::number(e.number) + QLatin1Char(' ') + e.description,
                                   botones, QStringLiteral("ExportarArchivo"));
        },
        Dialogs::AbortRetryIgnore | Dialogs::Question);
    // Set only once `exportar` has returned, so an export given up after an error leaves it false.
    bool exportado = false;
    pasos.run({[&] {
        const auto& exportar = Registro::impresionDocumentos().exportar;
        // Raised inside the step, so a program with no export registered tells it in the same box
        // as a failed export.
        if (!exportar) throw BuzonError(ErrorNumbers::Generic, QStringLiteral("La exportación de reportes no está en este programa"));
        exportar(archivoReporte, destino, formato);
        exportado = true;
    }});
    // Both tests count: the flag rules out an older file left at `destino` when this export
    // failed, and the file test catches an export that returned without writing.
    return exportado && QFileInfo(destino).isFile();
}
