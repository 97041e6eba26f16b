#include "printing/buffers/ImagenesComprobante.h"

#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/FileHelpers.h"
#include "core/Montos.h"
#include "core/Sesion.h"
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
#include <QThreadPool>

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

const QString kBorrarImagenes = QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?");
const QString kColumnasImagenes = QStringLiteral(
    "INSERT INTO AUX_MV_CPTEQR (Usuario,TC,IdComprobante,muestra_logo,QR_AFIP,IMG_AFIP,LOGO_EMPRESA) VALUES ");
const QString kMarcasImagenes = QStringLiteral("(?,?,?,?,?,?,?)");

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

}  // namespace

void EscribirImagenesComprobante(const ImagenesPreparadas& p, const QByteArray& qr, RecursosImagenes& r) {
    DataAccess& db = ConexionPrincipal();
    const QString& borrar = kBorrarImagenes;
    const QString insertar = kColumnasImagenes + kMarcasImagenes;
    const QVariantList fila = filaImagenes(p, qr, r);
    const QVariantList clave = {p.tc, p.idComprobante};

    // The old images go only when the new row is written: a voucher never loses its images to
    // a failed write, and a failure here undoes this row alone, not a caller's work.
    if (db.dialect() == SqlDialect::SQLite && db.Connection().inTransaction() && r.imagenesSinDisparadores()) {
        // Inside a caller's transaction (a generation run) SQLite undoes a failed statement by
        // itself: the new row goes in first and the old ones go after it, with no savepoint (two
        // statements more and a copy of every page the row touches). Without triggers nothing
        // refuses that removal but a failing database, when the new row is taken out again. The
        // IDs are the table's running numbers, never reused, so the new row gets the ID it would
        // have got second, and it is the highest.
        const QString ultima = QStringLiteral("(SELECT MAX(ID) FROM AUX_MV_CPTEQR)");
        db.Run(insertar, fila);
        try {
            db.Run(borrar + QStringLiteral(" AND ID < ") + ultima, clave);
        } catch (const BuzonError&) {
            db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE ID = ") + ultima);
            throw;
        }
        return;
    }
    // Elsewhere a savepoint inside a caller's transaction, or a transaction of its own.
    Savepoint punto(db);
    db.Run(borrar, clave);
    db.Run(insertar, fila);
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
// Images a pool task makes: enough that starting tasks (a thread woken each) costs little next
// to making them. The run's thread makes an image no pool thread has begun, so a large batch
// never holds it up.
constexpr std::size_t kImagenesPorTarea = 32;
}  // namespace

bool ColaImagenes::Encargo::hacer() {
    if (tomado.exchange(true)) return false;
    try {
        const QByteArray png = GeneradorQr::png(datos.url());
        if (png.size() <= destino.capacity()) {
            destino.append(png.constData(), png.size());
            qr.set_value(std::move(destino));
        } else {
            qr.set_value(png);
        }
    } catch (...) {
        qr.set_exception(std::current_exception());
    }
    return true;
}

void ColaImagenes::agregar(ImagenesPreparadas p) {
    auto encargo = std::make_shared<Encargo>();
    encargo->datos = p.datos;
    encargo->destino.reserve(reservaPng_);
    std::future<QByteArray> qr = encargo->qr.get_future();
    pendientes_.push_back(Pendiente{std::move(p), encargo, std::move(qr), std::nullopt});
    lote_.push_back(std::move(encargo));
    if (lote_.size() >= kImagenesPorTarea) lanzar();
}

void ColaImagenes::lanzar() {
    // The batches finished since the last one go here, on the run's thread.
    std::vector<std::shared_ptr<Lote>> terminados;
    {
        const std::lock_guard<std::mutex> cerrado(devueltos_->mutex);
        terminados.swap(devueltos_->lotes);
        devueltos_->lotes.reserve(terminados.size() + 4);
    }
    terminados.clear();
    if (lote_.empty()) return;
    auto lote = std::make_shared<Lote>(std::move(lote_));
    lote_.clear();
    QThreadPool::globalInstance()->start([lote, devueltos = devueltos_]() mutable {
        for (const std::shared_ptr<Encargo>& e : *lote) e->hacer();
        const std::lock_guard<std::mutex> cerrado(devueltos->mutex);
        devueltos->lotes.push_back(std::move(lote));
    });
}

QByteArray ColaImagenes::imagen(Pendiente& pendiente) {
    if (!pendiente.hecha) {
        pendiente.encargo->hacer();
        try {
            pendiente.hecha = pendiente.qr.get();
            reservaPng_ = std::max(reservaPng_, pendiente.hecha->size());
        } catch (...) {
            // An image that could not be made leaves its column empty, as a failed encoding does.
            pendiente.hecha = QByteArray();
        }
    }
    return *pendiente.hecha;
}

void ColaImagenes::escribirPrimera() {
    if (pendientes_.empty()) return;
    // The oldest image may still be in the batch not yet started (the batch holds the newest).
    if (pendientes_.size() <= lote_.size()) lanzar();
    Pendiente primera = std::move(pendientes_.front());
    pendientes_.pop_front();
    EscribirImagenesComprobante(primera.imagenes, imagen(primera), recursos_);
}

bool ColaImagenes::escribirJuntas(std::size_t n) {
    DataAccess& db = ConexionPrincipal();
    if (db.dialect() != SqlDialect::SQLite || !db.Connection().inTransaction() || !recursos_.imagenesSinDisparadores())
        return false;
    // The oldest ones up to the first whose key an earlier one of them has.
    QSet<QString> claves;
    std::size_t cuantas = 0;
    for (; cuantas < std::min(n, pendientes_.size()); ++cuantas) {
        const ImagenesPreparadas& p = pendientes_[cuantas].imagenes;
        const QString clave = ClaveComparable(p.tc, p.idComprobante);
        if (claves.contains(clave)) break;
        claves.insert(clave);
    }
    if (cuantas < 2) return false;
    lanzar();

    QString insertar = kColumnasImagenes;
    QVariantList filas;
    QString borrar =
        QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE ID <= (SELECT MAX(ID) FROM AUX_MV_CPTEQR) - ? AND (");
    QVariantList valoresBorrar{static_cast<qint64>(cuantas)};
    for (std::size_t i = 0; i < cuantas; ++i) {
        Pendiente& p = pendientes_[i];
        if (i > 0) {
            insertar += QLatin1Char(',');
            borrar += QStringLiteral(" OR ");
        }
        insertar += kMarcasImagenes;
        filas << filaImagenes(p.imagenes, imagen(p), recursos_);
        borrar += QStringLiteral("(TC = ? AND IDCOMPROBANTE = ?)");
        valoresBorrar << p.imagenes.tc << p.imagenes.idComprobante;
    }
    borrar += QLatin1Char(')');
    // As each row on its own: the new rows go in first, then the older rows of their keys (IDs
    // are the table's running numbers: the new rows are the highest). Should the rows be
    // refused, nothing is written and each voucher is written on its own.
    try {
        db.Run(insertar, filas);
    } catch (const BuzonError&) {
        return false;
    }
    const auto escritas = [this, cuantas] {
        for (std::size_t i = 0; i < cuantas; ++i) pendientes_.pop_front();
    };
    try {
        db.Run(borrar, valoresBorrar);
    } catch (const BuzonError&) {
        // Only a failing database refuses the removal: the new rows go again and the old stay.
        escritas();
        db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE ID > (SELECT MAX(ID) FROM AUX_MV_CPTEQR) - ?"),
               {static_cast<qint64>(cuantas)});
        throw;
    }
    escritas();
    return true;
}
