#pragma once
#include <QString>
#include <QtGlobal>

// The processor time a process has used, every thread of it, as Linux reports it in
// /proc/<pid>/stat: what the engine's renderers spend drawing is read there, as their memory is
// read in /proc/<pid>/status.
namespace CpuProceso {

// User and system time together, in milliseconds; -1 when the process or its file is gone.
// `pid` may be "self".
qint64 ms(const QString& pid);

}  // namespace CpuProceso
