/*
 * Builds a failure's message from its form, number and description. The two overloads for raised
 * and database failures only pick the number and text, then call the first one, so the wording is
 * settled in its switch.
 */
#include "core/TextoFalla.h"

#include "dataaccess/DbErrors.h"
#include "errors/ErrorInfo.h"

QString TextoFalla(FormaFalla forma, int numero, const QString& descripcion) {
    const QString n = QString::number(numero);
    switch (forma) {
        case FormaFalla::Descripcion: return descripcion;
        case FormaFalla::Numerada: return n + QStringLiteral(" : ") + descripcion;
        case FormaFalla::ErrorDetectado:
            return QStringLiteral("Error detectado: ") + n + QLatin1Char(' ') + descripcion;
        case FormaFalla::ErrorNumero: return QStringLiteral("Error ") + n + QStringLiteral(": ") + descripcion;
        case FormaFalla::ArranqueServidor:
            return QStringLiteral("SQL Server start failed.  \rSQL-DMO error:  ") + n + QLatin1Char(' ') + descripcion;
        case FormaFalla::EnBaseDeDatos: return QStringLiteral("Error en base de datos ") + descripcion;
    }
    // The switch has no default, so a value outside the enumeration ends here and gives the bare
    // description.
    return descripcion;
}

QString TextoFalla(FormaFalla forma, const BuzonError& falla) {
    return TextoFalla(forma, falla.info().number, falla.info().description);
}

QString TextoFalla(FormaFalla forma, const DbError& falla) {
    return TextoFalla(forma, falla.NativeError, falla.Description);
}
