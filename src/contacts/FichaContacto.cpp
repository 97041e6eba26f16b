/*
 * Wraps one recordset, registro_, that every call but olvidarErrores works on, so the order of
 * calls matters. buscar must find a row before it is read, changed or deleted; a new contact goes
 * through nuevo, the asignar calls and then insertar, which hands the pending row to
 * Contactos::InsertarContacto.
 */
#include "contacts/FichaContacto.h"

#include "commontools/NumberText.h"
#include "contacts/Contactos.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"

bool FichaContacto::buscar(qint64 codigo) {
    // Editable: the save changes or deletes the row it stands on.
    return ConexionPrincipal().FindRecord(QStringLiteral("MA_CONTACTOS"), codigo, QStringLiteral("idcontacto"),
                                          registro_, Ado::adInteger, QString(), false);
}

std::optional<QString> FichaContacto::texto(const QString& columna) {
    if (columna.isEmpty() || !registro_.hasField(columna)) return std::nullopt;
    return CommonTools::NullToText(registro_.Fields(columna).Value()).trimmed();
}

bool FichaContacto::marca(const QString& columna) {
    const QVariant v = registro_.value(columna);
    // Any number but 0 counts, so a stored -1 is set just like 1.
    return !v.isNull() && v.toLongLong() != 0;
}

void FichaContacto::olvidarErrores() { ConexionPrincipal().Connection().Errors().Clear(); }

QString FichaContacto::borrar() {
    // Read before Delete, because the row's columns cannot be relied on afterwards.
    const QString codigo = registro_.text(QStringLiteral("IdContacto")).trimmed();
    registro_.Delete();
    return codigo;
}

void FichaContacto::asignar(const QString& columna, const QString& texto) {
    QString c = columna;
    AsignarValorCampo(registro_, c, texto);
}

// Stores an empty string, where asignar would turn blank text into Null.
void FichaContacto::asignarVacio(const QString& columna) { registro_.Fields(columna).setValue(QStringLiteral("")); }

void FichaContacto::asignarMarca(const QString& columna, bool marcada) {
    registro_.Fields(columna).setValue(marcada ? 1 : 0);
}

qint64 FichaContacto::insertar(qint64 codigo) { return Contactos::InsertarContacto(registro_, codigo); }
