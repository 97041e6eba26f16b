#pragma once
// What the FTP tests log in with and send.
#include <QByteArray>
#include <QString>

inline const QString kUsuario = QStringLiteral("caja");
inline const QString kClave = QStringLiteral("s3creta-Ñ");

// Every byte value, line ends of both kinds and NULs: what a binary transfer must keep.
inline QByteArray binario(int largo) {
    QByteArray b;
    for (int i = 0; i < largo; ++i) b.append(static_cast<char>((i * 7 + 13) % 256));
    return b;
}
