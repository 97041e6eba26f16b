/*
 * Takes the data of data:image/ attribute values out of an HTML string, leaving short marks, and
 * later writes it back where the marks stand. The constructor walks the source once, alternating
 * between a stretch of text and markup and a run of picture data, each counted against its own
 * bound. The marked text goes to one string and views of the data to a list, whose index is the
 * number in the mark. devolver needs that list and prefix, so it works only on the object that
 * made the marks.
 */
#include "mailbox/pagina/ImagenesEnLinea.h"

#include <QRandomGenerator>

#include "mailbox/pagina/CotasPagina.h"

namespace {

const QLatin1StringView kInicio("data:image/");

bool blanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

bool controlDeLinea(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// A character of base64 or of percent-encoded data: nothing a parser reads as markup.
bool deDatos(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' ||
           u == '=' || u == '%' || u == '-' || u == '.' || u == '_' || u == '~';
}

// A character of a data: picture's header ("png;base64").
bool deCabecera(QChar c) { return deDatos(c) || c == QLatin1Char(';'); }

// Whether "data:image/" at `i` begins an attribute's value: after "=", a quote or blanks.
bool abreValor(const QString& s, qsizetype i) {
    // Walks back over one optional quote, then blanks: src = "data:image/ passes, but
    // url(data:image/ does not, nor does a blank between the quote and data:.
    qsizetype j = i;
    if (j > 0 && (s.at(j - 1) == QLatin1Char('"') || s.at(j - 1) == QLatin1Char('\''))) --j;
    while (j > 0 && blanco(s.at(j - 1))) --j;
    return j > 0 && s.at(j - 1) == QLatin1Char('=');
}

// The header's longest reasonable length ("image/" to the ","): a longer one is not set apart.
constexpr qsizetype kCabecera = 64;

}  // namespace

ImagenesEnLinea::ImagenesEnLinea(const QString& fuente, bool acotada, qsizetype cota) : original_(fuente) {
    prefijo_ = QStringLiteral("bz%1q").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // Keyed by content, so a picture repeated in the body gets one number and one entry in datos_.
    QHash<QStringView, qsizetype> numeros;
    qsizetype copiado = 0;  // of the source, into marcada_
    qsizetype leido = 0;    // of the source, its text and markup counted
    qsizetype texto = 0, imagenes = 0;
    qsizetype fin = fuente.size();  // where the source read ends
    while (leido < fuente.size()) {
        const qsizetype inicio = fuente.indexOf(kInicio, leido, Qt::CaseInsensitive);
        // Text and markup up to the next picture (or the end), then the picture's header.
        qsizetype datos = -1;
        qsizetype hasta = inicio < 0 ? fuente.size() : inicio + kInicio.size();
        if (inicio >= 0 && abreValor(fuente, inicio)) {
            qsizetype coma = hasta;
            while (coma < fuente.size() && coma - hasta < kCabecera && deCabecera(fuente.at(coma))) ++coma;
            if (coma < fuente.size() && fuente.at(coma) == QLatin1Char(',')) datos = hasta = coma + 1;
        }
        // This stretch includes the picture's header but not its data. With cota 100, texto 90,
        // leido 200 and hasta 230, the sum 120 passes the bound and corte is given 210.
        if (acotada && texto + (hasta - leido) > cota) {
            fin = CotasPagina::corte(fuente, leido + (cota - texto));
            texto += fin - leido;
            cortada_ = true;
            break;
        }
        texto += hasta - leido;
        leido = hasta;
        if (datos < 0) continue;
        qsizetype final = datos;
        while (final < fuente.size() && (deDatos(fuente.at(final)) || controlDeLinea(fuente.at(final)))) ++final;
        if (final == datos) continue;
        // Repeated pictures count in full, before they share a number. The cut falls at datos, so
        // the header stays, without data.
        if (acotada && imagenes + (final - datos) > CotasPagina::kEnLinea) {
            fin = datos;
            cortada_ = true;
            break;
        }
        imagenes += final - datos;
        const QStringView valor = QStringView(fuente).mid(datos, final - datos);
        auto numero = numeros.constFind(valor);
        if (numero == numeros.cend()) {
            numero = numeros.insert(valor, datos_.size());
            datos_.append(valor);
        }
        if (marcada_.isEmpty()) marcada_.reserve(fuente.size() / 2);
        marcada_ += QStringView(fuente).mid(copiado, datos - copiado);
        marcada_ += prefijo_ + QString::number(*numero) + QLatin1Char('z');
        copiado = leido = final;
    }
    texto_ = texto;
    if (copiado == 0 && fin == fuente.size()) {
        marcada_ = fuente;
        return;
    }
    // A cut that falls before copiado adds nothing; a length of -1 would make mid take the whole
    // rest.
    marcada_ += QStringView(fuente).mid(copiado, std::max<qsizetype>(0, fin - copiado));
}

QString ImagenesEnLinea::devolver(QStringView texto) const {
    if (datos_.isEmpty()) return texto.toString();
    QString r;
    qsizetype copiado = 0;
    for (qsizetype i = texto.indexOf(prefijo_); i >= 0; i = texto.indexOf(prefijo_, i + 1)) {
        qsizetype j = i + prefijo_.size();
        qsizetype numero = 0;
        // Stopping once numero passes the list's size keeps a long run of digits from overflowing.
        // With 3 entries, "12345z" stops at 12, finds "3" instead of "z", and is left as text.
        while (j < texto.size() && texto.at(j).isDigit() && texto.at(j).unicode() < 128 && numero <= datos_.size()) {
            numero = numero * 10 + (texto.at(j).unicode() - '0');
            ++j;
        }
        if (j == i + prefijo_.size() || j >= texto.size() || texto.at(j) != QLatin1Char('z') || numero >= datos_.size())
            continue;
        if (r.isEmpty()) r.reserve(texto.size());
        r += texto.mid(copiado, i - copiado);
        const QStringView datos = datos_.at(numero);
        qsizetype desde = 0;
        // The pass at k == size writes the last piece. "AB\nCD" gives "AB" at k = 2 and "CD" at k
        // = 5.
        for (qsizetype k = 0; k <= datos.size(); ++k) {
            if (k < datos.size() && !controlDeLinea(datos.at(k))) continue;
            r += datos.mid(desde, k - desde);
            desde = k + 1;
        }
        copiado = j + 1;
        i = j;
    }
    if (copiado == 0) return texto.toString();
    r += texto.mid(copiado);
    return r;
}
