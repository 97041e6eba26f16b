#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <stdexcept>

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Transaction.h"
#include "fixtures/TestDatabase.h"

namespace {

// Movements numbered per group, as the suite numbers its movement tables.
const char* kMovimientos = R"(
CREATE TABLE T_MOV (
  GRUPO NVARCHAR(4) COLLATE SQLSERVER NOT NULL,
  NRO INT NOT NULL,
  NOTA NVARCHAR(20) COLLATE SQLSERVER NOT NULL,
  PRIMARY KEY (GRUPO, NRO));
CREATE TABLE T_OTRA (N INT);
)";

class TransactionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        seed(kMovimientos);
        otra.Database = name;
        ASSERT_TRUE(otra.Connect());
    }
    void TearDown() override {
        otra.Disconnect();
        DatabaseTest::TearDown();
    }
    void insertar(int nro) {
        db.Run(QStringLiteral("INSERT INTO T_MOV (GRUPO, NRO, NOTA) VALUES ('A', ?, 'x')"), {nro});
    }
    // What another workstation sees: only what was committed.
    int filasVistasDesdeOtroPuesto() {
        Recordset rs;
        otra.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM T_MOV"), rs);
        return rs.Fields(0).Value().toInt();
    }

    DataAccess otra;
};

TEST_F(TransactionTest, ElGuardaSoloConservaLoConfirmado) {
    struct Caso {
        const char* nombre;
        std::function<void()> obra;
        int filas;
    };
    const Caso casos[] = {
        {"confirmado", [&] { Transaction t(db); insertar(1); insertar(2); t.commit(); }, 2},
        {"sale del alcance sin confirmar", [&] { Transaction t(db); insertar(1); insertar(2); }, 0},
        {"una excepción lo deshace",
         [&] {
             try {
                 Transaction t(db);
                 insertar(1);
                 throw std::runtime_error("corte");
             } catch (const std::runtime_error&) {
             }
         },
         0},
        {"la segunda sentencia falla",
         [&] {
             try {
                 Transaction t(db);
                 insertar(1);
                 insertar(1);
                 t.commit();
             } catch (const DbFailure&) {
             }
         },
         0},
        {"anidados confirmados",
         [&] {
             Transaction exterior(db);
             insertar(1);
             {
                 Transaction interior(db);
                 insertar(2);
                 interior.commit();
             }
             exterior.commit();
         },
         2},
        {"el interior confirma, el exterior no",
         [&] {
             Transaction exterior(db);
             Transaction interior(db);
             insertar(1);
             interior.commit();
         },
         0},
        {"el interior deshace: el exterior no puede confirmar",
         [&] {
             Transaction exterior(db);
             insertar(1);
             { Transaction interior(db); insertar(2); }
             EXPECT_THROW(exterior.commit(), DbFailure);
         },
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM T_MOV;");
        c.obra();
        EXPECT_FALSE(db.Connection().inTransaction());
        EXPECT_EQ(filasVistasDesdeOtroPuesto(), c.filas);
        // The connection is back to statements of their own, each kept at once.
        db.Run(QStringLiteral("INSERT INTO T_OTRA (N) VALUES (1)"));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_OTRA").toInt(), 1);
        seed("DELETE FROM T_OTRA;");
    }
}

TEST_F(TransactionTest, RunDevuelveLasFilasOLevantaLaFallaDelMotor) {
    insertar(1);
    insertar(2);
    EXPECT_EQ(db.Run(QStringLiteral("UPDATE T_MOV SET NOTA = ? WHERE GRUPO = 'a '"), {QStringLiteral("y")}), 2);
    EXPECT_EQ(db.Run(QStringLiteral("DELETE FROM T_MOV WHERE NRO = 99")), 0);

    seed("CREATE TRIGGER roto BEFORE INSERT ON T_OTRA BEGIN SELECT RAISE(ABORT, 'roto'); END;");
    struct Caso {
        const char* sql;
        int nativo;
        const char* texto;  // the engine's own words
    };
    const Caso casos[] = {
        {"INSERT INTO T_MOV (GRUPO, NRO, NOTA) VALUES ('a', 1, 'z')", SqlServerNumbers::DuplicateKey, "UNIQUE constraint failed"},
        {"INSERT INTO T_MOV (GRUPO, NRO) VALUES ('B', 1)", SqlServerNumbers::NullNotAllowed, "NOT NULL constraint failed"},
        {"INSERT INTO T_OTRA (N) VALUES (1)", SqlServerNumbers::Constraint, "roto"},
        {"UPDATE NO_EXISTE SET N = 1", SqlServerNumbers::InvalidObject, "no such table"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            db.Run(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no se levantó la falla";
        } catch (const DbFailure& f) {
            EXPECT_EQ(f.nativeError(), c.nativo);
            EXPECT_TRUE(f.error().Description.contains(QString::fromUtf8(c.texto))) << f.error().Description.toStdString();
            EXPECT_EQ(f.error().Statement, QString::fromUtf8(c.sql));
            // What a reporter shows: the number and the engine's text.
            EXPECT_EQ(f.info().number, ErrorNumbers::DatabaseError);
            EXPECT_TRUE(f.info().description.startsWith(QStringLiteral("(%1) ").arg(c.nativo)));
            EXPECT_TRUE(f.info().description.contains(QString::fromUtf8(c.texto)));
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_MOV").toInt(), 2);
}

// A connection lives for days (the mail station) and not every caller clears the failures it
// absorbs: the list keeps the latest ones only, and the latest is what a caller reads.
TEST_F(TransactionTest, LaListaDeErroresGuardaSoloLasUltimasFallas) {
    DbErrors& errores = db.Connection().Errors();
    errores.Clear();
    for (int i = 0; i < DbErrors::kMost + 50; ++i) {
        EXPECT_FALSE(db.Execute(QStringLiteral("UPDATE NO_EXISTE_%1 SET N = 1").arg(i)));
    }
    ASSERT_EQ(errores.Count(), DbErrors::kMost);
    EXPECT_EQ(errores.Item(0).Statement, QStringLiteral("UPDATE NO_EXISTE_50 SET N = 1"));
    EXPECT_EQ(errores.Item(DbErrors::kMost - 1).Statement,
              QStringLiteral("UPDATE NO_EXISTE_%1 SET N = 1").arg(DbErrors::kMost + 49));
    try {
        db.Run(QStringLiteral("UPDATE OTRA_QUE_NO_EXISTE SET N = 1"));
        ADD_FAILURE() << "ran on a missing table";
    } catch (const DbFailure& f) {
        EXPECT_EQ(f.error().Statement, QStringLiteral("UPDATE OTRA_QUE_NO_EXISTE SET N = 1"));
    }
    EXPECT_EQ(errores.Count(), DbErrors::kMost);
}

TEST_F(TransactionTest, NextIdTomaElSiguienteYLoReservaHastaConfirmar) {
    struct Caso {
        const char* nombre;
        const char* filas;  // rows seeded before asking
        QString condicion;
        QVariantList valores;
        qint64 esperado;
    };
    const Caso casos[] = {
        {"tabla vacía", "", QString(), {}, 1},
        {"con filas", "('A', 3, 'x'), ('A', 7, 'x'), ('B', 40, 'x')", QString(), {}, 41},
        {"por grupo", "('A', 3, 'x'), ('A', 7, 'x'), ('B', 40, 'x')", QStringLiteral("GRUPO = ?"), {QStringLiteral("a")}, 8},
        {"grupo sin filas", "('A', 3, 'x')", QStringLiteral("GRUPO = ?"), {QStringLiteral("C")}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM T_MOV;");
        if (*c.filas) seed(QStringLiteral("INSERT INTO T_MOV (GRUPO, NRO, NOTA) VALUES %1;").arg(QString::fromUtf8(c.filas)));
        EXPECT_EQ(db.NextId(QStringLiteral("T_MOV"), QStringLiteral("NRO"), c.condicion, c.valores), c.esperado);
        Transaction t(db);
        EXPECT_EQ(db.NextId(QStringLiteral("T_MOV"), QStringLiteral("NRO"), c.condicion, c.valores), c.esperado);
    }
    EXPECT_THROW(db.NextId(QStringLiteral("T_MOV; DROP TABLE T_MOV"), QStringLiteral("NRO")), BuzonError);

    // Another workstation that asks while this one holds a number gets no number at all
    // rather than the same one; once this one has committed, it gets the next.
    DataAccess impaciente;
    impaciente.Database = name;
    impaciente.Connection().CommandTimeout = 0;  // no waiting for the lock
    ASSERT_TRUE(impaciente.Connect());
    seed("DELETE FROM T_MOV;");
    {
        Transaction mia(db);
        const qint64 nro = db.NextId(QStringLiteral("T_MOV"), QStringLiteral("NRO"));
        EXPECT_EQ(nro, 1);
        // Refused as its transaction begins: it begins as a writer, and this one holds the lock.
        EXPECT_THROW(
            {
                Transaction suya(impaciente);
                impaciente.NextId(QStringLiteral("T_MOV"), QStringLiteral("NRO"));
            },
            DbFailure);
        insertar(static_cast<int>(nro));
        mia.commit();
    }
    Transaction suya(impaciente);
    EXPECT_EQ(impaciente.NextId(QStringLiteral("T_MOV"), QStringLiteral("NRO")), 2);
}

// Another workstation holds the write lock (`otra`, in the middle of a save). A writer on the
// user's thread waits for it without freezing: between short tries its caller's `meanwhile`
// runs (the window's event loop), and a lock never freed ends in a Spanish text, never in the
// engine's English.
TEST_F(TransactionTest, QuienEsperaElBloqueoDeOtroPuestoNoSeCongelaYSeLeDiceEnCastellano) {
    struct Caso {
        const char* nombre;
        int tiempoEspera;           // the connection's CommandTimeout, seconds
        int liberarEnLaVuelta;      // otra commits in this call of meanwhile (0: never)
        int rendirseEnLaVuelta;     // meanwhile gives up in this call (0: never)
        bool graba;
        int vueltas;                // calls of meanwhile
    };
    const Caso casos[] = {
        {"el otro puesto termina mientras se espera", 90, 3, 0, true, 3},
        {"quien espera se rinde (Cancelar)", 90, 0, 2, false, 2},
        {"sin tiempo de espera: un solo intento", 0, 0, 0, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        seed("DELETE FROM T_MOV;");
        db.Connection().CommandTimeout = c.tiempoEspera;
        auto suya = std::make_unique<Transaction>(otra);
        otra.Run(QStringLiteral("INSERT INTO T_MOV (GRUPO, NRO, NOTA) VALUES ('B', 1, 'otro puesto')"));
        int vueltas = 0;
        const auto mientras = [&] {
            ++vueltas;
            if (vueltas == c.liberarEnLaVuelta) suya->commit();
            return vueltas != c.rendirseEnLaVuelta;
        };
        try {
            Transaction mia(db, mientras);
            insertar(1);
            mia.commit();
            EXPECT_TRUE(c.graba);
        } catch (const DbFailure& f) {
            EXPECT_FALSE(c.graba);
            EXPECT_EQ(f.nativeError(), SqlServerNumbers::LockTimeout);
            EXPECT_TRUE(f.error().Description.startsWith(QStringLiteral("La base de datos está ocupada"))) << f.what();
            EXPECT_FALSE(f.info().description.contains(QStringLiteral("locked"))) << f.what();
        }
        EXPECT_EQ(vueltas, c.vueltas);
        EXPECT_FALSE(db.Connection().inTransaction());
        suya.reset();  // rolled back unless committed above
        EXPECT_EQ(filasVistasDesdeOtroPuesto(), (c.liberarEnLaVuelta ? 1 : 0) + (c.graba ? 1 : 0));
    }

    // A statement of its own that meets the lock says the same in Spanish.
    DataAccess impaciente;
    impaciente.Database = name;
    impaciente.Connection().CommandTimeout = 0;
    ASSERT_TRUE(impaciente.Connect());
    Transaction suya(otra);
    otra.Run(QStringLiteral("INSERT INTO T_MOV (GRUPO, NRO, NOTA) VALUES ('B', 2, 'otro puesto')"));
    try {
        impaciente.Run(QStringLiteral("INSERT INTO T_OTRA (N) VALUES (1)"));
        ADD_FAILURE() << "wrote through another's lock";
    } catch (const DbFailure& f) {
        EXPECT_EQ(f.nativeError(), SqlServerNumbers::LockTimeout);
        EXPECT_EQ(f.error().Description, lockTimeoutText());
    }
}

}  // namespace
