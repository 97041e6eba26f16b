#pragma once
// The task board's database with what a new work order needs: an "OT" pad whose next number is
// 124, the final-consumer account 0002 and a contact of account 0001.
#include "TableroTest.h"
#include "core/Configuracion.h"
#include "numbering/TalonarioActual.h"

class OrdenTrabajoTest : public TableroTest {
protected:
    void SetUp() override {
        TableroTest::SetUp();
        TalonarioActual() = 0;
        seed(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) "
            "VALUES ('OT', 1, 'X', 1, 124, 1, 99999999);"
            "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, eMAIL, CuentaRel) VALUES ('Juan', 'juan@acme.com', '0001');"));
        GrabaDfg(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("0002"));
    }

    // The task window loaded unseen on a new order, as the mailbox prepares it.
    FrmTimerTareas* nuevaOrden(const QString& tecnico = QStringLiteral("   7"), const QString& mail = QString()) {
        FrmTimerTareas* t = FrmTimerTareas::instance();
        t->setTexto(FrmTimerTareas::IdTecnico, tecnico);
        t->Nuevo(false, QString(), nullptr, mail);
        FrmTimerTareasEstado::instance().EsAlta = true;
        return t;
    }
    int cuenta(const QString& sql) { return scalar(sql).toInt(); }
};
