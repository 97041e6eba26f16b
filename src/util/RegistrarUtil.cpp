/*
 * Hands Registro two handlers: a lambda that forwards its three arguments to FrmMsgBox::Mostrar,
 * and the function VistaPreviaRTF itself.
 */
#include "util/RegistrarUtil.h"

#include "core/Registro.h"
#include "util/FrmMsgBox.h"
#include "util/VistaPreviaRTF.h"

void RegistrarUtil() {
    Registro::registrar(Registro::Aviso{[](const QString& titulo, const QString& mensaje, int espera) {
        FrmMsgBox::Mostrar(titulo, mensaje, espera);
    }});
    Registro::registrar(Registro::VistaPrevia{VistaPreviaRTF});
}
