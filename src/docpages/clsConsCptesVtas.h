#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The page writer of the document detail window: the style sheet every page links by its bare
// name, and the head every page begins with. It holds no state.
class clsConsCptesVtas {
public:
    // Writes "Style_VavoVUZU.css" into `strDirectorio` (a trailing separator is added when
    // missing), replacing the whole file. Raises a BuzonError when it cannot be written.
    void writeStyleCSS(const QString& strDirectorio) const;

    // The head of a page: one text without line breaks, ending in "<BODY>" unless
    // `blnWithFrames`. `hoy` is the date written in the head's comment.
    QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames, const QDate& hoy) const;

    // Writes the list of sales documents into `strNombreArchivo` (GeneradorListaComprobantes),
    // from the main connection, reporting failures through MostrarError. `Subtitulo` and
    // `Estados` are not used; an empty text filters nothing.
    void writeHTML(const QString& strNombreArchivo, const QString& Titulo, const QString& Subtitulo, const QString& Fecha_Desde,
                   const QString& Fecha_Hasta, const QString& Cuenta_Desde, const QString& Cuenta_Hasta,
                   const QString& NombreLike, const QString& Tc_Origen, const QString& Suc_Origen, const QString& Numero_Origen,
                   const QString& Letra_Origen, const QStringList& Estados, const QString& Usuario = QString(),
                   bool ConDetalle = false, const QString& Vendedor = QString()) const;

    // An account code's level in the chart of accounts (the level widths are read again from
    // the configuration at every call): its colour, the code length below and above.
    QString ObtenerColorNivel(const QString& Cuenta) const;
    qint16 ObtenerProximaCuenta(const QString& Cuenta) const;
    qint16 ObtenerAnteriorCuenta(const QString& Cuenta) const;

    static const char* const kHojaEstilo;  // "Style_VavoVUZU.css"
    // The 30 lines of the style sheet, in order.
    static QStringList LineasEstilo();
};

// Writes `lines` (each ended by CR LF, in Windows-1252) to `path` through a save file, so a
// reader never sees half a file. Raises a BuzonError when the file cannot be written.
void EscribirLineasWindows1252(const QString& path, const QStringList& lines);
// Appends `line` in Windows-1252 and CR LF to `bytes` (growing it geometrically).
void AgregarLineaWindows1252(QByteArray& bytes, const QString& line);
// Replaces the file at `path` with `bytes` whole. Raises a BuzonError when it cannot be written.
void EscribirBytes(const QString& path, const QByteArray& bytes);
