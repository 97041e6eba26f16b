#include "core/CargarArchivoEnCampo.h"

#include <QFile>

#include "dataaccess/Field.h"
#include "errors/ErrorInfo.h"

namespace {
constexpr qint64 kChunk = 1024;
}

void CargarArchivoEnCampo(Field& campo, const QString& ruta) {
    QByteArray data;
    QFile file(ruta);
    if (file.open(QIODevice::ReadOnly)) data = file.readAll();
    try {
        campo.setValue(data);
    } catch (const BuzonError&) {
        // A field that cannot take the value is left as it was, as the suite did.
    }
}

void CargarArchivoEnCampoPorBloques(Field& campo, const QString& ruta) {
    QFile file(ruta);
    if (!file.open(QIODevice::ReadOnly)) return;
    const qint64 length = file.size();
    try {
        // The odd remainder first, then whole chunks: the column receives the file in order.
        const qint64 first = length % kChunk;
        if (first > 0) campo.AppendChunk(file.read(first));
        for (qint64 i = 0; i < length / kChunk; ++i) campo.AppendChunk(file.read(kChunk));
    } catch (const BuzonError&) {
    }
}
