#pragma once
#include <QString>
#include <array>

// Where an account code stands in the chart of accounts, by its length against the six level
// ends (the running sums of the level widths): the colour the list pages give its level, the
// code length of the level below and of the level above (0 above the first).
struct NivelCuenta {
    QString color;
    qint16 proxima = 0;
    qint16 anterior = 0;
};

// With the ends given (E1 to E6). A code of no length is on the first level; a non-empty code
// shorter than E1 takes the second level's row.
NivelCuenta NivelDeCuenta(const QString& cuenta, const std::array<qint16, 6>& fines);
// With the ends loaded again from the configuration ("Digitos_Capitulo" … "Digitos_SubCuenta").
NivelCuenta NivelDeCuenta(const QString& cuenta);
