#include "app/Registro.h"

#include "core/DialogoAcceso.h"
#include "core/IniciarAplicacion.h"

void RegistrarSubsistemas() {
    registrarDialogoAcceso(MostrarDialogoAcceso);
}
