#include "mailbox/ReferenciasPagina.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include "mailbox/CotasPagina.h"
#include "mailbox/ImagenesEnLinea.h"
#include "mailbox/UrlLeida.h"

namespace {

// The canvas of a WebP picture, from its first chunk (Qt reads WebP only with a plugin that a
// machine may lack; the engine reads it always). Invalid when the bytes are no WebP.
QSize tamanoWebp(const QByteArray& b) {
    if (b.size() < 30 || !b.startsWith("RIFF") || b.mid(8, 4) != "WEBP") return {};
    const auto u = [&](int i) { return static_cast<quint32>(static_cast<uchar>(b.at(i))); };
    const QByteArray trozo = b.mid(12, 4);
    if (trozo == "VP8X")
        return {static_cast<int>((u(24) | u(25) << 8 | u(26) << 16) + 1),
                static_cast<int>((u(27) | u(28) << 8 | u(29) << 16) + 1)};
    if (trozo == "VP8L")
        return {static_cast<int>((u(21) | (u(22) & 0x3F) << 8) + 1),
                static_cast<int>(((u(22) >> 6) | u(23) << 2 | (u(24) & 0x0F) << 10) + 1)};
    if (trozo == "VP8 ")
        return {static_cast<int>((u(26) | u(27) << 8) & 0x3FFF), static_cast<int>((u(28) | u(29) << 8) & 0x3FFF)};
    return {};
}

// The pixels of the picture `dispositivo` holds, read from its header.
qint64 pixelesDe(QIODevice* dispositivo) {
    const QByteArray cabecera = dispositivo->peek(30);
    if (const QSize webp = tamanoWebp(cabecera); webp.isValid() && !webp.isEmpty())
        return static_cast<qint64>(webp.width()) * webp.height();
    QImageReader lector(dispositivo);
    // By what the bytes are, as the engine reads them, never by a name.
    lector.setDecideFormatFromContent(true);
    const QByteArray formato = lector.format().toLower();
    static const QList<QByteArray> formatos = {"png", "jpeg", "gif", "bmp"};
    if (!formatos.contains(formato)) return -1;
    QSize tamano = lector.size();
    if (!tamano.isValid()) return -1;
    if (formato == "gif") {
        // The engine draws every frame on the whole logical screen of the header.
        if (cabecera.size() == 10) {
            const auto leer = [&](int i) {
                return static_cast<uchar>(cabecera.at(i)) | static_cast<uchar>(cabecera.at(i + 1)) << 8;
            };
            tamano = tamano.expandedTo(QSize(leer(6), leer(8)));
        }
    }
    return static_cast<qint64>(tamano.width()) * tamano.height();
}

}  // namespace

ReferenciasPagina::ReferenciasPagina(const QString& carpeta, const ImagenesEnLinea& enLinea)
    : carpeta_(carpeta), enLinea_(enLinea) {}

qint64 ReferenciasPagina::pixeles(const QByteArray& imagen) {
    QBuffer b;
    b.setData(imagen);
    if (!b.open(QIODevice::ReadOnly)) return -1;
    return pixelesDe(&b);
}

qint64 ReferenciasPagina::pixelesArchivo(const QString& ruta) {
    // Only a regular file: a pipe or a device would hold the reader (or the engine) forever.
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return -1;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return pixelesDe(&f);
}

bool ReferenciasPagina::admitir(qint64 pixeles) {
    if (pixeles < 0 || pixeles > CotasPagina::kPixelesImagen || pixeles > CotasPagina::kPixelesPagina - pixeles_)
        return false;
    pixeles_ += pixeles;
    return true;
}

QString ReferenciasPagina::archivo(const QString& nombre) {
    // The engine reads a file's name decoded, and takes "\" for "/", as any browser does.
    QString decodificado = QUrl::fromPercentEncoding(nombre.toUtf8());
    decodificado.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (carpeta_.isEmpty() || decodificado.isEmpty() || !UrlLeida::nombrePropio(nombre) ||
        !UrlLeida::nombrePropio(decodificado))
        return {};
    // One name per file, ASCII only, which the writer leaves as it is.
    const QString unico = QString::fromLatin1(QUrl::toPercentEncoding(decodificado, "/"));
    auto visto = archivos_.constFind(unico);
    if (visto == archivos_.cend()) {
        const bool admitido =
            nombrados_ < CotasPagina::kArchivosPagina && admitir(pixelesArchivo(carpeta_ + decodificado));
        nombrados_ += admitido ? 1 : 0;
        visto = archivos_.insert(unico, admitido);
    }
    return *visto ? unico : QString();
}

QString ReferenciasPagina::fuente(const QString& valor) {
    if (const auto visto = juzgadas_.constFind(valor); visto != juzgadas_.cend()) return *visto;
    QString r;
    const QString esquema = UrlLeida::esquema(valor);
    if (esquema == QLatin1String("data")) {
        const qsizetype coma = valor.indexOf(QLatin1Char(','));
        if (coma > 0) {
            const QString datos = enLinea_.devolver(QStringView(valor).mid(coma + 1));
            const bool base64 = QStringView(valor).left(coma).contains(QLatin1String(";base64"), Qt::CaseInsensitive);
            const QByteArray imagen =
                base64 ? QByteArray::fromBase64(datos.toLatin1()) : QByteArray::fromPercentEncoding(datos.toUtf8());
            if (admitir(pixeles(imagen))) r = valor;
        }
    } else if (esquema == QLatin1String("cid")) {
        // The part's file, by the name before the "@"; a name that is no file of the folder
        // ("cid:http:tracker.example") is left out like any other.
        r = archivo(valor.mid(valor.indexOf(QLatin1Char(':')) + 1).section(QLatin1Char('@'), 0, 0).trimmed());
    } else if (esquema.isEmpty()) {
        qsizetype fin = valor.size();
        for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')})
            if (const qsizetype i = valor.indexOf(c); i >= 0) fin = std::min(fin, i);
        r = archivo(valor.left(fin));
    }
    juzgadas_.insert(valor, r);
    return r;
}
