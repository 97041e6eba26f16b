#include "mailbox/ReferenciasPagina.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include "mailbox/CotasPagina.h"
#include "mailbox/ImagenesEnLinea.h"
#include "mailbox/PixelesImagen.h"
#include "mailbox/UrlLeida.h"

ReferenciasPagina::ReferenciasPagina(const QString& carpeta, const ImagenesEnLinea& enLinea)
    : carpeta_(carpeta), enLinea_(enLinea) {}

qint64 ReferenciasPagina::pixeles(const QByteArray& imagen) {
    QBuffer b;
    b.setData(imagen);
    if (!b.open(QIODevice::ReadOnly)) return -1;
    return PixelesImagen::de(&b);
}

qint64 ReferenciasPagina::pixelesArchivo(const QString& ruta) {
    // Only a regular file: a pipe or a device would hold the reader (or the engine) forever.
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return -1;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return PixelesImagen::de(&f);
}

QByteArray ReferenciasPagina::datosEnLinea(const QString& datos, bool base64) {
    // The engine percent-decodes a data: URL first, then reads base64, ignoring only blanks: a
    // "%2F" is a "/" to it, and any other character fails the picture. Read otherwise ("%2F" as
    // "2F"), a header could say a small picture while the engine paints a huge one.
    const QByteArray bytes = QByteArray::fromPercentEncoding(datos.toUtf8());
    if (!base64) return bytes;
    QByteArray limpio;
    limpio.reserve(bytes.size());
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') limpio += c;
    auto leido = QByteArray::fromBase64Encoding(limpio, QByteArray::AbortOnBase64DecodingErrors);
    return leido ? *leido : QByteArray();
}

bool ReferenciasPagina::admitir(qint64 pixeles) {
    if (pixeles < 0 || pixeles > CotasPagina::kPixelesImagen || pixeles > CotasPagina::kPixelesPagina - pixeles_)
        return false;
    pixeles_ += pixeles;
    return true;
}

QString ReferenciasPagina::archivo(const QString& nombre) {
    const QString propio = UrlLeida::nombreEnCarpeta(nombre);
    if (carpeta_.isEmpty() || propio.isEmpty()) return {};
    // One name per file, ASCII only, which the writer leaves as it is.
    const QString unico = QString::fromLatin1(QUrl::toPercentEncoding(propio, "/"));
    auto visto = archivos_.constFind(unico);
    if (visto == archivos_.cend()) {
        const bool admitido = nombrados_ < CotasPagina::kArchivosPagina && admitir(pixelesArchivo(carpeta_ + propio));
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
            if (admitir(pixeles(datosEnLinea(datos, base64)))) r = valor;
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
