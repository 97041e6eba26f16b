// consultas.kvr: a definition appended after the last whole record reads back from its number
// (each field in the code page, cut to its width, without trailing blanks), and the records
// before it keep their bytes. Input: the file's bytes, then title, table, columns and filter
// (NUL-separated).
#include <QFile>

#include "FuzzSupport.h"
#include "lookup/DefinicionesConsulta.h"
#include "workstation/Windows1252.h"

namespace {
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// What a field of `width` bytes keeps of `text`.
QString stored(const QString& text, int width) {
    QByteArray b = Windows1252::encode(text).left(width);
    while (!b.isEmpty() && (b.endsWith(' ') || b.endsWith('\0'))) b.chop(1);
    return Windows1252::decode(b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QList<QByteArray> p = Fuzz::parts(data, size, 5);
    const QString path = Fuzz::emptyFolder() + QStringLiteral("/consultas.kvr");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(p[0]);
    }
    const DefinicionConsulta d{QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]), QString::fromUtf8(p[4])};
    FUZZ_CHECK(DefinicionesConsulta::agregar(path, d), path);
    const qsizetype whole = p[0].size() / DefinicionesConsulta::kLargoRegistro;
    const QByteArray after = bytesOf(path);
    FUZZ_CHECK(after.size() == (whole + 1) * DefinicionesConsulta::kLargoRegistro, QString::number(after.size()));
    FUZZ_CHECK(after.left(whole * DefinicionesConsulta::kLargoRegistro) == p[0].left(whole * DefinicionesConsulta::kLargoRegistro),
               QStringLiteral("registros anteriores cambiados"));
    DefinicionConsulta r;
    FUZZ_CHECK(DefinicionesConsulta::leer(path, static_cast<int>(whole + 1), r), QString::number(whole + 1));
    FUZZ_CHECK(r.Titulo == stored(d.Titulo.trimmed(), 100), r.Titulo);
    FUZZ_CHECK(r.NombreTabla == stored(d.NombreTabla, 100), r.NombreTabla);
    FUZZ_CHECK(r.Campos == stored(d.Campos.trimmed(), 500), r.Campos);
    FUZZ_CHECK(r.Filtro == stored(d.Filtro, 500), r.Filtro);
    return 0;
}
