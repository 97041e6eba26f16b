#include "printing/buffers/ImagenesComprobante.h"

#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/FileHelpers.h"
#include "core/Montos.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/FmtNroAS400.h"
#include "printing/buffers/GeneradorQr.h"
#include "printing/buffers/PuntoDeGuardado.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace {

const QString kInicioArcaPorDefecto = QStringLiteral("01/12/2024");

QString soloDigitosYLetras(QString texto) {
    static const QRegularExpression separadores(QStringLiteral("[-/ ]"));
    return texto.remove(separadores);
}

// The last rate of the voucher's day for the currency, as a fixed-digit text; 1 when the day
// has no rate (or the currency has no rate column).
QVariant cotizacionDelDia(const QDate& fecha, const QString& codigoMoneda) {
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{1,3}$"));
    if (!codigoValido.match(codigoMoneda).hasMatch() || !fecha.isValid()) return 1;
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = ? "
                       "ORDER BY ID DESC"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {QDateTime(fecha, QTime(0, 0))});
    if (rs.Eof()) return 1;
    const QString columna = QStringLiteral("MONEDA") + codigoMoneda;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        if (rs.Fields(i).Name().compare(columna, Qt::CaseInsensitive) != 0) continue;
        const QString tasa = rs.Fields(i).IsNull() ? QString() : QLocale().toString(rs.Fields(i).Value().toDouble(), 'f', 6);
        return FormatearNroFijo(tasa, 13, DatosQrAfip::kDecimalesCotizacion);
    }
    return 1;
}

}  // namespace

QString RecursosImagenes::cuit() {
    if (!cuit_) cuit_ = soloDigitosYLetras(Cfg(QStringLiteral("CUIT")));
    return *cuit_;
}

QString RecursosImagenes::rutaAgencia(const QDate& fecha) {
    if (!inicioArca_) {
        QString inicio = Cfg(QStringLiteral("cfgFechaInicioeFacARCA")).trimmed();
        if (inicio.isEmpty()) {
            inicio = kInicioArcaPorDefecto;
            GrabaDfg(QStringLiteral("cfgFechaInicioeFacARCA"), inicio, QString(), false, kGrupoDatos, true);
        }
        inicioArca_ = TextoAFecha(inicio).date();
    }
    const bool arca = inicioArca_->isValid() && fecha.isValid() && *inicioArca_ <= fecha;
    return RutaCompleta(arca ? QStringLiteral("ARCA.PNG") : QStringLiteral("AFIP.PNG"));
}

QString RecursosImagenes::rutaLogo() {
    if (!rutaLogo_) {
        rutaLogo_ = RutaCompleta(Cfg(QStringLiteral("RutaImagenes")) + QStringLiteral("logo.jpg"));
        if (!archivo(*rutaLogo_)) rutaLogo_->clear();
    }
    return *rutaLogo_;
}

std::optional<QByteArray> RecursosImagenes::archivo(const QString& ruta) {
    if (const auto leido = archivos_.constFind(ruta); leido != archivos_.constEnd()) return *leido;
    std::optional<QByteArray> bytes;
    QFile f(ruta);
    if (!ruta.isEmpty() && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    archivos_.insert(ruta, bytes);
    return bytes;
}

void GrabarImagenesComprobante(const ComprobanteImagenes& cpte, RecursosImagenes* recursos) {
    RecursosImagenes propios;
    RecursosImagenes& r = recursos ? *recursos : propios;
    DataAccess& db = ConexionPrincipal();
    Recordset rsCpte;
    db.OpenRecordset(QStringLiteral("SELECT Fecha, Importe, documentotipo, documentonumero FROM V_MV_CPTE "
                                    "WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                     rsCpte, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                     {cpte.tc, cpte.idComprobante(), cpte.idComplemento});
    const bool hay = !rsCpte.Eof();
    const QDate fecha = hay ? TextoAFecha(rsCpte.Fields(QStringLiteral("Fecha")).Text()).date() : QDate();

    DatosQrAfip datos;
    datos.fecha = fecha.toString(QStringLiteral("yyyy-MM-dd"));
    datos.cuit = r.cuit();
    datos.ptoVta = static_cast<qint32>(ValorInicial(cpte.sucursalCpte));
    datos.tipoCmp = FmtNroAux1(cpte.tc, cpte.letraCpte, cpte.esFCE);
    datos.nroCmp = static_cast<qint32>(ValorInicial(cpte.numeroCpte));
    const double importe = hay ? rsCpte.Fields(QStringLiteral("Importe")).Value().toDouble() : 0;
    datos.importe = FormatearNroFijo(QLocale().toString(importe, 'f', 2), 13, DatosQrAfip::kDecimalesImporte);
    QString moneda = cpte.codigoMoneda.trimmed();
    if (moneda.isEmpty() || moneda == QLatin1String("0")) moneda = QStringLiteral("1");
    if (moneda == QLatin1String("1")) {
        datos.moneda = QStringLiteral("PES");
        datos.ctz = 1;
    } else {
        datos.moneda = QStringLiteral("DOL");
        datos.ctz = cotizacionDelDia(fecha, moneda);
    }
    datos.tipoDocRec = FmtNroAux2(hay ? rsCpte.Fields(QStringLiteral("documentotipo")).Text() : QString());
    datos.nroDocRec = soloDigitosYLetras(hay ? rsCpte.Fields(QStringLiteral("documentonumero")).Text() : QString());
    datos.codAut = cpte.cae.trimmed();
    rsCpte.Close();

    // The image goes from memory to its column: the stored bytes are the PNG itself.
    const QByteArray qr = GeneradorQr::png(datos.url());
    const QString rutaLogo = r.rutaLogo();
    const bool conLogo = !rutaLogo.isEmpty() && cpte.logoPos.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;

    // A file read in pieces leaves its column Null when it is missing or empty; the QR's column
    // holds the image, or an empty value when none could be made.
    const auto porBloques = [&r](const QString& ruta) -> QVariant {
        const auto bytes = r.archivo(ruta);
        return bytes && !bytes->isEmpty() ? QVariant(*bytes) : QVariant();
    };
    const QVariant imagenAgencia = qr.isEmpty() ? QVariant(QByteArray()) : porBloques(r.rutaAgencia(fecha));
    const QVariant logo = conLogo ? porBloques(rutaLogo) : QVariant();

    // The old images go only when the new row is written: a voucher never loses its images to
    // a failed write. Inside a caller's transaction (a generation run) a savepoint does that,
    // so a failure here undoes this row alone and not the caller's work.
    std::optional<Transaction> transaccion;
    std::optional<PuntoDeGuardado> punto;
    if (db.Connection().inTransaction())
        punto.emplace(db);
    else
        transaccion.emplace(db);
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?"), {cpte.tc, cpte.idComprobante()});
    db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTEQR (Usuario,TC,IdComprobante,muestra_logo,QR_AFIP,IMG_AFIP,"
                          "LOGO_EMPRESA) VALUES (?,?,?,?,?,?,?)"),
           {Sesion::instance().SeccionIni, cpte.tc, cpte.idComprobante(),
            rutaLogo.isEmpty() ? QStringLiteral("NO") : cpte.logoPos, QVariant(qr), imagenAgencia, logo});
    if (punto) punto->liberar();
    if (transaccion) transaccion->commit();
}
