/*
 * Writes the notices shown when part of a message is left out, and finds where a long source can
 * be cut. avisarImagen() and avisarCorte() put a notice into a libxml2 tree, which then owns the
 * new node and frees it with the document. textoAcotado() does the same job for plain text, with
 * corte() and avisoCorte().
 */
#include "mailbox/pagina/CotasPagina.h"

#include <libxml/tree.h>

namespace CotasPagina {

namespace {

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool esNodo(const xmlNode* n, const char* nombre) {
    // Case is ignored, so BODY and body are the same element.
    return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, x(nombre)) == 0;
}

// A notice of the pane's own in `elemento`: its text a text node, so nothing in it is read as
// markup; its style in the form the page maker writes a kept style, so that making the page
// again from itself changes nothing.
xmlNode* aviso(xmlDoc* doc, const char* elemento, const QString& texto) {
    xmlNode* n = xmlNewDocNode(doc, nullptr, x(elemento), nullptr);
    xmlNewProp(n, x("style"), x("color:#555555;font-style:italic"));
    // libxml2 copies the string, so the temporary UTF-8 bytes need to last only for this
    // statement.
    xmlAddChild(n, xmlNewDocText(doc, x(texto.toUtf8().constData())));
    return n;
}

}  // namespace

QString avisoImagen(Omision motivo, const QString& formato) {
    switch (motivo) {
        case Omision::Formato:
            return formato.isEmpty()
                       ? QStringLiteral("[Imagen no mostrada: su formato no se puede mostrar]")
                       : QStringLiteral("[Imagen %1 no mostrada: el visor no muestra ese formato]").arg(formato);
        case Omision::Grande: return QStringLiteral("[Imagen no mostrada: es demasiado grande]");
        case Omision::Pagina:
            return QStringLiteral("[Imagen no mostrada: las imágenes del mensaje pasan lo que el visor muestra]");
        case Omision::Cantidad: return QStringLiteral("[Imagen no mostrada: el mensaje tiene demasiadas imágenes]");
    }
    return {};
}

void avisarImagen(xmlNode* imagen, const QString& texto) {
    // The notice goes in front of the image, which itself stays in the tree.
    if (imagen && imagen->doc) xmlAddPrevSibling(imagen, aviso(imagen->doc, "span", texto));
}

QString avisoCorte() {
    return QStringLiteral("[El mensaje es demasiado largo para mostrarlo entero: se muestra su comienzo.]");
}

qsizetype corte(const QString& fuente, qsizetype largo) {
    if (largo >= fuente.size()) return fuente.size();
    // A character outside the basic plane takes two QChars. If the first half is at position 4, a
    // cut at 5 would split the pair, so 4 is returned.
    return largo > 0 && fuente.at(largo - 1).isHighSurrogate() ? largo - 1 : largo;
}

void avisarCorte(xmlNode* raiz) {
    if (!raiz) return;
    // The notice goes at the end of the body, or of html when there is no body, or of the root
    // when there is neither.
    xmlNode* cuerpo = raiz;
    for (xmlNode* n = raiz->children; n; n = n->next) {
        if (!esNodo(n, "html")) continue;
        cuerpo = n;
        for (xmlNode* b = n->children; b; b = b->next)
            if (esNodo(b, "body")) cuerpo = b;
    }
    xmlAddChild(cuerpo, aviso(raiz->doc, "p", avisoCorte()));
}

QString textoAcotado(const QString& texto) {
    if (texto.size() <= kFuente) return texto;
    // The limit applies to the source text, so the result with its notice can be longer than
    // kFuente.
    return texto.left(corte(texto, kFuente)) + QStringLiteral("\n\n") + avisoCorte();
}

}  // namespace CotasPagina
