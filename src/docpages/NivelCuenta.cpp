/*
 * Places an account code in the chart by its length alone, testing the level ends in ascending
 * order so that the first one that fits wins.
 */
#include "docpages/NivelCuenta.h"

#include "numbering/NivelesPlanCuentas.h"

NivelCuenta NivelDeCuenta(const QString& cuenta, const std::array<qint16, 6>& e) {
    const qsizetype l = cuenta.size();
    if (l == 0) return {QStringLiteral("#f9aba9"), e[0], 0};
    if (l == e[0]) return {QStringLiteral("#f9aba9"), e[1], 0};
    if (l <= e[1]) return {QStringLiteral("#f0aaa8"), e[2], e[0]};
    if (l <= e[2]) return {QStringLiteral("#f0bab7"), e[3], e[1]};
    // With ends 1, 2, 3, 5, 7, 9, a code of length 4 stops here: next 7, previous 3.
    if (l <= e[3]) return {QStringLiteral("#f0cac6"), e[4], e[2]};
    if (l <= e[4]) return {QStringLiteral("#ffcac4"), e[5], e[3]};
    if (l <= e[5]) return {QStringLiteral("#ffcac3"), e[5], e[4]};
    // Longer than the last end: both lengths stay at that end.
    return {QStringLiteral("#f0cac0"), e[5], e[5]};
}

NivelCuenta NivelDeCuenta(const QString& cuenta) {
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    const NivelesPlanCuentas& p = PlanCuentas();
    return NivelDeCuenta(cuenta, {p.PosicionCapitulo, p.PosicionSubCapitulo, p.PosicionRubro, p.PosicionSubRubro,
                                  p.PosicionCuenta, p.PosicionSubCuenta});
}
