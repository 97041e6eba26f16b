#include "motorweb/TextoPagina.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "workstation/Windows1252.h"

namespace TextoPagina {

namespace {

bool esLetra(QChar c) { return c.isLetterOrNumber(); }

// Elements whose end starts a new line.
bool esBloque(const QString& nombre) {
    static const char* const kBloques[] = {"br",      "p",       "div",        "tr",     "li",    "ul", "ol",
                                           "table",   "h1",      "h2",         "h3",     "h4",    "h5", "h6",
                                           "pre",     "hr",      "blockquote", "dt",     "dd",    "dl", "center",
                                           "address", "section", "article",    "header", "footer"};
    for (const char* b : kBloques) {
        if (nombre == QLatin1String(b)) return true;
    }
    return false;
}

// The entity starting at `i` (at "&"), appended to `salida`; the position after it.
qsizetype entidad(const QString& html, qsizetype i, QString& salida) {
    static const struct {
        const char* nombre;
        char16_t valor;
    } kEntidades[] = {{"amp", u'&'},    {"lt", u'<'},     {"gt", u'>'},     {"quot", u'"'},   {"apos", u'\''},
                      {"nbsp", u' '},   {"aacute", u'á'}, {"eacute", u'é'}, {"iacute", u'í'}, {"oacute", u'ó'},
                      {"uacute", u'ú'}, {"ntilde", u'ñ'}, {"Aacute", u'Á'}, {"Eacute", u'É'}, {"Iacute", u'Í'},
                      {"Oacute", u'Ó'}, {"Uacute", u'Ú'}, {"Ntilde", u'Ñ'}, {"uuml", u'ü'},   {"iquest", u'¿'},
                      {"iexcl", u'¡'},  {"ordm", u'º'},   {"ordf", u'ª'},   {"euro", u'€'},   {"copy", u'©'},
                      {"reg", u'®'},    {"deg", u'°'},    {"middot", u'·'}};
    // An entity is short: a name or number of at most 10 characters before ";".
    qsizetype fin = i + 1;
    while (fin < html.size() && fin - i <= 10 && html.at(fin) != QLatin1Char(';') &&
           (esLetra(html.at(fin)) || html.at(fin) == QLatin1Char('#')))
        ++fin;
    if (fin >= html.size() || html.at(fin) != QLatin1Char(';') || fin == i + 1) {
        salida += QLatin1Char('&');
        return i + 1;
    }
    const QString nombre = html.mid(i + 1, fin - i - 1);
    if (nombre.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint codigo = nombre.size() > 1 && (nombre.at(1) == QLatin1Char('x') || nombre.at(1) == QLatin1Char('X'))
                                ? nombre.mid(2).toUInt(&ok, 16)
                                : nombre.mid(1).toUInt(&ok, 10);
        if (ok && codigo > 0 && codigo <= 0x10FFFF && QChar::isPrint(char32_t(codigo))) {
            salida += QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
        } else if (ok) {
            salida += QChar(QChar::ReplacementCharacter);
        } else {
            salida += html.mid(i, fin - i + 1);
        }
        return fin + 1;
    }
    for (const auto& e : kEntidades) {
        if (nombre == QLatin1String(e.nombre)) {
            salida += QChar(e.valor);
            return fin + 1;
        }
    }
    salida += html.mid(i, fin - i + 1);
    return fin + 1;
}

// Reads the attributes of the tag whose name ends at `k`, up to the tag's end `fin` (moved past
// a quoted value that holds ">"), and gives the value of `buscado` (entities read), or a null
// string when the tag has none. Stops at `buscado`: the rest of the tag is not read.
QString atributo(const QString& html, qsizetype k, qsizetype& fin, QLatin1String buscado) {
    while (k < fin) {
        while (k < fin && (html.at(k).isSpace() || html.at(k) == QLatin1Char('/'))) ++k;
        const qsizetype inicioNombre = k;
        while (k < fin && !html.at(k).isSpace() && html.at(k) != QLatin1Char('=') && html.at(k) != QLatin1Char('/'))
            ++k;
        const bool esBuscado =
            QStringView(html).mid(inicioNombre, k - inicioNombre).compare(buscado, Qt::CaseInsensitive) == 0;
        while (k < fin && html.at(k).isSpace()) ++k;
        QString valor;
        if (k < fin && html.at(k) == QLatin1Char('=')) {
            ++k;
            while (k < fin && html.at(k).isSpace()) ++k;
            qsizetype inicioValor = k;
            qsizetype finValor = k;
            if (k < html.size() && (html.at(k) == QLatin1Char('"') || html.at(k) == QLatin1Char('\''))) {
                const QChar comilla = html.at(k);
                inicioValor = k + 1;
                finValor = html.indexOf(comilla, inicioValor);
                if (finValor < 0) finValor = html.size();
                k = finValor + 1;
                // A quoted value may hold ">": the tag ends after it.
                if (k > fin) {
                    fin = html.indexOf(QLatin1Char('>'), k);
                    if (fin < 0) fin = html.size();
                }
            } else {
                while (k < fin && !html.at(k).isSpace()) ++k;
                finValor = k;
            }
            if (esBuscado) {
                const QString crudo = html.mid(inicioValor, finValor - inicioValor);
                for (qsizetype j = 0; j < crudo.size();) {
                    if (crudo.at(j) == QLatin1Char('&')) {
                        j = entidad(crudo, j, valor);
                    } else {
                        valor += crudo.at(j++);
                    }
                }
                return valor;
            }
        } else if (k == inicioNombre) {
            ++k;
        }
    }
    return QString();
}

// Whether `<` at `i` starts markup, as a browser reads it: a tag's name, an end tag, a comment
// or a declaration. Any other `<` is text.
bool abreMarcado(const QString& html, qsizetype i) {
    if (i + 1 >= html.size()) return false;
    const QChar c = html.at(i + 1);
    return c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

}  // namespace

QString deHtml(const QString& html) {
    QString salida;
    salida.reserve(html.size() / 2);
    const qsizetype n = html.size();
    int pre = 0;
    // A separator is pending: a blank (outside <pre>, runs of blanks are one) or, between table
    // cells, a tab. Written before the next text on the same line.
    QChar pendiente;
    const auto separar = [&](QChar c) {
        if (salida.isEmpty() || salida.endsWith(QLatin1Char('\n'))) return;
        if (pendiente != QLatin1Char('\t')) pendiente = c;
    };
    const auto nuevaLinea = [&] {
        while (salida.endsWith(QLatin1Char(' '))) salida.chop(1);
        if (!salida.isEmpty() && !salida.endsWith(QLatin1Char('\n'))) salida += QLatin1Char('\n');
        pendiente = QChar();
    };
    // The link open now: where its words begin and where it leads.
    qsizetype inicioEnlace = -1;
    QString destino;
    const auto cerrarEnlace = [&] {
        if (inicioEnlace < 0) return;
        const QString palabras = salida.mid(inicioEnlace).trimmed();
        const QString sinEsquema =
            destino.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? destino.mid(7) : destino;
        // Where the link leads, after its words, unless the words say it already.
        if (!destino.isEmpty() && !destino.startsWith(QLatin1Char('#')) &&
            !destino.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive) && palabras != destino &&
            palabras != sinEsquema) {
            if (!salida.isEmpty() && !salida.endsWith(QLatin1Char('\n')) && !salida.endsWith(QLatin1Char(' ')))
                salida += QLatin1Char(' ');
            salida += QLatin1Char('(') + destino + QLatin1Char(')');
        }
        inicioEnlace = -1;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<') && abreMarcado(html, i)) {
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype fin = html.indexOf(QLatin1String("-->"), i + 4);
                i = fin < 0 ? n : fin + 3;
                continue;
            }
            qsizetype fin = html.indexOf(QLatin1Char('>'), i + 1);
            if (fin < 0) break;
            qsizetype k = i + 1;
            const bool cierre = k < fin && html.at(k) == QLatin1Char('/');
            if (cierre) ++k;
            const qsizetype inicioNombre = k;
            while (k < fin && esLetra(html.at(k))) ++k;
            const QString nombre = html.mid(inicioNombre, k - inicioNombre).toLower();
            if (nombre == QLatin1String("a")) {
                cerrarEnlace();
                if (!cierre) {
                    destino = atributo(html, k, fin, QLatin1String("href")).trimmed();
                    if (pendiente == QLatin1Char(' ')) {
                        salida += pendiente;
                        pendiente = QChar();
                    }
                    inicioEnlace = salida.size();
                }
            }
            i = fin + 1;
            if (!cierre && (nombre == QLatin1String("style") || nombre == QLatin1String("script") ||
                            nombre == QLatin1String("title"))) {
                // Their content is no text of the page: up to their own end tag.
                const qsizetype finContenido = html.indexOf(QLatin1String("</") + nombre, i, Qt::CaseInsensitive);
                if (finContenido < 0) break;
                const qsizetype finTag = html.indexOf(QLatin1Char('>'), finContenido);
                i = finTag < 0 ? n : finTag + 1;
                continue;
            }
            if (nombre == QLatin1String("pre")) pre = cierre ? qMax(0, pre - 1) : pre + 1;
            if (nombre == QLatin1String("br")) {
                while (salida.endsWith(QLatin1Char(' '))) salida.chop(1);
                salida += QLatin1Char('\n');
                pendiente = QChar();
            } else if (esBloque(nombre)) {
                nuevaLinea();
            } else if (!cierre && (nombre == QLatin1String("td") || nombre == QLatin1String("th"))) {
                // Cells of a row apart, as a browser copies them.
                separar(QLatin1Char('\t'));
            }
            continue;
        }
        if (pre == 0 && c.isSpace()) {
            separar(QLatin1Char(' '));
            ++i;
            continue;
        }
        if (!pendiente.isNull()) {
            salida += pendiente;
            pendiente = QChar();
        }
        if (c == QLatin1Char('&')) {
            i = entidad(html, i, salida);
            continue;
        }
        salida += c;
        ++i;
    }
    cerrarEnlace();
    while (salida.endsWith(QLatin1Char('\n')) || salida.endsWith(QLatin1Char(' '))) salida.chop(1);
    return salida;
}

namespace {

// What a <meta> among the first 1024 bytes names as the page's character set, lower case, as a
// browser's prescan reads it (its charset attribute, or the charset in its content); "" when
// none does. Only markup declares: a text shown in the page (a message as it arrived, its
// headers' "charset=" included) has its "<" written as "&lt;" and declares nothing.
QByteArray charsetDeMeta(const QByteArray& bytes) {
    const QByteArray cabeza = bytes.left(1024).toLower();
    for (qsizetype i = cabeza.indexOf("<meta"); i >= 0; i = cabeza.indexOf("<meta", i + 5)) {
        const qsizetype k = i + 5;
        if (k >= cabeza.size() || !(QChar::isSpace(uchar(cabeza.at(k))) || cabeza.at(k) == '/')) continue;
        qsizetype fin = cabeza.indexOf('>', k);
        if (fin < 0) fin = cabeza.size();
        const qsizetype en = cabeza.indexOf("charset", k);
        if (en < 0 || en >= fin) continue;
        qsizetype j = en + 7;
        while (j < fin && QChar::isSpace(uchar(cabeza.at(j)))) ++j;
        if (j >= fin || cabeza.at(j) != '=') continue;
        ++j;
        while (j < fin && (QChar::isSpace(uchar(cabeza.at(j))) || cabeza.at(j) == '"' || cabeza.at(j) == '\'')) ++j;
        qsizetype finNombre = j;
        while (finNombre < fin && !QChar::isSpace(uchar(cabeza.at(finNombre))) &&
               !QByteArray("\"';/>").contains(cabeza.at(finNombre)))
            ++finNombre;
        if (finNombre > j) return cabeza.mid(j, finNombre - j);
    }
    return {};
}

// The names a browser reads as Windows-1252 (the WHATWG encoding standard's labels of it).
bool es1252(const QByteArray& nombre) {
    static const char* const kNombres[] = {
        "windows-1252", "cp1252",          "x-cp1252",   "iso-8859-1",  "iso8859-1",     "iso88591",
        "iso_8859-1",   "iso_8859-1:1987", "latin1",     "l1",          "ascii",         "us-ascii",
        "cp819",        "ibm819",          "iso-ir-100", "csisolatin1", "ansi_x3.4-1968"};
    for (const char* n : kNombres) {
        if (nombre == n) return true;
    }
    return false;
}

}  // namespace

QString decodificar(const QByteArray& bytes) {
    if (const std::optional<QStringConverter::Encoding> marca = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*marca)(bytes);
    const QByteArray declarado = charsetDeMeta(bytes);
    if (es1252(declarado)) return Windows1252::decode(bytes);
    // A page that declares UTF-16 without a mark is read as UTF-8, as a browser reads it.
    if (declarado == "utf-8" || declarado == "utf8" || declarado.startsWith("utf-16")) return QString::fromUtf8(bytes);
    if (!declarado.isEmpty()) {
        QStringDecoder otro(declarado.constData());
        if (otro.isValid()) return otro(bytes);
    }
    // Declared by nothing, or by a name no reader knows: as the page was written here (UTF-8 when
    // it reads as UTF-8, else Windows-1252).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (!utf8.hasError()) return texto;
    return Windows1252::decode(bytes);
}

QString deArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return deHtml(decodificar(f.readAll()));
}

QStringList imagenes(const QString& html) {
    QStringList fuentes;
    qsizetype i = 0;
    while ((i = html.indexOf(QLatin1String("<img"), i, Qt::CaseInsensitive)) >= 0) {
        qsizetype fin = html.indexOf(QLatin1Char('>'), i);
        if (fin < 0) fin = html.size();
        const qsizetype k = i + 4;
        if (k < fin && esLetra(html.at(k))) {
            i = k;
            continue;
        }
        // The attributes, one by one up to the tag's end: a "src" inside another's value is
        // no source.
        const QString fuente = atributo(html, k, fin, QLatin1String("src")).trimmed();
        if (!fuente.isEmpty()) fuentes << fuente;
        i = fin;
    }
    return fuentes;
}

}  // namespace TextoPagina
