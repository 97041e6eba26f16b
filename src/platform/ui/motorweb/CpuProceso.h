#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The processor time a process has used, every thread of it or one, as Linux reports it in
// /proc/<pid>/stat and /proc/<pid>/task/<tid>/stat: what the engine's renderers spend drawing is
// read there, as their memory is read in /proc/<pid>/status.
namespace CpuProceso {

// User and system time together, in milliseconds; -1 when the process or its file is gone.
// `pid` may be "self".
qint64 ms(const QString& pid);
// The same for one thread of `pid` (a process's main thread has the process's id).
qint64 hiloMs(const QString& pid, const QString& tid);
// The same for the threads of this process whose name (as the kernel keeps it, cut to 15
// characters) starts with one of `nombres`, summed.
qint64 hilosPropiosMs(const QStringList& nombres);

}  // namespace CpuProceso
