#include "workstation/ProcStatus.h"

#include <QByteArray>
#include <QFile>

namespace ProcStatus {

long long field(const QString& pid, const char* name) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    // The file reports a size of 0: it is read to its end, whatever it says.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        bool ok = false;
        const long long value = line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}

}  // namespace ProcStatus
