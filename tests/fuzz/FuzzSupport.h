#pragma once
// What every harness shares: the Qt application (offscreen, the program's locale), a private
// folder for files, and the check that reports a broken promise as a crash, so that libFuzzer
// keeps the input and the replay test fails.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Once per process: the application object, the locale, a data folder of our own
// ($BUZON_DATOS) and a key file inside it.
void init();
// A folder of this process, emptied on each call.
QString emptyFolder();
// Splits an input into `n` parts at NUL bytes (missing parts are empty).
QList<QByteArray> parts(const uint8_t* data, size_t size, int n);

[[noreturn]] void fail(const char* what, const QString& detail);

}  // namespace Fuzz

#define FUZZ_CHECK(cond, detail)                                   \
    do {                                                           \
        if (!(cond)) ::Fuzz::fail(#cond, (detail));                \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
