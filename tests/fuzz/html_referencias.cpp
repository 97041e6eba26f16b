// The mail body cleaner, read back: its output parsed again, by libxml2 (SalidaLimpia) and by
// Qt's document, names no remote or local resource (only cid:, inline data pictures and names
// inside the message's folder) and links only to http, https, mailto or a relative target. The
// page the composer's editor is given (PaginaMensaje::htmlEntero) names, read either way, only
// inline data pictures and existing files of the message's folder.
#include "FuzzSupport.h"
#include "HtmlLeido.h"
#include "SalidaLimpia.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/SaneadorHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString limpio = SaneadorHtml::sanear(html);
    const QStringList faltas = SalidaLimpia::faltas(limpio);
    FUZZ_CHECK(faltas.isEmpty(), faltas.join(QLatin1Char('\n')));
    const HtmlLeido::LecturaQt qt = HtmlLeido::leerConQt(limpio);
    for (const QString& r : qt.recursos) FUZZ_CHECK(SalidaLimpia::recursoPropio(r), QStringLiteral("Qt lee ") + r);
    for (const QString& e : qt.enlaces) FUZZ_CHECK(SalidaLimpia::enlaceAdmitido(e), QStringLiteral("Qt enlaza ") + e);

    const QString carpeta = SalidaLimpia::carpetaConFoto();
    const QString editor = PaginaMensaje::htmlEntero(html, carpeta);
    const QStringList ajenas = SalidaLimpia::faltas(editor) + SalidaLimpia::fuentesAjenas(editor, carpeta);
    FUZZ_CHECK(ajenas.isEmpty(), ajenas.join(QLatin1Char('\n')));
    for (const QString& r : HtmlLeido::leerConQt(editor).recursos) {
        // A picture left without its source is read as one named "": nothing is asked for.
        const bool propio =
            r.isEmpty() || r.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive) ||
            SalidaLimpia::fuentesAjenas(QStringLiteral("<img src=\"%1\">").arg(r.toHtmlEscaped()), carpeta).isEmpty();
        FUZZ_CHECK(propio, QStringLiteral("Qt lee en la página del editor ") + r);
    }
    return 0;
}
