/*
 * Checks the texts typed in the contact fields and looks up the descriptions that belong to their
 * codes, on the main connection. A notice comes back as a text, empty when the check passes; most
 * lookups come back as an optional, where nullopt means that no row was found. For a detail label,
 * busqueda turns the tag into a table, a key and a description column, and descripcion then reads
 * the row with them. provincia takes the same road with fixed columns.
 */
#include "contacts/CamposContacto.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "contacts/Contactos.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

namespace CamposContacto {

namespace {

bool igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool empieza(const QString& texto, const char* prefijo) {
    return texto.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

}  // namespace

QString avisoCodigo(const QString& texto) {
    if (texto.trimmed().isEmpty()) return QStringLiteral("Ingrese un codigo");
    if (!Contactos::EsCodigoValido(texto)) return QStringLiteral("El codigo debe ser un numero entero");
    return QString();
}

QString avisoNombre(const QString& texto) {
    return texto.trimmed().isEmpty() ? QStringLiteral("Debe informar un nombre") : QString();
}

std::optional<QString> provincia(const QString& texto) {
    return descripcion({QStringLiteral("TA_ESTADOS"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
                       CommonTools::PadCode(texto, 4));
}

std::optional<QString> cuenta(const QString& texto) {
    const QList<Contactos::Cuenta> cuentas = Contactos::LeerCuenta(texto);
    if (cuentas.isEmpty()) return std::nullopt;
    return cuentas.constFirst().descripcion;
}

QString descripcionCuenta(const QString& codigo) {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(
        QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")));
}

std::optional<Busqueda> busqueda(const QString& tag, const QString& columna) {
    const QString t = tag.trimmed();
    if (!empieza(t, "TA_") && !empieza(t, "V_TA_") && !empieza(t, "V_MA_") && !empieza(t, "FIS_")) return std::nullopt;
    Busqueda b;
    // Only FIS_ is cut off, as a mark in front of the real name: "FIS_TA_ESTADOS" reads
    // TA_ESTADOS, while V_TA_ and the others belong to the table's name.
    b.tabla = empieza(t, "FIS_") ? t.mid(4) : t;
    b.clave = empieza(t, "V_TA_") ? columna : QStringLiteral("CODIGO");
    if (igual(b.tabla, "V_MA_PRECIOS")) b.clave = QStringLiteral("IdLista");
    // A prefix test, so a column with something more after IDVendedor still uses the key
    // IdVendedor of the table looked up.
    if (empieza(b.clave, "IDVendedor")) b.clave = QStringLiteral("IdVendedor");
    if (empieza(b.clave, "IDCOND_Cpra_Vta_Vdor")) b.clave = QStringLiteral("IDCOND_Cpra_Vta");
    b.campo = igual(b.tabla, "V_TA_VENDEDORES") || igual(b.tabla, "V_MA_PRECIOS") ? QStringLiteral("Nombre")
              : igual(b.tabla, "V_TA_Cpra_Vta")                                   ? QStringLiteral("Descripcion")
                                                                                  : QStringLiteral("DESCRIPCION");
    return b;
}

std::optional<QString> descripcion(const Busqueda& b, const QString& valor) {
    Recordset rs;
    if (!ConexionPrincipal().FindRecord(b.tabla, valor, b.clave, rs)) return std::nullopt;
    return CommonTools::NullToText(rs.value(b.campo));
}

QString nombrePropio(const QString& texto) {
    QString t = texto.toLower();
    bool inicio = true;
    // Anything that is neither letter nor digit starts a new word, and a digit uses up the start:
    // "o'higgins 3RA" becomes "O'Higgins 3ra".
    for (QChar& c : t) {
        if (inicio && c.isLetter()) c = c.toUpper();
        inicio = !c.isLetterOrNumber();
    }
    return t;
}

}  // namespace CamposContacto
