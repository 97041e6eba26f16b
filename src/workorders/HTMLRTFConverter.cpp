#include "workorders/HTMLRTFConverter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <QHash>

#include "workstation/Windows1252.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Whole number, halves to the even neighbour (the rounding of the suite's conversions).
double redondeoPar(double valor) { return std::nearbyint(valor); }

std::optional<qint16> aEntero16(double valor) {
    const double r = redondeoPar(valor);
    if (!std::isfinite(r) || r < std::numeric_limits<qint16>::min() ||
        r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(r);
}

// The leading number of a text ("." as decimal point; 0 when there is none).
double numeroInicial(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isSpace()) ++i;
    const qsizetype inicio = i;
    if (i < texto.size() && (texto.at(i) == u'+' || texto.at(i) == u'-')) ++i;
    while (i < texto.size() && texto.at(i).isDigit()) ++i;
    if (i < texto.size() && texto.at(i) == u'.') {
        ++i;
        while (i < texto.size() && texto.at(i).isDigit()) ++i;
    }
    bool ok = false;
    const double v = texto.mid(inicio, i - inicio).toDouble(&ok);
    return ok ? v : 0.0;
}

// A number of a table attribute: the whole text must be a number that fits 16 bits.
std::optional<qint16> entero16(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return aEntero16(v);
}

int componente(const QString& color, qsizetype desde) {
    const QString par = color.mid(desde, 2);
    if (par.isEmpty()) return 0;
    for (const QChar c : par)
        if (!isxdigit(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : 'x')) return 0;
    return par.toInt(nullptr, 16);
}

int contar(const QString& texto, const QString& marca) {
    int n = 0;
    for (qsizetype p = texto.indexOf(marca); p >= 0; p = texto.indexOf(marca, p + marca.size())) ++n;
    return n;
}

// RTF is 7-bit: characters beyond ASCII go as \'xx (Windows-1252) or \uN, so that any RTF
// reader, not only one handed our string, gets the accented letters of the message right.
QString sieteBits(const QString& texto) {
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += c;
        } else if (const QString uno(c); Windows1252::canEncode(uno)) {
            const auto byte = static_cast<unsigned char>(Windows1252::encode(uno).at(0));
            out += QStringLiteral("\\'%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return out;
}

// Text of a run, a face name or a link address as RTF text.
QString escapado(QString texto) {
    texto.replace(u'\\', QStringLiteral("\\\\"));
    texto.replace(u'{', QStringLiteral("\\{"));
    texto.replace(u'}', QStringLiteral("\\}"));
    return sieteBits(texto);
}

// The value of an attribute that starts at `inicio` of the tag: up to the first blank, else up
// to the tag's ">".
QString valorHastaBlanco(const QString& tag, qsizetype inicio) {
    qsizetype fin = tag.indexOf(u' ', inicio);
    if (fin < 0) fin = tag.indexOf(u'>', inicio);
    if (fin < 0) fin = tag.size();
    return tag.mid(inicio, fin - inicio);
}

// Where the end tags, rows and cells of a text are, found in one pass, so that each TABLE tag
// learns its rows and cells by a binary search instead of copying and scanning the text up to
// its end tag (many TABLE tags before one end tag made that quadratic). None of the three
// marks can overlap itself, so the occurrences inside any stretch are those of the whole text
// that start in it.
class IndiceTablas {
public:
    explicit IndiceTablas(const QString& texto)
        : cierres_(posiciones(texto, QStringLiteral("</TABLE>"))),
          filas_(posiciones(texto, QStringLiteral("<TR>"))),
          celdas_(posiciones(texto, QStringLiteral("<TD>"))) {}

    // The first "</TABLE>" at or after `desde`; -1 when there is none.
    qsizetype cierre(qsizetype desde) const {
        const auto it = std::lower_bound(cierres_.begin(), cierres_.end(), desde);
        return it == cierres_.end() ? -1 : *it;
    }
    qsizetype filas(qsizetype desde, qsizetype hasta) const { return entre(filas_, desde, hasta); }
    qsizetype celdas(qsizetype desde, qsizetype hasta) const { return entre(celdas_, desde, hasta); }
    qsizetype totalCeldas() const { return static_cast<qsizetype>(celdas_.size()); }

private:
    static std::vector<qsizetype> posiciones(const QString& texto, const QString& marca) {
        std::vector<qsizetype> v;
        for (qsizetype p = texto.indexOf(marca); p >= 0; p = texto.indexOf(marca, p + marca.size())) v.push_back(p);
        return v;
    }
    // Marks that start in [desde, hasta).
    static qsizetype entre(const std::vector<qsizetype>& v, qsizetype desde, qsizetype hasta) {
        return std::lower_bound(v.begin(), v.end(), hasta) - std::lower_bound(v.begin(), v.end(), desde);
    }

    std::vector<qsizetype> cierres_, filas_, celdas_;
};

// The row definition of the TABLE tag at or after `posicion`. At most `*presupuesto` cells are
// defined when it is given, and it is reduced by what was written: the whole document defines
// no more cells than it has TD tags, however many TABLE tags share one end tag.
QString filaDeTabla(const QString& texto, const IndiceTablas& indice, qsizetype posicion, qsizetype* presupuesto);

// Entries of the font or colour table: the list in order and, for each text, its first index.
class ListaIndexada {
public:
    explicit ListaIndexada(const QStringList& iniciales) {
        for (const QString& t : iniciales) agregar(t);
    }
    // Adds `texto` when it is not there yet; its index either way.
    int agregar(const QString& texto) {
        const auto it = indice_.constFind(texto);
        if (it != indice_.constEnd()) return *it;
        lista_.append(texto);
        return *indice_.insert(texto, static_cast<int>(lista_.size() - 1));
    }
    // The index of `texto`; 0 when it is not there (BuscarEnLista's rule).
    int buscar(const QString& texto) const { return indice_.value(texto, 0); }
    const QStringList& lista() const { return lista_; }

private:
    QStringList lista_;
    QHash<QString, int> indice_;
};

class Conversor {
public:
    explicit Conversor(const QString& texto)
        : texto_(texto), indice_(texto), presupuestoCeldas_(indice_.totalCeldas()) {}

    QString convertir() {
        qsizetype pos = texto_.indexOf(u'<');
        // Words before the first tag are part of the message too.
        escribirTexto(pos < 0 ? texto_ : texto_.left(pos));
        for (qsizetype pasadas = 0; pos >= 0 && pasadas < texto_.size(); ++pasadas) {
            const qsizetype cierre = texto_.indexOf(u'>', pos + 1);
            if (cierre < 0) {
                // A "<" that no ">" follows is not a tag: the rest is plain text.
                escribirTexto(texto_.mid(pos));
                break;
            }
            const QString tagOriginal = texto_.mid(pos, cierre - pos + 1);
            const QString tag = tagOriginal.toUpper();
            despachar(tag, pos);
            atributos(tag, tagOriginal);
            const qsizetype siguiente = texto_.indexOf(u'<', cierre + 1);
            // The text after the last tag is kept, like any other run.
            escribirTexto(siguiente < 0 ? texto_.mid(cierre + 1)
                                        : texto_.mid(cierre + 1, siguiente - cierre - 1));
            pos = siguiente;
        }
        return armar();
    }

private:
    void despachar(const QString& tag, qsizetype pos) {
        static const QList<std::pair<QString, QString>> fijos = {
            {QStringLiteral("<B>"), QStringLiteral("\\b1")},
            {QStringLiteral("</B>"), QStringLiteral("\\b0")},
            {QStringLiteral("<I>"), QStringLiteral("\\i1")},
            {QStringLiteral("</I>"), QStringLiteral("\\i0")},
            {QStringLiteral("<U>"), QStringLiteral("\\ul1")},
            {QStringLiteral("</U>"), QStringLiteral("\\ul0")},
            {QStringLiteral("<TR>"), QStringLiteral("\\intbl")},
            {QStringLiteral("</TR>"), QStringLiteral("\\row")},
            {QStringLiteral("</TD>"), QStringLiteral("\\cell ")},
            {QStringLiteral("<BR>"), kCrLf + QStringLiteral("\\par ")},
            {QStringLiteral("</P>"), kCrLf + QStringLiteral("\\par ")},
        };
        for (const auto& [nombre, rtf] : fijos) {
            if (tag == nombre) {
                cuerpo_ += rtf;
                return;
            }
        }
        if (tag == QLatin1String("</FONT>")) {
            cuerpo_ += QLatin1String("\\plain\\cf1");
            cerrado_ = true;
        } else if (tag.startsWith(QLatin1String("<TABLE"))) {
            cuerpo_ += QLatin1String("\\plain") + filaDeTabla(texto_, indice_, pos, &presupuestoCeldas_);
        }
    }

    void atributos(const QString& tag, const QString& tagOriginal) {
        const bool esCierre = tag.size() > 1 && tag.at(1) == u'/';
        if (!esCierre && tag.contains(QLatin1String("FONT"))) fuente(tag);

        // Only a style that starts with the background colour is read.
        static const QString kFondo = QStringLiteral("STYLE=\"BACKGROUND-COLOR:");
        if (const qsizetype p = tag.indexOf(kFondo); p >= 0) {
            // The value is the colour itself: blanks after the colon skipped, up to the end of
            // the declaration.
            qsizetype inicio = p + kFondo.size();
            while (inicio < tag.size() && tag.at(inicio) == u' ') ++inicio;
            qsizetype fin = inicio;
            while (fin < tag.size() && !QStringLiteral(";\" >").contains(tag.at(fin))) ++fin;
            resaltado(tag.mid(inicio, fin - inicio));
        }
        for (const QString& nombre : {QStringLiteral("BACK="), QStringLiteral("BGCOLOR=")}) {
            if (const qsizetype p = tag.indexOf(nombre); p >= 0)
                resaltado(valorHastaBlanco(tag, p + nombre.size()));
        }
        if (const qsizetype p = tag.indexOf(QLatin1String("HREF=")); p >= 0) {
            const qsizetype inicio = p + 6;
            const qsizetype fin = tag.indexOf(u'"', inicio);
            if (fin >= 0 && fin > inicio) {
                // The address keeps its letter case: paths and queries of links are case-sensitive.
                const QString direccion = tagOriginal.mid(inicio, fin - inicio);
                cuerpo_ += QStringLiteral("\\ul1\\cf%1<")
                               .arg(colores_.buscar(QStringLiteral("0000ff")) + 1) +
                           escapado(direccion) + QLatin1String(">\\ul0");
            }
        }
    }

    void fuente(const QString& tag) {
        cerrado_ = false;
        if (const qsizetype p = tag.indexOf(QLatin1String("FACE=")); p >= 0) {
            conCara_ = true;
            const qsizetype inicio = p + 5;
            qsizetype fin = tag.indexOf(u'"', inicio + 1);
            if (fin < 0) fin = tag.indexOf(u' ', inicio);
            if (fin < 0) fin = tag.indexOf(u'>', inicio);
            QString cara = tag.mid(inicio, fin - inicio);
            cara.remove(u'"');
            if (!cara.isEmpty()) {
                const qsizetype antes = fuentes_.lista().size();
                const int numero = fuentes_.agregar(cara);
                if (fuentes_.lista().size() > antes && primeraCara_.isEmpty()) primeraCara_ = cara;
                cuerpo_ += QStringLiteral("\\f%1").arg(numero);
            }
        } else {
            conCara_ = false;
        }
        if (const qsizetype p = tag.indexOf(QLatin1String("SIZE=")); p >= 0) {
            QString valor = valorHastaBlanco(tag, p + 5);
            valor.remove(u'"');
            if (!valor.isEmpty()) {
                if (const auto t = aEntero16(HTMLRTFConverter::TamanioFuenteRTF(valor).toDouble()))
                    tamanio_ = *t;
            }
        }
        if (const qsizetype p = tag.indexOf(QLatin1String("COLOR=")); p >= 0) {
            QString valor = valorHastaBlanco(tag, p + 6);
            valor.remove(u'"');
            valor.remove(u'#');
            if (!valor.isEmpty()) cuerpo_ += QStringLiteral("\\cf%1").arg(numeroColor(valor));
        }
    }

    void resaltado(QString valor) {
        valor.remove(u'"');
        valor.remove(u' ');
        valor.remove(u'#');
        if (!valor.isEmpty()) cuerpo_ += QStringLiteral("\\highlight%1").arg(numeroColor(valor));
    }

    // Entry 0 of the RTF colour table is the automatic colour, so list entry k is colour k + 1.
    int numeroColor(const QString& color) { return colores_.agregar(color) + 1; }

    void escribirTexto(const QString& texto) {
        if (texto.isEmpty()) return;
        // After a FONT without a face was closed, runs go back to the message's first face.
        if (!conCara_ && cerrado_)
            cuerpo_ += QStringLiteral("\\f%1").arg(fuentes_.buscar(primeraCara_));
        cuerpo_ += QStringLiteral("\\fs%1 ").arg(tamanio_) + escapado(texto);
    }

    QString armar() const {
        QString fuentes = QStringLiteral("\\deff0{\\fonttbl");
        for (qsizetype i = 0; i < fuentes_.lista().size(); ++i)
            fuentes += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i) + escapado(fuentes_.lista().at(i)) +
                       QLatin1String(";}");
        fuentes += u'}';
        QString colores = QStringLiteral("{\\colortbl ;");
        for (const QString& c : colores_.lista())
            colores += QStringLiteral("\\red%1\\green%2\\blue%3;")
                           .arg(HTMLRTFConverter::ObtenerRojo(c))
                           .arg(HTMLRTFConverter::ObtenerVerde(c))
                           .arg(HTMLRTFConverter::ObtenerAzul(c));
        colores += u'}';
        return QStringLiteral("{\\rtf1\\ansi") + fuentes + kCrLf + colores + kCrLf +
               QStringLiteral("\\pard\\plain\\tx0") + cuerpo_ + u'}';
    }

    const QString& texto_;
    const IndiceTablas indice_;
    qsizetype presupuestoCeldas_;
    ListaIndexada fuentes_{{QStringLiteral("Times New Roman"), QStringLiteral("MS Sans Serif")}};
    ListaIndexada colores_{{QStringLiteral("000000"), QStringLiteral("ff0000"), QStringLiteral("00ff00"),
                            QStringLiteral("0000ff")}};
    qint16 tamanio_ = 24;
    bool conCara_ = false;
    bool cerrado_ = false;
    QString primeraCara_;
    QString cuerpo_;
};

QString filaDeTabla(const QString& texto, const IndiceTablas& indice, qsizetype posicion, qsizetype* presupuesto) {
    const qsizetype inicio = texto.indexOf(u'<', posicion);
    if (inicio < 0) return {};
    qsizetype fin = texto.indexOf(u'>', inicio);
    if (fin < 0) fin = texto.size() - 1;
    const QString tag = texto.mid(inicio, fin - inicio + 1).toUpper();

    // Each attribute's value starts after the "=" that follows its name.
    qint16 borde = 0;
    for (const QString& nombre : {QStringLiteral("CELLSPACING"), QStringLiteral("CELLPADDING"),
                                 QStringLiteral("WIDTH"), QStringLiteral("BORDER")}) {
        const qsizetype p = tag.indexOf(nombre, 5);
        if (p < 0) continue;
        QString valor = valorHastaBlanco(tag, p + nombre.size() + 1);
        std::optional<qint16> numero;
        if (nombre == QLatin1String("WIDTH")) {
            valor.remove(u'"');
            numero = aEntero16(numeroInicial(valor));
        } else {
            numero = entero16(valor);
        }
        if (!numero) return {};
        if (nombre == QLatin1String("BORDER")) borde = *numero;
    }

    const qsizetype cierre = indice.cierre(posicion);
    if (cierre < 0) return {};
    const qsizetype filas = indice.filas(posicion, cierre);
    if (filas == 0) return {};
    auto celdas = static_cast<qsizetype>(redondeoPar(static_cast<double>(indice.celdas(posicion, cierre)) / filas));
    if (presupuesto) {
        celdas = std::min(celdas, *presupuesto);
        *presupuesto -= celdas;
    }

    QString rtf = QStringLiteral("\\trowd\\trgaph108\\trleft-108");
    for (const char* lado : {"t", "l", "b", "r"})
        rtf += QStringLiteral("\\trbrdr%1\\brdrs\\brdrw%2 ").arg(QLatin1String(lado)).arg(borde);
    // Cell positions are plain twips: a wide table keeps its definition. They are 64-bit: a row
    // of 730,000 cells passes the 32-bit range.
    for (qint64 k = 1; k <= celdas; ++k)
        rtf += QStringLiteral("\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                              "\\clbrdrr\\brdrw15\\brdrs\\cellx%1")
                   .arg(2952 * k);
    return rtf + QLatin1String("\\pard");
}

}  // namespace

namespace HTMLRTFConverter {

QString ConvertirHTMLaRTF(QString& html) {
    html.replace(QLatin1String("<STRONG>"), QLatin1String("<B>"));
    html.replace(QLatin1String("</STRONG>"), QLatin1String("</B>"));
    html.replace(QLatin1String("<EM>"), QLatin1String("<I>"));
    html.replace(QLatin1String("</EM>"), QLatin1String("</I>"));
    html.replace(kCrLf, QString());
    html.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return Conversor(html).convertir();
}

QString ConvertirTabla(const QString& texto, qsizetype posicion) {
    return filaDeTabla(texto, IndiceTablas(texto), posicion, nullptr);
}

int ContarFilas(const QString& texto) { return contar(texto, QStringLiteral("<TR>")); }

int ContarCeldas(const QString& texto) { return contar(texto, QStringLiteral("<TD>")); }

QString TamanioFuenteRTF(const QString& tamanio) {
    static const QStringList fijos = {"15", "20", "24", "27", "36", "48", "72"};
    bool ok = false;
    const int n = tamanio.toInt(&ok);
    if (ok && n >= 1 && n <= 7 && tamanio == QString::number(n)) return fijos.at(n - 1);
    const double redondeado = std::nearbyint(numeroInicial(tamanio) * 10.0) / 10.0;
    return QString::number(redondeado * 2, 'g', 15);
}

int ObtenerRojo(const QString& color) { return componente(color, 0); }
int ObtenerVerde(const QString& color) { return componente(color, 2); }
int ObtenerAzul(const QString& color) { return componente(color, 4); }

int BuscarEnLista(const QStringList& lista, const QString& valor) {
    const auto i = lista.indexOf(valor);
    return i < 0 ? 0 : static_cast<int>(i);
}

}  // namespace HTMLRTFConverter
