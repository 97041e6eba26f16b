#include "mailbox/pagina/CssSeguro.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstring>

namespace CssSeguro {

namespace {

const QLatin1StringView kFunciones[] = {QLatin1StringView("url"),       QLatin1StringView("image-set"),
                                        QLatin1StringView("image"),     QLatin1StringView("cross-fade"),
                                        QLatin1StringView("element"),   QLatin1StringView("src"),
                                        QLatin1StringView("expression")};
const QLatin1StringView kLigaduras[] = {QLatin1StringView("-moz-binding"), QLatin1StringView("behavior"),
                                        QLatin1StringView("javascript:"), QLatin1StringView("vbscript:")};
const QLatin1StringView kImportar("@import");

bool en(const QString& s, qsizetype i, QLatin1StringView palabra) {
    return QStringView(s).mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) == 0;
}

bool blancoCss(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// The length of a function's name and its "(" at i (blanks between them allowed), else 0.
qsizetype funcion(const QString& s, qsizetype i) {
    for (const QLatin1StringView f : kFunciones) {
        if (!en(s, i, f)) continue;
        qsizetype j = i + f.size();
        while (j < s.size() && blancoCss(s.at(j))) ++j;
        if (j < s.size() && s.at(j) == QLatin1Char('(')) return j + 1 - i;
    }
    return 0;
}

qsizetype ligadura(const QString& s, qsizetype i) {
    for (const QLatin1StringView l : kLigaduras)
        if (en(s, i, l)) return l.size();
    return 0;
}

// Only the characters a searched word begins with need a look (a cheap pass over long text);
// letters past ASCII too, which a case-insensitive comparison may fold to ASCII ones.
bool puedeEmpezar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 128) return true;
    const char l = static_cast<char>(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    return l != 0 && std::strchr("uicesbjv-@", l) != nullptr;
}

}  // namespace

QString sinCargas(const QString& css) {
    QString r;
    r.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        const QChar c = css.at(i);
        if (c == QLatin1Char('<')) {
            r += QLatin1Char(' ');
            ++i;
            continue;
        }
        if (!puedeEmpezar(c)) {
            r += c;
            ++i;
            continue;
        }
        if (en(css, i, kImportar)) {
            const qsizetype fin = css.indexOf(QLatin1Char(';'), i);
            r += QLatin1Char(' ');  // a blank, so what was around it does not join into a word
            i = fin < 0 ? css.size() : fin + 1;
        } else if (const qsizetype f = funcion(css, i)) {
            // To its ")", past quoted text; a quote without its pair is a character.
            qsizetype j = i + f;
            while (j < css.size() && css.at(j) != QLatin1Char(')')) {
                const QChar q = css.at(j);
                const qsizetype cierre = (q == QLatin1Char('"') || q == QLatin1Char('\'')) ? css.indexOf(q, j + 1) : -1;
                j = cierre < 0 ? j + 1 : cierre + 1;
            }
            r += QLatin1String("none");
            i = j < css.size() ? j + 1 : j;
        } else if (const qsizetype l = ligadura(css, i)) {
            r += QLatin1Char('x');
            i += l;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

bool cargaAlgo(const QString& css) {
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == QLatin1Char('<')) return true;
        if (puedeEmpezar(c) && (en(css, i, kImportar) || funcion(css, i) || ligadura(css, i))) return true;
    }
    return false;
}

namespace {

const QLatin1StringView kGeneran[] = {QLatin1StringView("content"),
                                      QLatin1StringView("quotes"),
                                      QLatin1StringView("list-style-type"),
                                      QLatin1StringView("list-style"),
                                      QLatin1StringView("text-emphasis-style"),
                                      QLatin1StringView("text-emphasis"),
                                      QLatin1StringView("grid-template-areas"),
                                      QLatin1StringView("grid-template"),
                                      QLatin1StringView("grid"),
                                      QLatin1StringView("hyphenate-character"),
                                      QLatin1StringView("-webkit-hyphenate-character")};
const QLatin1StringView kEstiloContador("@counter-style");

bool deNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'); }

// Where the value that starts at `i` ends: its ";", "}" or "{", past quoted text (a quote
// without its pair runs to the end, as a CSS parser reads it).
qsizetype finDeValor(const QString& s, qsizetype i) {
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(';') || c == QLatin1Char('}') || c == QLatin1Char('{')) return i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype cierre = s.indexOf(c, i + 1);
            i = cierre < 0 ? s.size() : cierre + 1;
        } else {
            ++i;
        }
    }
    return i;
}

// Past the character at `i`, which begins no declaration: quoted text is passed over whole (a
// quote without its pair runs to the end). `declaracion`: whether one may begin after it.
qsizetype pasar(const QString& s, qsizetype i, bool* declaracion) {
    const QChar c = s.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        const qsizetype cierre = s.indexOf(c, i + 1);
        *declaracion = false;
        return cierre < 0 ? s.size() : cierre + 1;
    }
    *declaracion = c == QLatin1Char('{') || c == QLatin1Char(';') || c == QLatin1Char('}');
    return i + 1;
}

// The length of a property named in kGeneran at `i` with its ":" (blanks between allowed), else 0.
qsizetype propiedadQueGenera(const QString& s, qsizetype i) {
    for (const QLatin1StringView p : kGeneran) {
        if (!en(s, i, p) || (i + p.size() < s.size() && deNombre(s.at(i + p.size())))) continue;
        qsizetype j = i + p.size();
        while (j < s.size() && blancoCss(s.at(j))) ++j;
        return j < s.size() && s.at(j) == QLatin1Char(':') ? j + 1 - i : 0;
    }
    return 0;
}

// The length of a custom property's name ("--" and name characters) with its ":" at `i`, else 0.
qsizetype propiedadPropia(const QString& s, qsizetype i) {
    if (!en(s, i, QLatin1StringView("--"))) return 0;
    qsizetype j = i + 2;
    while (j < s.size() && deNombre(s.at(j))) ++j;
    while (j < s.size() && blancoCss(s.at(j))) ++j;
    return j < s.size() && s.at(j) == QLatin1Char(':') ? j + 1 - i : 0;
}

// The longest quoted text of a value (a quote without its pair runs to the end).
qsizetype textoMasLargo(QStringView valor) {
    qsizetype mayor = 0;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar q = valor.at(i);
        if (q != QLatin1Char('"') && q != QLatin1Char('\'')) continue;
        qsizetype cierre = valor.indexOf(q, i + 1);
        if (cierre < 0) cierre = valor.size();
        mayor = std::max(mayor, cierre - i - 1);
        i = cierre;
    }
    return mayor;
}

// Whether a value of a property that puts text on the page makes too much of it: longer than
// kTextoGenerado, counters() (which grows with the depth), or a custom property's value through
// var(), which takes none of these bounds where it is written and may be built of others, each
// many times over.
bool generaDeMas(QStringView valor) {
    return valor.trimmed().size() > kTextoGenerado || valor.contains(QLatin1String("counters"), Qt::CaseInsensitive) ||
           valor.contains(QLatin1String("var("), Qt::CaseInsensitive);
}

}  // namespace

QString textoGeneradoAcotado(const QString& css) {
    QString r;
    qsizetype copiado = 0;
    // A declaration starts the text, or follows "{" or ";"; quoted text is passed over whole.
    bool declaracion = true;
    qsizetype i = 0;
    while (i < css.size()) {
        const QChar c = css.at(i);
        if (blancoCss(c)) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('@') && en(css, i, kEstiloContador)) {
            r += QStringView(css).mid(copiado, i - copiado);
            r += QLatin1String("@x-buzon-counter-style");
            i = copiado = i + kEstiloContador.size();
            continue;
        }
        if (declaracion) {
            const qsizetype genera = propiedadQueGenera(css, i);
            const qsizetype propia = genera ? 0 : propiedadPropia(css, i);
            if (genera || propia) {
                const qsizetype inicio = i + genera + propia;
                const qsizetype fin = finDeValor(css, inicio);
                const QStringView valor = QStringView(css).mid(inicio, fin - inicio);
                if (genera ? generaDeMas(valor) : textoMasLargo(valor) > kTextoGenerado) {
                    r += QStringView(css).mid(copiado, inicio - copiado);
                    r += QLatin1String(" none");
                    copiado = fin;
                }
                i = fin;
                declaracion = false;
                continue;
            }
        }
        i = pasar(css, i, &declaracion);
    }
    // Nothing rewritten: the text as it came.
    if (r.isEmpty()) return css;
    r += QStringView(css).mid(copiado);
    return r;
}

}  // namespace CssSeguro
