/*
 * Limits how many attributes each start tag of an HTML source keeps, working on the bytes without
 * building a document. It walks from one "<" to the next, passes over comments and declarations,
 * and copies the source in stretches that leave out the attributes beyond kAtributos.
 */
#include "mailbox/pagina/FuenteHtml.h"

namespace FuenteHtml {

namespace {

bool blancoFuente(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

QByteArray sinAtributosDeMas(const QByteArray& fuente) {
    const char* s = fuente.constData();
    const qsizetype n = fuente.size();
    QByteArray r;
    qsizetype copiado = 0;  // fuente[0, copiado) is in r (only once something was left out)
    qsizetype i = 0;
    while (i < n) {
        const qsizetype abre = fuente.indexOf('<', i);
        if (abre < 0 || abre + 1 >= n) break;
        i = abre + 1;
        if (s[i] == '!') {
            // A comment ends at "-->", any other declaration at ">".
            const bool comentario = fuente.mid(i, 3) == "!--";
            const qsizetype fin = comentario ? fuente.indexOf("-->", i + 3) : fuente.indexOf('>', i);
            // Without an end, the rest of the source counts as part of the comment or declaration
            // and is left as it is.
            i = fin < 0 ? n : fin + 1;
            continue;
        }
        if (!letra(s[i])) continue;
        while (i < n && !blancoFuente(s[i]) && s[i] != '>' && s[i] != '/') ++i;  // the tag's name
        int atributos = 0;
        while (i < n && s[i] != '>') {
            if (blancoFuente(s[i]) || s[i] == '/') {
                ++i;
                continue;
            }
            // A "=" in first place belongs to the attribute's name, which also guarantees that the
            // scan moves forward.
            const qsizetype inicio = i;
            while (i < n && !blancoFuente(s[i]) && s[i] != '>' && s[i] != '/' && (s[i] != '=' || i == inicio)) ++i;
            qsizetype j = i;
            while (j < n && blancoFuente(s[j])) ++j;
            if (j < n && s[j] == '=') {
                ++j;
                while (j < n && blancoFuente(s[j])) ++j;
                if (j < n && (s[j] == '"' || s[j] == '\'')) {
                    // A quoted value may hold ">" or blanks, so only the same quote ends it; if
                    // none follows, it runs to the end.
                    const qsizetype cierre = fuente.indexOf(s[j], j + 1);
                    j = cierre < 0 ? n : cierre + 1;
                } else {
                    while (j < n && !blancoFuente(s[j]) && s[j] != '>') ++j;
                }
                i = j;
            }
            if (++atributos > kAtributos) {
                // Copies what lies between the last omission and this attribute, then resumes
                // after its value.
                r.append(s + copiado, inicio - copiado);
                copiado = i;
            }
        }
    }
    // Nothing was left out, so the source is returned without having been rebuilt.
    if (copiado == 0) return fuente;
    r.append(s + copiado, n - copiado);
    return r;
}

}  // namespace FuenteHtml
