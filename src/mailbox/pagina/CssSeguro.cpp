#include "mailbox/pagina/CssSeguro.h"

#include <QLatin1StringView>

#include <cstdint>
#include <vector>

namespace CssSeguro {

namespace {

using CssTokens::Lista;
using CssTokens::Tipo;

// Compared as endings of a function's name, so `image-set` also takes `-webkit-image-set`; inside
// other text they count only with a bracket after them.
const QLatin1StringView kFunciones[] = {QLatin1StringView("url"),       QLatin1StringView("image"),
                                        QLatin1StringView("image-set"), QLatin1StringView("cross-fade"),
                                        QLatin1StringView("element"),   QLatin1StringView("src"),
                                        QLatin1StringView("expression")};
// These count anywhere in a text, with no bracket needed.
const QLatin1StringView kLigaduras[] = {QLatin1StringView("-moz-binding"), QLatin1StringView("behavior"),
                                        QLatin1StringView("javascript:"), QLatin1StringView("vbscript:"),
                                        QLatin1StringView("@import")};

bool blancoCss(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// Whether a decoded name or string names a load or a binding: a load function's name with its
// bracket, or a binding word, anywhere in it. Case is ignored as a case-insensitive search
// ignores it ("ſ" is "s" to it), without a copy of the text.
bool textoQueCarga(QStringView v) {
    if (v.isEmpty()) return false;
    for (const QLatin1StringView l : kLigaduras)
        if (v.contains(l, Qt::CaseInsensitive)) return true;
    for (const QLatin1StringView f : kFunciones) {
        // The search goes on after a hit without a bracket, since a later one may have it: in "url
        // image url(" the `url` at 0 is passed over and the one at 10 decides.
        for (qsizetype i = v.indexOf(f, 0, Qt::CaseInsensitive); i >= 0; i = v.indexOf(f, i + 1, Qt::CaseInsensitive)) {
            qsizetype j = i + f.size();
            while (j < v.size() && blancoCss(v.at(j))) ++j;
            if (j < v.size() && v.at(j) == QLatin1Char('(')) return true;
        }
    }
    return false;
}

bool terminaEn(QStringView texto, QLatin1StringView fin) { return texto.endsWith(fin, Qt::CaseInsensitive); }

// A prefix is enough, so a longer keyword such as `@importx` is taken as an import too.
bool esImportar(const Lista& l, const CssTokens::Token& t) {
    return l.valor(t).startsWith(QLatin1StringView("import"), Qt::CaseInsensitive);
}

// The text a token ends with, as a plain reader of the written text sees it: a name's, a
// unit's, a hash's, an at-keyword's; "" for others.
QStringView textoFinal(const Lista& l, const CssTokens::Token& t) {
    switch (t.tipo) {
        case Tipo::Ident:
        case Tipo::Almohadilla:
        case Tipo::Arroba: return l.valor(t);
        case Tipo::Dimension: return l.unidad(t);
        default: return {};
    }
}

// Gives `l.size()` when only blanks are left, so the caller must test the index before using it.
std::size_t siguienteNoBlanco(const Lista& l, std::size_t i) {
    ++i;
    while (i < l.size() && l[i].tipo == Tipo::Blanco) ++i;
    return i;
}

}  // namespace

bool carga(const Lista& l, std::size_t i) {
    const CssTokens::Token& t = l[i];
    switch (t.tipo) {
        case Tipo::Url:
        case Tipo::UrlMala: return true;
        case Tipo::Funcion:
            for (const QLatin1StringView f : kFunciones)
                if (terminaEn(l.valor(t), f)) return true;
            // The name may still hold a binding word, or a bracket written as an escape.
            return textoQueCarga(l.valor(t));
        case Tipo::Arroba:
            if (esImportar(l, t)) return true;
            break;
        case Tipo::Cadena: return textoQueCarga(l.valor(t));
        default: break;
    }
    const QStringView final = textoFinal(l, t);
    if (final.isEmpty()) return false;
    if (textoQueCarga(final)) return true;
    // A name that a plain reader joins with what follows: "url (", "javascript:".
    const std::size_t j = siguienteNoBlanco(l, i);
    if (j < l.size() && l[j].tipo == Tipo::AbreParentesis)
        for (const QLatin1StringView f : kFunciones)
            if (terminaEn(final, f)) return true;
    // Unlike the bracket above, the colon must follow at once, with no blank between.
    if (i + 1 < l.size() && l[i + 1].tipo == Tipo::DosPuntos)
        return terminaEn(final, QLatin1StringView("javascript")) || terminaEn(final, QLatin1StringView("vbscript"));
    return false;
}

bool cargaAlgo(const Lista& l, std::size_t desde, std::size_t hasta) {
    // `hasta` limits which tokens are judged, not how far each looks ahead: a name that ends the
    // range still counts if its bracket lies beyond it.
    for (std::size_t i = desde; i < hasta && i < l.size(); ++i)
        if (carga(l, i)) return true;
    return false;
}

Lista sinCargas(const Lista& l) {
    const std::vector<std::uint32_t> pareja = CssTokens::parejas(l);
    // Not clamped to the list's size, hence the `<` and `>=` tests on its results; widened before
    // adding one so that the sum cannot wrap in 32 bits.
    const auto despues = [&](std::size_t j) { return std::size_t(pareja[j]) + 1; };
    Lista r;
    std::size_t i = 0;
    while (i < l.size()) {
        const CssTokens::Token& t = l[i];
        if (!carga(l, i)) {
            r.copiar(l, t);
            ++i;
            continue;
        }
        switch (t.tipo) {
            case Tipo::Arroba:
                if (esImportar(l, t)) {
                    // The rule to its ";", or its block, as the engine reads an at-rule.
                    std::size_t j = i + 1;
                    // Steps over whole blocks, so a ";" inside brackets does not end the rule.
                    while (j < l.size() && l[j].tipo != Tipo::PuntoYComa && l[j].tipo != Tipo::AbreLlave)
                        j = despues(j);
                    i = j >= l.size() ? j : l[j].tipo == Tipo::PuntoYComa ? j + 1 : despues(j);
                    r.agregar(Tipo::Blanco);
                    continue;
                }
                r.agregar(Tipo::Arroba, u"x");
                break;
            case Tipo::Url:
            case Tipo::UrlMala: r.agregar(Tipo::Ident, u"none"); break;
            case Tipo::Funcion:
                r.agregar(Tipo::Ident, u"none");
                // Whatever the function holds goes with it: `image-set(url(a) 1x) red` becomes
                // `none red`.
                i = despues(i);
                continue;
            case Tipo::Cadena: r.agregar(Tipo::Cadena, u""); break;
            case Tipo::Almohadilla: r.agregar(Tipo::Almohadilla, u"x", {}, true); break;
            // The number stays and only the unit changes: "2url (" becomes "2x (".
            case Tipo::Dimension: r.agregar(Tipo::Dimension, l.valor(t), u"x"); break;
            // Only the name is replaced; its bracket is copied in later turns, so "url (a)"
            // becomes "x (a)".
            default: r.agregar(Tipo::Ident, u"x"); break;
        }
        ++i;
    }
    return r;
}

bool generaTexto(QStringView propiedad) {
    for (const char* p : {"content", "quotes", "list-style-type", "list-style", "text-emphasis-style", "text-emphasis",
                          "grid-template-areas", "grid-template", "grid", "hyphenate-character"})
        if (propiedad == QLatin1StringView(p)) return true;
    return false;
}

bool generaDeMas(QStringView valorEscrito) {
    // Quotes count towards the length: 62 plain letters in quotes make 64 and pass, 63 do not.
    return valorEscrito.trimmed().size() > kTextoGenerado ||
           valorEscrito.contains(QLatin1StringView("counters"), Qt::CaseInsensitive) ||
           valorEscrito.contains(QLatin1StringView("var("), Qt::CaseInsensitive);
}

}  // namespace CssSeguro
