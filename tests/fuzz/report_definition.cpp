// A report definition: the reader accepts it or refuses it with a BuzonError, never anything
// else; an accepted one names only fields of the checked form, has an origin, and its detail
// band (or a variant) exists. Input: the definition's JSON. Table names are not the reader's
// to judge: the engine checks each against the database before it reads anything.
#include "FuzzSupport.h"
#include "errors/ErrorInfo.h"
#include "reports/DefinicionReporte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const DefinicionReporte d = LeerDefinicionTexto(json, QStringLiteral("fuzz"), nullptr);
        FUZZ_CHECK(!d.tabla.isEmpty(), QStringLiteral("sin origen"));
        for (const CampoReporte& c : d.campos()) FUZZ_CHECK(CampoReporte::leer(c.texto()).has_value(), c.texto());
        FUZZ_CHECK(d.detalle.banda.presente || !d.detalle.variantes.isEmpty(), QStringLiteral("sin detalle"));
    } catch (const BuzonError& e) {
        FUZZ_CHECK(e.info().description.startsWith(QStringLiteral("El reporte fuzz")), e.info().description);
    }
    return 0;
}
