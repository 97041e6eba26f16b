// The mail body cleaner: whatever the body, the result keeps the cleaner's promise as an HTML
// parser reads it back (SalidaLimpia): nothing that runs, frames, fetches or redirects, no
// event handler, no source but the message's own, no style that loads. The same holds for the
// page as the pane writes it, in each format the pane shows a body as (the bytes of
// PaginaMensaje::bytesPagina, read back as a browser reads them), and that page names no file
// but the existing ones of the message's folder, each by its one name. The CSS of the page the
// engine is given is a fixed point: made again from the page, whole or read to the pane's
// bounds, its sheets and style attributes are the same, it is cut no differently and keeps its
// mode, and the CSS the cleaner writes for what is sent reads back as it was written. The pages
// are UTF-8: no sheet holds an entity. (The page's markup is not always one: libxml2 writes
// text found after </body> in a form it reads back elsewhere.)
#include "FuzzSupport.h"
#include "SalidaLimpia.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/ModoDocumento.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/SaneadorHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString limpio = SaneadorHtml::sanear(html);
    const QStringList faltas = SalidaLimpia::faltas(limpio);
    FUZZ_CHECK(faltas.isEmpty(), faltas.join(QLatin1Char('\n')) + QStringLiteral("\n") + limpio.left(300));
    const QString carpeta = SalidaLimpia::carpetaConFoto();
    using PaginaMensaje::Formato;
    for (const Formato formato : {Formato::Html, Formato::Texto, Formato::Rtf}) {
        const QString pagina =
            SalidaLimpia::textoDePagina(PaginaMensaje::bytesPagina(PaginaMensaje::html(formato, html, carpeta)));
        const QStringList enLaPagina = SalidaLimpia::faltas(pagina) + SalidaLimpia::fuentesAjenas(pagina, carpeta);
        FUZZ_CHECK(enLaPagina.isEmpty(), enLaPagina.join(QLatin1Char('\n')) + QStringLiteral("\n") + pagina.left(300));
    }
    using SaneadorHtml::Lectura;
    for (const Lectura lectura : {Lectura::Entera, Lectura::Acotada}) {
        const QString una = SaneadorHtml::paraMotor(html, carpeta, lectura);
        const QString dos = SaneadorHtml::paraMotor(una, carpeta, lectura);
        const QStringList estilos = SalidaLimpia::estilos(una);
        FUZZ_CHECK(estilos == SalidaLimpia::estilos(dos),
                   estilos.join(QLatin1Char('\n')).left(600) + QStringLiteral("\n--\n") +
                       SalidaLimpia::estilos(dos).join(QLatin1Char('\n')).left(600));
        // Made again, never cut where the first was not, and in the same mode.
        FUZZ_CHECK(una.count(CotasPagina::avisoCorte()) == dos.count(CotasPagina::avisoCorte()), una.left(300));
        FUZZ_CHECK(ModoDocumento::declaracionDe(una) == ModoDocumento::declaracionDe(dos), una.left(300));
    }
    // Written in UTF-8: nothing HTML would leave undecoded in a shown sheet (the CSS it keeps
    // holds no "&" but escaped, so one there is an entity the page writer made).
    for (const QString& estilo : SalidaLimpia::estilos(SaneadorHtml::paraMotor(html, carpeta, Lectura::Acotada)))
        FUZZ_CHECK(!estilo.startsWith(QLatin1String("<style>")) || !estilo.contains(QLatin1Char('&')),
                   estilo.left(300));
    const QString css = SaneadorHtml::sanearCss(html);
    FUZZ_CHECK(!SalidaLimpia::estiloCarga(css) && !css.contains(QLatin1Char('<')), css.left(300));
    FUZZ_CHECK(SaneadorHtml::sanearCss(css) == css, css.left(300));
    return 0;
}
