/*
 * Produces the viewer windows' pages by handing nearly all the work to others. The style sheet and
 * page head come from clsConsCptesVtas, and the account levels from NivelDeCuenta. The pending
 * entries list comes from GeneradorAsientosPendientes, which receives this object as its page
 * writer.
 */
#include "viewers/clsVavoVuzu_HTM.h"

#include "commontools/TextTools.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "docpages/NivelCuenta.h"
#include "docpages/clsConsCptesVtas.h"
#include "viewers/GeneradorAsientosPendientes.h"

void clsVavoVuzu_HTM::writeStyleCSS(const QString& strDirectorio) const {
    QStringList lineas = clsConsCptesVtas::LineasEstilo();
    // Drops a list entry when it begins with exactly this text, so the rule must sit on one line
    // with no space before the brace.
    lineas.removeIf([](const QString& l) { return l.startsWith(QLatin1String(".TableRow2{")); });
    EscribirLineasWindows1252(CommonTools::WithBackslash(strDirectorio) + QLatin1String(clsConsCptesVtas::kHojaEstilo), lineas);
}

QString clsVavoVuzu_HTM::getCabeceraHTML(const QString& Titulo, bool blnWithFrames, const QDate& hoy) const {
    return clsConsCptesVtas().getCabeceraHTML(Titulo, blnWithFrames, hoy);
}

// This and the two methods below each resolve the level anew and keep one field of it.
QString clsVavoVuzu_HTM::ObtenerColorNivel(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).color; }
qint16 clsVavoVuzu_HTM::ObtenerProximaCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).proxima; }
qint16 clsVavoVuzu_HTM::ObtenerAnteriorCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).anterior; }

void clsVavoVuzu_HTM::writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& /*Subtitulo*/,
                                const QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& Cuenta_Desde,
                                const QString& Cuenta_Hasta, const QString& NombreLike, const QString& Tc_Origen,
                                const QString& Suc_Origen, const QString& Numero_Origen, const QString& Letra_Origen,
                                const QStringList& Estados) const {
    // Filled by position: nearly all the members are strings, so two swapped arguments would still
    // compile and filter on the wrong field.
    FiltroAsientosPendientes f{Fecha_Desde, Fecha_Hasta, Cuenta_Desde, Cuenta_Hasta, NombreLike, Tc_Origen,
                               Suc_Origen,  Numero_Origen, Letra_Origen, Estados};
    GeneradorAsientosPendientes(
        ConexionPrincipal(), [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *this)
        .Generar(strNombreArchivo, Titulo, f);
}
