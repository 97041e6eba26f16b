#pragma once
#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The modules of a QR symbol, a row of bits each (bit x of row y: the module at column x is
// dark), without quiet zone.
struct SimboloQr {
    static constexpr int kPalabras = 3;  // 177 modules, the widest symbol, fit in three words
    using Linea = std::array<std::uint64_t, kPalabras>;

    int ancho = 0;
    std::vector<Linea> filas;

    bool oscuro(int x, int y) const { return (filas[y][x >> 6] >> (x & 63)) & 1; }
};

// The symbol libqrencode makes of `texto` with QRcode_encodeString(texto, 0, QR_ECLEVEL_M,
// QR_MODE_8, 1), module for module. The library splits the text, places the code words and
// picks the mask by its own rules; only the mask search, most of the time of a symbol, is done
// here on rows of bits with the library's demerits. Should this library's choice ever differ
// (checked once a process on a sample), the library's own search is used. Nullopt when the
// text cannot be encoded.
std::optional<SimboloQr> CodificarQr(const QByteArray& texto);

// The same symbol through the library's own mask search, and through the search here without
// the check: the two the check compares.
std::optional<SimboloQr> CodificarQrBiblioteca(const QByteArray& texto);
std::optional<SimboloQr> CodificarQrBusquedaPropia(const QByteArray& texto);
