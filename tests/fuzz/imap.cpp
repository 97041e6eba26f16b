// A server's response: read or refused, never a crash or a runaway, whatever nesting or
// literal sizes it claims.
#include "FuzzSupport.h"
#include "mailin/ImapValue.h"

namespace {
int walk(const QList<ImapValue>& values, int depth) {
    int n = 0;
    for (const ImapValue& v : values) {
        ++n;
        if (v.isList()) {
            n += walk(v.items, depth + 1);
            v.find("BODY[");
            v.find("UID");
        }
    }
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray response(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<ImapValue> values;
    if (ImapValue::parse(response, values)) {
        // Every value is made from bytes of the response: no more values than bytes.
        FUZZ_CHECK(walk(values, 0) <= response.size() + 1, QString::fromLatin1(response.left(200)));
    }
    return 0;
}
