#pragma once
#include <QString>

#include "fixtures/SesionDatabaseTest.h"
#include "numbering/TalonarioActual.h"

// The session fixture with pad rows made to measure: one letter's columns per call.
class NumeracionTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        TalonarioActual() = 0;
    }

    // A pad of `codigo` issuing `letra`: default branch, next number and range; `extra` adds
    // columns as ", COL" / ", value" pairs.
    void talonario(const QString& codigo, int nro, const QString& letra, int suc, const QString& ultimo, int desde,
                   const QString& hasta, const QString& columnasExtra = QString(),
                   const QString& valoresExtra = QString()) {
        seed(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, %1_SUC_DEFAULT, %1_ULTIMO_NRO, "
                            "%1_NRO_DESDE, %1_NRO_HASTA%2) VALUES ('%3', %4, '%1', %5, %6, %7, %8%9);")
                 .arg(letra, columnasExtra, codigo)
                 .arg(nro)
                 .arg(suc)
                 .arg(ultimo)
                 .arg(desde)
                 .arg(hasta, valoresExtra));
    }
};
