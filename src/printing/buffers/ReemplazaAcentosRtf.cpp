#include "printing/buffers/ReemplazaAcentosRtf.h"

QString ReemplazaAcentosRtf(QString& texto) {
    // Order matters only for the last step, which works on letters rather than escapes;
    // there is no escape for "ú" on purpose: "\fa" stays as it is.
    static const struct {
        const char* buscar;
        const char* reemplazo;
    } kPasos[] = {
        {"\\e1", "á"}, {"\\e9", "é"}, {"\\ed", "í"}, {"\\f3", "ó"}, {"ú", "u"},
    };
    for (const auto& paso : kPasos)
        texto.replace(QString::fromUtf8(paso.buscar), QString::fromUtf8(paso.reemplazo), Qt::CaseInsensitive);
    return texto;
}
