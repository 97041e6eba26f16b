#pragma once
#include <QByteArray>
#include <QList>
#include <functional>

#include "ftp/cFTP.h"

// One libcurl request of a session: what it asks and what came back. Private to the session.
struct cFTP::Pedido {
    QByteArray url;
    bool sinCuerpo = true;           // no transfer: login, commands, checks
    QList<QByteArray> comandos;      // raw commands sent before the request (absolute paths)
    QByteArray comandoListado;       // e.g. "MLSD": replaces LIST for a directory URL
    bool subida = false;
    qint64 tamanoSubida = 0;
    bool texto = false;              // ASCII transfer type
    // Upload source: fills up to `max` bytes, returns the count (0 at the end), -1 to abort.
    std::function<qint64(char*, qint64)> origen;
    // Download sink: false aborts the transfer.
    std::function<bool(const char*, qint64)> destino;

    QByteArray respuesta;    // the server's last final reply line
    qint64 transferidos = 0; // bytes that went through the data connection
    bool destinoFallo = false;
};
