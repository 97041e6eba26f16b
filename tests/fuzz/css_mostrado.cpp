// The page maker's reading of CSS alone, many times faster than through a whole page: whatever
// the text, as a style sheet and as a style attribute, what is written back reads as the tokens
// it was written from (the same tokens; written again it is the same text), holds no "/" beside
// "*", no "<" and nothing that loads, and judging it again keeps it as it is (the page maker's
// fixed point); the same for what the cleaner keeps for what is sent.
#include "FuzzSupport.h"
#include "SalidaLimpia.h"
#include "mailbox/pagina/CssMostrado.h"
#include "mailbox/pagina/CssTokens.h"
#include "mailbox/pagina/SaneadorHtml.h"

namespace {

// Nothing another reader could take for a comment or the end of a <style> element.
void sinComentarioNiEtiqueta(const QString& escrito) {
    FUZZ_CHECK(!escrito.contains(QLatin1String("/*")) && !escrito.contains(QLatin1String("*/")) &&
                   !escrito.contains(QLatin1Char('<')),
               escrito.left(300));
}

void comprobarEscrito(const QString& escrito) {
    sinComentarioNiEtiqueta(escrito);
    FUZZ_CHECK(!SalidaLimpia::estiloCarga(escrito), escrito.left(300));
}

// The tokens a reader meets, each as its kind and text: without blanks and what the writer
// writes as a blank (a broken url, "<", a lone backslash, the HTML comment markers), a broken
// string as the empty string it is written as.
QStringList leidos(const QString& css) {
    using CssTokens::Tipo;
    const CssTokens::Lista l = CssTokens::leer(css);
    QStringList r;
    for (const CssTokens::Token& t : l.tokens) {
        if (t.tipo == Tipo::Blanco || t.tipo == Tipo::UrlMala || t.tipo == Tipo::Cdo || t.tipo == Tipo::Cdc ||
            (t.tipo == Tipo::Delim && (l.valor(t) == QLatin1Char('<') || l.valor(t) == QLatin1Char('\\'))))
            continue;
        const Tipo tipo = t.tipo == Tipo::CadenaMala ? Tipo::Cadena : t.tipo;
        r << QStringLiteral("%1%2 %3 %4").arg(int(tipo)).arg(t.marca ? "#" : "").arg(l.valor(t), l.unidad(t));
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString css = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString escrito = CssTokens::escribir(CssTokens::leer(css));
    const QString otraVez = CssTokens::escribir(CssTokens::leer(escrito));
    FUZZ_CHECK(otraVez == escrito, escrito.left(300) + QStringLiteral("\n--\n") + otraVez.left(300));
    // The tokens round-trip, as the engine's tokenizer reads them (no unicode-range or match
    // token formed or parted by the writing).
    FUZZ_CHECK(leidos(escrito) == leidos(css), css.left(300) + QStringLiteral("\n--\n") + escrito.left(300));
    sinComentarioNiEtiqueta(escrito);

    const QString hoja = CssMostrado::hoja(CssTokens::leer(css));
    comprobarEscrito(hoja);
    FUZZ_CHECK(CssMostrado::hoja(CssTokens::leer(hoja)) == hoja, css.left(300) + QStringLiteral("\n--\n") + hoja);
    const QString estilo = CssMostrado::declaraciones(CssTokens::leer(css));
    comprobarEscrito(estilo);
    FUZZ_CHECK(CssMostrado::declaraciones(CssTokens::leer(estilo)) == estilo,
               css.left(300) + QStringLiteral("\n--\n") + estilo);

    const QString enviado = SaneadorHtml::sanearCss(css);
    comprobarEscrito(enviado);
    FUZZ_CHECK(SaneadorHtml::sanearCss(enviado) == enviado, css.left(300) + QStringLiteral("\n--\n") + enviado);
    return 0;
}
