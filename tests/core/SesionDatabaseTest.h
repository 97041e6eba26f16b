#pragma once
#include <QDateTime>

#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "dataaccess/DataAccess.h"
#include "fixtures/TestDatabase.h"
#include "workstation/Clock.h"

// A fresh database per test with the session's main connection open on it, as the start-up
// leaves it (login user = database name). `db` is a second connection to the same file, for
// seeding and reading back what the code under test committed.
class SesionDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        sesion.reiniciar();
        DataAccess& principal = sesion.ConexionPrincipal();
        principal.Database = name;
        principal.User = name;
        ASSERT_TRUE(principal.Connect());
    }
    void TearDown() override {
        sesion.reiniciar();
        CamposGrabacion().clear();
        Clock::setFixed(QDateTime());
        DatabaseTest::TearDown();
    }

    Sesion& sesion = Sesion::instance();
};
