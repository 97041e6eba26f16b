#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include "printing/buffers/DatosQrAfip.h"

#include <QFuture>
#include <QList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "errors/ErrorInfo.h"

// What the image step needs of a voucher from the generation run.
struct ComprobanteImagenes {
    QString tc;              // voucher type as the run fitted it (width 4)
    QString logoPos;         // "NO", "IZ" or "CE": company logo none, left or centred
    QString sucursalCpte;    // 4 characters
    QString numeroCpte;      // 8 characters
    QString letraCpte;       // 1 character
    int idComplemento = 0;
    QString cae;
    bool esFCE = false;      // electronic credit invoice
    QString codigoMoneda;    // "", "0" and "1" are pesos

    // The voucher's V_MV_CPTE values the QR needs, when the caller has its row at hand; without
    // them the row is read by the key.
    struct Fila {
        QString fecha;
        double importe = 0;
        QString documentoTipo;
        QString documentoNumero;
    };
    std::optional<Fila> fila;

    QString idComprobante() const { return sucursalCpte + numeroCpte + letraCpte; }
};

// What the image step reads of the installation: the CUIT, the agency's cut-over day and the
// image files. A run over many vouchers reads each once: nothing it does changes them.
class RecursosImagenes {
public:
    QString cuit();
    // "AFIP.PNG" or, from the cut-over day on ("cfgFechaInicioeFacARCA", set to 01/12/2024 when
    // unset), "ARCA.PNG", in the program's folder.
    QString rutaAgencia(const QDate& fecha);
    // The company logo "logo.jpg" in the folder of "RutaImagenes"; "" when it cannot be opened.
    QString rutaLogo();
    // A file's bytes; nullopt when it cannot be read.
    std::optional<QByteArray> archivo(const QString& ruta);
    // Whether AUX_MV_CPTEQR has no triggers (SQLite): its rows are then removed by key unless
    // the database itself fails.
    bool imagenesSinDisparadores();

private:
    std::optional<QString> cuit_;
    std::optional<QDate> inicioArca_;
    std::optional<QString> rutaArca_;
    std::optional<QString> rutaAfip_;
    std::optional<QString> rutaLogo_;
    std::optional<bool> sinDisparadores_;
    QHash<QString, std::optional<QByteArray>> archivos_;
};

// Replaces the voucher's AUX_MV_CPTEQR row: the electronic-invoice QR of the voucher's
// V_MV_CPTE row, the tax agency's logo ("AFIP.PNG", or "ARCA.PNG" from the day in
// "cfgFechaInicioeFacARCA", 01/12/2024 when unset) and the company logo ("logo.jpg" in the
// folder of "RutaImagenes"). The row is written even when no QR image could be made; only
// database failures reach the caller (as BuzonError), and the old row is replaced in one
// transaction (a savepoint inside a caller's transaction), so a failure leaves it in place.
// `recursos` carries the installation's values across a run; without it they are read now.
void GrabarImagenesComprobante(const ComprobanteImagenes& cpte, RecursosImagenes* recursos = nullptr);

// A voucher's image row as read and worked out, but for its QR image.
struct ImagenesPreparadas {
    QString tc;
    QString idComprobante;
    QString logoPos;
    QDate fecha;          // the voucher's day (the agency's logo follows it)
    DatosQrAfip datos;    // the values the QR encodes

    // The agency's address the QR encodes.
    QString direccionQr() const { return datos.url(); }
};

// The two halves of GrabarImagenesComprobante: what needs the database before the image, and
// the row with the image made. Database failures reach the caller as BuzonError.
ImagenesPreparadas PrepararImagenesComprobante(const ComprobanteImagenes& cpte, RecursosImagenes& recursos);
void EscribirImagenesComprobante(const ImagenesPreparadas& imagenes, const QByteArray& qr, RecursosImagenes& recursos);

// The image rows of a run over many vouchers. Making a QR is the one long computation of a
// voucher and needs nothing of the database, so the images are made by a parallel map on the
// thread pool, a batch of vouchers at a time, while the run writes the vouchers' other rows;
// the rows are written by the run's thread, in the vouchers' order, once their batch is made.
class ColaImagenes {
public:
    explicit ColaImagenes(RecursosImagenes& recursos) : recursos_(recursos) {}

    // Queues the voucher's image row; a full batch goes to the pool.
    void agregar(ImagenesPreparadas imagenes);
    std::size_t pendientes() const { return pendientes_; }
    // Writes the rows of the oldest batches until no more than `quedan` vouchers wait (0: all),
    // waiting for their images. A row the database refuses is given to `registrar` and leaves
    // the voucher's old row in place; the others are written.
    void escribir(std::size_t quedan, const std::function<void(const BuzonError&)>& registrar);

private:
    struct Tanda {
        std::vector<ImagenesPreparadas> imagenes;
        QFuture<QByteArray> qr;  // the images, in the vouchers' order
    };
    // Hands the vouchers queued to the pool as one batch.
    void lanzar();
    // The rows of a batch, its images made.
    void escribirTanda(const std::vector<ImagenesPreparadas>& imagenes, const QList<QByteArray>& qr,
                       const std::function<void(const BuzonError&)>& registrar);

    RecursosImagenes& recursos_;
    std::vector<ImagenesPreparadas> lote_;
    std::deque<Tanda> tandas_;
    std::size_t pendientes_ = 0;
};
