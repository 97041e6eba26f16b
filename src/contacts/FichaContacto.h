#pragma once
#include <QString>
#include <optional>

#include "dataaccess/Recordset.h"

// The contact the contacts window shows and saves (a row of MA_CONTACTOS), on the session's
// main connection. The window keeps
// the error contract of every step (which field a failure is explained for, Retry, Ignore);
// these calls raise and leave the answer to it.
class FichaContacto {
public:
    // Stands on the contact with this code; false when there is none.
    bool buscar(qint64 codigo);
    void cerrar() { registro_.Close(); }

    // The column's value as the fields show it (Null as "", trimmed); none when the contact
    // read has no such column.
    std::optional<QString> texto(const QString& columna);
    // A flag column: set when it holds a number other than 0.
    bool marca(const QString& columna);

    // The save, a step at a time. A save's failures are its own: the connection's error list
    // starts empty.
    static void olvidarErrores();
    // Deletes the contact it stands on; gives its code ("" when it had none).
    QString borrar();
    void nuevo() { registro_.AddNew(); }
    // Assigns a field's text, shaped by the column's type (blank, invalid numbers and invalid
    // dates become Null).
    void asignar(const QString& columna, const QString& texto);
    void asignarVacio(const QString& columna);
    void asignarMarca(const QString& columna, bool marcada);
    // Stores the new contact under `codigo`, or under the next free code when another
    // workstation took that one since it was offered; gives the code it got.
    qint64 insertar(qint64 codigo);
    void actualizar() { registro_.Update(); }
    void cancelar() { registro_.CancelUpdate(); }

private:
    Recordset registro_;
};
