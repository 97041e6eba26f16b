/*
 * Builds the parameterised INSERT of a work order's header from the few values that vary. The
 * columns are one fixed text and the values a list filled in the same order, so the two are tied
 * only by position: a column added, removed or moved in one must be changed at the same place in
 * the other.
 */
#include "workorders/EncabezadoOT.h"

#include <QStringList>

namespace {

const char* const kColumnas =
    "TC,IdComprobante,IdComplemento,CUENTA,SucursalCuenta,Fecha,FECHAESTINICIO,FECHAESTFIN,TELEFONO,CONDICIONIVA,"
    "MATRICULA,MODELO,SERIE,Comentarios,IDTECNICO,CLASEPRECIO,NOMBRE,CODIGOPOSTAL,DOMICILIO,LOCALIDAD,IDLISTA,"
    "ImporteServicios,ImporteInsumos,ImporteOtrosConceptos,Importe,Importe_S_IVA,AlicIva,ImporteIVA,AlicIvaRec,"
    "ImporteIVARec,AlicIva2,ImporteIVA2,importeImpuestosInternos,NetoGravado,NetoNoGravado,ExentoIvaServicios,"
    "ExentoIvaArticulos,ExentoIvaOtros,IDPROVINCIA,DOCUMENTOTIPO,DOCUMENTONUMERO,Moneda,Cotizacion,UNEGOCIO,"
    "UNEGOCIO_DESTINO,SUCURSAL,NUMERO,LETRA";

QVariant nulo() { return QVariant(QMetaType::fromType<QString>()); }
// An empty text, stored as such: a null string would be bound as Null.
QVariant vacio() { return QVariant(QStringLiteral("")); }

}  // namespace

SentenciaSql EncabezadoOT(const DatosEncabezadoOT& d) {
    const QString id = d.idComprobante;
    const QDateTime hoy = d.ahora.date().startOfDay();
    const QVariant fecha = d.provisoria ? QVariant(d.ahora) : QVariant(hoy);
    // The estimated end uses the server's date for a real order, while the other two dates use the
    // workstation's clock.
    const QVariant fin = d.provisoria ? QVariant(d.ahora) : QVariant(d.fechaServidor.startOfDay());
    const QString tecnico = d.idTecnico;
    QVariantList v{
        QStringLiteral("OT"), id, 0, d.cuenta, 0, fecha, fecha, fin,
        nulo(), QStringLiteral("   3"), d.provisoria ? nulo() : QVariant(QStringLiteral(" ")), nulo(), nulo(), nulo(),
        tecnico.trimmed().isEmpty() ? nulo() : QVariant(tecnico), 1, d.nombre.isNull() ? vacio() : QVariant(d.nombre),
        vacio(), vacio(), vacio(), vacio(),
    };
    // The loop bounds are column positions counted from 1: the list above fills 1 to 21, this loop
    // 22 to 26.
    for (int i = 22; i <= 26; ++i) v << 0;  // the five amounts
    v << 21;                                 // AlicIva
    for (int i = 28; i <= 38; ++i) v << 0;  // VAT, rates and exempt amounts
    v << nulo() << nulo() << nulo() << QStringLiteral("1") << 1 << vacio() << vacio();
    // Cuts the id by position: "000100000123A" gives "0001", "00000123" and "A".
    v << id.left(4) << id.mid(4, 8) << id.mid(12, 1);
    QStringList marcas;
    // One marker per value, so the text and the bound list cannot differ in length.
    for (qsizetype i = 0; i < v.size(); ++i) marcas << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO V_MV_CPTE (") + QLatin1String(kColumnas) + QStringLiteral(") VALUES (") +
                marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
            v};
}
