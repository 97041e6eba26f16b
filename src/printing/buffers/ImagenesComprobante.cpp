#include "printing/buffers/ImagenesComprobante.h"

#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/FileHelpers.h"
#include "core/Montos.h"
#include "core/Sesion.h"
#include "dataaccess/BatchInserter.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Savepoint.h"
#include "printing/buffers/ClaveComparable.h"
#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/Disparadores.h"
#include "printing/buffers/FmtNroAS400.h"
#include "printing/buffers/GeneradorQr.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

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
        const QString tasa =
            rs.Fields(i).IsNull() ? QString() : QLocale().toString(rs.Fields(i).Value().toDouble(), 'f', 6);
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
    // Finding a file name ignoring case lists the folder: once a run for each logo.
    std::optional<QString>& ruta = arca ? rutaArca_ : rutaAfip_;
    if (!ruta) ruta = RutaCompleta(arca ? QStringLiteral("ARCA.PNG") : QStringLiteral("AFIP.PNG"));
    return *ruta;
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

bool RecursosImagenes::imagenesSinDisparadores() {
    if (!sinDisparadores_)
        sinDisparadores_ = !TieneDisparadores(ConexionPrincipal(), {QStringLiteral("AUX_MV_CPTEQR")});
    return *sinDisparadores_;
}

ImagenesPreparadas PrepararImagenesComprobante(const ComprobanteImagenes& cpte, RecursosImagenes& r) {
    DataAccess& db = ConexionPrincipal();
    std::optional<ComprobanteImagenes::Fila> fila = cpte.fila;
    if (!fila) {
        Recordset rsCpte;
        db.OpenRecordset(QStringLiteral("SELECT Fecha, Importe, documentotipo, documentonumero FROM V_MV_CPTE "
                                        "WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                         rsCpte, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                         {cpte.tc, cpte.idComprobante(), cpte.idComplemento});
        if (!rsCpte.Eof())
            fila = ComprobanteImagenes::Fila{rsCpte.Fields(0).Text(), rsCpte.Fields(1).Value().toDouble(),
                                             rsCpte.Fields(2).Text(), rsCpte.Fields(3).Text()};
    }
    const bool hay = fila.has_value();
    const QDate fecha = hay ? TextoAFecha(fila->fecha).date() : QDate();

    DatosQrAfip datos;
    datos.fecha = fecha.toString(QStringLiteral("yyyy-MM-dd"));
    datos.cuit = r.cuit();
    datos.ptoVta = static_cast<qint32>(ValorInicial(cpte.sucursalCpte));
    datos.tipoCmp = FmtNroAux1(cpte.tc, cpte.letraCpte, cpte.esFCE);
    datos.nroCmp = static_cast<qint32>(ValorInicial(cpte.numeroCpte));
    const double importe = hay ? fila->importe : 0;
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
    datos.tipoDocRec = FmtNroAux2(hay ? fila->documentoTipo : QString());
    datos.nroDocRec = soloDigitosYLetras(hay ? fila->documentoNumero : QString());
    datos.codAut = cpte.cae.trimmed();

    ImagenesPreparadas p;
    p.tc = cpte.tc;
    p.idComprobante = cpte.idComprobante();
    p.logoPos = cpte.logoPos;
    p.fecha = fecha;
    p.datos = std::move(datos);
    return p;
}

namespace {

const QString kTablaImagenes = QStringLiteral("AUX_MV_CPTEQR");
const QString kBorrarImagenes = QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?");

const QStringList& columnasImagenes() {
    static const QStringList columnas = {QStringLiteral("Usuario"),      QStringLiteral("TC"),
                                         QStringLiteral("IdComprobante"), QStringLiteral("muestra_logo"),
                                         QStringLiteral("QR_AFIP"),      QStringLiteral("IMG_AFIP"),
                                         QStringLiteral("LOGO_EMPRESA")};
    return columnas;
}

// The values of a voucher's image row.
QVariantList filaImagenes(const ImagenesPreparadas& p, const QByteArray& qr, RecursosImagenes& r) {
    const QString rutaLogo = r.rutaLogo();
    const bool conLogo =
        !rutaLogo.isEmpty() && p.logoPos.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;

    // A file read in pieces leaves its column Null when it is missing or empty; the QR's column
    // holds the image, or an empty value when none could be made.
    const auto porBloques = [&r](const QString& ruta) -> QVariant {
        const auto bytes = r.archivo(ruta);
        return bytes && !bytes->isEmpty() ? QVariant(*bytes) : QVariant();
    };
    const QVariant imagenAgencia = qr.isEmpty() ? QVariant(QByteArray()) : porBloques(r.rutaAgencia(p.fecha));
    const QVariant logo = conLogo ? porBloques(rutaLogo) : QVariant();
    return {Sesion::instance().SeccionIni,
            p.tc,
            p.idComprobante,
            rutaLogo.isEmpty() ? QStringLiteral("NO") : p.logoPos,
            QVariant(qr),
            imagenAgencia,
            logo};
}

// One image row; a refusal reaches the caller.
void insertarImagenes(DataAccess& db, QVariantList fila) {
    BatchInserter una(db, kTablaImagenes, columnasImagenes(), [](const QVariantList&, const BuzonError& e) { throw e; });
    una.add(std::move(fila));
    una.flush();
}

// Whether the rows go in after the old ones of their keys are left to be removed: inside a
// caller's transaction on SQLite, which undoes a failed statement by itself, and without
// triggers, so nothing but a failing database refuses that removal.
bool primeroLasNuevas(DataAccess& db, RecursosImagenes& r) {
    return db.dialect() == SqlDialect::SQLite && db.Connection().inTransaction() && r.imagenesSinDisparadores();
}

// Removes the rows older than the newest `nuevas` of the table among those of the keys
// (`condicion`, its values in `valores`). The IDs are the table's running numbers, never
// reused: the rows just written are the highest. Should the removal fail, the new rows go
// again and the old ones stay.
void borrarAnteriores(DataAccess& db, qint64 nuevas, const QString& condicion, QVariantList valores) {
    const QString ultima = QStringLiteral("(SELECT MAX(ID) FROM AUX_MV_CPTEQR)");
    try {
        db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE ID <= ") + ultima + QStringLiteral(" - ? AND (") + condicion +
                   QLatin1Char(')'),
               QVariantList{nuevas} + valores);
    } catch (const BuzonError&) {
        db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE ID > ") + ultima + QStringLiteral(" - ?"), {nuevas});
        throw;
    }
}

}  // namespace

void EscribirImagenesComprobante(const ImagenesPreparadas& p, const QByteArray& qr, RecursosImagenes& r) {
    DataAccess& db = ConexionPrincipal();
    const QVariantList clave = {p.tc, p.idComprobante};
    // The old images go only when the new row is written: a voucher never loses its images to
    // a failed write, and a failure here undoes this row alone, not a caller's work.
    if (primeroLasNuevas(db, r)) {
        // The new row first and the old ones after it, with no savepoint (two statements more
        // and a copy of every page the row touches).
        insertarImagenes(db, filaImagenes(p, qr, r));
        borrarAnteriores(db, 1, QStringLiteral("TC = ? AND IDCOMPROBANTE = ?"), clave);
        return;
    }
    // Elsewhere a savepoint inside a caller's transaction, or a transaction of its own.
    Savepoint punto(db);
    db.Run(kBorrarImagenes, clave);
    insertarImagenes(db, filaImagenes(p, qr, r));
    punto.release();
}

void GrabarImagenesComprobante(const ComprobanteImagenes& cpte, RecursosImagenes* recursos) {
    RecursosImagenes propios;
    RecursosImagenes& r = recursos ? *recursos : propios;
    const ImagenesPreparadas p = PrepararImagenesComprobante(cpte, r);
    // The image goes from memory to its column: the stored bytes are the PNG itself.
    EscribirImagenesComprobante(p, GeneradorQr::png(p.direccionQr()), r);
}

namespace {
// Vouchers a parallel map takes: enough that handing a batch to the pool costs little next to
// its images and every pool thread gets several, few enough that the first rows need not wait
// for many images.
constexpr std::size_t kImagenesPorTanda = 64;
// Keys one removal of older rows names: SQLite bounds an expression's depth at 1,000 levels and
// each key adds one OR.
constexpr std::size_t kClavesPorBorrado = 256;

QByteArray imagenQr(const DatosQrAfip& datos) {
    try {
        return GeneradorQr::png(datos.url());
    } catch (...) {
        // An image that could not be made leaves its column empty, as a failed encoding does.
        return QByteArray();
    }
}
}  // namespace

void ColaImagenes::agregar(ImagenesPreparadas p) {
    lote_.push_back(std::move(p));
    ++pendientes_;
    if (lote_.size() >= kImagenesPorTanda) lanzar();
}

void ColaImagenes::lanzar() {
    if (lote_.empty()) return;
    std::vector<DatosQrAfip> datos;
    datos.reserve(lote_.size());
    for (const ImagenesPreparadas& p : lote_) datos.push_back(p.datos);
    QFuture<QByteArray> qr = QtConcurrent::mapped(std::move(datos), imagenQr);
    tandas_.push_back(Tanda{std::move(lote_), std::move(qr)});
    lote_.clear();
}

void ColaImagenes::escribir(std::size_t quedan, const std::function<void(const BuzonError&)>& registrar) {
    while (pendientes_ > quedan) {
        if (tandas_.empty()) lanzar();
        const Tanda tanda = std::move(tandas_.front());
        tandas_.pop_front();
        pendientes_ -= tanda.imagenes.size();
        escribirTanda(tanda.imagenes, tanda.qr.results(), registrar);
    }
}

void ColaImagenes::escribirTanda(const std::vector<ImagenesPreparadas>& imagenes, const QList<QByteArray>& qr,
                                 const std::function<void(const BuzonError&)>& registrar) {
    DataAccess& db = ConexionPrincipal();
    if (!primeroLasNuevas(db, recursos_)) {
        for (std::size_t i = 0; i < imagenes.size(); ++i) {
            try {
                EscribirImagenesComprobante(imagenes[i], qr.value(qsizetype(i)), recursos_);
            } catch (const BuzonError& e) {
                registrar(e);
            }
        }
        return;
    }
    // The rows of several vouchers in one INSERT, then one removal of the older rows of the keys
    // written. A group stops before a key an earlier voucher of it has, so each voucher removes
    // only rows older than all of them, as it would on its own.
    QSet<QString> rechazadas;
    BatchInserter filas(db, kTablaImagenes, columnasImagenes(), [&](const QVariantList& fila, const BuzonError& e) {
        registrar(e);
        rechazadas.insert(ClaveComparable(fila[1].toString(), fila[2].toString()));
    });
    const std::size_t porGrupo = std::min(filas.rowsPerStatement(), kClavesPorBorrado);
    std::size_t i = 0;
    while (i < imagenes.size()) {
        QSet<QString> claves;
        std::vector<std::size_t> grupo;
        for (; i < imagenes.size() && grupo.size() < porGrupo; ++i) {
            const QString clave = ClaveComparable(imagenes[i].tc, imagenes[i].idComprobante);
            if (claves.contains(clave)) break;
            claves.insert(clave);
            grupo.push_back(i);
            filas.add(filaImagenes(imagenes[i], qr.value(qsizetype(i)), recursos_));
        }
        rechazadas.clear();
        filas.flush();
        QStringList condicion;
        QVariantList valores;
        for (const std::size_t k : grupo) {
            if (rechazadas.contains(ClaveComparable(imagenes[k].tc, imagenes[k].idComprobante))) continue;
            condicion << QStringLiteral("(TC = ? AND IDCOMPROBANTE = ?)");
            valores << imagenes[k].tc << imagenes[k].idComprobante;
        }
        if (condicion.isEmpty()) continue;
        try {
            borrarAnteriores(db, condicion.size(), condicion.join(QStringLiteral(" OR ")), valores);
        } catch (const BuzonError& e) {
            registrar(e);
        }
    }
}
