/*
 * Hands out one function-local static, which starts at 0.
 */
#include "numbering/TalonarioActual.h"

int& TalonarioActual() {
    static int talonario = 0;
    return talonario;
}
