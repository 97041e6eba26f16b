#include "app/Registro.h"

void RegistrarSubsistemas() {
}
