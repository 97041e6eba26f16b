#include "mailbox/CotasEstilo.h"

#include <cmath>

namespace {

bool letra(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }
// A character that continues a name: a number after one is part of it ("h1", "w-100px").
bool deNombre(QChar c) { return letra(c) || digito(c) || c == u'-' || c == u'_' || c == u'\\' || c.unicode() >= 128; }

// Pixels in one of the unit; 0 for a unit that is no length (a name, a time, an angle).
double pixeles(QStringView unidad, bool deLetra) {
    struct Unidad {
        const char* nombre;
        double px;
    };
    // A percentage is of the parent's font for a font, of the page's width otherwise; the
    // viewport's units are taken at about a thousand pixels.
    static const Unidad unidades[] = {{"px", 1},         {"pt", 4.0 / 3},    {"pc", 16},        {"in", 96},
                                      {"cm", 96 / 2.54}, {"mm", 9.6 / 2.54}, {"q", 2.4 / 2.54}, {"em", 16},
                                      {"rem", 16},       {"ex", 8},          {"ch", 8},         {"vw", 10},
                                      {"vh", 10},        {"vmin", 10},       {"vmax", 10}};
    if (unidad == u"%") return deLetra ? 0.16 : 2;
    for (const Unidad& u : unidades)
        if (unidad.compare(QLatin1StringView(u.nombre), Qt::CaseInsensitive) == 0) return u.px;
    return 0;
}

bool esDeLetra(const QString& propiedad) {
    return propiedad == u"font-size" || propiedad == u"font" || propiedad == u"line-height";
}

// A number as CSS writes it, without an exponent and without trailing zeros.
QString escrito(double v) {
    QString r = QString::number(v, 'f', 3);
    while (r.endsWith(u'0')) r.chop(1);
    if (r.endsWith(u'.')) r.chop(1);
    return r;
}

// Where the declaration's value that begins at `i` ends: at its ";", "}" or the text's end,
// past quoted text.
qsizetype finValor(const QString& css, qsizetype i) {
    QChar comilla;
    for (; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == u'"' || c == u'\'') {
            comilla = c;
        } else if (c == u';' || c == u'}') {
            break;
        }
    }
    return i;
}

}  // namespace

bool CotasEstilo::familia(const QString& valor) {
    const QString clave = valor.simplified().toLower();
    if (clave.isEmpty() || familias_.contains(clave)) return true;
    if (familias_.size() >= kFamilias) return false;
    familias_.insert(clave);
    return true;
}

QString CotasEstilo::acotar(const QString& css) {
    QString r;
    bool cambiado = false;
    qsizetype copiado = 0;  // css[0, copiado) is in r (or left out)
    const auto copiar = [&](qsizetype hasta) {
        cambiado = true;
        r += QStringView(css).mid(copiado, hasta - copiado);
    };
    QString propiedad;      // the declaration's property, lowercased
    qsizetype nombre = -1;  // where the name a ":" may end began
    QChar comilla;
    const qsizetype n = css.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = css.at(i);
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            ++i;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            comilla = c;
            ++i;
            continue;
        }
        if (c == u'{' || c == u'}' || c == u';') {
            propiedad.clear();
            nombre = -1;
            ++i;
            continue;
        }
        if (c == u':' && nombre >= 0) {
            propiedad = css.mid(nombre, i - nombre).trimmed().toLower();
            nombre = -1;
            ++i;
            // A font past the page's fonts: its value is left out, and the text keeps the font
            // around it.
            if (propiedad == u"font-family" || propiedad == u"font") {
                const qsizetype fin = finValor(css, i);
                if (!familia(css.mid(i, fin - i))) {
                    copiar(i);
                    copiado = i = fin;
                }
            }
            continue;
        }
        const bool previoDeNombre = i > 0 && deNombre(css.at(i - 1));
        if (propiedad.isEmpty() && nombre < 0 && (letra(c) || c == u'-') && !previoDeNombre) nombre = i;
        // A number: its sign, digits, decimals and exponent, then its unit.
        const bool signo = (c == u'-' || c == u'+') && i + 1 < n && (digito(css.at(i + 1)) || css.at(i + 1) == u'.');
        if (propiedad.isEmpty() || previoDeNombre ||
            !(digito(c) || signo || (c == u'.' && i + 1 < n && digito(css.at(i + 1))))) {
            ++i;
            continue;
        }
        const qsizetype inicio = i;
        if (signo) ++i;
        while (i < n && (digito(css.at(i)) || css.at(i) == u'.')) ++i;
        if (i + 1 < n && (css.at(i) == u'e' || css.at(i) == u'E') &&
            (digito(css.at(i + 1)) ||
             ((css.at(i + 1) == u'-' || css.at(i + 1) == u'+') && i + 2 < n && digito(css.at(i + 2))))) {
            i += 2;
            while (i < n && digito(css.at(i))) ++i;
        }
        const qsizetype finNumero = i;
        while (i < n && (letra(css.at(i)) || css.at(i) == u'%')) ++i;
        const QStringView unidad = QStringView(css).mid(finNumero, i - finNumero);
        const bool deLetra = esDeLetra(propiedad);
        double px = pixeles(unidad, deLetra);
        // A plain line height is a multiple of the font.
        if (unidad.isEmpty() && propiedad == u"line-height") px = 16;
        if (px == 0) continue;
        const double maximo = (deLetra ? kLetraMaxima : kMedidaMaxima) / px;
        bool ok = false;
        const double valor = QStringView(css).mid(inicio, finNumero - inicio).toDouble(&ok);
        // A number too large to read (1e999) is past any bound.
        if (ok && std::fabs(valor) <= maximo) continue;
        copiar(inicio);
        r += escrito(ok && valor < 0 ? -maximo : maximo);
        copiado = finNumero;
    }
    if (!cambiado) return css;
    r += QStringView(css).mid(copiado);
    return r;
}
