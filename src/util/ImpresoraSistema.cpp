/*
 * A function-local static builds one high-resolution QPrinter on the first call and shares it,
 * settings included, with later callers.
 */
#include "util/ImpresoraSistema.h"

#include <QPrinter>

QPrinter& ImpresoraSistema() {
    static QPrinter impresora(QPrinter::HighResolution);
    return impresora;
}
