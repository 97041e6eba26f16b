/*
 * Prepares the process that the harnesses run in and turns a broken promise into an abort. The
 * folder behind emptyFolder() is made by init(), so emptyFolder() calls it first, and repeated
 * calls cost nothing.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "workstation/Locale.h"

namespace Fuzz {

namespace {
QTemporaryDir* folder = nullptr;
}

void init() {
    static bool done = false;
    if (done) return;
    done = true;
    // Has to come before the application object, which picks its platform plugin while it is being
    // built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because Qt keeps referring to argc and argv for as long as the application object
    // lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the process
    ProgramLocale::apply();
    folder = new QTemporaryDir();
    const QString datos = folder->filePath(QStringLiteral("datos"));
    QDir().mkpath(datos);
    qputenv("BUZON_DATOS", datos.toUtf8());
    qputenv("BUZON_CLAVE_ARCHIVO", folder->filePath(QStringLiteral("buzon.key")).toUtf8());
}

QString emptyFolder() {
    init();
    const QString path = folder->filePath(QStringLiteral("trabajo"));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QList<QByteArray> parts(const uint8_t* data, size_t size, int n) {
    QList<QByteArray> out = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    while (out.size() > n) {
        out[n - 1] += '\0' + out.takeLast();
    }
    while (out.size() < n) out.append(QByteArray());
    return out;
}

void fail(const char* what, const QString& detail) {
    // The detail is cut to 2000 characters to keep the report readable.
    std::fprintf(stderr, "Promesa incumplida: %s\n%s\n", what, detail.left(2000).toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace Fuzz
