#include "mailbox/pagina/CssMostrado.h"

#include "mailbox/pagina/CssSeguro.h"

#include <QLatin1StringView>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace CssMostrado {

namespace {

using CssTokens::Lista;
using CssTokens::Tipo;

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

// The keywords the properties of palabrasDe keep: their initial value (none of them inherits,
// so `unset` is that too), always in the flow. `inherit`, `revert` and `revert-layer` take the
// value from elsewhere, the parent or the engine's own style sheet, which may hold what the list
// refuses (a `dialog` shown as a block is placed absolutely there).
const QSet<QString>& globalesPropias() {
    static const QSet<QString> s = conjunto({"initial", "unset"});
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

// One reading of a list of tokens, with the blocks paired as the engine pairs them.
class Juez {
public:
    explicit Juez(const Lista& l) : l(l), pareja(CssTokens::parejas(l)) {}

    // The declarations of [i, fin) kept, joined by ";".
    QString declaracionesEn(std::size_t i, std::size_t fin) const {
        QString r;
        while (i < fin) {
            const Tipo t = l[i].tipo;
            if (t == Tipo::Blanco || t == Tipo::PuntoYComa) {
                ++i;
                continue;
            }
            std::size_t j = i;
            if (t == Tipo::Arroba) {
                // An at-rule among declarations: to its ";" or through its block, dropped.
                while (j < fin && l[j].tipo != Tipo::PuntoYComa && l[j].tipo != Tipo::AbreLlave) j = despues(j, fin);
                i = j < fin && l[j].tipo == Tipo::AbreLlave ? despues(j, fin) : j + 1;
                continue;
            }
            // A declaration runs to its ";", past whole blocks; one not begun by a name is none.
            while (j < fin && l[j].tipo != Tipo::PuntoYComa) j = despues(j, fin);
            if (t == Tipo::Ident) {
                const QString d = declaracion(i, j);
                if (!d.isEmpty()) {
                    if (!r.isEmpty()) r += QLatin1Char(';');
                    r += d;
                }
            }
            i = j + 1;
        }
        return r;
    }

    // The rules of [i, fin) kept, appended to `r`; @media only `arriba` (not inside another block).
    void reglas(std::size_t i, std::size_t fin, bool arriba, QString& r) const {
        while (i < fin) {
            const Tipo t = l[i].tipo;
            // The markers of an HTML comment around a sheet are passed over between its rules.
            if (t == Tipo::Blanco || (arriba && (t == Tipo::Cdo || t == Tipo::Cdc))) {
                ++i;
                continue;
            }
            const bool regla = t != Tipo::Arroba;
            const std::size_t preludio = regla ? i : i + 1;
            // A rule's selector runs to its block; an at-rule without a block ends at its ";".
            std::size_t bloque = preludio;
            while (bloque < fin && l[bloque].tipo != Tipo::AbreLlave && (regla || l[bloque].tipo != Tipo::PuntoYComa))
                bloque = despues(bloque, fin);
            if (bloque >= fin) return;
            if (l[bloque].tipo == Tipo::PuntoYComa) {
                i = bloque + 1;
                continue;
            }
            const std::size_t cierre = std::min<std::size_t>(pareja[bloque], fin);
            if (regla && preludioAdmitido(preludio, bloque, false)) {
                // A selector whose tokens only a comment kept apart (the engine reads "div/**/p"
                // as two names side by side, and drops the rule) cannot be written without a
                // blank, which would make it another selector ("div p"): it is dropped too.
                bool separados = false;
                const QString selector = escrito(preludio, bloque, &separados);
                if (!separados) bloqueEscrito(r, selector, declaracionesEn(bloque + 1, cierre));
            } else if (!regla && arriba && l.es(i, Tipo::Arroba, QLatin1StringView("media")) &&
                       preludioAdmitido(preludio, bloque, true)) {
                QString dentro;
                reglas(bloque + 1, cierre, false, dentro);
                bloqueEscrito(r, QLatin1String("@media ") + escrito(preludio, bloque), dentro);
            }
            i = cierre + 1;
        }
    }

private:
    const Lista& l;
    const std::vector<std::uint32_t> pareja;

    // Past the component value at `j`: a block or a function whole (one left open runs to `fin`).
    std::size_t despues(std::size_t j, std::size_t fin) const {
        return std::min<std::size_t>(std::size_t(pareja[j]) + 1, fin);
    }

    // [i, fin) without the blanks at either end.
    void recortar(std::size_t& i, std::size_t& fin) const {
        while (i < fin && l[i].tipo == Tipo::Blanco) ++i;
        while (fin > i && l[fin - 1].tipo == Tipo::Blanco) --fin;
    }

    QString escrito(std::size_t i, std::size_t fin, bool* separados = nullptr) const {
        recortar(i, fin);
        return CssTokens::escribir(l, i, fin, separados);
    }

    // One declaration, its name at `i`, to `fin`: in its plain form if kept, else "".
    QString declaracion(std::size_t i, std::size_t fin) const {
        const QString nombre = l.nombre(l[i]);
        std::size_t k = i + 1;
        while (k < fin && l[k].tipo == Tipo::Blanco) ++k;
        if (k >= fin || l[k].tipo != Tipo::DosPuntos) return {};
        const QString base = sinPrefijo(nombre).toString();
        if (!admitidas().contains(base)) return {};
        std::size_t desde = k + 1;
        std::size_t hasta = fin;
        recortar(desde, hasta);
        // A closing "!important".
        bool importante = false;
        if (hasta > desde && l.es(hasta - 1, Tipo::Ident, QLatin1StringView("important"))) {
            std::size_t b = hasta - 1;
            while (b > desde && l[b - 1].tipo == Tipo::Blanco) --b;
            if (b > desde && l.esDelim(b - 1, '!')) {
                importante = true;
                hasta = b - 1;
                recortar(desde, hasta);
            }
        }
        Lista valor;
        if (!valorAdmitido(base, desde, hasta, valor)) return {};
        QString escritoValor = CssTokens::escribir(valor);
        if (CssSeguro::generaTexto(base) && CssSeguro::generaDeMas(escritoValor)) escritoValor = QStringLiteral("none");
        Lista n;
        n.agregar(Tipo::Ident, nombre);
        QString r = CssTokens::escribir(n);
        r += QLatin1Char(':');
        r += escritoValor;
        if (importante) r += QLatin1String(" !important");
        return r;
    }

    // Whether the value [i, fin) is one mail writes `propiedad` (its base name) with: words,
    // numbers, colours, strings, the functions of funciones() closed, and for the properties of
    // palabrasDe only their words; a url or a load function stands as `none`. Its tokens, so
    // taken, are appended to `valor`.
    bool valorAdmitido(const QString& propiedad, std::size_t i, std::size_t fin, Lista& valor) const {
        if (i >= fin) return false;
        const QSet<QString>* solo = palabrasDe(propiedad);
        const bool fondo =
            propiedad == QLatin1String("background") || propiedad == QLatin1String("background-attachment");
        const auto palabraAdmitida = [&](const QString& palabra) {
            return solo ? solo->contains(palabra) || globalesPropias().contains(palabra)
                        : !(fondo && palabra == QLatin1String("fixed"));
        };
        // What stands for a load is judged as the word it becomes, so the output reads the same.
        const auto ninguna = [&] {
            valor.agregar(Tipo::Ident, u"none");
            return palabraAdmitida(QStringLiteral("none"));
        };
        int abiertos = 0;
        while (i < fin) {
            const CssTokens::Token& t = l[i];
            switch (t.tipo) {
                case Tipo::Blanco:
                    // One plain blank: a line break in a value says nothing to the engine.
                    valor.agregar(Tipo::Blanco);
                    ++i;
                    continue;
                case Tipo::Numero:
                case Tipo::Porcentaje:
                case Tipo::Dimension:
                case Tipo::Almohadilla:
                case Tipo::Cadena:
                case Tipo::Coma: break;
                case Tipo::Delim:
                    if (!QStringView(u"/+-*.%").contains(l.valor(t))) return false;
                    break;
                case Tipo::Ident:
                    if (!palabraAdmitida(l.nombre(t))) return false;
                    break;
                case Tipo::Url:
                    if (!ninguna()) return false;
                    ++i;
                    continue;
                case Tipo::Funcion:
                    if (pareja[i] >= fin) return false;
                    if (CssSeguro::carga(l, i)) {
                        // A picture loaded stands as none; a script (expression()) drops it all.
                        if (l.nombre(t).endsWith(QLatin1String("expression")) || !ninguna()) return false;
                        i = pareja[i] + 1;
                        continue;
                    }
                    if (!funciones().contains(l.nombre(t))) return false;
                    ++abiertos;
                    break;
                case Tipo::AbreParentesis:
                    // Only inside a function: a bracket apart from its name is no value of mail.
                    if (abiertos == 0 || pareja[i] >= fin) return false;
                    ++abiertos;
                    break;
                case Tipo::CierraParentesis:
                    if (--abiertos < 0) return false;
                    break;
                default: return false;
            }
            if (CssSeguro::carga(l, i)) return false;
            valor.copiar(l, t);
            ++i;
        }
        return abiertos == 0;
    }

    // Whether a selector or a media query, [i, fin), is one to keep: of the tokens they are
    // written with, its brackets closed, nothing that loads.
    bool preludioAdmitido(std::size_t i, std::size_t fin, bool media) const {
        recortar(i, fin);
        if (i >= fin || CssSeguro::cargaAlgo(l, i, fin)) return false;
        for (; i < fin; ++i) {
            const CssTokens::Token& t = l[i];
            switch (t.tipo) {
                case Tipo::Blanco:
                case Tipo::Ident:
                case Tipo::DosPuntos:
                case Tipo::Coma:
                case Tipo::Numero:
                case Tipo::Dimension:
                case Tipo::CierraParentesis:
                case Tipo::CierraCorchete: break;
                case Tipo::AbreParentesis:
                case Tipo::AbreCorchete:
                case Tipo::Funcion:
                    if (pareja[i] >= fin || (media && t.tipo != Tipo::AbreParentesis)) return false;
                    break;
                case Tipo::Almohadilla:
                case Tipo::Cadena:
                case Tipo::Porcentaje:
                    if (media) return false;
                    break;
                case Tipo::Delim:
                    if (!QStringView(media ? u"/>=" : u".*>+~|=^$-").contains(l.valor(t))) return false;
                    break;
                case Tipo::DelimDoble:
                    // An attribute's match ("[a~=b]"); the engine's selectors know no column "||".
                    if (media || !l.valor(t).endsWith(QLatin1Char('='))) return false;
                    break;
                default: return false;
            }
        }
        return true;
    }

    // Appends a block in its plain form: `cabeza` (its selector, or "@media" and its query) and
    // what it holds.
    static void bloqueEscrito(QString& r, const QString& cabeza, const QString& dentro) {
        if (dentro.isEmpty()) return;
        r += cabeza;
        r += QLatin1Char('{');
        r += dentro;
        r += QLatin1String("}\n");
    }
};

}  // namespace

QString declaraciones(const Lista& css) { return Juez(css).declaracionesEn(0, css.size()); }

QString hoja(const Lista& css) {
    QString r;
    Juez(css).reglas(0, css.size(), true, r);
    return r;
}

}  // namespace CssMostrado
