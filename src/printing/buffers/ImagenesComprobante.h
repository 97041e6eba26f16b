#pragma once
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include "printing/buffers/DatosQrAfip.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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
// voucher and needs nothing of the database, so the images are made on the thread pool while
// the run writes the vouchers' other rows; the rows are written by the run's thread, in the
// vouchers' order.
class ColaImagenes {
public:
    explicit ColaImagenes(RecursosImagenes& recursos)
        : recursos_(recursos), devueltos_(std::make_shared<Devueltos>()) {}

    // Queues the voucher's image; the images go to the pool a few at a time (a task started
    // is a thread woken, dear next to one image).
    void agregar(ImagenesPreparadas imagenes);
    std::size_t pendientes() const { return pendientes_.size(); }
    // Writes the oldest voucher's row (waiting for its image). It leaves the queue whether or
    // not the row could be written; a database failure reaches the caller.
    void escribirPrimera();
    // Writes the rows of the oldest vouchers, up to `n`, with one INSERT and one DELETE, when that
    // gives each what escribirPrimera would: on SQLite inside the run's transaction, without
    // triggers, and no two of them of one key (each then removes only rows older than all of
    // them). False when it wrote nothing: the caller then writes the oldest on its own. A
    // failing database (the removal refused) drops them, as each on its own would, and reaches
    // the caller.
    bool escribirJuntas(std::size_t n);

private:
    // An image to make, by whichever thread takes it first: a pool thread, or the run's thread
    // when it needs the image and no pool thread has begun it (the run's thread then makes it
    // instead of waiting, so a busy machine's pool never holds it up for an image not begun).
    //
    // Memory one thread takes from the allocator and another gives back makes both wait on
    // the allocator's lock of the thread that took it. So the run's thread allocates the
    // image's bytes (`destino`, large enough for the images seen so far) and releases every
    // Encargo; a pool thread keeps what it allocates to itself.
    struct Encargo {
        DatosQrAfip datos;
        std::atomic<bool> tomado{false};
        std::promise<QByteArray> qr;
        QByteArray destino;
        // Makes the image unless another thread took it; false when it was taken.
        bool hacer();
    };
    using Lote = std::vector<std::shared_ptr<Encargo>>;
    // The batches the pool has finished, for the run's thread to release.
    struct Devueltos {
        std::mutex mutex;
        std::vector<std::shared_ptr<Lote>> lotes;
    };
    struct Pendiente {
        ImagenesPreparadas imagenes;
        std::shared_ptr<Encargo> encargo;
        std::future<QByteArray> qr;
        std::optional<QByteArray> hecha;  // the image once taken from `qr`
    };
    // The voucher's image, made here when no pool thread has begun it.
    QByteArray imagen(Pendiente& pendiente);
    // Hands the images queued and not yet started to the pool as one task.
    void lanzar();

    RecursosImagenes& recursos_;
    std::deque<Pendiente> pendientes_;
    Lote lote_;
    std::shared_ptr<Devueltos> devueltos_;
    // Room for a voucher's image: a usual one is about 1.4 KB; it grows to the largest seen.
    qsizetype reservaPng_ = 2048;
};
