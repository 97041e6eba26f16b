#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The page writer of the viewer windows: the same head as the detail page's writer, and the
// same style sheet without its ".TableRow2" rule (29 lines). Both write "Style_VavoVUZU.css";
// the last one written is the one a page shows. It holds no state.
class clsVavoVuzu_HTM {
public:
    // Writes the style sheet into `strDirectorio` (a trailing separator is added when missing),
    // replacing the whole file. Raises a BuzonError when it cannot be written.
    void writeStyleCSS(const QString& strDirectorio) const;

    // The head of a page, as clsConsCptesVtas::getCabeceraHTML gives it.
    QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames, const QDate& hoy) const;

    // Writes the list of pending "NCPE" entries into `strNombreArchivo` (GeneradorAsientosPendientes),
    // from the main connection, reporting failures through MostrarError. `Subtitulo` is not shown.
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& Subtitulo, const QString& Fecha_Desde,
                   const QString& Fecha_Hasta, const QString& Cuenta_Desde, const QString& Cuenta_Hasta,
                   const QString& NombreLike, const QString& Tc_Origen, const QString& Suc_Origen, const QString& Numero_Origen,
                   const QString& Letra_Origen, const QStringList& Estados) const;

    // An account code's level in the chart of accounts (the level widths are read again from
    // the configuration at every call): its colour, the code length below and above.
    QString ObtenerColorNivel(const QString& Cuenta) const;
    qint16 ObtenerProximaCuenta(const QString& Cuenta) const;
    qint16 ObtenerAnteriorCuenta(const QString& Cuenta) const;
};
