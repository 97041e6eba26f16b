/*
 * Gives the registry two lambdas through which the contacts window can be reached.
 */
#include "contacts/RegistrarContactos.h"

#include "contacts/frmMA_CONTACTOS.h"
#include "core/Registro.h"

void RegistrarContactos() {
    Registro::registrar(Registro::Ventana{QStringLiteral("frmMA_CONTACTOS"), frmMA_CONTACTOS::kCaption,
                                          [] { return frmMA_CONTACTOS::instance(); }});
    Registro::registrar(Registro::AgregarContacto{
        [](const QString& nombre, const QString& email, const QString& parametroAdicional) -> QWidget* {
            // The window is loaded with the parameter first, then receives name and address, and
            // is shown last.
            frmMA_CONTACTOS* w = frmMA_CONTACTOS::cargar(parametroAdicional);
            w->Traspaso(nombre, email);
            return frmMA_CONTACTOS::mostrar();
        }});
}
