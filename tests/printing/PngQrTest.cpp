#include "printing/buffers/GeneradorQr.h"
#include "printing/buffers/PngQr.h"

#include "printing/PixelesQr.h"

#include <QtConcurrent/QtConcurrentMap>

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

SimboloQr alAzar(int lado, unsigned semilla) {
    std::mt19937 azar(semilla);
    SimboloQr s;
    s.lado = lado;
    for (int i = 0; i < lado * lado; ++i) s.modulos.append(azar() % 2 ? '1' : '0');
    return s;
}

}  // namespace

// Matrices of odd and even sides (an odd one ends its rows in half a byte), all light, all dark,
// one dark module in each corner; each decodes as its modules, made one after another on the
// same thread, so each image starts from a stream used by the one before.
TEST(PngQr, LaImagenDecodificadaEsLaMatrizDeModulos) {
    struct Caso {
        const char* nombre;
        SimboloQr simbolo;
    };
    SimboloQr esquinas{21, QByteArray(21 * 21, '0')};
    for (int i : {0, 20, 21 * 20, 21 * 21 - 1}) esquinas.modulos[i] = '1';
    const Caso casos[] = {
        {"random 21", alAzar(21, 1)},
        {"random 177", alAzar(177, 2)},
        {"random 22", alAzar(22, 3)},
        {"light", SimboloQr{25, QByteArray(25 * 25, '0')}},
        {"dark", SimboloQr{25, QByteArray(25 * 25, '1')}},
        {"corners", esquinas},
        {"random 21 again", alAzar(21, 4)},
    };
    for (const auto& c : casos) EXPECT_EQ(pixelesDistintos(PngDeSimbolo(c.simbolo), c.simbolo), 0) << c.nombre;
    EXPECT_TRUE(PngDeSimbolo(SimboloQr{}).isEmpty());
    EXPECT_TRUE(PngDeSimbolo(SimboloQr{3, QByteArray(4, '1')}).isEmpty());
}

// Images made at once on the pool's threads, each thread with its own stream, decode as their
// modules.
TEST(PngQr, LasImagenesHechasEnParaleloSeDecodificanBien) {
    std::vector<SimboloQr> simbolos;
    for (unsigned i = 0; i < 64; ++i) simbolos.push_back(alAzar(21 + 4 * static_cast<int>(i % 12), i));
    const QList<QByteArray> pngs = QtConcurrent::blockingMapped<QList<QByteArray>>(simbolos, PngDeSimbolo);
    ASSERT_EQ(pngs.size(), qsizetype(simbolos.size()));
    for (size_t i = 0; i < simbolos.size(); ++i) EXPECT_EQ(pixelesDistintos(pngs[qsizetype(i)], simbolos[i]), 0) << i;
}
