#include "core/GenTmp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/FileHelpers.h"
#include "core/MostrarError.h"
#include "dialogs/ErrorReporter.h"
#include "dialogs/StepRunner.h"
#include "workstation/Clock.h"

namespace {

// The run-time error numbers the suite's file statements raised.
constexpr int kDeviceIoError = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;

// Enough for any burst of pages made within one second.
constexpr int kMaxNameSuffix = 1000;

struct TempFileState {
    QString path;
    std::unique_ptr<QFile> file;
};

TempFileState& current() {
    static TempFileState state;
    return state;
}

void closeCurrent() {
    auto& s = current();
    if (s.file) {
        s.file->close();
        s.file.reset();
    }
}

[[noreturn]] void raiseOpenError(const QString& path) {
    if (!QFileInfo(path).absoluteDir().exists()) {
        throw BuzonError(kPathNotFound, QStringLiteral("No se ha encontrado la ruta de acceso: ") + path);
    }
    throw BuzonError(kPathFileAccessError, QStringLiteral("Error de acceso a la ruta o el archivo: ") + path);
}

// Opens the caller's own path: the caller chose it, so an existing file is emptied.
void openGivenPath(const QString& path) {
    auto& s = current();
    s.path = path;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) raiseOpenError(path);
    s.file = std::move(file);
}

// Creates a new file named by the time in the private temporary folder. Names made within
// one second would collide, so a taken name gets a counter; the file is created exclusively,
// never reusing one that exists (another page of ours, or something planted there).
void createTimeNamedFile(const QString& extension) {
    auto& s = current();
    const QString folder = ErrorLogFolder();
    const QString stamp = Clock::now().toString(QStringLiteral("HHmmss"));
    for (int n = 0; n < kMaxNameSuffix; ++n) {
        const QString name = n == 0 ? stamp + extension : stamp + QLatin1Char('_') + QString::number(n) + extension;
        s.path = folder + name;
        auto file = std::make_unique<QFile>(s.path);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            s.file = std::move(file);
            return;
        }
        if (!QFileInfo::exists(s.path) && !QFileInfo(s.path).isSymLink()) raiseOpenError(s.path);
    }
    throw BuzonError(kFileAlreadyExists, QStringLiteral("El archivo ya existe: ") + s.path);
}

void writeLine(const QString& linea) {
    auto& s = current();
    const bool spreadsheet = s.path.right(3).compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = (linea + (spreadsheet ? QStringLiteral("\r\n") : QStringLiteral("\r\r\n"))).toUtf8();
    // Flushed at once: callers hand the path to the sending code while the file is still open.
    if (s.file->write(bytes) != bytes.size() || !s.file->flush()) {
        throw BuzonError(kDeviceIoError, QStringLiteral("Error de E/S en el dispositivo: ") + s.path);
    }
}

bool hasOpenFile() { return current().file && current().file->isOpen(); }

void deleteCurrent() {
    const QString& path = current().path;
    // A file already gone is what the caller wanted: only a file that stays is an error.
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())) return;
    if (!QFile::remove(path)) {
        throw BuzonError(kPathFileAccessError, QStringLiteral("Error de acceso a la ruta o el archivo: ") + path);
    }
}

}  // namespace

void GenTmp(int modo, const QString& linea, QString& extension, QString& ruta) {
    const StepRunner runner(QStringLiteral("GenTmp"), mostrarErrorReporter());
    auto& s = current();

    switch (modo) {
    case GenTmpModo::Crear: {
        // A file an earlier create left open is closed rather than left unreachable.
        closeCurrent();
        s.path.clear();
        if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
        const QString given = ruta;
        const QString dotted = extension;
        const bool opened = runner.step([&] {
            if (given.isEmpty()) {
                createTimeNamedFile(dotted);
            } else {
                openGivenPath(given);
            }
        });
        if (!opened) return;
        if (!linea.trimmed().isEmpty()) {
            // An ignored failure to open leaves nothing to write to: give up.
            if (!hasOpenFile()) return;
            if (!runner.step([&] { writeLine(linea); })) return;
        }
        break;
    }
    case GenTmpModo::Escribir:
        if (!hasOpenFile()) return;
        if (!runner.step([&] { writeLine(linea); })) return;
        break;
    case GenTmpModo::Abrir:
        closeCurrent();
        if (!s.path.isEmpty()) AbrirArchivoShell(s.path, true);
        break;
    case GenTmpModo::Borrar:
        closeCurrent();
        if (!runner.step(deleteCurrent)) return;
        break;
    case GenTmpModo::Cerrar:
        closeCurrent();
        break;
    default:
        break;
    }
    ruta = s.path;
}
