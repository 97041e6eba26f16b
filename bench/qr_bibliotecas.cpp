// The QR images of the voucher run made through the public libraries Debian offers, on 1,000
// addresses of the tax agency as the run makes them (8-bit mode, error correction M, the smallest
// version): libqrencode's QRcode_encodeString (it always searches the mask), Nayuki's QR Code
// generator (libqrcodegencpp) searching the mask and with one mask given, Zint with one mask given
// (the run's symbol, its modules read from Zint's raster), and the PNG made from the module matrix
// with the one PNG writer at two compression settings. Medians of alternated
// rounds; the lines say which is the cheaper way to make the run's images and what each part costs.
// Run by hand: build/bench/qr_bibliotecas [rounds]
#include <qrencode.h>
#include <qrcodegen/qrcodegen.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/GeneradorQr.h"

namespace {

std::vector<QByteArray> direcciones() {
    std::vector<QByteArray> textos;
    for (int i = 0; i < 1000; ++i) {
        DatosQrAfip d;
        d.fecha = QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        d.cuit = QStringLiteral("30712345678");
        d.ptoVta = 1 + i % 5;
        d.tipoCmp = 1;
        d.nroCmp = 1000 + i;
        d.importe = QStringLiteral("%1").arg(123456 + i * 37, 15, 10, QLatin1Char('0'));
        d.moneda = QStringLiteral("PES");
        d.tipoDocRec = 80;
        d.nroDocRec = QStringLiteral("20%1").arg(12345678 + i, 9, 10, QLatin1Char('0'));
        d.codAut = QStringLiteral("7%1").arg(1234567890123LL + i);
        textos.push_back(d.url().toUtf8());
    }
    return textos;
}

qrcodegen::QrCode simbolo(const QByteArray& t, int mascara) {
    const std::vector<std::uint8_t> bytes(t.begin(), t.end());
    return qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)}, qrcodegen::QrCode::Ecc::MEDIUM,
                                             1, 40, mascara, false);
}

// A one-bit image of the symbol, four pixels a module and a quiet zone of four, to a PNG.
QByteArray png(const qrcodegen::QrCode& c, int calidad) {
    const int n = c.getSize();
    const int lado = (n + 8) * 4;
    QImage imagen(lado, lado, QImage::Format_Mono);
    imagen.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    imagen.fill(0);
    for (int y = 0; y < n; ++y) {
        uchar* fila = imagen.scanLine((y + 4) * 4) + 2;
        for (int x = 0; x < n; ++x)
            if (c.getModule(x, y)) fila[x / 2] |= (x % 2 == 0) ? 0xF0 : 0x0F;
        for (int dy = 1; dy < 4; ++dy)
            std::memcpy(imagen.scanLine((y + 4) * 4 + dy), fila - 2, size_t(imagen.bytesPerLine()));
    }
    QByteArray bytes;
    QBuffer salida(&bytes);
    salida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&salida, "png");
    escritor.setQuality(calidad);
    escritor.write(imagen);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const int rondas = argc > 1 ? std::atoi(argv[1]) : 9;
    const std::vector<QByteArray> textos = direcciones();
    long modulos = 0;
    long bytesPng = 0;
    const auto qrencode = [&] {
        for (const QByteArray& t : textos) {
            QRcode* c = QRcode_encodeString(t.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
            modulos += c ? c->width : 0;
            QRcode_free(c);
        }
    };
    const auto buscando = [&] {
        for (const QByteArray& t : textos) modulos += simbolo(t, -1).getSize();
    };
    const auto unaMascara = [&] {
        for (const QByteArray& t : textos) modulos += simbolo(t, 0).getSize();
    };
    const auto zint = [&] {
        for (const QByteArray& t : textos) modulos += GeneradorQr::simbolo(t)->lado;
    };
    // The symbols made once: the image lines time the image alone.
    std::vector<qrcodegen::QrCode> simbolos;
    for (const QByteArray& t : textos) simbolos.push_back(simbolo(t, 0));
    const auto imagenes = [&](int calidad) {
        return [&, calidad] {
            for (const auto& c : simbolos) bytesPng += png(c, calidad).size();
        };
    };
    const auto rapida = imagenes(80), menor = imagenes(50);
    // The whole image as the run makes it.
    const auto generador = [&] {
        for (const QByteArray& t : textos) bytesPng += GeneradorQr::png(QString::fromLatin1(t)).size();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> lados = {
        {"libqrencode, mask searched", qrencode},         {"qrcodegen, mask searched", buscando},
        {"qrcodegen, one mask given", unaMascara},        {"Zint, one mask given (the run's)", zint},
        {"PNG from the matrix, quality 80", rapida},      {"PNG from the matrix, quality 50", menor},
        {"GeneradorQr::png (symbol and PNG)", generador},
    };
    for (const auto& l : lados) l.second();
    std::vector<std::vector<double>> tiempos(lados.size());
    for (int r = 0; r < rondas; ++r)
        for (std::size_t i = 0; i < lados.size(); ++i) tiempos[i].push_back(elapsedMs(lados[i].second));
    const double base = median(tiempos[0]);
    for (std::size_t i = 0; i < lados.size(); ++i)
        std::printf("1,000 %-36s %7.1f ms  (%.2fx libqrencode)\n", lados[i].first, median(tiempos[i]),
                    median(tiempos[i]) / base);
    std::printf("(%ld modules, %ld bytes)\n", modulos, bytesPng);
    return 0;
}
