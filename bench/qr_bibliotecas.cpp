// The QR symbols of the voucher images made by the two public libraries Debian offers:
// libqrencode's QRcode_encodeString and Nayuki's QR Code generator (libqrcodegencpp), each
// encoding 1,000 addresses of the tax agency as the voucher run makes them (8-bit mode, error
// correction M, the smallest version, the mask each library chooses by the standard's rules).
// Medians of alternated rounds; the ratio says which is the faster way to make the run's images.
// Run by hand: build/bench/qr_bibliotecas
#include <qrencode.h>
#include <qrcodegen/qrcodegen.hpp>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "printing/buffers/DatosQrAfip.h"

int main() {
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
    long modulos = 0;
    const auto qrencode = [&] {
        for (const QByteArray& t : textos) {
            QRcode* c = QRcode_encodeString(t.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
            modulos += c ? c->width : 0;
            QRcode_free(c);
        }
    };
    const auto qrcodegen = [&] {
        for (const QByteArray& t : textos) {
            const std::vector<std::uint8_t> bytes(t.begin(), t.end());
            const auto c = qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)},
                                                             qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, -1, false);
            modulos += c.getSize();
        }
    };
    // For comparison only: the same library with one mask given, no search (a valid symbol, but
    // not the one the standard's choice of mask makes).
    const auto unaMascara = [&] {
        for (const QByteArray& t : textos) {
            const std::vector<std::uint8_t> bytes(t.begin(), t.end());
            const auto c = qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(bytes)},
                                                             qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, 0, false);
            modulos += c.getSize();
        }
    };
    qrencode();
    qrcodegen();
    std::vector<double> a, b, c;
    for (int r = 0; r < 9; ++r) {
        a.push_back(elapsedMs(qrencode));
        b.push_back(elapsedMs(qrcodegen));
        c.push_back(elapsedMs(unaMascara));
    }
    std::printf("1,000 symbols: libqrencode %.1f ms, qrcodegen %.1f ms, qrcodegen/libqrencode %.2fx; "
                "qrcodegen with one mask given %.1f ms (%ld)\n",
                median(a), median(b), median(b) / median(a), median(c), modulos);
    return 0;
}
