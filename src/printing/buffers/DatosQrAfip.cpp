#include "printing/buffers/DatosQrAfip.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString textoJson(const QString& texto) {
    // QJsonDocument escapes quotes, backslashes and control characters; only the array's
    // brackets are dropped.
    const QByteArray arreglo = QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(arreglo.mid(1, arreglo.size() - 2));
}

bool soloDigitos(const QString& texto) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return digitos.match(texto).hasMatch();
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
    const QStringList pares = {
        QStringLiteral("\"ver\":%1").arg(ver),
        QStringLiteral("\"fecha\":%1").arg(textoJson(fecha)),
        QStringLiteral("\"cuit\":%1").arg(numeroOTexto(cuit)),
        QStringLiteral("\"ptoVta\":%1").arg(ptoVta),
        QStringLiteral("\"tipoCmp\":%1").arg(tipoCmp),
        QStringLiteral("\"nroCmp\":%1").arg(nroCmp),
        QStringLiteral("\"importe\":%1").arg(numeroFijo(importe, kDecimalesImporte)),
        QStringLiteral("\"moneda\":%1").arg(textoJson(moneda)),
        QStringLiteral("\"ctz\":%1").arg(cotizacion),
        QStringLiteral("\"tipoDocRec\":%1").arg(tipoDocRec),
        QStringLiteral("\"nroDocRec\":%1").arg(numeroOTexto(nroDocRec)),
        QStringLiteral("\"tipoCodAut\":%1").arg(textoJson(tipoCodAut)),
        QStringLiteral("\"codAut\":%1").arg(numeroOTexto(codAut)),
    };
    const QByteArray json = (QLatin1Char('{') + pares.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
    return QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=") + QString::fromLatin1(json.toBase64());
}
