#include "motorweb/CpuProceso.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>

namespace CpuProceso {

qint64 ms(const QString& pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray linea = f.readAll();
    // The command's name, in parentheses, may hold spaces and parentheses of its own: the fields
    // are counted after the last one. utime and stime are the 14th and 15th fields, the name the 2nd.
    const qsizetype cierre = linea.lastIndexOf(')');
    if (cierre < 0) return -1;
    const QList<QByteArray> campos = linea.mid(cierre + 1).simplified().split(' ');
    if (campos.size() < 13) return -1;
    bool ok1 = false, ok2 = false;
    const qint64 ticks = campos[11].toLongLong(&ok1) + campos[12].toLongLong(&ok2);
    if (!ok1 || !ok2) return -1;
    static const long porSegundo = sysconf(_SC_CLK_TCK);
    return porSegundo > 0 ? ticks * 1000 / porSegundo : -1;
}

}  // namespace CpuProceso
