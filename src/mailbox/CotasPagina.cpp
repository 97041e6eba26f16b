#include "mailbox/CotasPagina.h"

#include <libxml/tree.h>

#include <QLocale>

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace CotasPagina {

namespace {

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Names compared as bytes: this walk sees every node of a body of any size.
bool es(const xmlNode* n, const char* nombre) { return xmlStrcasecmp(n->name, x(nombre)) == 0; }

bool esUno(const xmlNode* n, std::initializer_list<const char*> nombres) {
    for (const char* nombre : nombres)
        if (es(n, nombre)) return true;
    return false;
}

bool esCelda(const xmlNode* n) { return esUno(n, {"td", "th"}); }

// Elements after which the text of a flattened part breaks its line.
bool cortaLinea(const xmlNode* n) {
    return esUno(n, {"tr", "p", "div", "br", "li", "table", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "hr"});
}

// Elements whose content is no text of the message (code, style, drawing).
bool sinTexto(const xmlNode* n) {
    return esUno(n, {"script", "style", "template", "xml", "svg", "math", "head", "title", "noembed", "noframes"});
}

int celdasDe(const xmlNode* nodo) {
    int n = 0;
    for (const xmlNode* h = nodo->children; h; h = h->next) {
        if (h->type != XML_ELEMENT_NODE) continue;
        if (esCelda(h)) ++n;
        n += celdasDe(h);
    }
    return n;
}

// The text of a part, its cells apart and its rows on lines of their own. Iterative: the
// depth of a hostile body must not become the depth of this program's stack.
QString textoDe(const xmlNode* raiz) {
    QString r;
    const xmlNode* n = raiz->children;
    while (n && n != raiz) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            r += QString::fromUtf8(reinterpret_cast<const char*>(n->content)).simplified();
        } else if (n->type == XML_ELEMENT_NODE && n->children && !sinTexto(n)) {
            n = n->children;
            continue;
        }
        // Up until a node has a next sibling, closing the elements left behind.
        while (n && n != raiz) {
            if (n->type == XML_ELEMENT_NODE) {
                if (cortaLinea(n)) {
                    while (r.endsWith(QLatin1Char(' '))) r.chop(1);
                    if (!r.isEmpty() && !r.endsWith(QLatin1Char('\n'))) r += QLatin1Char('\n');
                } else if (!r.endsWith(QLatin1Char(' ')) && !r.endsWith(QLatin1Char('\n'))) {
                    r += QLatin1Char(' ');
                }
            }
            if (n->next) {
                n = n->next;
                break;
            }
            n = n->parent;
        }
    }
    return r;
}

xmlNode* parrafo(xmlDoc* doc, const QString& texto, bool aviso) {
    xmlNode* p = xmlNewDocNode(doc, nullptr, x(aviso ? "p" : "div"), nullptr);
    // pre-wrap keeps the lines and the blanks of the flattened text, and still wraps.
    xmlNewProp(p, x("style"), x(aviso ? "color: #555555; font-style: italic" : "white-space: pre-wrap"));
    xmlAddChild(p, xmlNewDocText(doc, x(texto.toUtf8().constData())));
    return p;
}

int numero(const xmlNode* n, const char* nombre, int maximo);

// The grid the layout builds for the tables in `nodo` (each its rows by its columns, spans as
// clamped), added up.
qint64 rejillaDe(const xmlNode* nodo) {
    qint64 total = 0;
    qint64 filas = 0, columnas = 0, filasDeMas = 0;
    const auto fila = [&](const xmlNode* tr) {
        qint64 ancho = 0;
        for (const xmlNode* c = tr->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || !esCelda(c)) continue;
            ancho += numero(c, "colspan", kColumnasCelda);
            filasDeMas = std::max<qint64>(filasDeMas, numero(c, "rowspan", kFilasCelda) - 1);
        }
        ++filas;
        columnas = std::max(columnas, ancho);
    };
    for (const xmlNode* h = nodo->children; h; h = h->next) {
        if (h->type != XML_ELEMENT_NODE) continue;
        if (es(nodo, "table") && es(h, "tr")) fila(h);
        if (es(nodo, "table") && esUno(h, {"tbody", "thead", "tfoot"})) {
            for (const xmlNode* tr = h->children; tr; tr = tr->next)
                if (tr->type == XML_ELEMENT_NODE && es(tr, "tr")) fila(tr);
        }
        total += rejillaDe(h);
    }
    return total + (filas + filasDeMas) * columnas;
}

// Where the text shown must end for its layout to cost at most `disponible` (see kCaracteres
// and kCambioEscritura): the text's end when it all fits. `gastado` gets what it costs.
qsizetype hastaCosto(const QString& texto, qsizetype disponible, qsizetype* gastado) {
    qsizetype costo = 0;
    QChar::Script anterior = QChar::Script_Common;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        qsizetype paso = 1;
        // Common and inherited characters (blanks, digits, punctuation, marks) take the
        // writing system around them; a surrogate half has none of its own here.
        const QChar::Script escritura = c.isSurrogate() ? QChar::Script_Common : c.script();
        if (escritura > QChar::Script_Common) {
            if (anterior > QChar::Script_Common && escritura != anterior) paso += kCambioEscritura;
            anterior = escritura;
        }
        if (costo + paso > disponible) {
            *gastado = costo;
            return i;
        }
        costo += paso;
    }
    *gastado = costo;
    return texto.size();
}

// Where the line after `lineas` line breaks begins (the text's end when it has fewer).
qsizetype posicionLinea(const QString& texto, qsizetype lineas) {
    qsizetype desde = 0;
    for (qsizetype i = 0; i < lineas; ++i) {
        const qsizetype salto = texto.indexOf(QLatin1Char('\n'), desde);
        if (salto < 0) return texto.size();
        desde = salto + 1;
    }
    return desde;
}

class Acotador {
public:
    explicit Acotador(xmlDoc* doc) : doc_(doc) {}

    // `pre`: inside preformatted text, whose line breaks are lines of the page; `codigo`:
    // inside an element whose text is no text of the message (a style sheet), left whole.
    void recorrer(xmlNode* nodo, int tablas, bool pre, bool codigo) {
        xmlNode* hijo = nodo->children;
        while (hijo) {
            xmlNode* siguiente = hijo->next;
            if (resto_ || cortado_) {
                // Past a bound everything that follows goes, as text, into one part.
                if (!cortado_) agregarAlResto(hijo);
                quitar(hijo);
            } else if (hijo->type == XML_TEXT_NODE || hijo->type == XML_CDATA_SECTION_NODE) {
                contarTexto(hijo, pre, codigo);
            } else if (hijo->type == XML_ELEMENT_NODE) {
                const bool tabla = es(hijo, "table");
                if (++elementos_ > kElementos) {
                    empezarResto(hijo);
                } else if (tabla && tablas >= kProfundidadTablas) {
                    // Only this table is too deep: its text takes its place.
                    aplanar(hijo);
                } else if (tabla && tablas == 0 &&
                           ((celdas_ += celdasDe(hijo)) > kCeldas || (rejilla_ += rejillaDe(hijo)) > kRejilla)) {
                    empezarResto(hijo);
                } else if (es(hijo, "img") && ++imagenes_ > kImagenes) {
                    nombrarImagen(hijo);
                } else if (cortaLinea(hijo) && ++lineas_ > kLineas) {
                    // Each line, paragraph or row is a block of the page; past the lines shown
                    // nothing more is.
                    cortado_ = true;
                    quitar(hijo);
                } else {
                    acotarAtributos(hijo);
                    // A block begins and ends a line, and with it any word.
                    const bool bloque = cortaLinea(hijo) || esCelda(hijo);
                    if (bloque) palabra_ = {};
                    recorrer(hijo, tablas + (tabla ? 1 : 0), pre || preformateado(hijo), codigo || sinTexto(hijo));
                    if (bloque) palabra_ = {};
                }
            }
            hijo = siguiente;
        }
    }

    void cerrar(xmlNode* cuerpo, bool fuenteCortada) {
        cortado_ = cortado_ || fuenteCortada;
        if (resto_) {
            QString texto = recortar(textoResto_);
            const qsizetype quedan = std::max<qsizetype>(0, kLineas - lineas_);
            if (texto.count(QLatin1Char('\n')) > quedan) {
                texto.truncate(posicionLinea(texto, quedan));
                cortado_ = true;
            }
            xmlAddChild(resto_, xmlNewDocText(doc_, x(conCortes(texto).toUtf8().constData())));
        }
        if (cortado_) xmlAddChild(cuerpo, parrafo(doc_, avisoCorte(), true));
    }

    int elementos() const { return std::min(elementos_, kElementos); }

private:
    void quitar(xmlNode* n) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
    }

    void avisar(xmlNode* antesDe) {
        if (avisado_) return;
        xmlAddPrevSibling(antesDe, parrafo(doc_, avisoTexto(), true));
        avisado_ = true;
    }

    void aplanar(xmlNode* n) {
        avisar(n);
        const QString texto = conCortes(recortar(textoDe(n)));
        if (!texto.isEmpty()) xmlAddPrevSibling(n, parrafo(doc_, texto, false));
        quitar(n);
    }

    void empezarResto(xmlNode* n) {
        avisar(n);
        resto_ = xmlAddPrevSibling(n, parrafo(doc_, QString(), false));
        agregarAlResto(n);
        quitar(n);
    }

    void agregarAlResto(const xmlNode* n) {
        if (textoResto_.size() > kCaracteres) return;  // cut when written: no need to read more
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            textoResto_ += QString::fromUtf8(reinterpret_cast<const char*>(n->content)).simplified() + QLatin1Char(' ');
        } else if (n->type == XML_ELEMENT_NODE) {
            textoResto_ += textoDe(n);
        }
    }

    void contarTexto(xmlNode* n, bool pre, bool codigo) {
        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(n->content));
        QString corto = recortar(texto);
        if (pre) {
            // Each line of preformatted text is a block of the page.
            const qsizetype lineas = corto.count(QLatin1Char('\n'));
            if (lineas_ + lineas > kLineas) {
                corto.truncate(posicionLinea(corto, kLineas - lineas_));
                cortado_ = true;
            }
            lineas_ += lineas;
        }
        if (!codigo) corto = conCortes(corto, palabra_);
        if (corto.size() != texto.size()) xmlNodeSetContent(n, x(corto.toUtf8().constData()));
    }

    // Pictures past the ones shown are named instead: "[imagen: name]".
    void nombrarImagen(xmlNode* img) {
        const auto valor = [img](const char* nombre) {
            xmlChar* v = xmlGetProp(img, x(nombre));
            const QString r = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
            xmlFree(v);
            return r;
        };
        const QString nombre = conCortes(recortar(nombreImagen(valor("alt"), valor("src"))), palabra_);
        xmlNode* texto = xmlNewDocText(doc_, x(nombre.toUtf8().constData()));
        xmlAddPrevSibling(img, texto);
        quitar(img);
    }

    // The spans a cell asks for and the lengths an element asks for, clamped; a background
    // past the pictures shown is dropped.
    void acotarAtributos(xmlNode* n) {
        if (esCelda(n)) {
            limitarNumero(n, "colspan", kColumnasCelda);
            limitarNumero(n, "rowspan", kFilasCelda);
        }
        for (const char* medida : {"width", "height"}) limitarMedida(n, medida, kMedida);
        for (const char* medida : {"cellpadding", "cellspacing", "border", "hspace", "vspace"})
            limitarMedida(n, medida, kMargen);
        if (es(n, "hr")) limitarMedida(n, "size", kMargen);
        if (xmlAttr* fondo = xmlHasProp(n, x("background")); fondo && ++imagenes_ > kImagenes) xmlRemoveProp(fondo);
    }

    static void limitarNumero(xmlNode* n, const char* nombre, int maximo) {
        xmlChar* v = xmlGetProp(n, x(nombre));
        if (!v) return;
        const QByteArray valor(reinterpret_cast<const char*>(v));
        xmlFree(v);
        const QByteArray acotado = QByteArray::number(numero(n, nombre, maximo));
        if (acotado != valor) xmlSetProp(n, x(nombre), x(acotado.constData()));
    }

    // A length in pixels or a percentage, as an attribute writes it ("600", "600px", "50%"),
    // clamped to `maximo` pixels or to the whole width; any other value is dropped, as the
    // viewer would not read it as a length either.
    static void limitarMedida(xmlNode* n, const char* nombre, int maximo) {
        xmlAttr* atributo = xmlHasProp(n, x(nombre));
        if (!atributo) return;
        xmlChar* v = xmlGetProp(n, x(nombre));
        const QByteArray valor = QByteArray(reinterpret_cast<const char*>(v)).trimmed();
        xmlFree(v);
        qsizetype fin = 0;
        while (fin < valor.size() && (std::isdigit(static_cast<unsigned char>(valor.at(fin))) || valor.at(fin) == '.'))
            ++fin;
        const QByteArray unidad = valor.mid(fin).trimmed().toLower();
        bool ok = fin > 0;
        const double numero = valor.left(fin).toDouble(&ok);
        if (!ok || !(unidad.isEmpty() || unidad == "px" || unidad == "%")) {
            xmlRemoveProp(atributo);
            return;
        }
        const double tope = unidad == "%" ? 100 : maximo;
        if (numero > tope)
            xmlSetProp(n, x(nombre), x(QByteArray::number(tope).append(unidad == "%" ? "%" : "").constData()));
    }

    static bool preformateado(const xmlNode* n) {
        if (esUno(n, {"pre", "textarea", "xmp", "listing", "plaintext"})) return true;
        xmlChar* estilo = xmlGetProp(n, x("style"));
        const bool r = estilo && xmlStrcasestr(estilo, x("pre"));
        xmlFree(estilo);
        return r;
    }

    // The part of a text that fits in the characters left; after the first cut nothing more
    // is shown, and the line that says so goes at the end of the body.
    QString recortar(const QString& texto) {
        qsizetype gastado = 0;
        const qsizetype cabe = hastaCosto(texto, kCaracteres - caracteres_, &gastado);
        caracteres_ += gastado;
        if (cabe >= texto.size()) return texto;
        caracteres_ = kCaracteres;
        cortado_ = true;
        return texto.left(cabe);
    }

    xmlDoc* doc_;
    xmlNode* resto_ = nullptr;
    QString textoResto_;
    int elementos_ = 0;
    int celdas_ = 0;
    int imagenes_ = 0;
    qint64 rejilla_ = 0;
    qsizetype caracteres_ = 0;
    qsizetype lineas_ = 0;
    Palabra palabra_;  // the word the text walked so far ends in
    bool avisado_ = false;
    bool cortado_ = false;
};

// A span as a browser reads it: its leading digits, 1 when it has none, clamped to 1..maximo.
int numero(const xmlNode* n, const char* nombre, int maximo) {
    xmlChar* v = xmlGetProp(n, x(nombre));
    if (!v) return 1;
    const char* p = reinterpret_cast<const char*>(v);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f') ++p;
    qint64 r = 0;
    bool alguno = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = std::min<qint64>(r * 10 + (*p - '0'), maximo);
        alguno = true;
    }
    xmlFree(v);
    return alguno ? static_cast<int>(std::clamp<qint64>(r, 1, maximo)) : 1;
}

}  // namespace

QString avisoTexto() {
    return QStringLiteral("[Parte de este mensaje tiene un formato demasiado complejo para mostrarlo: se muestra como texto.]");
}

QString avisoCorte() {
    return QStringLiteral(
               "[El mensaje es demasiado largo para mostrarlo entero: se muestra su comienzo, hasta %1 caracteres o "
               "%2 líneas.]")
        .arg(QLocale().toString(kCaracteres), QLocale().toString(kLineas));
}

int acotar(xmlNode* raiz, bool fuenteCortada) {
    if (!raiz) return 0;
    Acotador a(raiz->doc);
    a.recorrer(raiz, 0, false, false);
    // The closing line goes into the body when there is one, else at the end of the page.
    xmlNode* cuerpo = raiz;
    for (xmlNode* n = raiz->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (es(n, "html")) {
            for (xmlNode* b = n->children; b; b = b->next)
                if (b->type == XML_ELEMENT_NODE && es(b, "body")) cuerpo = b;
            if (cuerpo == raiz) cuerpo = n;
        }
    }
    a.cerrar(cuerpo, fuenteCortada);
    return a.elementos();
}

void acotarReglas(xmlNode* raiz, int elementos) {
    if (!raiz) return;
    qint64 quedan = kReglasPorElementos / std::max(1, elementos);
    // Iterative, as every walk of a received tree.
    xmlNode* n = raiz->children;
    while (n && n != raiz) {
        if (n->type == XML_ELEMENT_NODE && es(n, "style")) {
            xmlChar* contenido = xmlNodeGetContent(n);
            const QString hoja = QString::fromUtf8(reinterpret_cast<const char*>(contenido));
            xmlFree(contenido);
            // Each rule ends at a "}" (a block such as @media ends at one more: counted too).
            qsizetype fin = 0;
            while (quedan > 0 && fin < hoja.size()) {
                const qsizetype cierre = hoja.indexOf(QLatin1Char('}'), fin);
                fin = cierre < 0 ? hoja.size() : cierre + 1;
                if (cierre >= 0) --quedan;
            }
            if (quedan <= 0 && fin < hoja.size()) xmlNodeSetContent(n, x(hoja.left(fin).toUtf8().constData()));
        } else if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n && n != raiz && !n->next) n = n->parent;
        if (n && n != raiz) n = n->next;
    }
}

QString textoAcotado(const QString& texto) {
    qsizetype gastado = 0;
    const qsizetype fin = std::min(posicionLinea(texto, kLineas), hastaCosto(texto, kCaracteres, &gastado));
    if (fin >= texto.size()) return conCortes(texto);
    return conCortes(texto.left(fin)) + QStringLiteral("\n\n") + avisoCorte();
}

QString conCortes(const QString& texto, Palabra& palabra) {
    constexpr char16_t kCorte = 0x200B;  // zero width space: a break opportunity, not shown
    QString r;
    qsizetype copiado = 0;  // texto[0, copiado) is in r (or left out)
    bool cambiado = false;
    const auto copiar = [&](qsizetype hasta) {
        if (!cambiado) r.reserve(texto.size() + texto.size() / kPalabra + 1);
        cambiado = true;
        r += QStringView(texto).mid(copiado, hasta - copiado);
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isMark()) {
            if (++palabra.marcas > kMarcas) {
                copiar(i);
                copiado = i + 1;
            }
            continue;
        }
        palabra.marcas = 0;
        if (c.isSpace() || c.unicode() == kCorte) {
            palabra.largo = 0;
            continue;
        }
        // Never inside a surrogate pair (a mark never gets one before it either).
        if (palabra.largo >= kPalabra && !c.isLowSurrogate()) {
            copiar(i);
            r += QChar(kCorte);
            copiado = i;
            palabra.largo = 0;
        }
        ++palabra.largo;
    }
    if (!cambiado) return texto;
    r += QStringView(texto).mid(copiado);
    return r;
}

QString conCortes(const QString& texto) {
    Palabra palabra;
    return conCortes(texto, palabra);
}

QString nombreImagen(const QString& alt, const QString& src) {
    QString nombre = alt.simplified();
    if (nombre.isEmpty() && !src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        nombre = src.section(QLatin1Char('/'), -1).section(QLatin1Char('@'), 0, 0).simplified();
    if (nombre.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) nombre.remove(0, 4);
    nombre.truncate(100);
    return nombre.isEmpty() ? QStringLiteral("[imagen]") : QStringLiteral("[imagen: %1]").arg(nombre);
}

}  // namespace CotasPagina
