#include "motorweb/CpuProceso.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace CpuProceso {

namespace {

// utime + stime of a stat file, in ms; -1 when it cannot be read. The command's name, in
// parentheses, may hold spaces and parentheses of its own: the fields are counted after the last
// one. utime and stime are the 14th and 15th fields, the name the 2nd.
qint64 deStat(const QString& ruta, QByteArray* nombre = nullptr) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray linea = f.readAll();
    const qsizetype apertura = linea.indexOf('(');
    const qsizetype cierre = linea.lastIndexOf(')');
    if (apertura < 0 || cierre < apertura) return -1;
    if (nombre) *nombre = linea.mid(apertura + 1, cierre - apertura - 1);
    const QList<QByteArray> campos = linea.mid(cierre + 1).simplified().split(' ');
    if (campos.size() < 13) return -1;
    bool ok1 = false, ok2 = false;
    const qint64 ticks = campos[11].toLongLong(&ok1) + campos[12].toLongLong(&ok2);
    if (!ok1 || !ok2) return -1;
    static const long porSegundo = sysconf(_SC_CLK_TCK);
    return porSegundo > 0 ? ticks * 1000 / porSegundo : -1;
}

}  // namespace

qint64 ms(const QString& pid) { return deStat(QStringLiteral("/proc/%1/stat").arg(pid)); }

qint64 hiloMs(const QString& pid, const QString& tid) {
    return deStat(QStringLiteral("/proc/%1/task/%2/stat").arg(pid, tid));
}

qint64 hilosPropiosMs(const QStringList& nombres) {
    const QString tareas = QStringLiteral("/proc/self/task/");
    qint64 total = 0;
    for (const QString& tid : QDir(tareas).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QByteArray nombre;
        const qint64 hilo = deStat(tareas + tid + QStringLiteral("/stat"), &nombre);
        if (hilo <= 0) continue;
        const QString n = QString::fromUtf8(nombre);
        for (const QString& buscado : nombres) {
            if (n.startsWith(buscado)) {
                total += hilo;
                break;
            }
        }
    }
    return total;
}

}  // namespace CpuProceso
