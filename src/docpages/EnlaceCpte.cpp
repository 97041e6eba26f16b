#include "docpages/EnlaceCpte.h"

#include <QByteArray>

namespace EnlaceCpte {

namespace {

const QLatin1String kTc("_TC_");
const QLatin1String kVerAsiento("_VER_ASIENTOTC_");
const QLatin1String kSucursal("_SUCURSAL_");
const QLatin1String kNumero("_NUMERO_");
const QLatin1String kLetra("_LETRA_");
const QLatin1String kCuenta("_CUENTA_");
const QLatin1String kCabCuenta("_CABCUENTA_");
const QLatin1String kArticulo("ARTICULO_");

QString partes(QLatin1String inicio, const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra) {
    QString s;
    s.reserve(64);
    s += inicio;
    s += Codificar(tipo);
    s += kSucursal;
    s += Codificar(sucursal);
    s += kNumero;
    s += Codificar(numero);
    s += kLetra;
    s += Codificar(letra);
    return s;
}

// The link itself: what follows the last separator of a resolved address.
QStringView ultimoTramo(const QString& destino) {
    const qsizetype barra = std::max(destino.lastIndexOf(QLatin1Char('/')), destino.lastIndexOf(QLatin1Char('\\')));
    return QStringView(destino).mid(barra + 1);
}

}  // namespace

QString Codificar(const QString& parte) {
    // Letters, digits, "-", "." and "~" stay; everything else, "_" included, is written as %XX
    // of its UTF-8.
    return QString::fromLatin1(parte.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral("_")));
}

QString Decodificar(const QString& parte) { return QString::fromUtf8(QByteArray::fromPercentEncoding(parte.toUtf8())); }

QString Documento(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra) {
    return partes(kTc, tipo, sucursal, numero, letra);
}

QString DocumentoConCuenta(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                           const QString& cuenta) {
    return partes(kTc, tipo, sucursal, numero, letra) + kCuenta + Codificar(cuenta);
}

QString Asiento(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra) {
    return partes(kVerAsiento, tipo, sucursal, numero, letra);
}

QString AsientoConCuenta(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                         const QString& cuenta) {
    return partes(kVerAsiento, tipo, sucursal, numero, letra) + kCabCuenta + Codificar(cuenta);
}

QString Articulo(const QString& codigo) { return kArticulo + Codificar(codigo); }

QString DocumentoDeId(const QString& tipo, const QString& idComprobante) {
    return Documento(tipo, idComprobante.mid(0, 4), idComprobante.mid(4, 8), idComprobante.mid(12, 1));
}

QString Ancla(const QString& enlace) { return QStringLiteral("<A HREF=\"") + enlace + QStringLiteral("\">"); }

Forma FormaDe(const QString& destino, bool articuloPrimero) {
    const QStringView tramo = ultimoTramo(destino);
    // The link is of the marker it begins with. A part holds no "_", but a marker's closing
    // "_", a part and the next marker's opening "_" can spell another marker: an entry link
    // whose type is "TC" holds "_TC_" after its own marker, never before it.
    Forma forma = Forma::Ninguna;
    qsizetype primera = -1;
    const auto probar = [&](QLatin1String marca, Forma f) {
        const qsizetype i = tramo.indexOf(marca, 0, Qt::CaseInsensitive);
        if (i >= 0 && (primera < 0 || i < primera)) {
            primera = i;
            forma = f;
        }
    };
    if (articuloPrimero) probar(kArticulo, Forma::Articulo);
    probar(kTc, Forma::Documento);
    probar(kVerAsiento, Forma::Asiento);
    return forma;
}

Partes Leer(const QString& destino, Forma forma, Letra letra, bool conCuenta) {
    Partes p;
    const QStringView tramo = ultimoTramo(destino);
    const QLatin1String inicio = forma == Forma::Asiento ? kVerAsiento : kTc;
    qsizetype desde = tramo.indexOf(inicio, 0, Qt::CaseInsensitive);
    if (desde < 0) return p;
    desde += inicio.size();
    // Each part runs from the end of its marker to the next marker, searched after it.
    auto cortar = [&](QLatin1String siguiente, QString& destinoParte) -> bool {
        const qsizetype hasta = tramo.indexOf(siguiente, desde, Qt::CaseInsensitive);
        if (hasta < 0) return false;
        destinoParte = Decodificar(tramo.mid(desde, hasta - desde).toString());
        desde = hasta + siguiente.size();
        return true;
    };
    if (!cortar(kSucursal, p.tipo) || !cortar(kNumero, p.sucursal) || !cortar(kLetra, p.numero)) return p;
    const QStringView resto = tramo.mid(desde);
    if (letra == Letra::HastaElFinal) {
        p.letra = Decodificar(resto.toString());
    } else {
        // The letter's own encoded text ends where the next marker starts (parts hold no "_").
        const qsizetype fin = resto.indexOf(QLatin1Char('_'));
        p.letra = Decodificar((fin < 0 ? resto : resto.left(fin)).toString()).left(1);
    }
    if (conCuenta) {
        const QLatin1String marcaCuenta = forma == Forma::Asiento ? kCabCuenta : kCuenta;
        const qsizetype c = resto.indexOf(marcaCuenta, 0, Qt::CaseInsensitive);
        if (c >= 0) p.cuenta = Decodificar(resto.mid(c + marcaCuenta.size()).toString());
    }
    return p;
}

QString LeerArticulo(const QString& destino) {
    const QStringView tramo = ultimoTramo(destino);
    const qsizetype i = tramo.indexOf(kArticulo, 0, Qt::CaseInsensitive);
    return i < 0 ? QString() : Decodificar(tramo.mid(i + kArticulo.size()).toString());
}

}  // namespace EnlaceCpte
