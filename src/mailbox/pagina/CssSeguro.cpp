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

// `css` rewritten: `r` (what was written up to `copiado`) and the rest as it was; `css` itself
// when nothing was.
QString conResto(const QString& css, QString& r, qsizetype copiado) {
    if (copiado == 0) return css;
    r += QStringView(css).mid(copiado);
    return r;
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
    return conResto(css, r, copiado);
}

namespace {

const QLatin1StringView kPrefijoDesconocido("x-buzon-");

// A property's name without its vendor prefix.
QStringView sinPrefijo(QStringView nombre) {
    for (const QLatin1StringView p : {QLatin1StringView("-webkit-"), QLatin1StringView("-moz-"),
                                      QLatin1StringView("-ms-"), QLatin1StringView("-o-")})
        if (nombre.startsWith(p, Qt::CaseInsensitive)) return nombre.mid(p.size());
    return nombre;
}

bool empiezaCon(QStringView nombre, const char* raiz) {
    return nombre.startsWith(QLatin1StringView(raiz), Qt::CaseInsensitive);
}

bool deMovimiento(QStringView nombre) {
    const QStringView n = sinPrefijo(nombre);
    return empiezaCon(n, "animation") || empiezaCon(n, "transition") || empiezaCon(n, "offset");
}

bool deCapa(QStringView nombre) {
    const QStringView n = sinPrefijo(nombre);
    for (const char* p : {"filter", "backdrop-filter", "mix-blend-mode", "will-change", "transform", "perspective",
                          "transform-style", "clip-path"})
        if (n.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Walks the declarations of `css` (quoted text passed over whole): every property whose name
// `elegida` takes is counted and, with `renombrar`, given kPrefijoDesconocido; with
// `keyframes`, so is every @keyframes. The count goes to `contadas`.
QString recorrerPropiedades(const QString& css, bool (*elegida)(QStringView), bool renombrar, bool keyframes,
                            int* contadas) {
    int n = 0;
    bool declaracion = true;  // the text starts one
    QString r;
    qsizetype copiado = 0;
    // The text up to `desde` as it was, then the prefix that makes a name unknown.
    const auto renombrarEn = [&](qsizetype desde) {
        ++n;
        if (!renombrar) return;
        r += QStringView(css).mid(copiado, desde - copiado);
        r += kPrefijoDesconocido;
        copiado = desde;
    };
    for (qsizetype i = 0; i < css.size();) {
        const QChar c = css.at(i);
        if (blancoCss(c)) {
            ++i;
        } else if (c == QLatin1Char('@') || (declaracion && deNombre(c))) {
            const qsizetype nombre = c == QLatin1Char('@') ? i + 1 : i;
            qsizetype j = nombre;
            while (j < css.size() && deNombre(css.at(j))) ++j;
            const QStringView palabra = QStringView(css).mid(nombre, j - nombre);
            if (c == QLatin1Char('@')) {
                if (keyframes && sinPrefijo(palabra).compare(QLatin1StringView("keyframes"), Qt::CaseInsensitive) == 0)
                    renombrarEn(nombre);
            } else {
                qsizetype k = j;
                while (k < css.size() && blancoCss(css.at(k))) ++k;
                if (k < css.size() && css.at(k) == QLatin1Char(':') && elegida(palabra)) renombrarEn(nombre);
            }
            i = j;
            declaracion = false;
        } else {
            i = pasar(css, i, &declaracion);
        }
    }
    if (contadas) *contadas = n;
    return conResto(css, r, copiado);
}

}  // namespace

QString sinMovimiento(const QString& css) { return recorrerPropiedades(css, deMovimiento, true, true, nullptr); }

int capas(const QString& css) {
    int n = 0;
    recorrerPropiedades(css, deCapa, false, false, &n);
    return n;
}

QString sinCapas(const QString& css) { return recorrerPropiedades(css, deCapa, true, false, nullptr); }

}  // namespace CssSeguro
