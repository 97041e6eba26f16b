#pragma once
#include <QString>

// What Linux reports of a process in /proc/<pid>/status.
namespace ProcStatus {

// The number a line of the process's status begins with ("VmRSS" and "VmHWM" in kB, "PPid");
// -1 when the process, the file or the line is missing. `pid` may be "self".
long long field(const QString& pid, const char* name);

}  // namespace ProcStatus
