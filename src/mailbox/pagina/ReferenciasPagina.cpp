#include "mailbox/pagina/ReferenciasPagina.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QUrl>
#include <QtEndian>
#include <algorithm>

#include "mail_send/UrlLeida.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/ImagenesEnLinea.h"
#include "mailbox/pagina/PixelesImagen.h"

ReferenciasPagina::ReferenciasPagina(const QString& carpeta, const ImagenesEnLinea& enLinea, bool avisar)
    : carpeta_(carpeta), enLinea_(enLinea), avisar_(avisar) {}

qint64 ReferenciasPagina::pixeles(const QByteArray& imagen) {
    QBuffer b;
    b.setData(imagen);
    if (!b.open(QIODevice::ReadOnly)) return -1;
    return PixelesImagen::de(&b);
}

namespace {

// Only a regular file is read: a pipe or a device would hold the reader (or the engine) forever.
bool archivoComun(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 && S_ISREG(datos.st_mode);
}

// The format the engine could show but the pane does not, by the picture's first bytes: "" when
// it is neither.
QString formatoNoMostrado(const QByteArray& inicio) {
    // An ISO media file whose brand (major or compatible) is AVIF's.
    if (inicio.mid(4, 4) == "ftyp") {
        const qint64 largo = std::min<qint64>(inicio.size(), qFromBigEndian<quint32>(inicio.constData()));
        for (qint64 i = 8; i + 4 <= largo; i += 4)
            if (const QByteArray marca = inicio.mid(i, 4); marca == "avif" || marca == "avis")
                return QStringLiteral("AVIF");
    }
    QByteArray texto = inicio.startsWith("\xef\xbb\xbf") ? inicio.mid(3) : inicio;
    texto = texto.trimmed().toLower();
    if (texto.startsWith('<') && texto.contains("<svg")) return QStringLiteral("SVG");
    return {};
}

constexpr qint64 kInicio = 512;

}  // namespace

qint64 ReferenciasPagina::pixelesArchivo(const QString& ruta) {
    if (!archivoComun(ruta)) return -1;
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

QString ReferenciasPagina::admitir(qint64 pixeles, const QByteArray& imagen) {
    using CotasPagina::Omision;
    if (pixeles < 0) return CotasPagina::avisoImagen(Omision::Formato, formatoNoMostrado(imagen.left(kInicio)));
    if (pixeles > CotasPagina::kPixelesImagen) return CotasPagina::avisoImagen(Omision::Grande);
    if (pixeles > CotasPagina::kPixelesPagina - pixeles_) return CotasPagina::avisoImagen(Omision::Pagina);
    pixeles_ += pixeles;
    return {};
}

ReferenciasPagina::Juicio ReferenciasPagina::archivo(const QString& nombre) {
    const QString propio = UrlLeida::nombreEnCarpeta(nombre);
    if (carpeta_.isEmpty() || propio.isEmpty()) return {};
    // One name per file, ASCII only, which the writer leaves as it is.
    const QString unico = QString::fromLatin1(QUrl::toPercentEncoding(propio, "/"));
    auto visto = archivos_.constFind(unico);
    if (visto == archivos_.cend()) {
        // A name of no file of the folder is not the message's own picture: left out unsaid.
        const QString ruta = carpeta_ + propio;
        Juicio j;
        if (!archivoComun(ruta)) {
        } else if (nombrados_ >= CotasPagina::kArchivosPagina) {
            j.aviso = CotasPagina::avisoImagen(CotasPagina::Omision::Cantidad);
        } else if (QFile f(ruta); f.open(QIODevice::ReadOnly)) {
            j.aviso = admitir(PixelesImagen::de(&f), f.seek(0) ? f.read(kInicio) : QByteArray());
            if (j.aviso.isEmpty()) {
                j.fuente = unico;
                ++nombrados_;
            }
        }
        visto = archivos_.insert(unico, j);
    }
    return *visto;
}

QString ReferenciasPagina::fuente(const QString& valor, QString* aviso) {
    auto visto = juzgadas_.constFind(valor);
    if (visto == juzgadas_.cend()) {
        Juicio j;
        const QString esquema = UrlLeida::esquema(valor);
        if (esquema == QLatin1String("data")) {
            const qsizetype coma = valor.indexOf(QLatin1Char(','));
            if (coma > 0) {
                const QString datos = enLinea_.devolver(QStringView(valor).mid(coma + 1));
                const bool base64 =
                    QStringView(valor).left(coma).contains(QLatin1String(";base64"), Qt::CaseInsensitive);
                const QByteArray imagen = datosEnLinea(datos, base64);
                j.aviso = admitir(pixeles(imagen), imagen);
                if (j.aviso.isEmpty()) j.fuente = valor;
            }
        } else if (esquema == QLatin1String("cid")) {
            // The part's file, by the name before the "@"; a name that is no file of the folder
            // ("cid:http:tracker.example") is left out like any other.
            j = archivo(valor.mid(valor.indexOf(QLatin1Char(':')) + 1).section(QLatin1Char('@'), 0, 0).trimmed());
        } else if (esquema.isEmpty()) {
            qsizetype fin = valor.size();
            for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')})
                if (const qsizetype i = valor.indexOf(c); i >= 0) fin = std::min(fin, i);
            j = archivo(valor.left(fin));
        }
        visto = juzgadas_.insert(valor, j);
    }
    if (aviso) *aviso = avisar_ ? visto->aviso : QString();
    return visto->fuente;
}
