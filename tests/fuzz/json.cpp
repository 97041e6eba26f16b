// The lenient JSON reader: it always ends, and its error text grows with the document, not
// with its square.
#include "FuzzSupport.h"
#include "util/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString doc = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JSON::LeerJson(doc);
    const QString errors = JSON::ErroresJson();
    FUZZ_CHECK(errors.size() <= 80 * doc.size() + 80, QStringLiteral("%1 -> %2").arg(doc.size()).arg(errors.size()));
    return 0;
}
