// The command evaluator: a script ends, with its output or the suite's error 14 when it would
// build too much; no output is ever larger than the bound.
#include "FuzzSupport.h"
#include "errors/ErrorInfo.h"
#include "util/cJSONScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    cJSONScript evaluator;
    for (int run = 0; run < 2; ++run) {  // variables outlive an Eval
        try {
            const QString out = evaluator.Eval(script);
            FUZZ_CHECK(out.size() <= cJSONScript::kMaxTexto, QString::number(out.size()));
        } catch (const BuzonError& e) {
            FUZZ_CHECK(e.info().number == cJSONScript::kErrorSinEspacio, e.info().description);
        }
    }
    return 0;
}
