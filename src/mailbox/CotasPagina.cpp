#include "mailbox/CotasPagina.h"

#include <libxml/tree.h>

#include <QLocale>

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

class Acotador {
public:
    explicit Acotador(xmlDoc* doc) : doc_(doc) {}

    void recorrer(xmlNode* nodo, int tablas) {
        xmlNode* hijo = nodo->children;
        while (hijo) {
            xmlNode* siguiente = hijo->next;
            if (resto_ || cortado_) {
                // Past a bound everything that follows goes, as text, into one part.
                if (!cortado_) agregarAlResto(hijo);
                quitar(hijo);
            } else if (hijo->type == XML_TEXT_NODE || hijo->type == XML_CDATA_SECTION_NODE) {
                contarTexto(hijo);
            } else if (hijo->type == XML_ELEMENT_NODE) {
                const bool tabla = es(hijo, "table");
                if (++elementos_ > kElementos) {
                    empezarResto(hijo);
                } else if (tabla && tablas >= kProfundidadTablas) {
                    // Only this table is too deep: its text takes its place.
                    aplanar(hijo);
                } else if (tabla && tablas == 0 && (celdas_ += celdasDe(hijo)) > kCeldas) {
                    empezarResto(hijo);
                } else {
                    recorrer(hijo, tablas + (tabla ? 1 : 0));
                }
            }
            hijo = siguiente;
        }
    }

    void cerrar(xmlNode* cuerpo, bool fuenteCortada) {
        cortado_ = cortado_ || fuenteCortada;
        if (resto_) xmlAddChild(resto_, xmlNewDocText(doc_, x(recortar(textoResto_).toUtf8().constData())));
        if (cortado_) xmlAddChild(cuerpo, parrafo(doc_, avisoCorte(), true));
    }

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
        const QString texto = recortar(textoDe(n));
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

    void contarTexto(xmlNode* n) {
        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(n->content));
        const QString corto = recortar(texto);
        if (corto.size() != texto.size()) xmlNodeSetContent(n, x(corto.toUtf8().constData()));
    }

    // The part of a text that fits in the characters left; after the first cut nothing more
    // is shown, and the line that says so goes at the end of the body.
    QString recortar(const QString& texto) {
        if (caracteres_ + texto.size() <= kCaracteres) {
            caracteres_ += texto.size();
            return texto;
        }
        const qsizetype cabe = kCaracteres - caracteres_;
        caracteres_ = kCaracteres;
        cortado_ = true;
        return texto.left(cabe);
    }

    xmlDoc* doc_;
    xmlNode* resto_ = nullptr;
    QString textoResto_;
    int elementos_ = 0;
    int celdas_ = 0;
    qsizetype caracteres_ = 0;
    bool avisado_ = false;
    bool cortado_ = false;
};

}  // namespace

QString avisoTexto() {
    return QStringLiteral("[Parte de este mensaje tiene un formato demasiado complejo para mostrarlo: se muestra como texto.]");
}

QString avisoCorte() {
    return QStringLiteral("[El mensaje es demasiado largo para mostrarlo entero: se muestran sus primeros %1 caracteres.]")
        .arg(QLocale().toString(kCaracteres));
}

void acotar(xmlNode* raiz, bool fuenteCortada) {
    if (!raiz) return;
    Acotador a(raiz->doc);
    a.recorrer(raiz, 0);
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
}

QString textoAcotado(const QString& texto) {
    if (texto.size() <= kCaracteres) return texto;
    return texto.left(kCaracteres) + QStringLiteral("\n\n") + avisoCorte();
}

}  // namespace CotasPagina
