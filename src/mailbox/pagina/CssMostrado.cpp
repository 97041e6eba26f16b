#include "mailbox/pagina/CssMostrado.h"

#include <QSet>
#include <QStringView>

#include <cstring>
#include <vector>

namespace CssMostrado {

namespace {

bool blancoMostrado(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// A character of a name or a word of a value: ASCII letters, digits, "-", "_", and anything past
// ASCII, as CSS reads identifiers.
bool dePalabra(QChar c) {
    const char16_t u = c.unicode();
    return u >= 128 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '_';
}

bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Where the text from `i` reaches one of the characters of `cortes` outside brackets and quoted
// text, as the engine's parser reads component values: a bracket opened is closed only by its own
// closer (any other closer is a plain character), a quote without its pair runs to the end. The
// end of `s` when none is reached.
qsizetype hasta(QStringView s, qsizetype i, const char* cortes) {
    std::vector<char16_t> abiertos;
    while (i < s.size()) {
        const char16_t c = s.at(i).unicode();
        if (c == '"' || c == '\'') {
            const qsizetype cierre = s.indexOf(QChar(c), i + 1);
            i = cierre < 0 ? s.size() : cierre + 1;
            continue;
        }
        if (abiertos.empty() && c != 0 && c < 128 && std::strchr(cortes, static_cast<char>(c))) return i;
        if (c == '(') {
            abiertos.push_back(')');
        } else if (c == '[') {
            abiertos.push_back(']');
        } else if (c == '{') {
            abiertos.push_back('}');
        } else if (!abiertos.empty() && c == abiertos.back()) {
            abiertos.pop_back();
        }
        ++i;
    }
    return i;
}

QSet<QString> conjunto(std::initializer_list<const char*> nombres) {
    QSet<QString> r;
    for (const char* n : nombres) r.insert(QString::fromLatin1(n));
    return r;
}

// The properties mail is written with.
const QSet<QString>& admitidas() {
    static const QSet<QString> s = [] {
        QSet<QString> r =
            conjunto({// text and fonts
                      "color", "font", "font-family", "font-size", "font-style", "font-variant", "font-weight",
                      "font-stretch", "line-height", "letter-spacing", "word-spacing", "text-align", "text-decoration",
                      "text-decoration-line", "text-decoration-color", "text-decoration-style", "text-indent",
                      "text-transform", "text-size-adjust", "text-overflow", "white-space", "word-break", "word-wrap",
                      "overflow-wrap", "vertical-align", "direction", "hyphens",
                      // backgrounds
                      "background", "background-color", "background-image", "background-position", "background-repeat",
                      "background-size", "background-attachment", "background-clip", "background-origin",
                      // boxes and their sizes
                      "margin", "padding", "border", "border-color", "border-style", "border-width", "border-radius",
                      "width", "height", "min-width", "max-width", "min-height", "max-height", "box-sizing",
                      // tables and lists
                      "border-collapse", "border-spacing", "table-layout", "caption-side", "empty-cells", "list-style",
                      "list-style-type", "list-style-position", "list-style-image",
                      // the flow
                      "display", "float", "clear", "position", "top", "right", "bottom", "left", "visibility",
                      "overflow", "overflow-x", "overflow-y"});
        for (const char* lado : {"top", "right", "bottom", "left"}) {
            const QString l = QString::fromLatin1(lado);
            for (const char* parte : {"margin-", "padding-", "border-"}) r.insert(QString::fromLatin1(parte) + l);
            for (const char* de : {"-color", "-style", "-width"})
                r.insert(QStringLiteral("border-") + l + QString::fromLatin1(de));
        }
        for (const char* esquina : {"top-left", "top-right", "bottom-right", "bottom-left"})
            r.insert(QStringLiteral("border-%1-radius").arg(QString::fromLatin1(esquina)));
        return r;
    }();
    return s;
}

// The functions a kept value may call: colours, gradients and arithmetic. Any other (url() and
// its kin, var(), env(), attr(), expression()) drops its declaration.
const QSet<QString>& funciones() {
    static const QSet<QString> s =
        conjunto({"rgb", "rgba", "hsl", "hsla", "calc", "linear-gradient", "radial-gradient"});
    return s;
}

const QSet<QString>& globales() {
    static const QSet<QString> s = conjunto({"inherit", "initial", "unset", "revert"});
    return s;
}

// The only words some properties may hold: `position` keeps the flow (fixed and sticky boxes
// are drawn apart), `display` the flow's values, `overflow` no scrolling box (each is a surface).
const QSet<QString>* palabrasDe(const QString& propiedad) {
    static const QSet<QString> posicion = conjunto({"static", "relative"});
    static const QSet<QString> visualizacion =
        conjunto({"none", "block", "inline", "inline-block", "list-item", "flow-root", "table", "inline-table",
                  "table-row", "table-cell", "table-row-group", "table-header-group", "table-footer-group",
                  "table-column", "table-column-group", "table-caption"});
    static const QSet<QString> desborde = conjunto({"visible", "hidden", "clip"});
    if (propiedad == QLatin1String("position")) return &posicion;
    if (propiedad == QLatin1String("display")) return &visualizacion;
    if (propiedad.startsWith(QLatin1String("overflow")) && propiedad != QLatin1String("overflow-wrap"))
        return &desborde;
    return nullptr;
}

// A property's name without its vendor prefix.
QStringView sinPrefijo(QStringView nombre) {
    for (const QLatin1StringView p : {QLatin1StringView("-webkit-"), QLatin1StringView("-moz-"),
                                      QLatin1StringView("-ms-"), QLatin1StringView("-o-")})
        if (nombre.startsWith(p)) return nombre.mid(p.size());
    return nombre;
}

// The value without a closing "!important" (`importante` says whether it had one).
QStringView sinImportante(QStringView valor, bool* importante) {
    *importante = false;
    const QLatin1StringView palabra("important");
    if (!valor.endsWith(palabra, Qt::CaseInsensitive)) return valor;
    qsizetype i = valor.size() - palabra.size();
    while (i > 0 && blancoMostrado(valor.at(i - 1))) --i;
    if (i == 0 || valor.at(i - 1) != QLatin1Char('!')) return valor;
    *importante = true;
    return valor.left(i - 1).trimmed();
}

// Whether `valor` is one mail writes `propiedad` (its base name) with: words, numbers, colours,
// quoted names, the functions of funciones() with their brackets closed, and for the properties
// of palabrasDe only their words. Any other character (a brace, a backslash, a colon) drops it.
bool valorAdmitido(const QString& propiedad, QStringView valor) {
    if (valor.isEmpty()) return false;
    const QSet<QString>* solo = palabrasDe(propiedad);
    const bool fondo = propiedad == QLatin1String("background") || propiedad == QLatin1String("background-attachment");
    int abiertos = 0;
    qsizetype i = 0;
    while (i < valor.size()) {
        const QChar c = valor.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype cierre = valor.indexOf(c, i + 1);
            if (cierre < 0 || valor.mid(i, cierre - i).contains(QLatin1Char('\\'))) return false;
            i = cierre + 1;
        } else if (c == QLatin1Char('#') || digito(c) ||
                   ((c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < valor.size() &&
                    (digito(valor.at(i + 1)) || valor.at(i + 1) == QLatin1Char('.')))) {
            // A colour or a number with its unit.
            ++i;
            while (i < valor.size() &&
                   (dePalabra(valor.at(i)) || valor.at(i) == QLatin1Char('.') || valor.at(i) == QLatin1Char('%')))
                ++i;
        } else if (dePalabra(c) && !(c == QLatin1Char('-') && (i + 1 >= valor.size() || !dePalabra(valor.at(i + 1))))) {
            const qsizetype inicio = i;
            while (i < valor.size() && dePalabra(valor.at(i))) ++i;
            const QString palabra = valor.mid(inicio, i - inicio).toString().toLower();
            if (i < valor.size() && valor.at(i) == QLatin1Char('(')) {
                if (!funciones().contains(palabra)) return false;
                ++abiertos;
                ++i;
            } else if (solo ? !solo->contains(palabra) && !globales().contains(palabra)
                            : fondo && palabra == QLatin1String("fixed")) {
                return false;
            }
        } else if (c == QLatin1Char('(')) {
            ++abiertos;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (--abiertos < 0) return false;
            ++i;
        } else if (blancoMostrado(c) || QStringView(u",/%+-*.").contains(c)) {
            ++i;
        } else {
            return false;
        }
    }
    return abiertos == 0;
}

// One declaration ("name: value"), kept in its plain form, else "".
QString declaracion(QStringView texto) {
    const qsizetype dos = texto.indexOf(QLatin1Char(':'));
    if (dos < 0) return {};
    const QString nombre = texto.left(dos).trimmed().toString().toLower();
    for (const QChar c : nombre)
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) && c != QLatin1Char('-')) return {};
    const QString base = sinPrefijo(nombre).toString();
    if (!admitidas().contains(base)) return {};
    bool importante = false;
    const QStringView valor = sinImportante(texto.mid(dos + 1).trimmed(), &importante);
    if (!valorAdmitido(base, valor)) return {};
    QString r = nombre;
    r += QLatin1Char(':');
    r += valor;
    if (importante) r += QLatin1String(" !important");
    return r;
}

// The declarations of s[i, fin) kept, joined by ";".
QString declaracionesEn(QStringView s, qsizetype i, qsizetype fin) {
    const QStringView tramo = s.left(fin);
    QString r;
    while (i < fin) {
        const qsizetype j = hasta(tramo, i, ";");
        const QString d = declaracion(tramo.mid(i, j - i));
        if (!d.isEmpty()) {
            if (!r.isEmpty()) r += QLatin1Char(';');
            r += d;
        }
        i = j + 1;
    }
    return r;
}

// A selector or a media query written back as it stands: none that holds what could end or
// open a block, or a backslash (an escaped character, read once more).
bool preludioAdmitido(QStringView preludio) {
    if (preludio.isEmpty()) return false;
    for (const QChar c : preludio)
        if (QStringView(u"{};@\\").contains(c)) return false;
    return true;
}

// Appends a block in its plain form: `cabeza` (its selector, or "@media" and its query) and
// what it holds.
void bloqueEscrito(QString& r, QStringView cabeza, const QString& dentro) {
    if (dentro.isEmpty()) return;
    r += cabeza;
    r += QLatin1Char('{');
    r += dentro;
    r += QLatin1String("}\n");
}

// Past the blanks and the markers of an HTML comment around a sheet ("<!--", read here as
// " !--", and "-->"), which the engine passes over between rules.
qsizetype pasarBlancos(QStringView s, qsizetype i) {
    while (i < s.size()) {
        if (blancoMostrado(s.at(i))) {
            ++i;
        } else if (s.mid(i, 3) == QLatin1String("!--") || s.mid(i, 3) == QLatin1String("-->")) {
            i += 3;
        } else {
            break;
        }
    }
    return i;
}

// The rules of s[i, fin) kept, appended to `r`; @media only `arriba` (not inside another block).
void reglas(QStringView s, qsizetype i, qsizetype fin, bool arriba, QString& r) {
    const QStringView tramo = s.left(fin);
    while ((i = pasarBlancos(tramo, i)) < fin) {
        const bool regla = s.at(i) != QLatin1Char('@');
        qsizetype preludio = i;
        if (!regla) {
            preludio = i + 1;
            while (preludio < fin && dePalabra(s.at(preludio))) ++preludio;
        }
        // A rule's selector runs to its block; an at-rule without a block ends at its ";".
        const qsizetype bloque = hasta(tramo, preludio, regla ? "{" : "{;");
        if (bloque >= fin || s.at(bloque) == QLatin1Char(';')) {
            i = bloque + 1;
            continue;
        }
        const qsizetype cierre = hasta(tramo, bloque + 1, "}");
        const QStringView cabeza = s.mid(preludio, bloque - preludio).trimmed();
        if (regla && preludioAdmitido(cabeza)) {
            bloqueEscrito(r, cabeza, declaracionesEn(s, bloque + 1, cierre));
        } else if (!regla && arriba &&
                   s.mid(i + 1, preludio - i - 1).compare(QLatin1String("media"), Qt::CaseInsensitive) == 0 &&
                   preludioAdmitido(cabeza)) {
            QString dentro;
            reglas(s, bloque + 1, cierre, false, dentro);
            bloqueEscrito(r, QString(QLatin1String("@media ") + cabeza.toString()), dentro);
        }
        i = cierre + 1;
    }
}

}  // namespace

QString declaraciones(const QString& css) { return declaracionesEn(css, 0, css.size()); }

QString hoja(const QString& css) {
    QString r;
    reglas(css, 0, css.size(), true, r);
    return r;
}

}  // namespace CssMostrado
