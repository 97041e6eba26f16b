#pragma once
// What every road test through the real start-up sets up and takes down, over the test base
// that gives it the database (and the mail server, for some): a fresh process with a data
// folder of its own (fixtures/ProcesoNuevo.h), the clock fixed on 10/06/2024 15:00 and every
// subsystem registered as at start-up; at the end every window closed and the process fresh
// again.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "core/Costuras.h"
#include "core/Registro.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/VentanasDelPrograma.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/FrmTimerTareasEstado.h"
#include "workstation/Clock.h"

template <class Base>
class ProgramaTest : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ReiniciarProceso(env, dir);
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        // Closing the mailbox ends the program's event loop; here no loop runs, and Qt would
        // keep the request and end the next modal window at once.
        Costuras::instance().alDescargarBuzon = [] {};
        RegistrarSubsistemas();
    }
    void TearDown() override {
        CerrarVentanasDelPrograma();
        ReiniciarProceso();
        Base::TearDown();
    }

    ScopedEnvironment env;
    QTemporaryDir dir;
};
