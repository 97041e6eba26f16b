// One MLSD line: an entry is given only for a plain name of the directory listed.
#include "FuzzSupport.h"
#include "ftp/EntradaMlsd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray linea(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto e = EntradaMlsd::leer(linea)) {
        const QString& n = e->nombre;
        FUZZ_CHECK(EntradaMlsd::esNombreSimple(n), n);
        FUZZ_CHECK(!n.isEmpty() && n != QLatin1String(".") && n != QLatin1String(".."), n);
        FUZZ_CHECK(!n.contains(u'/') && !n.contains(u'\\'), n);
        for (const QChar c : n) FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f, n);
        FUZZ_CHECK(e->tamano >= 0, QString::number(e->tamano));
    }
    return 0;
}
