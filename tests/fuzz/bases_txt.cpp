// BASES.TXT: a saved connection reads back as it was given (trimmed, the password decoded), the
// earlier entries stay as they were, and a value the file cannot hold is refused before
// anything is written. Input: the file's bytes, then name, database, user, password and
// server (NUL-separated).
#include <QFile>
#include <algorithm>

#include "FuzzSupport.h"
#include "core/BasesRegistradas.h"
#include "errors/ErrorInfo.h"

namespace {
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool same(const ConexionRegistrada& a, const ConexionRegistrada& b) {
    return a.nombre == b.nombre && a.baseDatos == b.baseDatos && a.usuario == b.usuario && a.clave == b.clave &&
           a.servidor == b.servidor;
}
// Whole entries only: every line blank or five fields (a partial entry would take fields of
// the next line, as the suite's reader does).
bool wellFormed(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.contains('\r')) return false;
        // Blank as the reader sees it: blanks and tabs only.
        const bool blank = std::all_of(l.begin(), l.end(), [](char c) { return c == ' ' || c == '\t'; });
        if (!blank && l.count(',') != 4) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QList<QByteArray> p = Fuzz::parts(data, size, 6);
    const QString path = RutaBasesRegistradas();
    QFile::remove(path);
    if (!p[0].isEmpty()) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(p[0]);
    }
    const std::vector<ConexionRegistrada> before = LeerBasesRegistradas();
    QStringList v;
    for (int i = 1; i < 6; ++i) v << QString::fromUtf8(p[i]);
    const QByteArray original = bytesOf(path);
    try {
        AgregarBaseRegistrada(v[0], v[1], v[2], v[3], v[4]);
    } catch (const BuzonError& e) {
        FUZZ_CHECK(bytesOf(path) == original, e.info().description);
        return 0;
    }
    const std::vector<ConexionRegistrada> after = LeerBasesRegistradas();
    if (!wellFormed(p[0])) return 0;
    const QString detail = QString::fromUtf8(bytesOf(path).toPercentEncoding(" ,"));
    FUZZ_CHECK(after.size() == before.size() + 1, detail);
    for (size_t i = 0; i < before.size(); ++i) FUZZ_CHECK(same(before[i], after[i]), detail);
    const ConexionRegistrada& e = after.back();
    FUZZ_CHECK(e.nombre == v[0].trimmed() && e.baseDatos == v[1].trimmed() && e.usuario == v[2].trimmed() &&
                   e.servidor == v[4].trimmed(),
               detail);
    FUZZ_CHECK(e.clave == v[3], detail);
    return 0;
}
