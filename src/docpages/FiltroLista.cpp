/*
 * Turns what a user types in a list page's filters into values ready to bind. Fecha throws on bad
 * text, while the others never fail: Patron rewrites wildcards and Ceros pads plain numbers.
 */
#include "docpages/FiltroLista.h"

#include "core/Fechas.h"
#include "errors/ErrorInfo.h"

namespace FiltroLista {

QDateTime Fecha(const QString& texto, const char* nombre) {
    const QDateTime f = TextoAFecha(texto.trimmed());
    if (!f.isValid())
        throw BuzonError(13, QStringLiteral("La fecha %1 \"%2\" no es una fecha válida (dd/mm/aaaa).").arg(QLatin1String(nombre), texto));
    return f;
}

// "A_1*" becomes "A!_1%", which matches as meant just when the query says ESCAPE '!'.
QString Patron(const QString& texto) {
    QString p;
    p.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('*'))
            p += QLatin1Char('%');
        else if (c == QLatin1Char('_') || c == QLatin1Char('!'))
            p += QLatin1Char('!') + c;
        else
            p += c;
    }
    return p;
}

bool EsPatron(const QString& texto) { return texto.contains(QLatin1Char('*')) || texto.contains(QLatin1Char('%')); }

// With a width of 8, "123" gives "00000123", while "12A" and blank text come back untrimmed.
QString Ceros(const QString& texto, int ancho) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return texto;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return texto;
    return t.rightJustified(ancho, QLatin1Char('0'));
}

}  // namespace FiltroLista
