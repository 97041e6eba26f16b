// The QR images of the voucher run made through the public libraries Debian offers, on 1,000
// addresses of the tax agency as the run makes them (8-bit mode, error correction M, the smallest
// version): libqrencode's QRcode_encodeString (it always searches the mask), Nayuki's QR Code
// generator (libqrcodegencpp) searching the mask and with one mask given, Zint with one mask given
// (the run's symbol, its modules read from Zint's raster), and the PNG made from the run's symbols
// by the run's PNG writer. Medians of alternated
// rounds; the lines say which is the cheaper way to make the run's images and what each part costs.
// Run by hand: build/bench/qr_bibliotecas [rounds]
#include <qrencode.h>
#include <qrcodegen/qrcodegen.hpp>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/GeneradorQr.h"
#include "printing/buffers/PngQr.h"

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
    // The symbols made once: the image line times the image alone.
    std::vector<SimboloQr> simbolos;
    for (const QByteArray& t : textos) simbolos.push_back(*GeneradorQr::simbolo(t));
    const auto imagenes = [&] {
        for (const SimboloQr& c : simbolos) bytesPng += PngDeSimbolo(c).size();
    };
    // The whole image as the run makes it.
    const auto generador = [&] {
        for (const QByteArray& t : textos) bytesPng += GeneradorQr::png(QString::fromLatin1(t)).size();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> lados = {
        {"libqrencode, mask searched", qrencode},   {"qrcodegen, mask searched", buscando},
        {"qrcodegen, one mask given", unaMascara},  {"Zint, one mask given (the run's)", zint},
        {"PngDeSimbolo (the run's PNG)", imagenes}, {"GeneradorQr::png (symbol and PNG)", generador},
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
