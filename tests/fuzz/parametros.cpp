// The parameter line: any line parses; a line written from seven values reads back as those
// values (trimmed), or the writer refuses a value it cannot carry. Input: seven texts
// (NUL-separated), also parsed whole as a line.
#include "FuzzSupport.h"
#include "core/LineaParametros.h"
#include "errors/ErrorInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    ParsearLineaParametros(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QList<QByteArray> p = Fuzz::parts(data, size, 7);
    QStringList v;
    for (const QByteArray& b : p) v << QString::fromUtf8(b);
    QString linea;
    try {
        linea = ArmarLineaParametros(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    } catch (const BuzonError&) {
        bool algunoNoVa = false;
        for (const QString& s : v) algunoNoVa = algunoNoVa || !ValorNoTransportable(s).isEmpty();
        FUZZ_CHECK(algunoNoVa, v.join(u'|'));
        return 0;
    }
    const ParametrosLinea r = ParsearLineaParametros(linea);
    const QString detalle = linea;
    FUZZ_CHECK(r.Server == v[0].trimmed(), detalle);
    FUZZ_CHECK(r.DbName == v[1].trimmed(), detalle);
    FUZZ_CHECK(r.Usuario == v[2].trimmed(), detalle);
    FUZZ_CHECK(r.hayPassword && r.Password == v[3].trimmed(), detalle);
    FUZZ_CHECK(r.ParametroAdicional == v[4].trimmed(), detalle);
    FUZZ_CHECK(r.UsuarioLogeado == (v[5].trimmed().isEmpty() ? v[2].trimmed() : v[5].trimmed()), detalle);
    FUZZ_CHECK(r.Caja == v[6].trimmed(), detalle);
    return 0;
}
