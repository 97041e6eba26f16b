/*
 * Turns the last piece of a web address into a file name by decoding its percent escapes.
 * ArchivoDeUrl cuts the piece and GetStringFile decodes it as bytes, because one accented letter
 * may take several escapes; only the finished bytes are read back as text.
 */
#include "mail_send/ArchivoDeUrl.h"

#include <QByteArray>
#include <QStringDecoder>

#include "errors/ErrorInfo.h"

namespace {

constexpr int kTiposNoCoinciden = 13;

int valorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that are not valid UTF-8 are read as Latin-1: C3 A9 and a lone E9 both give "é".
QString desdeBytes(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : texto;
}

}  // namespace

QString GetStringFile(QString& valor, bool force) {
    // Escapes stand for bytes, so the work is done on the bytes of the text.
    QByteArray bytes = valor.toUtf8();
    // This comes before the decoding, so a plus written as "%2B" stays a plus.
    if (force) bytes.replace('+', ' ');
    // A zero byte holds the place of an escaped percent sign, so the loop does not take it for a
    // new escape: "%252F" ends as "%2F", not as a separator.
    bytes.replace("%25", QByteArray(1, '\0'));
    // Each round removes at least the escape at pos, so the loop ends.
    for (qsizetype pos = bytes.indexOf('%'); pos >= 0; pos = bytes.indexOf('%')) {
        const int alto = pos + 1 < bytes.size() ? valorHex(bytes.at(pos + 1)) : -1;
        const int bajo = pos + 2 < bytes.size() ? valorHex(bytes.at(pos + 2)) : -1;
        if (alto < 0 || bajo < 0)
            throw BuzonError(kTiposNoCoinciden,
                             QStringLiteral("No coinciden los tipos: \"%1\" no es un código hexadecimal.")
                                 .arg(QString::fromUtf8(bytes.mid(pos, 3))));
        const QByteArray escape = bytes.mid(pos, 3);
        const char caracter = static_cast<char>(alto * 16 + bajo);
        // Every spelling of the same escape ("%2f", "%2F") goes at once.
        for (qsizetype i = bytes.indexOf('%'); i >= 0 && i + 2 < bytes.size(); i = bytes.indexOf('%', i + 1)) {
            if (bytes.mid(i, 3).compare(escape, Qt::CaseInsensitive) == 0) bytes.replace(i, 3, QByteArray(1, caracter));
        }
    }
    bytes.replace('\0', '%');
    // Done after the decoding, so a separator written as "%2F" is turned as well.
    bytes.replace('/', '\\');
    valor = desdeBytes(bytes);
    QString resultado = valor;
    return resultado.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ArchivoDeUrl(const QString& direccion) {
    const qsizetype barra = direccion.lastIndexOf(QLatin1Char('/'));
    if (barra < 0) return QString();
    QString nombre = direccion.mid(barra + 1);
    return GetStringFile(nombre, true);
}
