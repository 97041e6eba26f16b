#include <curl/curl.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cmath>

#include "core/MostrarError.h"
#include "dialogs/StepRunner.h"
#include "errors/ErrorInfo.h"
#include "errors/SystemErrorText.h"
#include "ftp/ArchivoBajada.h"
#include "ftp/IndicadorTransferencia.h"
#include "ftp/PedidoFtp.h"
#include "ftp/cFTP.h"

namespace {

// Progress moves in blocks of 255 bytes: one progress step and one event per block, as the
// FTP window and its progress bars expect.
constexpr qint64 kBloque = 255;

// During a transfer the event loop turns so the windows answer, but by time rather than per
// block: a turn costs far more than a block of bytes, and a wait this short between turns is
// below what a person notices. The clock is read once for each piece libcurl hands over.
class TurnosDeEventos {
public:
    TurnosDeEventos() { reloj_.start(); }
    void ceder() {
        if (reloj_.elapsed() < kIntervaloMs) return;
        QCoreApplication::processEvents();
        reloj_.start();
    }

private:
    static constexpr qint64 kIntervaloMs = 25;
    QElapsedTimer reloj_;
};

// The server refused the file itself (no transfer began), rather than failing mid-way.
bool rechazoDelArchivo(int codigo) {
    return codigo == CURLE_REMOTE_FILE_NOT_FOUND || codigo == CURLE_REMOTE_ACCESS_DENIED ||
           codigo == CURLE_FTP_COULDNT_RETR_FILE || codigo == CURLE_UPLOAD_FAILED || codigo == CURLE_QUOTE_ERROR;
}

ErrorInfo errorArchivoLocal(const QString& nombre, const QString& motivo, const QString& accion) {
    return ErrorInfo{75, QStringLiteral("No se pudo %1 el archivo %2: %3").arg(accion, nombre, motivo),
                     QStringLiteral("cFTP")};
}

ErrorInfo errorArchivoLocal(const QFileDevice& archivo, const QString& accion) {
    return errorArchivoLocal(archivo.fileName(), archivo.errorString(), accion);
}

ErrorInfo errorArchivoLocal(const ArchivoBajada& archivo, const QString& accion) {
    return errorArchivoLocal(archivo.destino(), archivo.errorString(), accion);
}

// Why a file to send could not be opened, in the operator's words; Qt's own text is English.
ErrorInfo errorAbrirParaSubir(const QFile& archivo) {
    const QFileInfo info(archivo.fileName());
    const QString motivo = info.isDir()         ? systemErrorText(EISDIR)
                           : !info.exists()     ? QStringLiteral("el archivo no existe")
                           : !info.isReadable() ? QStringLiteral("no hay permiso para leerlo")
                                                : archivo.errorString();
    return errorArchivoLocal(archivo.fileName(), motivo, QStringLiteral("leer"));
}

}  // namespace

QString cFTP::MuestraMB(qint64 hechos, qint64 size) {
    // The suite's picture "###,###,###,###.#0": thousands always grouped, two decimals, and no
    // digit before the decimal separator below 1.
    const auto mb = [](qint64 bytes) {
        const QLocale locale;
        const qint64 centesimos = std::llround(static_cast<double>(bytes) / 1024.0 / 1024.0 * 100.0);
        QString entero = centesimos >= 100 ? QString::number(centesimos / 100) : QString();
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, locale.groupSeparator());
        return entero + locale.decimalPoint() + QStringLiteral("%1").arg(centesimos % 100, 2, 10, QLatin1Char('0'));
    };
    return mb(hechos) + QStringLiteral(" de ") + mb(size) + QStringLiteral(" MB");
}

bool cFTP::FTPUploadFile(QString& sLocal, QString& sRemote) {
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
    return subir(sLocal, sRemote, true, QString());
}

bool cFTP::subir(const QString& sLocal, const QString& sRemote, bool conProgreso, const QString& etiquetaFija) {
    const auto etiqueta = [&etiquetaFija](const char* propia) {
        return etiquetaFija.isEmpty() ? QString::fromLatin1(propia) : etiquetaFija;
    };
    if (!exigirConexion(etiqueta("FtpOpenFile:PutFile"))) return false;
    const auto ruta = rutaAbsoluta(sRemote);
    if (!ruta) {
        ReportarError(-2, etiqueta("FtpOpenFile:PutFile"), QString());
        return false;
    }
    // The local file is opened before the server's: a file that cannot be read must not leave
    // an empty or partial copy on the server reported as sent.
    QFile local(sLocal);
    if (!local.open(QIODevice::ReadOnly)) {
        anotarError(etiqueta("FtpOpenFile:PutFile") + QStringLiteral(" error code: 0 Message: ") +
                    errorAbrirParaSubir(local).description);
        return false;
    }
    const qint64 total = local.size();
    IndicadorTransferencia* ventana = conProgreso ? ventanaProgreso() : nullptr;
    if (ventana) {
        ventana->setRango(0, total);
        ventana->setValor(0);
    }
    qint64 cuenta = 0;
    bool falloLocal = false;
    Pedido pedido;
    pedido.url = url(*ruta, false);
    pedido.sinCuerpo = false;
    pedido.subida = true;
    pedido.tamanoSubida = total;
    pedido.texto = ascii_;
    TurnosDeEventos turnos;
    qint64 leidos = 0;
    // libcurl's buffer is filled at each call (a short fill goes out as a short send), with
    // whole blocks while the file has them; the blocks read are reported one by one.
    pedido.origen = [&](char* destino, qint64 max) -> qint64 {
        qint64 pedir = std::min(max, total - leidos);
        if (pedir <= 0) return 0;
        if (pedir > kBloque) pedir -= pedir % kBloque;
        const qint64 n = local.read(destino, pedir);
        if (n <= 0) {
            falloLocal = true;
            return -1;
        }
        leidos += n;
        if (conProgreso) turnos.ceder();
        if (!conProgreso) return n;
        const qint64 antes = cuenta;
        while (cuenta + kBloque <= leidos) {
            cuenta += kBloque;
            Q_EMIT FileTransferProgress(cuenta, total);
        }
        // The indicator shows where the piece ends; drawn block by block it would show the
        // same, at many times the cost.
        if (ventana && cuenta != antes) {
            ventana->setValor(cuenta);
            if (ocultarMsg_) ventana->setTextoProgreso(MuestraMB(cuenta, total));
        }
        return n;
    };
    int codigo = 0;
    const bool ok = ejecutar(pedido, codigo);
    if (!ok) {
        if (falloLocal)
            anotarError(etiqueta("InternetWriteFile") + QStringLiteral(" error code: 0 Message: ") +
                         errorArchivoLocal(local, QStringLiteral("leer")).description);
        else
            reportarPedido(pedido, codigo,
                           pedido.transferidos == 0 && rechazoDelArchivo(codigo) ? etiqueta("FtpOpenFile:PutFile")
                           : leidos >= total - total % kBloque                  ? etiqueta("InternetWriteFile2")
                                                                                : etiqueta("InternetWriteFile"));
        return false;
    }
    if (conProgreso) Q_EMIT FileTransferProgress(total, total);
    if (ventana && ocultarMsg_) ventana->setTextoProgreso(MuestraMB(total, total));
    return true;
}

bool cFTP::FTPDownloadFile(QString& sLocal, QString& sRemote) {
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
    const qint64 total = GetFTPFileSize(sRemote);
    if (total < 1) return false;
    const auto ruta = rutaAbsoluta(sRemote);
    if (!ruta) return false;  // GetFTPFileSize has refused and reported it already
    IndicadorTransferencia* ventana = ventanaProgreso();
    if (ventana) {
        ventana->setRango(0, total);
        ventana->setValor(0);
    }
    std::unique_ptr<ArchivoBajada> local;
    bool servidorFallo = false;
    bool transferido = false;
    bool guardado = false;
    const StepRunner pasos(QStringLiteral("ftpdownloadfile"), mostrarErrorReporter());
    const StepsOutcome salida = pasos.run({
        [&] {
            local = std::make_unique<ArchivoBajada>(sLocal);
            if (!local->abrir()) throw BuzonError(errorArchivoLocal(*local, QStringLiteral("crear")));
            qint64 cuenta = 0;
            qint64 recibidos = 0;
            TurnosDeEventos turnos;
            Pedido pedido;
            pedido.url = url(*ruta, false);
            pedido.sinCuerpo = false;
            pedido.texto = ascii_;
            pedido.destino = [&](const char* datos, qint64 n) {
                if (!local->escribir(datos, n)) return false;
                recibidos += n;
                turnos.ceder();
                // The count follows the size the server gave, and never passes it.
                const qint64 antes = cuenta;
                while (cuenta + kBloque <= std::min(recibidos, total)) {
                    cuenta += kBloque;
                    Q_EMIT FileTransferProgress(cuenta, total);
                }
                if (ventana && cuenta != antes) ventana->setValor(cuenta);
                return true;
            };
            int codigo = 0;
            if (ejecutar(pedido, codigo)) {
                transferido = true;
                return;
            }
            if (pedido.destinoFallo) throw BuzonError(errorArchivoLocal(*local, QStringLiteral("escribir")));
            reportarPedido(pedido, codigo,
                           recibidos == 0 && rechazoDelArchivo(codigo) ? QStringLiteral("FtpOpenFile:GetFile")
                           : total % kBloque == 0 || recibidos < total - total % kBloque
                               ? QStringLiteral("InternetReadFile")
                               : QStringLiteral("InternetReadFile2"));
            servidorFallo = true;
        },
        [&] {
            if (!transferido) return;
            if (!local->confirmar()) throw BuzonError(errorArchivoLocal(*local, QStringLiteral("guardar")));
            guardado = true;
        },
    });
    if (salida == StepsOutcome::Left || servidorFallo || !guardado) return false;
    Q_EMIT FileTransferProgress(total, total);
    return true;
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) {
    return subir(sLocal.trimmed(), sRemote.trimmed(), false, QStringLiteral("SimpleFtpPutFile"));
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) {
    if (!exigirConexion(QStringLiteral("SimpleFtpGetFile"))) return false;
    const auto ruta = rutaAbsoluta(sRemote.trimmed());
    if (!ruta) {
        ReportarError(-2, QStringLiteral("SimpleFtpGetFile"), QString());
        return false;
    }
    ArchivoBajada local(sLocal.trimmed());
    if (!local.abrir()) {
        anotarError(QStringLiteral("SimpleFtpGetFile error code: 0 Message: ") +
                     errorArchivoLocal(local, QStringLiteral("crear")).description);
        return false;
    }
    Pedido pedido;
    pedido.url = url(*ruta, false);
    pedido.sinCuerpo = false;
    pedido.texto = ascii_;
    pedido.destino = [&local](const char* datos, qint64 n) { return local.escribir(datos, n); };
    int codigo = 0;
    if (!ejecutar(pedido, codigo)) {
        if (pedido.destinoFallo)
            anotarError(QStringLiteral("SimpleFtpGetFile error code: 0 Message: ") +
                         errorArchivoLocal(local, QStringLiteral("escribir")).description);
        else
            reportarPedido(pedido, codigo, QStringLiteral("SimpleFtpGetFile"));
        return false;
    }
    if (!local.confirmar()) {
        anotarError(QStringLiteral("SimpleFtpGetFile error code: 0 Message: ") +
                     errorArchivoLocal(local, QStringLiteral("guardar")).description);
        return false;
    }
    return true;
}
