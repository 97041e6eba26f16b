#pragma once
// What every road test through the real start-up sets up and takes down, over the test base
// that gives it the database (and the mail server, for some): a data folder of its own, the
// clock fixed on 10/06/2024 15:00, the mailbox's and the task window's state fresh and every
// subsystem registered as at start-up; at the end every window closed and deleted, the
// mailbox's unload hook and the registry as they were.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "core/Costuras.h"
#include "core/Registro.h"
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
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        env.set("BUZON_DATOS", dir.filePath(QStringLiteral("datos")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("datos")));
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        FrmHistoricoEstado::instance().reiniciar();
        FrmTimerTareasEstado::instance().reiniciar();
        // Closing the mailbox ends the program's event loop; here no loop runs, and Qt would
        // keep the request and end the next modal window at once.
        Costuras::instance().alDescargarBuzon = [] {};
        Registro::reiniciar();
        RegistrarSubsistemas();
    }
    void TearDown() override {
        CerrarVentanasDelPrograma();
        Registro::reiniciar();
        Base::TearDown();
    }

    ScopedEnvironment env;
    QTemporaryDir dir;
};
