// A selection formula: refused with a BuzonError, or turned into a condition where every value
// is bound: as many marks as values, no quote or statement separator from the input, and a
// field on a side of every comparison. Input: the formula's text.
#include "FuzzSupport.h"
#include "errors/ErrorInfo.h"
#include "reports/FormulaSeleccion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int campos = 0;
    try {
        const SeleccionTraducida s = TraducirSeleccion(formula, [&](const CampoReporte&) {
            ++campos;
            return QStringLiteral("t.[c]");
        });
        FUZZ_CHECK(s.where.count(QLatin1Char('?')) == s.valores.size(), s.where);
        for (const char* prohibido : {"'", "\"", ";", "--", "/*"}) FUZZ_CHECK(!s.where.contains(QLatin1String(prohibido)), s.where);
        FUZZ_CHECK(s.where.isEmpty() || campos > 0, s.where);
    } catch (const BuzonError& e) {
        FUZZ_CHECK(e.info().description.startsWith(QStringLiteral("La fórmula de selección no es válida")), e.info().description);
    }
    return 0;
}
