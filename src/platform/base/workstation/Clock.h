#pragma once
#include <QDateTime>

// The workstation clock, which tests can fix. The server clock (FechaServidor) and the
// GETDATE() of the embedded database read it too, so a test can set "the server's time".
namespace Clock {
QDateTime now();
void setFixed(const QDateTime& when);  // an invalid value returns to the real clock
}  // namespace Clock
