/*
 * Checks the fixed-width number text and the two code look-ups through tables of inputs and
 * expected results. FormatearNroFijo must drop the decimal comma, pad the integer part with zeros
 * up to a width and cut or fill the decimals. FmtNroAux1 turns voucher type, letter and FCE flag
 * into a code, and FmtNroAux2 does so for a document type. Each loop prints the failing input,
 * since one assertion serves a whole table.
 */
#include "printing/buffers/FmtNroAS400.h"

#include <gtest/gtest.h>

// The tests run with the program's locale: the decimal separator is the comma.
TEST(FormatearNroFijo, DigitosEnterosFijosYDecimalesCortados) {
    const struct {
        const char* numero;
        int enteros, decimales;
        const char* esperado;
    } casos[] = {
        {"1234,5", 13, 2, "000000000123450"},
        {"12", 4, 2, "001200"},
        {"0,123456789", 13, 6, "0000000000000123456"},  // cut, not rounded
        {"-12,5", 4, 2, "-001250"},
        {"-0,5", 4, 2, "-000050"},                      // the sign survives a zero integer part
        {"123456", 4, 0, "123456"},                     // never shortened
        {"", 3, 2, "00000"},
        {"12.5", 4, 2, "001300"},                       // a point is no separator here: rounded whole
        {"7,", 2, 3, "07000"},
        {"15,2", 0, 2, "1520"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatearNroFijo(QString::fromUtf8(c.numero), c.enteros, c.decimales), QString::fromUtf8(c.esperado))
            << c.numero << " " << c.enteros << " " << c.decimales;
}

TEST(FmtNroAux, CodigosDeAgenciaDeTiposDeComprobanteYDocumento) {
    // In these rows the FCE code is the plain one plus 200 (FC A gives 1 and 201); unknown pairs,
    // and letter M with FCE, give 0.
    const struct {
        const char* tc;
        const char* letra;
        bool fce;
        qint16 codigo;
    } comprobantes[] = {
        {"FC", "A", false, 1},   {"ND", "A", false, 2},   {"NC", "A", false, 3},  {"FC", "B", false, 6},
        {"nc", "b", false, 8},   {"FC", "C", false, 11},  {"NC", "C", false, 13}, {"FC", "M", false, 51},
        {"FC", "A", true, 201},  {"NC", "B", true, 208},  {"ND", "C", true, 212}, {"FC", "M", true, 0},
        {"RC", "X", false, 0},   {"FC", "X", false, 0},   {"  FC", "A ", false, 1},
    };
    for (const auto& c : comprobantes)
        EXPECT_EQ(FmtNroAux1(QString::fromUtf8(c.tc), QString::fromUtf8(c.letra), c.fce), c.codigo)
            << c.tc << c.letra << c.fce;

    // A known code written as digits passes through (80), while empty text, OTRO and 150 give 99.
    const struct {
        const char* tipo;
        qint16 codigo;
    } documentos[] = {{"CUIT", 80}, {"cuil", 86}, {" DNI ", 96}, {"PASAPORTE", 94}, {"80", 80},
                      {"", 99},     {"OTRO", 99}, {"150", 99}};
    for (const auto& d : documentos) EXPECT_EQ(FmtNroAux2(QString::fromUtf8(d.tipo)), d.codigo) << d.tipo;
}
