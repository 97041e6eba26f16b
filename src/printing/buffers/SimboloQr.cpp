#include "printing/buffers/SimboloQr.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

#include <qrencode.h>

// Two steps of QRcode_encodeString that libqrencode exports without declaring them in its
// header: the split of a text into modes, and the symbol with a mask of the caller's choice
// (-2: the code words placed and no mask applied).
extern "C" {
int Split_splitStringToQRinput(const char* string, QRinput* input, QRencodeMode hint, int casesensitive);
QRcode* QRcode_encodeMask(QRinput* input, int mask);
}

namespace {

using Linea = SimboloQr::Linea;
constexpr int kPalabras = SimboloQr::kPalabras;
constexpr int kMascaras = 8;
constexpr int kAnchoMaximo = 177;
constexpr QRecLevel kNivel = QR_ECLEVEL_M;
// The library's demerits: runs of five or more, 2x2 blocks, finder-like 1:1:3:1:1 runs, and
// each 5% of dark modules away from half.
constexpr int kN1 = 3;
constexpr int kN2 = 3;
constexpr int kN3 = 40;
constexpr int kN4 = 10;

using Codigo = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
using Entrada = std::unique_ptr<QRinput, decltype(&QRinput_free)>;

// Set bits of a word, inline: without a CPU flag that allows the instruction the compiler calls
// a library routine, a good part of the search's time.
int cuenta(std::uint64_t v) {
#if defined(__POPCNT__)
    return std::popcount(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
#endif
}

void poner(Linea& l, int i, bool valor) {
    const std::uint64_t bit = std::uint64_t(1) << (i & 63);
    if (valor)
        l[i >> 6] |= bit;
    else
        l[i >> 6] &= ~bit;
}

// Whether mask `m` inverts the data module at column x, row y.
bool invierte(int m, int x, int y) {
    switch (m) {
    case 0: return ((x + y) & 1) == 0;
    case 1: return (y & 1) == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (((y / 2) + (x / 3)) & 1) == 0;
    case 5: return ((x * y) & 1) + (x * y) % 3 == 0;
    case 6: return ((((x * y) & 1) + (x * y) % 3) & 1) == 0;
    default: return ((((x * y) % 3) + ((x + y) & 1)) & 1) == 0;
    }
}

// The modules each mask inverts (before the data modules are picked), by row and by column:
// they depend on the width alone, so each thread works them out once a width.
struct Patrones {
    std::array<std::vector<Linea>, kMascaras> filas;
    std::array<std::vector<Linea>, kMascaras> columnas;
};

const Patrones& patrones(int ancho) {
    thread_local std::array<std::unique_ptr<Patrones>, kAnchoMaximo + 1> hechos;
    std::unique_ptr<Patrones>& p = hechos[ancho];
    if (!p) {
        p = std::make_unique<Patrones>();
        for (int m = 0; m < kMascaras; ++m) {
            p->filas[m].assign(ancho, Linea{});
            p->columnas[m].assign(ancho, Linea{});
            for (int y = 0; y < ancho; ++y)
                for (int x = 0; x < ancho; ++x)
                    if (invierte(m, x, y)) {
                        poner(p->filas[m][y], x, true);
                        poner(p->columnas[m][x], y, true);
                    }
        }
    }
    return *p;
}

// The 15 bits of the format information: the level's two bits and the mask, BCH-coded and
// masked as the standard gives them.
unsigned formato(int mascara) {
    static constexpr unsigned kBitsNivel[] = {1, 0, 3, 2};  // L, M, Q, H
    const unsigned datos = (kBitsNivel[kNivel] << 3) | unsigned(mascara);
    unsigned resto = datos << 10;
    for (int i = 14; i >= 10; --i)
        if (resto & (1u << i)) resto ^= 0x537u << (i - 10);
    return ((datos << 10) | resto) ^ 0x5412u;
}

// Where each bit of the format information goes (both copies), in the library's order.
struct Posicion {
    int x, y, bit;
};
std::array<Posicion, 30> posicionesFormato(int ancho) {
    std::array<Posicion, 30> p{};
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        p[n++] = {ancho - 1 - i, 8, i};
        p[n++] = {8, i < 6 ? i : i + 1, i};
    }
    for (int i = 0; i < 7; ++i) {
        p[n++] = {8, ancho - 7 + i, 8 + i};
        p[n++] = {i == 0 ? 7 : 6 - i, 8, 8 + i};
    }
    return p;
}

// The demerits below work on the first N words of a line, those the symbol's width reaches:
// the words past them hold no module and add nothing, so a usual symbol (up to 128 modules)
// costs two words a line instead of three.

// The line shifted towards higher columns by k (1 to 3), zeros coming in.
template <int N>
Linea desplazada(const Linea& l, int k) {
    Linea r{};
    r[0] = l[0] << k;
    for (int p = 1; p < N; ++p) r[p] = (l[p] << k) | (l[p - 1] >> (64 - k));
    return r;
}

// The line shifted towards lower columns by k (1 to 63), zeros coming in.
template <int N>
Linea haciaAtras(const Linea& l, int k) {
    Linea r{};
    for (int p = 0; p + 1 < N; ++p) r[p] = (l[p] >> k) | (l[p + 1] << (64 - k));
    r[N - 1] = l[N - 1] >> k;
    return r;
}

// Runs of five or more modules of one colour: 3 + (length - 5) each, that is one for every five
// equal modules in a row plus two for every such run, counted on the bits.
template <int N>
int demeritoCorridasLargas(const Linea& l, const Linea& validos) {
    Linea iguales{};  // bit x: module x has the colour of module x - 1
    const Linea antes = desplazada<N>(l, 1);
    for (int p = 0; p < N; ++p) iguales[p] = ~(l[p] ^ antes[p]) & validos[p];
    iguales[0] &= ~std::uint64_t(1);
    const Linea i1 = desplazada<N>(iguales, 1), i2 = desplazada<N>(iguales, 2), i3 = desplazada<N>(iguales, 3);
    Linea cinco{};  // bit x: modules x - 4 to x of one colour
    for (int p = 0; p < N; ++p) cinco[p] = iguales[p] & i1[p] & i2[p] & i3[p];
    const Linea cincoAntes = desplazada<N>(cinco, 1);
    int demerito = 0;
    for (int p = 0; p < N; ++p)
        demerito += cuenta(cinco[p]) + 2 * cuenta(cinco[p] & ~cincoAntes[p]);
    return demerito;
}

// The finder-like runs (dark, light, dark, light, dark as 1:1:3:1:1 with light beside them) of
// one row or column, counted on the runs as the library counts them: runs alternate light and
// dark starting with light (a line that starts dark gets a light run of -1 first).
int demeritoPatronPorCorridas(const Linea& l, int ancho) {
    int corridas[kAnchoMaximo + 2];
    int n = 0;
    if (l[0] & 1) corridas[n++] = -1;
    int inicio = 0;
    for (int p = 0; p * 64 < ancho; ++p) {
        // Bit x: module x differs from module x - 1.
        std::uint64_t cambios = l[p] ^ ((l[p] << 1) | (p > 0 ? l[p - 1] >> 63 : 0));
        if (p == 0) cambios &= ~std::uint64_t(1);
        const int quedan = ancho - p * 64;
        if (quedan < 64) cambios &= (std::uint64_t(1) << quedan) - 1;
        while (cambios) {
            const int x = p * 64 + std::countr_zero(cambios);
            corridas[n++] = x - inicio;
            inicio = x;
            cambios &= cambios - 1;
        }
    }
    corridas[n++] = ancho - inicio;

    int demerito = 0;
    for (int i = 3; i < n - 2; i += 2) {
        const int r = corridas[i];
        if (r % 3 != 0) continue;
        const int f = r / 3;
        if (corridas[i - 2] == f && corridas[i - 1] == f && corridas[i + 1] == f && corridas[i + 2] == f) {
            if (i == 3 || corridas[i - 3] >= 4 * f)
                demerito += kN3;
            else if (i + 4 >= n || corridas[i + 3] >= 4 * f)
                demerito += kN3;
        }
    }
    return demerito;
}

// The same count. A line with no dark run of six or more right after two light modules can only
// hold the pattern at its smallest (one module a run): that one is found on the bits, with the
// library's condition of four light modules (or the line's end) before or after it. Modules
// outside the line count as light, as the run lengths see them.
template <int N>
int demeritoPatronBuscador(const Linea& l, int ancho) {
    const auto adelante = [&l](int k) { return desplazada<N>(l, k); };  // bit x: module x - k
    const auto atras = [&l](int k) { return haciaAtras<N>(l, k); };     // bit x: module x + k
    const Linea a1 = adelante(1), a2 = adelante(2), a3 = adelante(3), a4 = adelante(4);
    const Linea d1 = atras(1), d2 = atras(2), d3 = atras(3), d4 = atras(4), d5 = atras(5);
    for (int p = 0; p < N; ++p) {
        const std::uint64_t largaTrasClaros = l[p] & d1[p] & d2[p] & d3[p] & d4[p] & d5[p] & ~a1[p] & ~a2[p];
        if (largaTrasClaros) return demeritoPatronPorCorridas(l, ancho);
    }
    const Linea d6 = atras(6), d7 = atras(7), d8 = atras(8), d9 = atras(9), d10 = atras(10);
    int patrones = 0;
    for (int p = 0; p < N; ++p) {
        const std::uint64_t patron =
            ~a1[p] & l[p] & ~d1[p] & d2[p] & d3[p] & d4[p] & ~d5[p] & d6[p] & ~d7[p];
        const std::uint64_t clarosAntes = ~(a1[p] | a2[p] | a3[p] | a4[p]);
        const std::uint64_t clarosDespues = ~(d7[p] | d8[p] | d9[p] | d10[p]);
        patrones += cuenta(patron & (clarosAntes | clarosDespues));
    }
    return patrones * kN3;
}

// 2x2 blocks of one colour.
int demeritoBloques(const std::vector<Linea>& filas, int ancho) {
    Linea validos{};
    for (int x = 0; x < ancho; ++x) poner(validos, x, true);
    int bloques = 0;
    for (int y = 1; y < ancho; ++y) {
        std::uint64_t oscurosAntes = 0, clarosAntes = 0;
        for (int p = 0; p < kPalabras; ++p) {
            const std::uint64_t oscuros = filas[y][p] & filas[y - 1][p];
            const std::uint64_t claros = ~(filas[y][p] | filas[y - 1][p]) & validos[p];
            bloques += cuenta(oscuros & ((oscuros << 1) | (oscurosAntes >> 63)));
            bloques += cuenta(claros & ((claros << 1) | (clarosAntes >> 63)));
            oscurosAntes = oscuros;
            clarosAntes = claros;
        }
    }
    return bloques * kN2;
}

// The placed, unmasked symbol as the library gives it: bit 0 dark, bit 7 a function module.
std::optional<SimboloQr> conMejorMascara(const QRcode& marco) {
    const int ancho = marco.width;
    if (ancho <= 0 || ancho > kAnchoMaximo) return std::nullopt;
    std::vector<Linea> filas(ancho), columnas(ancho), datosFila(ancho), datosColumna(ancho);
    // Without branches: which modules are dark follows no pattern a branch could guess.
    for (int y = 0; y < ancho; ++y) {
        const unsigned char* p = marco.data + static_cast<std::size_t>(y) * ancho;
        for (int x = 0; x < ancho; ++x) {
            const std::uint64_t oscuro = p[x] & 1u;
            const std::uint64_t dato = (~p[x] >> 7) & 1u;
            filas[y][x >> 6] |= oscuro << (x & 63);
            datosFila[y][x >> 6] |= dato << (x & 63);
            columnas[x][y >> 6] |= oscuro << (y & 63);
            datosColumna[x][y >> 6] |= dato << (y & 63);
        }
    }
    const Patrones& patron = patrones(ancho);
    const std::array<Posicion, 30> posiciones = posicionesFormato(ancho);
    const int modulos = ancho * ancho;

    Linea validos{};
    for (int x = 0; x < ancho; ++x) poner(validos, x, true);
    const int palabras = (ancho + 63) / 64;
    const auto corridasLargas = palabras == 1   ? &demeritoCorridasLargas<1>
                                : palabras == 2 ? &demeritoCorridasLargas<2>
                                                : &demeritoCorridasLargas<kPalabras>;
    const auto patronBuscador = palabras == 1   ? &demeritoPatronBuscador<1>
                                : palabras == 2 ? &demeritoPatronBuscador<2>
                                                : &demeritoPatronBuscador<kPalabras>;

    // Each mask's symbol and the demerits that are cheap on bits (dark share, blocks, long
    // runs); the finder-like runs, the dear part, only for the masks that can still win.
    struct Candidata {
        std::vector<Linea> filas, columnas;
        int demerito = 0;
    };
    std::array<Candidata, kMascaras> candidatas;
    for (int m = 0; m < kMascaras; ++m) {
        Candidata& k = candidatas[m];
        k.filas.resize(ancho);
        k.columnas.resize(ancho);
        for (int i = 0; i < ancho; ++i)
            for (int p = 0; p < kPalabras; ++p) {
                k.filas[i][p] = filas[i][p] ^ (patron.filas[m][i][p] & datosFila[i][p]);
                k.columnas[i][p] = columnas[i][p] ^ (patron.columnas[m][i][p] & datosColumna[i][p]);
            }
        const unsigned bits = formato(m);
        for (const Posicion& pos : posiciones) {
            const bool oscuro = (bits >> pos.bit) & 1;
            poner(k.filas[pos.y], pos.x, oscuro);
            poner(k.columnas[pos.x], pos.y, oscuro);
        }
        int oscuros = 0;
        for (const Linea& l : k.filas)
            for (std::uint64_t w : l) oscuros += cuenta(w);
        const int proporcion = (200 * oscuros + modulos) / modulos / 2;
        k.demerito = (std::abs(proporcion - 50) / 5) * kN4 + demeritoBloques(k.filas, ancho);
        for (int i = 0; i < ancho; ++i)
            k.demerito += corridasLargas(k.filas[i], validos) + corridasLargas(k.columnas[i], validos);
    }
    // The library keeps the first mask of the least demerits: the masks are tried from the
    // least partial demerits, and one whose partial sum already reaches the best (or equals it
    // with a later number) cannot win, as demerits only add up.
    std::array<int, kMascaras> orden;
    for (int m = 0; m < kMascaras; ++m) orden[m] = m;
    std::stable_sort(orden.begin(), orden.end(),
                     [&](int a, int b) { return candidatas[a].demerito < candidatas[b].demerito; });
    int minimo = std::numeric_limits<int>::max();
    int elegida = -1;
    const auto pierde = [&](int demerito, int m) {
        return demerito > minimo || (demerito == minimo && m > elegida);
    };
    for (int m : orden) {
        Candidata& k = candidatas[m];
        int demerito = k.demerito;
        if (pierde(demerito, m)) continue;
        for (int i = 0; i < ancho && !pierde(demerito, m); ++i) demerito += patronBuscador(k.filas[i], ancho);
        for (int i = 0; i < ancho && !pierde(demerito, m); ++i) demerito += patronBuscador(k.columnas[i], ancho);
        if (!pierde(demerito, m)) {
            minimo = demerito;
            elegida = m;
        }
    }
    SimboloQr mejor;
    mejor.ancho = ancho;
    mejor.filas = std::move(candidatas[elegida].filas);
    return mejor;
}

}  // namespace

std::optional<SimboloQr> CodificarQrBusquedaPropia(const QByteArray& texto) {
    const Entrada entrada(QRinput_new2(0, kNivel), &QRinput_free);
    if (!entrada) return std::nullopt;
    if (Split_splitStringToQRinput(texto.constData(), entrada.get(), QR_MODE_8, 1) < 0) return std::nullopt;
    const Codigo marco(QRcode_encodeMask(entrada.get(), -2), &QRcode_free);
    if (!marco) return std::nullopt;
    return conMejorMascara(*marco);
}

namespace {

bool iguales(const std::optional<SimboloQr>& a, const std::optional<SimboloQr>& b) {
    return a && b && a->ancho == b->ancho && a->filas == b->filas;
}

// Whether this library picks masks as the search here does, checked on samples of the sizes
// the program encodes.
bool busquedaPropiaValida() {
    static std::once_flag una;
    static bool valida = false;
    std::call_once(una, [] {
        const QByteArray muestras[] = {
            QByteArrayLiteral("https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNC0xMi0wMSIsImN1aXQiOjMw"
                              "NzEyMzQ1Njc4LCJwdG9WdGEiOjMsInRpcG9DbXAiOjEsIm5yb0NtcCI6MTIzNCwiaW1wb3J0ZSI6MTIzNC41"
                              "LCJtb25lZGEiOiJET0wiLCJjdHoiOjEwNTAuMjUsInRpcG9Eb2NSZWMiOjgwLCJucm9Eb2NSZWMiOjIwMTEx"
                              "MjIyMzMzLCJ0aXBvQ29kQXV0IjoiQSIsImNvZEF1dCI6NzQxMjM0NTY3ODkwMTJ9"),
            QByteArrayLiteral("HELLO 12345 hello"),
        };
        valida = true;
        for (const QByteArray& m : muestras) valida = valida && iguales(CodificarQrBusquedaPropia(m), CodificarQrBiblioteca(m));
    });
    return valida;
}

}  // namespace

std::optional<SimboloQr> CodificarQrBiblioteca(const QByteArray& texto) {
    const Codigo codigo(QRcode_encodeString(texto.constData(), 0, kNivel, QR_MODE_8, 1), &QRcode_free);
    if (!codigo || codigo->width <= 0 || codigo->width > kAnchoMaximo) return std::nullopt;
    SimboloQr s;
    s.ancho = codigo->width;
    s.filas.assign(s.ancho, Linea{});
    for (int y = 0; y < s.ancho; ++y)
        for (int x = 0; x < s.ancho; ++x)
            if (codigo->data[y * s.ancho + x] & 1) poner(s.filas[y], x, true);
    return s;
}

std::optional<SimboloQr> CodificarQr(const QByteArray& texto) {
    if (!busquedaPropiaValida()) return CodificarQrBiblioteca(texto);
    return CodificarQrBusquedaPropia(texto);
}
