/*
 * Fills the shared login form, runs it modally and turns its outcome into an optional result.
 */
#include "core_ui/DialogoAcceso.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/Sesion.h"
#include "core_ui/frmAcceso.h"

std::optional<DatosAcceso> MostrarDialogoAcceso(const DatosAcceso& datos) {
    frmAcceso& ventana = *frmAcceso::instance();
    ventana.TxtDbName->setText(datos.baseDatos);
    ventana.TxtServidor->setText(datos.servidor);
    ventana.TxtUserId->setText(datos.usuario);
    ventana.TxtUserPassword->setText(datos.clave);
    ventana.CboPlataformaDB->setCurrentIndex(0);
    ventana.exec();
    // The form's own flag decides acceptance, not the result of exec().
    if (!ventana.Aceptar) return std::nullopt;
    // User and password are read from the session, database and server from the form's boxes.
    const Sesion& sesion = Sesion::instance();
    return DatosAcceso{sesion.UsuarioLogeado, sesion.ClaveUsuario, ventana.TxtDbName->text(), ventana.TxtServidor->text()};
}
