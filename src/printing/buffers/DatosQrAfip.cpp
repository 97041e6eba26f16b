#include "printing/buffers/DatosQrAfip.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString textoJson(const QString& texto) {
    // Printable ASCII but the quote and the backslash goes as it is, as QJsonDocument writes it.
    bool llano = true;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == u'"' || u == u'\\') {
            llano = false;
            break;
        }
    }
    if (llano) return QLatin1Char('"') + texto + QLatin1Char('"');
    // QJsonDocument escapes quotes, backslashes and control characters; only the array's
    // brackets are dropped.
    const QByteArray arreglo = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(arreglo.mid(1, arreglo.size() - 2));
}

bool soloDigitos(const QString& texto) {
    bool digitos = !texto.isEmpty();
    bool finDeLinea = false;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') digitos = false;
        if (u == u'\n' || u == u'\r' || u == 0x0b || u == 0x0c || u == 0x85 || u == 0x2028 || u == 0x2029)
            finDeLinea = true;
    }
    if (digitos) return true;
    if (!finDeLinea) return false;
    // A line end may close the text: "$" of the expression takes it.
    static const QRegularExpression expresion(QStringLiteral("^[0-9]+$"));
    return expresion.match(texto).hasMatch();
}

QString sinCerosIzquierda(QString digitos) {
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    return digitos.isEmpty() ? QStringLiteral("0") : digitos;
}

// A fixed-digit text as a JSON number: the last `decimales` digits are the fraction.
QString numeroFijo(const QString& fijo, int decimales) {
    QString t = fijo.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    if (!soloDigitos(t)) return textoJson(fijo);
    t = t.rightJustified(decimales + 1, QLatin1Char('0'));
    QString fraccion = t.right(decimales);
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    QString numero = sinCerosIzquierda(t.left(t.size() - decimales));
    if (!fraccion.isEmpty()) numero += QLatin1Char('.') + fraccion;
    return negativo && numero != QLatin1String("0") ? QLatin1Char('-') + numero : numero;
}

QString numeroOTexto(const QString& texto) { return soloDigitos(texto) ? sinCerosIzquierda(texto) : textoJson(texto); }

}  // namespace

QString DatosQrAfip::url() const {
    const QString cotizacion = ctz.typeId() == QMetaType::QString ? numeroFijo(ctz.toString(), kDecimalesCotizacion)
                                                                 : QString::number(ctz.toLongLong());
    QString json;
    json.reserve(320);
    const auto par = [&json](const char* nombre, const QString& valor) {
        json += json.isEmpty() ? QLatin1Char('{') : QLatin1Char(',');
        json.append(QLatin1Char('"')).append(QLatin1String(nombre)).append(QLatin1String("\":")).append(valor);
    };
    par("ver", QString::number(ver));
    par("fecha", textoJson(fecha));
    par("cuit", numeroOTexto(cuit));
    par("ptoVta", QString::number(ptoVta));
    par("tipoCmp", QString::number(tipoCmp));
    par("nroCmp", QString::number(nroCmp));
    par("importe", numeroFijo(importe, kDecimalesImporte));
    par("moneda", textoJson(moneda));
    par("ctz", cotizacion);
    par("tipoDocRec", QString::number(tipoDocRec));
    par("nroDocRec", numeroOTexto(nroDocRec));
    par("tipoCodAut", textoJson(tipoCodAut));
    par("codAut", numeroOTexto(codAut));
    json += QLatin1Char('}');
    // Built in one allocation: on the image threads every reallocation is a turn at the
    // allocator's lock.
    const QByteArray base64 = json.toUtf8().toBase64();
    const QLatin1String prefijo("https://www.afip.gob.ar/fe/qr/?p=");
    QString url;
    url.reserve(prefijo.size() + base64.size());
    url.append(prefijo).append(QLatin1String(base64));
    return url;
}
