#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One entry of a server directory listing. The flags follow the Windows attribute bits the
// suite's FTP window was written against, so the window reads them as it always did.
struct cDirItem {
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    QDateTime CreationTime;    // local; null when the server does not give it
    QDateTime LastAccessTime;  // local; null when the server does not give it
    QDateTime LastWriteTime;   // local
    qint64 FileSize = 0;       // 64-bit: files of 2 GB and more are no longer cut to the low half
    QString Filename;

    enum Atributo : quint32 {
        kReadOnly = 0x1,
        kHidden = 0x2,
        kSystem = 0x4,
        kDirectory = 0x10,
        kArchive = 0x20,
        kNormal = 0x80,
        kTemporary = 0x100,
        kCompressed = 0x800,
        kOffline = 0x1000,
    };
};
