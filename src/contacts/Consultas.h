#pragma once
#include <QString>
#include <QStringList>

// The lookups over the suite's master tables: the column list of a table's local definition,
// QConsulta (columns chosen from the table name alone) and SubConsultaLike (the LIKE search of
// the lookup window, by table family). They run on the user-interface thread and keep no
// state between calls; what they set on the shared LookupWindow stays set.

// The SELECT column list of `tabla` from the definitions file (LookupWindow::DefinitionsFile)
// and its first column. `campos` keeps the caller's value when the table has no definition, and
// becomes "*" when it is left blank.
void ObtenerCamposConsulta(const QString& tabla, QString& campos, QString& primerCampo, int reservado = 0);

// The description, key and extra columns of a lookup chosen from the table name alone; a name
// no rule knows leaves them as they came. "TA_COMPROBANTES" and "V_TA_Cpte" become "VT_TA_Cpte".
void ColumnasQConsulta(QString& tabla, QString& campoDescripcion, QString& campoClave, QString& campoExtra);
// "select <descripcion>,<clave> from <tabla> <condicion>".
QString TextoQConsulta(const QString& tabla, const QString& campoDescripcion, const QString& campoClave,
                       const QString& condicion);
// Picks the columns for `tabla` and shows the lookup; on return `campoClave` holds the chosen key
// and `campoExtra` the chosen row's extra value (see the rules in Consultas.cpp).
void QConsulta(QString& tabla, QString& campoDescripcion, QString& campoClave, QString& campoExtra,
               bool mostrarSinDefiniciones, const QString& condicion);

// The families of SubConsultaLike, told apart by the table name.
enum class FamiliaConsulta {
    Clientes,
    Proveedores,
    Articulos,
    Contactos,
    Cuentas,
    Calles,
    Localidades,
    Destinatarios,
    Eventos,
    Tropas,
    Tecnicos,
    Otras
};
FamiliaConsulta FamiliaDeTabla(const QString& tabla);

// One LIKE search worked out, before anything is shown.
struct ConsultaLike {
    FamiliaConsulta familia = FamiliaConsulta::Otras;
    QString sql;                   // what the lookup window shows; empty when only a message is shown
    QString keyField;              // set on the lookup window before it is shown
    bool conReturnFields = false;  // the window's own ReturnFields go with the SELECT
    QString mensaje;               // shown before (or instead of) the window
    int estiloMensaje = 0;
    bool entregaEleccion = true;  // the chosen key reaches the caller
};

// Works the search out: the settings, the definition's filter (appending the lot definitions
// once when the table has none), the family's columns, conditions and SELECT. `textoBuscado` may
// come back changed (emptied by the titles rule, blanks made "%" by the article rule). A table
// name that is not a plain identifier raises a BuzonError.
ConsultaLike ArmarConsultaLike(const QString& tabla, QString& textoBuscado, bool porCodigo, const QString& condicion);

// The LIKE search of the lookup window: shows the lookup (or a message) and hands back the
// trimmed key of the chosen row (lots: also the row's id in valorExtra1; recipients: the key's
// pieces). Failures go to MostrarError with Retry/Ignore/Abort.
void SubConsultaLike(const QString& tabla, QString& textoBuscado, QString& valorElegido, int reservado, int porCodigo,
                     const QString& condicion, QString& valorExtra1, QString& valorExtra2, QString& valorExtra3);

// Registers the lookups in the core's registry (the events editor's LIKE search).
void RegistrarConsultas();
