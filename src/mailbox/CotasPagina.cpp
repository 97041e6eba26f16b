/*
 * Shortens a body that is too long and tells the reader so, as extra lines in plain text or as a
 * paragraph added to a parsed page. Both forms take their wording from avisoCorte().
 */
#include "mailbox/CotasPagina.h"

#include <libxml/tree.h>

namespace CotasPagina {

namespace {

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool esNodo(const xmlNode* n, const char* nombre) {
    return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, x(nombre)) == 0;
}

}  // namespace

QString avisoCorte() {
    return QStringLiteral("[El mensaje es demasiado largo para mostrarlo entero: se muestra su comienzo.]");
}

qsizetype corte(const QString& fuente, qsizetype largo) {
    if (largo >= fuente.size()) return fuente.size();
    // If the cut would fall after the first half of a surrogate pair, it moves back one: 5 becomes
    // 4.
    return largo > 0 && fuente.at(largo - 1).isHighSurrogate() ? largo - 1 : largo;
}

void avisarCorte(xmlNode* raiz) {
    if (!raiz) return;
    xmlNode* cuerpo = raiz;
    for (xmlNode* n = raiz->children; n; n = n->next) {
        if (!esNodo(n, "html")) continue;
        cuerpo = n;
        for (xmlNode* b = n->children; b; b = b->next)
            if (esNodo(b, "body")) cuerpo = b;
    }
    // A text node: the notice is never read as markup.
    xmlNode* p = xmlNewDocNode(raiz->doc, nullptr, x("p"), nullptr);
    xmlNewProp(p, x("style"), x("color: #555555; font-style: italic"));
    // libxml2 copies the text, so the temporary UTF-8 buffer may go; the new nodes belong to the
    // tree and are freed with it.
    xmlAddChild(p, xmlNewDocText(raiz->doc, x(avisoCorte().toUtf8().constData())));
    xmlAddChild(cuerpo, p);
}

QString textoAcotado(const QString& texto) {
    if (texto.size() <= kFuente) return texto;
    return texto.left(corte(texto, kFuente)) + QStringLiteral("\n\n") + avisoCorte();
}

}  // namespace CotasPagina
