// Comanderas.cfg: any record reads; a record written is exactly 910 bytes and reads back as
// itself; the lookup over a file of any bytes ends without a crash.
#include <QFile>

#include "FuzzSupport.h"
#include "printing/tickets/ComanderasArchivo.h"

namespace {
QList<QString> fields(const RegistroComandera& r) {
    return {r.Clave, r.Impresora, r.Puerto, r.Reservado1, r.ImprimeEncabezado1, r.Encabezado1, r.ImprimeEncabezado2,
            r.Encabezado2, r.ImprimeComprobante, r.ImprimeCliente, r.ImprimePie, r.Pie, r.Reservado2, r.Reservado3,
            r.Reservado4, r.DetalleEnDosLineas, r.Reservado5};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RegistroComandera leido = RegistroComandera::desdeBytes(bytes);
    const QByteArray escrito = leido.aBytes();
    FUZZ_CHECK(escrito.size() == RegistroComandera::kLongitud, QString::number(escrito.size()));
    const RegistroComandera otra = RegistroComandera::desdeBytes(escrito);
    FUZZ_CHECK(fields(otra) == fields(leido), QString::fromLatin1(escrito.toPercentEncoding()));
    FUZZ_CHECK(otra.aBytes() == escrito, QString::fromLatin1(escrito.toPercentEncoding()));

    QFile f(ComanderasArchivo::ruta());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.close();
    }
    bool existe = false;
    ComanderasArchivo::ExisteComandera(existe, QString());
    return 0;
}
