/*
 * Hands Registro one handler, a notice that forwards its three arguments unchanged to
 * FrmMsgBox::Mostrar.
 */
#include "util/RegistroUtil.h"

#include "core/Registro.h"
#include "util/FrmMsgBox.h"

void RegistrarUtil() {
    Registro::registrar(Registro::Aviso{[](const QString& titulo, const QString& mensaje, int espera) {
        FrmMsgBox::Mostrar(titulo, mensaje, espera);
    }});
}
