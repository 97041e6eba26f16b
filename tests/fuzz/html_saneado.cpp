// The mail body cleaner: whatever the body, the result carries no element that runs, frames,
// fetches or redirects ("<" of a text is always escaped, so these tags can only be elements).
#include "FuzzSupport.h"
#include "mailbox/SaneadorHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString limpio = SaneadorHtml::sanear(html).toLower();
    for (const char* etiqueta : {"<script", "<iframe", "<frame", "<object", "<embed", "<applet", "<meta", "<link",
                                 "<base", "<svg", "<!--"}) {
        FUZZ_CHECK(!limpio.contains(QLatin1String(etiqueta)), limpio.left(300));
    }
    const QString css = SaneadorHtml::sanearCss(html).toLower();
    FUZZ_CHECK(!css.contains(QLatin1String("url(")) && !css.contains(QLatin1Char('<')), css.left(300));
    return 0;
}
