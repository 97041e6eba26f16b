#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A report definition: the file format the program owns (JSON, one file per report name,
// described in docs/reportes.md). It names what to read and where to draw it, never SQL:
// the engine builds the query from the origin, the selection formula and the sort fields,
// and checks every table and column against the database first.

// A field reference {TABLA.CAMPO} split into its two names (as written; matched ignoring case).
struct CampoReporte {
    QString tabla;
    QString campo;
    bool vacio() const { return tabla.isEmpty(); }
    QString texto() const { return QStringLiteral("{%1.%2}").arg(tabla, campo); }
    // "{T.F}" (blanks inside the braces kept: a column may hold one); nullopt when malformed.
    static std::optional<CampoReporte> leer(const QString& texto);
};

struct FuenteReporte {
    QString familia = QStringLiteral("DejaVu Sans");
    double tamano = 9;
    bool negrita = false;
    bool cursiva = false;
};

struct ElementoReporte {
    enum class Tipo { Texto, Campo, Formula, Imagen, Total, Pagina, Linea };
    Tipo tipo = Tipo::Texto;
    double x = 0, y = 0, ancho = 0, alto = 0;  // millimetres inside the band
    QString texto;                             // Texto; Pagina: the pattern with {N} and {M}
    CampoReporte campo;                        // Campo, Imagen, Total
    QString formula;                           // Formula: the named formula shown
    QString formato;                           // texto, numero, entero, moneda, fecha, fechahora, hora
    int decimales = 2;
    QString funcion = QStringLiteral("suma");  // Total: suma, cuenta
    QString ambito = QStringLiteral("reporte");// Total: reporte, grupo
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool ajustar = false;                      // wrap long text inside the box
    std::optional<FuenteReporte> fuente;       // else the report's font
};

struct BandaReporte {
    double alto = 0;  // millimetres
    QList<ElementoReporte> elementos;
    bool presente = false;
};

// The detail band, or one band per value of a field (AUX_MV_CPTE.TIPO...): a row whose value
// has no variant prints the variant "*" when there is one, else nothing.
struct DetalleReporte {
    CampoReporte campoVariante;
    BandaReporte banda;                   // when there are no variants
    QMap<QString, BandaReporte> variantes;  // keyed by the value trimmed and upper-cased
};

struct GrupoReporte {
    CampoReporte campo;
    BandaReporte encabezado;
    BandaReporte pie;
};

struct UnionReporte {
    QString tabla;
    bool izquierda = false;                      // LEFT JOIN (rows of the origin without a match stay)
    QList<QPair<CampoReporte, CampoReporte>> columnas;  // pairs compared for equality
};

struct SubreporteReporte {
    QString nombre;    // as the caller names it
    QString reporte;   // the definition printed
    QList<QPair<CampoReporte, CampoReporte>> enlaces;  // main field -> subreport field
};

struct DefinicionReporte {
    QString nombre;
    QString archivo;  // where it was read from
    QString titulo;
    // Page: A4, Carta (letter) or Rollo80 (80 mm roll, its length following the content).
    QString pagina = QStringLiteral("A4");
    bool horizontal = false;
    double margenIzquierdo = 10, margenSuperior = 10, margenDerecho = 10, margenInferior = 10;
    FuenteReporte fuente;
    QString tabla;  // the origin: a table or a view
    QList<UnionReporte> uniones;
    QStringList orden;  // "+{T.F}" / "-{T.F}"
    QList<GrupoReporte> grupos;
    BandaReporte encabezadoReporte, encabezadoPagina, piePagina, pieReporte;
    DetalleReporte detalle;
    QMap<QString, QString> formulas;  // default values of the named formulas (name upper-cased)
    QList<SubreporteReporte> subreportes;

    // The tables a field may name: the origin and the joined ones.
    QStringList tablas() const;
    // Every field the definition reads (elements, groups, variants, sort, joins, links).
    QList<CampoReporte> campos() const;
};

// Reads a definition file. `buscar` finds another definition by name (for "extiende"); the
// file's keys override the base's, band by band. Raises a BuzonError with a Spanish message
// naming the file and the key when the text is not valid JSON, a key is unknown, a value has
// the wrong kind, or "extiende" loops.
DefinicionReporte LeerDefinicion(const QString& archivo, const std::function<QString(const QString& nombre)>& buscar);
// The same from text (fuzzing and tests); `archivo` only names it in messages.
DefinicionReporte LeerDefinicionTexto(const QByteArray& json, const QString& archivo,
                                      const std::function<QString(const QString& nombre)>& buscar);
