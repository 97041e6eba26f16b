#include "viewers/clsVavoVuzu_HTM.h"

#include "commontools/TextTools.h"
#include "docpages/NivelCuenta.h"
#include "docpages/clsConsCptesVtas.h"

void clsVavoVuzu_HTM::writeStyleCSS(const QString& strDirectorio) const {
    QStringList lineas = clsConsCptesVtas::LineasEstilo();
    lineas.removeIf([](const QString& l) { return l.startsWith(QLatin1String(".TableRow2{")); });
    EscribirLineasWindows1252(CommonTools::WithBackslash(strDirectorio) + QLatin1String(clsConsCptesVtas::kHojaEstilo), lineas);
}

QString clsVavoVuzu_HTM::getCabeceraHTML(const QString& Titulo, bool blnWithFrames, const QDate& hoy) const {
    return clsConsCptesVtas().getCabeceraHTML(Titulo, blnWithFrames, hoy);
}

QString clsVavoVuzu_HTM::ObtenerColorNivel(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).color; }
qint16 clsVavoVuzu_HTM::ObtenerProximaCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).proxima; }
qint16 clsVavoVuzu_HTM::ObtenerAnteriorCuenta(const QString& Cuenta) const { return NivelDeCuenta(Cuenta).anterior; }
