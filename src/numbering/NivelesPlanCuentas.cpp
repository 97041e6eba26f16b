/*
 * Fills one shared static object with the size and end position of each account level. Both
 * loaders read the same six configuration keys on their own, so neither needs the other to run
 * first, but both must run again after a key changes or sizes and positions will disagree.
 */
#include "numbering/NivelesPlanCuentas.h"

#include <QString>
#include <cmath>
#include <limits>

#include "core/Configuracion.h"
#include "core/Montos.h"
#include "errors/ErrorInfo.h"

namespace {

constexpr int kDesbordamiento = 6;  // the suite's "Overflow"

qint16 comoEntero16(double valor) {
    const double redondeado = std::nearbyint(valor);  // ties to even, as the suite converts
    // The range is tested on the double, before the cast, because casting a value that does not
    // fit is undefined in C++.
    if (redondeado < std::numeric_limits<qint16>::min() || redondeado > std::numeric_limits<qint16>::max()) {
        throw BuzonError(kDesbordamiento, QStringLiteral("Desbordamiento"), QStringLiteral("Numeracion"));
    }
    return static_cast<qint16>(redondeado);
}

double valorClave(const char* clave) {
    return ValorInicial(Cfg(QString::fromLatin1(clave), nullptr, kGrupoDatos).trimmed());
}

// The order must match the pointer arrays in both loaders, which pair with it by index.
const char* const kClaves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                               "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};

}  // namespace

NivelesPlanCuentas& PlanCuentas() {
    static NivelesPlanCuentas niveles;
    return niveles;
}

void CargaDigitosPlanCuentas() {
    NivelesPlanCuentas& p = PlanCuentas();
    qint16* const digitos[] = {&p.DigitosCapitulo, &p.DigitosSubCapitulo, &p.DigitosRubro,
                               &p.DigitosSubRubro, &p.DigitosCuenta,      &p.DigitosSubCuenta};
    int total = 0;
    for (int i = 0; i < 6; ++i) {
        *digitos[i] = comoEntero16(valorClave(kClaves[i]));
        total += *digitos[i];
    }
    p.DigitosTotal = comoEntero16(total);
}

void CargaPosicionesPlanCuentas() {
    NivelesPlanCuentas& p = PlanCuentas();
    qint16* const posiciones[] = {&p.PosicionCapitulo, &p.PosicionSubCapitulo, &p.PosicionRubro,
                                  &p.PosicionSubRubro, &p.PosicionCuenta,      &p.PosicionSubCuenta};
    // Running sum: digits 1, 1, 2, 2 give positions 1, 2, 4, 6. Each value is rounded before it is
    // added, to agree with the stored digits: 1 + 2.5 gives 3, not 4.
    int anterior = 0;
    for (int i = 0; i < 6; ++i) {
        *posiciones[i] = comoEntero16(anterior + std::nearbyint(valorClave(kClaves[i])));
        anterior = *posiciones[i];
    }
}
