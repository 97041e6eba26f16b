// The mail body cleaner: whatever the body, the result, read back by an HTML parser, holds no
// element that runs, frames, fetches or redirects, no event handler, and no style that loads.
#include <QSet>

#include "FuzzSupport.h"
#include "HtmlLeido.h"
#include "mailbox/SaneadorHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString limpio = SaneadorHtml::sanear(html);
    static const QSet<QString> prohibidos = {
        QStringLiteral("script"), QStringLiteral("iframe"), QStringLiteral("frame"), QStringLiteral("frameset"),
        QStringLiteral("object"), QStringLiteral("embed"),  QStringLiteral("applet"), QStringLiteral("meta"),
        QStringLiteral("link"),   QStringLiteral("base"),   QStringLiteral("svg"),    QStringLiteral("math")};
    HtmlLeido::elementos(limpio, [&](const QString& nombre, const QList<QPair<QString, QString>>& atributos) {
        FUZZ_CHECK(!prohibidos.contains(nombre), nombre + QStringLiteral("\n") + limpio.left(300));
        for (const auto& [a, valor] : atributos) {
            FUZZ_CHECK(!a.startsWith(QLatin1String("on")), a + QStringLiteral("\n") + limpio.left(300));
            if (a == QLatin1String("style"))
                FUZZ_CHECK(!valor.contains(QLatin1String("url("), Qt::CaseInsensitive), valor.left(300));
        }
    });
    const QString css = SaneadorHtml::sanearCss(html).toLower();
    FUZZ_CHECK(!css.contains(QLatin1String("url(")) && !css.contains(QLatin1Char('<')), css.left(300));
    return 0;
}
