/*
 * Reads the contacts that have an address in one forward pass over a read-only recordset and hands
 * them back as plain values, independent of the recordset.
 */
#include "composer/ContactosConCorreo.h"

#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

QList<ContactoConCorreo> LeerContactosConCorreo() {
    QList<ContactoConCorreo> contactos;
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("select IdContacto, Nombre_y_Apellido, email, CuentaRel from MA_CONTACTOS "
                       "WHERE EMAIL<>'' or not email is null ORDER BY Nombre_y_Apellido"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        // The last value asks the field itself whether the name is NULL; the text beside it is not
        // relied on to tell that.
        contactos.append({rs.text(QStringLiteral("IdContacto")), rs.text(QStringLiteral("Nombre_y_Apellido")),
                          rs.text(QStringLiteral("email")), rs.text(QStringLiteral("CuentaRel")),
                          rs.Fields(QStringLiteral("Nombre_y_Apellido")).IsNull()});
    }
    return contactos;
}
