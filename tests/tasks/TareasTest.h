#pragma once
#include <QString>
#include <ostream>

#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"

// The work order the tests of tasks use.
inline const QString kOT = QStringLiteral("000100000012X");

// The session fixture as a logged-in technician's workstation: business unit "
// 1", user PEDRO tied to technician "  12", and the states of a work order's
// task.
class TareasTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        sesion.UnidadNegocio = QStringLiteral("   1");
        sesion.UsuarioLogeado = QStringLiteral("PEDRO");
        seed(
            QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, usuarioasociado) "
                           "VALUES ('  12', 'Pedro Gómez', 'PEDRO');"
                           "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES "
                           "('   1', 'Pendiente', 'P'), ('   5', 'En curso', 'P'), ('   9', "
                           "'Terminada', 'F');"));
    }

    // A status row written directly, for the reads.
    void estado(int nromov, const QString& idtarea, int secuencia, const QString& idestado,
                const QString& unidad = QStringLiteral("   1")) {
        seed(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, "
                            "IDCOMPROBANTE, IDTAREA, IDESTADO, "
                            "SECUENCIA) VALUES (%1, '%2', 'OT', '000100000012X', "
                            "'%3', '%4', %5);")
                 .arg(nromov)
                 .arg(unidad, idtarea, idestado)
                 .arg(secuencia));
    }
};
