#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// One line of an MLSD reply (RFC 3659): machine-readable facts, then the name.
struct EntradaMlsd {
    QString nombre;
    bool directorio = false;
    bool soloLectura = false;
    qint64 tamano = 0;
    QDateTime modificado;  // local time; null when the server gave none
    QDateTime creado;      // local time; null when the server gave none

    // Nothing for the directory itself, its parent, or a name that is not a plain name of
    // that directory ("../x", "a/b", control characters): a server's names are data, and a
    // name like "../x" must never lead a download outside the folder it was meant for.
    static std::optional<EntradaMlsd> leer(const QByteArray& linea);
    static bool esNombreSimple(const QString& nombre);
};
