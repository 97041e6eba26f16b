#pragma once
#include <QtGlobal>

// The six levels of the chart of accounts (chapter, sub-chapter, heading, sub-heading,
// account, sub-account): the digits of each, from the company configuration, and where each
// ends within an account code. Process-wide; zero until loaded, overwritten by each load.
struct NivelesPlanCuentas {
    qint16 DigitosCapitulo = 0;
    qint16 DigitosSubCapitulo = 0;
    qint16 DigitosRubro = 0;
    qint16 DigitosSubRubro = 0;
    qint16 DigitosCuenta = 0;
    qint16 DigitosSubCuenta = 0;
    qint16 DigitosTotal = 0;

    qint16 PosicionCapitulo = 0;
    qint16 PosicionSubCapitulo = 0;
    qint16 PosicionRubro = 0;
    qint16 PosicionSubRubro = 0;
    qint16 PosicionCuenta = 0;
    qint16 PosicionSubCuenta = 0;  // the length of a full account code
};

NivelesPlanCuentas& PlanCuentas();

// Read the keys "Digitos_Capitulo" ... "Digitos_SubCuenta": the leading number of each value,
// a half rounded to the even neighbour; a missing key counts 0. A value or sum beyond a
// 16-bit whole number raises a BuzonError (overflow), leaving what was stored before it.
void CargaDigitosPlanCuentas();
void CargaPosicionesPlanCuentas();
