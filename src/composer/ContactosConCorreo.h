#pragma once
#include <QList>
#include <QString>

// A contact with an address, as the composer reads them for address completion.
struct ContactoConCorreo {
    QString idContacto;
    QString nombre;
    QString email;
    QString cuentaRel;
    bool nombreNulo = false;  // a row without a name matches no typed text
};

// The contacts of MA_CONTACTOS that have an address, by name, on the session's main connection.
// Read once at the window's load: the completion walks this copy at every keystroke, not the
// database. Errors reach the caller.
QList<ContactoConCorreo> LeerContactosConCorreo();
