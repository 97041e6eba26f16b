/*
 * Gives board tests a filled database, a fresh window and small readers for checking results.
 * SetUp must run before abrir(), so that the window opens on the seeded rows, the session's
 * business unit and the registered work orders. A test then looks at the tree through ids() and
 * fila(), or at the stored data through valor(). Replies asked for along the way collect in
 * respuestas. TearDown closes the windows before the base class takes down its own part.
 */
#pragma once
// The mailbox window with its task board, on a database of three technicians, three states and a
// few work orders, at a fixed moment (10/06/2024 15:00). The work orders are plugged in as the
// program plugs them in; the composer's reply is recorded instead of shown.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "commontools/NumberText.h"
#include "core/Costuras.h"
#include "core/Fechas.h"
#include "core/Registro.h"
#include "dataaccess/Recordset.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/VentanaBuzonTest.h"
#include "fixtures/VentanasDelPrograma.h"
#include "lookup/LookupWindow.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TableroTareas.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/RegistrarWorkorders.h"

class TableroTest : public VentanaBuzonTest {
protected:
    // One recorded reply. The recorder in SetUp fills it by position, so the member order must
    // match uidl, fin, ot; swapping the two strings would still compile.
    struct Respuesta {
        QString uidl;
        bool finTicket = false;
        QString ot;
    };

    void SetUp() override {
        VentanaBuzonTest::SetUp();
        // Codes are text padded on the left to four characters. This value has to equal the
        // UNEGOCIO of the status rows seeded below, spaces included.
        sesion.UnidadNegocio = QStringLiteral("   1");
        LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
        RegistrarWorkorders();
        // The lambda keeps a pointer to this fixture, so it may be called only while the current
        // test is alive.
        Registro::registrar(Registro::Responde{[this](const QString& uidl, bool fin, const QString& ot) {
            respuestas.push_back({uidl, fin, ot});
        }});
        // The literals join into one string of statements: a row added at the end of a list needs
        // the comma before it and the semicolon after it. Orders 4 (Anulada) and 5 (Finalizada)
        // have no task lines. Order 1 has two status rows with the same SECUENCIA, state 5 under
        // NROMOV 1 and state 1 under NROMOV 2; the later movement is the one that makes it
        // pending. State 77 is absent from V_TA_STATUS on purpose.
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, NOMBRE, CARGO, usuarioasociado) VALUES "
            "('   7', 'Ana', 'Ana Ruiz', 'Jefa', 'ana'), ('  12', 'Pedro', 'Pedro Gómez', 'Técnico', 'pedro'), "
            "('  20', 'Luis', 'Luis Sosa', 'Técnico', NULL), ('   1', 'Uno', 'Técnico Uno', '', NULL);"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES "
            "('   1', 'Pendiente', 'P', 255), ('   5', 'En curso', 'P', NULL), ('   9', 'Terminada', 'F', NULL);"
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES "
            "('   3', 'Instalación', 'NM'), ('   4', 'Visita', 'M');"
            "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES ('0001', 'ACME', 'Acme SRL'),"
            " ('0002', NULL, 'Zapata SA');"
            "UPDATE MA_CUENTAS SET TipoVista = 'CL';"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, Anulada, Finalizada) VALUES "
            "('OT', '000100000001A', 0, '2024-06-05 00:00:00', '0001', 'Acme SRL', 0, 0),"
            "('OT', '000100000002A', 0, '2024-05-01 00:00:00', '0002', 'Zapata SA', 0, 0),"
            "('OT', '000100000003A', 0, '2024-06-12 00:00:00', '0002', 'Zapata SA', 0, 0),"
            "('OT', '000100000004A', 0, '2024-06-08 00:00:00', '0001', 'Acme SRL', 1, 0),"
            "('OT', '000100000005A', 0, '2024-06-09 00:00:00', '0001', 'Acme SRL', 0, 1),"
            "('OT', '000100000006A', 0, '2024-06-07 00:00:00', '0002', 'Zapata SA', 0, 0);"
            // 1, 2: order 1 (technician 7, then 12 as second); 3: order 2, 40 days old; 4: order 3,
            // dated in two days; 5: no main technician; 6: technician 1; 7: order 1, finished; 8:
            // order 6, no status row at all.
            "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, HORAS,"
            " IDTECNICO, IDTECNICO2, USUARIO, DESCRIPCIONADICIONAL, FechaRealFin) VALUES "
            "(1, 'OT', '000100000001A', 0, 1, '   3', 'Instalar router', 90, '   7', NULL, 'ana', 'Piso 2', NULL),"
            "(2, 'OT', '000100000001A', 0, 2, '   4', 'Revisar cableado', 30, '  20', '   7', 'ana', NULL, NULL),"
            "(3, 'OT', '000100000002A', 0, 1, '   3', 'Cambiar disco', 60, '   7', NULL, 'pedro', NULL, NULL),"
            "(4, 'OT', '000100000003A', 0, 1, '   3', 'Visita futura', 15, '  12', NULL, 'pedro', NULL, NULL),"
            "(5, 'OT', '000100000001A', 0, 3, '   3', 'Sin técnico', 0, '', '  12', 'ana', NULL, NULL),"
            "(6, 'OT', '000100000001A', 0, 4, '   3', 'Del técnico uno', 0, '   1', NULL, 'ana', NULL, NULL),"
            "(7, 'OT', '000100000001A', 0, 5, '   3', 'Ya hecha', 0, '   7', NULL, 'ana', NULL, '2024-06-06 10:00:00'),"
            "(8, 'OT', '000100000006A', 0, 1, '   3', 'Sin estado', 0, '   7', NULL, 'ana', NULL, NULL);"
            // Line 1 is pending (red), line 3 in progress (no colour), line 4 in an unknown state.
            "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, SECUENCIA) VALUES "
            "(1, '   1', 'OT', '000100000001A', '   3', '   5', 1), (2, '   1', 'OT', '000100000001A', '   3', '   1', 1),"
            "(3, '   1', 'OT', '000100000002A', '   3', '   5', 7), (4, '   1', 'OT', '000100000003A', '   8', '  77', 1);"));
    }
    void TearDown() override {
        // Windows go first, while what the base class set up is still in place.
        CerrarVentanasDelPrograma();
        VentanaBuzonTest::TearDown();
    }

    FrmHistorico* abrir() {
        // A window left from an earlier call is destroyed, so pointers to it or its rows are dead
        // after a second abrir(). The cargada() test avoids calling instance() just to delete the
        // result.
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        return FrmHistorico::instance();
    }

    // The IDs the board lists, in its order.
    static QStringList ids(const FrmHistorico& w) {
        QStringList r;
        for (int i = 0; i < w.LstOT->topLevelItemCount(); ++i) r << w.LstOT->topLevelItem(i)->text(TableroTareas::ColID);
        // The sort is by text, so "10" comes before "2", and the result says nothing about the
        // order of rows on screen.
        r.sort();
        return r;
    }
    // Gives the first top-level row with that ID, or null when the board doesn't list it. The tree
    // keeps ownership.
    static QTreeWidgetItem* fila(const FrmHistorico& w, const QString& id) {
        for (int i = 0; i < w.LstOT->topLevelItemCount(); ++i)
            if (w.LstOT->topLevelItem(i)->text(TableroTareas::ColID) == id) return w.LstOT->topLevelItem(i);
        return nullptr;
    }
    // Reads only the first column of the first row. No row gives "<ninguna>", while a NULL gives
    // empty text: GROUP_CONCAT over no matches still returns one row, hence empty.
    QString valor(const QString& sql) {
        Recordset rs;
        db.OpenRecordset(sql, rs);
        return rs.Eof() ? QStringLiteral("<ninguna>") : CommonTools::NullToText(rs.Fields(0).Value());
    }

    std::vector<Respuesta> respuestas;
};
