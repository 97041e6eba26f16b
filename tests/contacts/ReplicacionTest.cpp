/*
 * Checks how a change to one row of the main database is copied to the company-group database and
 * to the points of sale. The fixture creates the target databases, registers them in V_TA_TPV and
 * in the GRP_ configuration keys, and each test then changes rows in the main database and calls
 * replicar. The result is read straight from the targets through odbc, and from the boxes recorded
 * in answers. Configuration, session and queued answers are shared state read during the call, so
 * they have to be in place before it.
 */
#include <gtest/gtest.h>
#include <QDateTime>
#include <QStringList>

#include "commontools/Credentials.h"
#include "contacts/ModGruposEmp.h"
#include "contacts/VerificaCampos.h"
#include "core/Configuracion.h"
#include "fixtures/OdbcSqlite.h"
#include "fixtures/ServerProcess.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

// The replicated tables as the main database holds them (the program's own tables are created
// by their windows' schema; these tests make the ones they copy).
const char* const kTablasPrincipal = R"(
DROP TABLE IF EXISTS MA_CONTACTOS_CUENTAS;
DROP TABLE IF EXISTS MA_CONTACTOS;
DROP TABLE IF EXISTS MA_PRUEBAS;
CREATE TABLE MA_CONTACTOS (IdContacto INT NOT NULL PRIMARY KEY, Nombre_y_Apellido NVARCHAR(100) COLLATE SQLSERVER,
  email NVARCHAR(100) COLLATE SQLSERVER, Cargo NVARCHAR(50) COLLATE SQLSERVER, Observaciones NTEXT COLLATE SQLSERVER, mailOT SMALLINT);
CREATE TABLE MA_CONTACTOS_CUENTAS (IDCONTACTO INT NOT NULL, CUENTA NVARCHAR(15) COLLATE SQLSERVER NOT NULL, PRIMARY KEY (IDCONTACTO, CUENTA));
CREATE TABLE MA_PRUEBAS (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codigo NVARCHAR(10) COLLATE SQLSERVER NOT NULL UNIQUE,
  Nombre NVARCHAR(50) COLLATE SQLSERVER, Alta DATETIME, Saldo REAL, Activo BIT, IMAGE IMAGE, IMAGEN IMAGE, Nota NVARCHAR(50) COLLATE SQLSERVER);
)";

// A target database: the same tables with their columns in another order, and a record of the
// columns each UPDATE set.
const char* const kTablasDestino = R"(
CREATE TABLE MA_CONTACTOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, email NVARCHAR(100), IdContacto INT NOT NULL UNIQUE,
  Nombre_y_Apellido NVARCHAR(100), Cargo NVARCHAR(50), Observaciones NTEXT, mailOT SMALLINT);
CREATE TABLE MA_CONTACTOS_CUENTAS (IDCONTACTO INT NOT NULL, CUENTA NVARCHAR(15) NOT NULL);
CREATE TABLE MA_PRUEBAS (Nota NVARCHAR(50), Codigo NVARCHAR(10) NOT NULL, Nombre NVARCHAR(50), Alta DATETIME, Saldo REAL,
  Activo BIT, IMAGE IMAGE, IMAGEN IMAGE);
CREATE TABLE TA_CONFIGURACION (ID INTEGER PRIMARY KEY AUTOINCREMENT, CLAVE NVARCHAR(100), GRUPO NVARCHAR(50), VALOR NVARCHAR(500),
  ValorAux NTEXT, PoliticaNegocio BIT);
CREATE TABLE MA_CUENTAS (Codigo NVARCHAR(15) NOT NULL, CodigoOpcional NVARCHAR(15), Descripcion NVARCHAR(100));
CREATE TABLE SETS (columna TEXT);
CREATE TRIGGER set_nombre AFTER UPDATE OF Nombre_y_Apellido ON MA_CONTACTOS BEGIN INSERT INTO SETS VALUES ('Nombre_y_Apellido'); END;
CREATE TRIGGER set_email AFTER UPDATE OF email ON MA_CONTACTOS BEGIN INSERT INTO SETS VALUES ('email'); END;
CREATE TRIGGER set_cargo AFTER UPDATE OF Cargo ON MA_CONTACTOS BEGIN INSERT INTO SETS VALUES ('Cargo'); END;
CREATE TRIGGER set_obs AFTER UPDATE OF Observaciones ON MA_CONTACTOS BEGIN INSERT INTO SETS VALUES ('Observaciones'); END;
)";

// The group and the points of sale have different passwords, so a connection that took the other
// one's would show in the comparison.
const QString kClaveGrupo = QStringLiteral("clave-del-grupo");
const QString kClaveTpv = QStringLiteral("clave-de-sucursal");

// The main database with two reachable points of sale, one unreachable, one closed, and the
// company-group database, all on the ODBC path.
class ReplicacionTest : public SesionDatabaseTest {
protected:
    // The ODBC check comes before anything else because the target databases depend on it. FAIL
    // and GTEST_SKIP both return from here, so nothing below runs without ODBC; under CI that
    // counts as a failure instead of a skip.
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        if (!odbc.problema().isEmpty()) {
            if (ServerProcess::runningUnderCi()) FAIL() << odbc.problema().toStdString();
            GTEST_SKIP() << odbc.problema().toStdString();
        }
        seed(kTablasPrincipal);
        // crearBase returns the name of the new database. The same name goes into Dbname or
        // GRP_Base for the replication and is used by the tests to read the target directly.
        pv1 = odbc.crearBase("pv1", kTablasDestino);
        pv2 = odbc.crearBase("pv2", kTablasDestino);
        pv4 = odbc.crearBase("pv4", kTablasDestino);
        grupo = odbc.crearBase("grupo", kTablasDestino);
        // The clock is fixed so that the moment written to ULTIMA_DETECCION can be compared
        // exactly.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        // CONECTADO starts at 0 for every point of sale, so a 1 found later was written by the
        // replication. The codes keep their three leading blanks, and the queries of the tests
        // have to spell them the same way.
        const QString insertar = QStringLiteral(
            "INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, Usuario, Password, BAJA, OL_ExceptoArticulos, "
            "OL_ExceptoPrecios, "
            "OL_ExceptoCuentas, OL_ExceptoTablas, CONECTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
        // Sucursal 1 takes no family at all; configuration still reaches it.
        db.Run(insertar,
               {"   1", "Sucursal 1", "TPV/SRV1:1433", pv1, "tpv1", CommonTools::EncodeText(kClaveTpv), 0, 1, 1, 1, 1});
        // This password is stored plain, while the one of Sucursal 1 is stored encoded; both forms
        // have to work.
        db.Run(insertar, {"   2", "Sucursal 2", "SRV2", pv2, "tpv2", kClaveTpv, 0, 0, 0, 0, 0});
        // Any change that goes to the points of sale and is not kept from this one shows one box
        // about the failed connection, which the tests count in `cajas`.
        db.Run(insertar, {"   3", "Sucursal 3", "SRV3", odbc.baseInalcanzable(), "tpv3", kClaveTpv, 0, 0, 0, 0, 0});
        db.Run(insertar, {"   4", "Sucursal cerrada", "SRV4", pv4, "tpv4", kClaveTpv, 1, 0, 0, 0, 0});
        configurar("GRP_Deshabilitado", "0");
        // One digit per operation: the first allows inserts (1), the second updates (2) and the
        // third deletes (3). "101", for example, lets rows in and out but never changes one.
        configurar("GRP_Tipos", "111");
        configurar("GRP_Server", "SRVGRUPO:1433");
        configurar("GRP_Base", grupo);
        configurar("GRP_User", "replica");
        configurar("GRP_Password", CommonTools::EncodeText(kClaveGrupo));
        // The list of tables travels in the auxiliary value, not in the value itself, and each
        // name is closed by its own "|".
        configurar("GRP_Tablas", "X", "MA_CONTACTOS|MA_PRUEBAS|");
    }

    // ASSERT_TRUE in a helper only leaves the helper: the test is marked as failed but goes on
    // with its next line.
    void configurar(const char* clave, const QString& valor, const QString& aux = QString()) {
        ASSERT_TRUE(GrabaDfg(QString::fromLatin1(clave), valor, aux));
    }
    void quitar(const char* clave) {
        GrabaDfg(QString::fromLatin1(clave), QString(), QString(), false, kGrupoDatos, true, true);
    }

    // Runs the replication of one change, with the boxes it is expected to show answered OK.
    void replicar(const char* tabla, int operacion, const QStringList& claves, int cajas = 0,
                  const QString& filtro = QString()) {
        // The answers are queued before the call because the boxes open inside it.
        for (int i = 0; i < cajas; ++i) answers.answer(Dialogs::OK);
        QString t = QString::fromLatin1(tabla);
        // Up to six key values are passed by position. Those not given go as null strings, which
        // is how a test calls with no key at all.
        const auto c = [&](int i) { return i < claves.size() ? claves[i] : QString(); };
        ActualizaGEmpresas(t, operacion, c(0), c(1), c(2), c(3), c(4), c(5), filtro);
    }

    // Gives one text per row, cells joined by "|". Null is spelled out so that it differs from an
    // empty text. The rows keep the order of the query, so a test that expects several must sort
    // them or use ORDER BY.
    QStringList textos(const QString& base, const QString& sql) {
        QStringList l;
        for (const auto& fila : odbc.filas(base, sql)) {
            QStringList celdas;
            for (const QVariant& v : fila) celdas << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            l << celdas.join(QLatin1Char('|'));
        }
        return l;
    }

    OdbcSqlite odbc;
    QString pv1, pv2, pv4, grupo;
};

// Operation 1 inserts and 2 updates. The target has its columns in another order and one more
// (ID), so the values only land in the right place if the columns are named.
TEST_F(ReplicacionTest, UnaFilaNuevaSeInsertaYLuegoSoloSeEscribenLasColumnasQueDifieren) {
    seed("INSERT INTO MA_CONTACTOS VALUES (12, 'O''Brien', 'ob@example.com', 'jefe', 'nota principal', 1)");
    replicar("MA_CONTACTOS", 1, {"12"});
    // The main row has 'nota principal', but Observaciones arrives as NULL: the notes are not sent
    // on an insert either.
    EXPECT_EQ(
        textos(grupo, "SELECT IdContacto, Nombre_y_Apellido, email, Cargo, Observaciones, mailOT FROM MA_CONTACTOS"),
        QStringList{"12|O'Brien|ob@example.com|jefe|NULL|1"});
    // Contacts belong to no family of the points of sale.
    for (const QString& tpv : {pv1, pv2, pv4})
        EXPECT_EQ(odbc.valor(tpv, "SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 0);

    // The replica's notes stay; a letter-case difference is no difference.
    odbc.ejecutar(grupo, "UPDATE MA_CONTACTOS SET Observaciones = 'nota del grupo', Cargo = 'JEFE'");
    // The UPDATE just above fired the triggers too; without clearing SETS its columns would be
    // mixed with those the replication sets.
    odbc.ejecutar(grupo, "DELETE FROM SETS");
    // The new e-mail is full of quotes and has to arrive as plain text, character by character.
    // The condition below it uses the key as a number, while the replication gets it in quotes.
    seed("UPDATE MA_CONTACTOS SET email = '1'' OR ''1''=''1', mailOT = 0 WHERE IdContacto = 12");
    replicar("MA_CONTACTOS", 2, {"'12'"});
    EXPECT_EQ(
        textos(grupo, "SELECT IdContacto, Nombre_y_Apellido, email, Cargo, Observaciones, mailOT FROM MA_CONTACTOS"),
        QStringList{"12|O'Brien|1' OR '1'='1|JEFE|nota del grupo|0"});
    // mailOT changed as well, from 1 to 0, but has no trigger, so only email is recorded. Cargo
    // and Observaciones differ in the replica and must not appear here.
    EXPECT_EQ(textos(grupo, "SELECT columna FROM SETS"), QStringList{"email"});

    // Nothing differs: no UPDATE at all.
    odbc.ejecutar(grupo, "DELETE FROM SETS");
    replicar("MA_CONTACTOS", 2, {"12"});
    EXPECT_TRUE(textos(grupo, "SELECT columna FROM SETS").isEmpty());
    EXPECT_EQ(odbc.valor(grupo, "SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 1);
}

TEST_F(ReplicacionTest, LosValoresLleganTalCualNulosNumerosFechasEImagenes) {
    // Both image columns are filled in the main row, so the NULLs expected in the replica show
    // that they were left out and not just empty at the source.
    seed(
        "INSERT INTO MA_PRUEBAS (Codigo, Nombre, Alta, Saldo, Activo, IMAGE, IMAGEN, Nota) "
        "VALUES ('A-01', '1'' OR ''1''=''1', '2024-03-05 10:20:30', 1234.5, 1, X'0102', X'0304', NULL)");
    // The key arrives already in quotes here and bare in the update below; both must find the row
    // A-01.
    replicar("MA_PRUEBAS", 1, {"'A-01'"});
    // Both image columns stay out of the column list and the values alike.
    EXPECT_EQ(
        textos(grupo, "SELECT Codigo, Nombre, Alta, typeof(Saldo), Saldo, Activo, IMAGE, IMAGEN, Nota FROM MA_PRUEBAS"),
        QStringList{"A-01|1' OR '1'='1|2024-03-05 10:20:30|real|1234.5|1|NULL|NULL|NULL"});

    // A Null of the main row is written as NULL, never as an empty text (a date would read
    // 1900-01-01); numbers keep their decimal point.
    odbc.ejecutar(grupo, "UPDATE MA_PRUEBAS SET Nota = 'vieja', Alta = '2000-01-01 00:00:00'");
    // The replica holds 'vieja' and a date where the main row has Null, so the update has to
    // overwrite existing values with NULL, not skip them.
    seed("UPDATE MA_PRUEBAS SET Alta = NULL, Saldo = 0.25, Activo = 0, Nombre = 'O''Brien'");
    replicar("MA_PRUEBAS", 2, {"A-01"});
    EXPECT_EQ(textos(grupo, "SELECT Codigo, Nombre, Alta, Saldo, Activo, Nota FROM MA_PRUEBAS"),
              QStringList{"A-01|O'Brien|NULL|0.25|0|NULL"});
}

// A delete does not need the row in the main database: nothing is seeded there, and the key values
// alone pick what goes.
TEST_F(ReplicacionTest, ElBorradoUsaLaClaveTipadaYSoloAlcanzaSuFila) {
    struct Case {
        const char* contacto;
        const char* cuenta;   // as the caller passes it
        const char* borrada;  // the row that must go
    };
    // A key may come quoted or bare. In the third case the outer quotes are removed and the
    // doubled ones undone, giving 1' OR '1'='1; in the fourth the text is bare and its single
    // quote is part of the value.
    const Case cases[] = {
        {"12", "'C0001'", "C0001"},
        {"'12'", "C0002", "C0002"},
        {"12", "'1'' OR ''1''=''1'", "1' OR '1'='1"},
        {"12", "O'Brien", "O'Brien"},
    };
    const QStringList todas{"1' OR '1'='1", "C0001", "C0002", "O'Brien"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contacto) + " / " + c.cuenta);
        // Every case starts from the same eight rows: the four accounts under contact 12 and again
        // under 13. The rows of 13 show whether both parts of the key are used.
        odbc.ejecutar(grupo, "DELETE FROM MA_CONTACTOS_CUENTAS");
        for (const QString& cuenta : todas) {
            odbc.ejecutar(grupo, QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS VALUES (12, '%1')")
                                     .arg(QString(cuenta).replace("'", "''")));
            odbc.ejecutar(grupo, QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS VALUES (13, '%1')")
                                     .arg(QString(cuenta).replace("'", "''")));
        }
        replicar("MA_CONTACTOS_CUENTAS", 3, {c.contacto, c.cuenta});
        QStringList quedan;
        // Expects all four rows of contact 13 and the three of 12 that were not named, seven in
        // all.
        for (const QString& cuenta : todas) {
            quedan << QStringLiteral("13|") + cuenta;
            if (cuenta != QLatin1String(c.borrada)) quedan << QStringLiteral("12|") + cuenta;
        }
        // Neither list has a fixed order, so both are sorted before they are compared.
        quedan.sort();
        QStringList hay = textos(grupo, "SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS");
        hay.sort();
        EXPECT_EQ(hay, quedan);
    }
}

TEST_F(ReplicacionTest, SinValorDeClaveNiFiltroNoSeEscribeNada) {
    // Both databases hold two contacts with different names, so a write that was not limited to
    // one row would show as a changed or missing 'vieja'.
    seed(
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (12, 'Ana'); INSERT INTO MA_CONTACTOS "
        "(IdContacto, Nombre_y_Apellido) VALUES (13, 'Luis')");
    odbc.ejecutar(grupo,
                  "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (12, 'vieja'), (13, 'vieja')");
    for (int operacion : {1, 3}) {
        // An empty key list gives null key values and no filter. The call has to stop with one
        // box, for an insert as well as for a delete.
        replicar("MA_CONTACTOS", operacion, {}, 1);
        EXPECT_TRUE(answers.last().text.contains("falta el valor de su clave")) << answers.last().text.toStdString();
    }
    // A key value for a table the key map does not know names no column: refused as well.
    replicar("XX_SIN_REGLA", 3, {"12"}, 1);
    EXPECT_TRUE(answers.last().text.contains("no tiene la columna clave")) << answers.last().text.toStdString();
    EXPECT_EQ(textos(grupo, "SELECT IdContacto, Nombre_y_Apellido FROM MA_CONTACTOS ORDER BY IdContacto"),
              (QStringList{"12|vieja", "13|vieja"}));

    // A filter alone names the rows.
    replicar("MA_CONTACTOS", 3, {}, 0, "IdContacto = 13");
    // No box is expected this time: the filter stands in for the key, and only contact 13 is
    // deleted.
    EXPECT_EQ(textos(grupo, "SELECT IdContacto FROM MA_CONTACTOS"), QStringList{"12"});
}

TEST_F(ReplicacionTest, LosPermisosDelGrupoDecidenCadaEscritura) {
    struct Case {
        const char* tipos;  // nullptr: the key is missing
        int operacion;
        // Whether the replica already has the row, named 'viejo', before the change is sent.
        bool estaba;
        const char* queda;  // the replica's row afterwards, "" for none
    };
    // Each digit of GRP_Tipos is tried on and off for its own operation. "011" stops the insert
    // and "110" the delete; with the key missing the insert and the delete are both stopped, and
    // operations 0 and 4 do nothing even under "111".
    const Case cases[] = {
        {"111", 1, false, "nuevo"}, {"011", 1, false, ""},     {"111", 2, true, "nuevo"}, {"101", 2, true, "viejo"},
        {"111", 3, true, ""},       {"110", 3, true, "viejo"}, {nullptr, 1, false, ""},   {nullptr, 3, true, "viejo"},
        {"111", 0, true, "viejo"},  {"111", 4, true, "viejo"},
    };
    // The main row is 'nuevo' throughout, so the name found in the replica tells a row that was
    // written from one that was left alone.
    seed("INSERT INTO MA_PRUEBAS (Codigo, Nombre) VALUES ('A-01', 'nuevo')");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tipos ? c.tipos : "(sin clave)") + " op " + std::to_string(c.operacion));
        if (c.tipos)
            configurar("GRP_Tipos", c.tipos);
        else
            quitar("GRP_Tipos");
        odbc.ejecutar(grupo, "DELETE FROM MA_PRUEBAS");
        if (c.estaba) odbc.ejecutar(grupo, "INSERT INTO MA_PRUEBAS (Codigo, Nombre) VALUES ('A-01', 'viejo')");
        replicar("MA_PRUEBAS", c.operacion, {"A-01"});
        // With no row in the replica the value reads as an empty text, which is what "" in `queda`
        // stands for.
        EXPECT_EQ(odbc.valor(grupo, "SELECT Nombre FROM MA_PRUEBAS").toString().toStdString(), std::string(c.queda));
    }
}

TEST_F(ReplicacionTest, LaListaDeTablasDelGrupoYSusExcepciones) {
    struct Case {
        // Only "0" lets tables through. "1" stops even the tables that go without being listed,
        // and so does a missing key, written here as "".
        const char* deshabilitado;
        const char* lista;
        // In the cases below a 1 keeps the table out when it stands first and `parametro` is
        // empty, or when it stands last and `parametro` is "1". So "0x1" stops MA_CUENTAS with "1"
        // but not with "".
        const char* checks;
        const char* parametro;
        const char* tabla;
        bool va;
    };
    // A name must match whole and be closed by "|": MA_CONTACTOSX does not cover MA_CONTACTOS.
    // Letter case does not matter, a leading "|" is not needed, and the @ADMIN_ prefix of the
    // table is ignored.
    const Case cases[] = {
        {"0", "MA_CONTACTOS|", "", "", "MA_CONTACTOS", true},
        {"0", "|OTRA|ma_contactos|", "", "", "@ADMIN_MA_CONTACTOS", true},
        {"0", "|OTRA|MA_CONTACTOS", "", "", "MA_CONTACTOS", false},  // the last name lacks its "|"
        {"0", "|MA_CONTACTOSX|", "", "", "MA_CONTACTOS", false},
        {"0", "", "", "", "MA_CONTACTOS", false},
        {"0", "", "", "", "MA_CONTACTOS_CUENTAS", true},  // always, listed or not
        {"0", "", "", "", "MA_CUENTAS_SERVICIOS", true},
        {"1", "|MA_CONTACTOS|", "", "", "MA_CONTACTOS_CUENTAS", false},
        {"", "|MA_CONTACTOS|", "", "", "MA_CONTACTOS", false},
        {"0", "|OTRA|", "", "", "V_MV_CPTETAREAS", true},
        {"0", "", "", "", "V_MV_CPTE", false},
        {"0", "|MA_CUENTAS|", "0x1", "1", "MA_CUENTAS", false},
        {"0", "|MA_CUENTAS|", "0x1", "", "MA_CUENTAS", true},
        {"0", "|MA_CUENTASADIC|", "1x0", "", "MA_CUENTASADIC", false},
        {"0", "|MA_CUENTASADIC|", "1x0", "1", "MA_CUENTASADIC", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tabla) + " en '" + c.lista + "'");
        if (*c.deshabilitado)
            configurar("GRP_Deshabilitado", c.deshabilitado);
        else
            quitar("GRP_Deshabilitado");
        // The key is removed on every pass, so a case with an empty list does not inherit the list
        // of the one before.
        quitar("GRP_Tablas");
        if (*c.lista) configurar("GRP_Tablas", "X", c.lista);
        if (*c.checks)
            configurar("GRP_CHECKS", c.checks);
        else
            quitar("GRP_CHECKS");
        // This is session state, not configuration, so it is set on every pass, empty values
        // included.
        sesion.ParametroAdicional = QString::fromLatin1(c.parametro);
        // Asks for the decision alone; nothing is sent to the group in this loop.
        EXPECT_EQ(TablaEnGrupo(QString::fromLatin1(c.tabla)), c.va);
    }

    // End to end: a link reaches the group with no list at all.
    quitar("GRP_Tablas");
    configurar("GRP_Deshabilitado", "0");
    seed("INSERT INTO MA_CONTACTOS_CUENTAS VALUES (12, 'C0001')");
    replicar("MA_CONTACTOS_CUENTAS", 1, {"12", "'C0001'"});
    EXPECT_EQ(textos(grupo, "SELECT IDCONTACTO, CUENTA FROM MA_CONTACTOS_CUENTAS"), QStringList{"12|C0001"});
}

TEST_F(ReplicacionTest, LosPuntosDeVentaRecibenSuFamiliaYUnoInalcanzableNoDetieneALosDemas) {
    // No group is given, and the row is expected under DATOS. The quotes in the value have to
    // survive the copy.
    GrabaDfg("CLAVE_X", "valor 'uno'", "aux");
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C0001', 'Cliente O''Brien')");

    // The configuration goes to every active point of sale, whatever its exception flags.
    replicar("TA_CONFIGURACION", 1, {"'CLAVE_X'"}, 1);
    // One box only: Sucursal 3 cannot be reached, and the closed Sucursal 4 is not tried at all.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, "No se pudo conectar al Punto de ventas Sucursal 3");
    EXPECT_EQ(answers.last().title, "Aviso al operador");
    EXPECT_EQ(answers.last().style & 0x70, Dialogs::Information);
    for (const QString& tpv : {pv1, pv2})
        EXPECT_EQ(textos(tpv, "SELECT CLAVE, GRUPO, VALOR, ValorAux FROM TA_CONFIGURACION"),
                  QStringList{"CLAVE_X|DATOS|valor 'uno'|aux"});
    EXPECT_EQ(odbc.valor(pv4, "SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);
    EXPECT_EQ(odbc.valor(grupo, "SELECT COUNT(*) FROM TA_CONFIGURACION").toInt(), 0);  // not listed for the group

    // The unreachable one is marked with the moment; the others as reached.
    EXPECT_EQ(scalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   3'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT ULTIMA_DETECCION FROM V_TA_TPV WHERE CODIGO = '   3'").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    Recordset conectados;
    // The points of sale that were reached get CONECTADO = 1 and no date; the date is kept for the
    // failed one.
    db.OpenRecordset("SELECT CODIGO FROM V_TA_TPV WHERE CONECTADO = 1 AND ULTIMA_DETECCION IS NULL ORDER BY CODIGO",
                     conectados);
    QStringList codigos;
    for (; !conectados.Eof(); conectados.MoveNext()) codigos << conectados.text("CODIGO");
    EXPECT_EQ(codigos, (QStringList{"   1", "   2"}));

    // An account: Sucursal 1 is kept out of the accounts family and is not even connected.
    seed("UPDATE V_TA_TPV SET CONECTADO = 0 WHERE CODIGO = '   1'");
    // CONECTADO goes back to 0 first, because the configuration change above left it at 1. If it
    // is still 0 after the account is sent, Sucursal 1 was not contacted.
    replicar("MA_CUENTAS", 1, {"C0001"}, 1);
    EXPECT_EQ(scalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   1'").toInt(), 0);
    EXPECT_EQ(odbc.valor(pv1, "SELECT COUNT(*) FROM MA_CUENTAS").toInt(), 0);
    EXPECT_EQ(textos(pv2, "SELECT Codigo, Descripcion FROM MA_CUENTAS"), QStringList{"C0001|Cliente O'Brien"});
    // MA_CUENTAS is not in the group's list, which names only MA_CONTACTOS and MA_PRUEBAS.
    EXPECT_EQ(odbc.valor(grupo, "SELECT COUNT(*) FROM MA_CUENTAS").toInt(), 0);
    // The boxes add up over both calls: one for Sucursal 3 each time.
    EXPECT_EQ(answers.shown().size(), 2u);
}

TEST_F(ReplicacionTest, UnDestinoQueRechazaLaSentenciaSeInformaYElSiguienteLaRecibe) {
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C0001', 'nueva')");
    // The fixture keeps Sucursal 1 out of the accounts. It has to take them here, as it comes
    // before Sucursal 2 and its refusal must not stop the next one.
    seed("UPDATE V_TA_TPV SET OL_ExceptoCuentas = 0 WHERE CODIGO = '   1'");
    // %1 is filled with INSERT or UPDATE. RAISE(ABORT) makes the statement fail with this text and
    // the SQLite constraint code 19, both expected in the boxes.
    const char* rechazo =
        "CREATE TRIGGER rechazo BEFORE %1 ON MA_CUENTAS BEGIN SELECT RAISE(ABORT, 'sucursal en cierre'); END";

    // An insert refused: shown, not logged, and the next point of sale still gets it.
    odbc.ejecutar(pv1, QString::fromLatin1(rechazo).arg("INSERT"));
    // Two boxes, in the order of the points of sale: the refusal by Sucursal 1, then the failed
    // connection to Sucursal 3.
    replicar("MA_CUENTAS", 1, {"C0001"}, 2);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].text.left(23), "Error en base de datos ");
    EXPECT_TRUE(answers.shown()[0].text.contains("sucursal en cierre")) << answers.shown()[0].text.toStdString();
    EXPECT_EQ(answers.shown()[0].title, "Atencion");
    EXPECT_EQ(answers.shown()[1].text, "No se pudo conectar al Punto de ventas Sucursal 3");
    EXPECT_EQ(textos(pv2, "SELECT Codigo, Descripcion FROM MA_CUENTAS"), QStringList{"C0001|nueva"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_ERR").toInt(), 0);

    // An update refused: logged in AUX_ERR with the target's server, shown, and the next one
    // still gets it.
    odbc.ejecutar(pv1, "DROP TRIGGER rechazo");
    // The refused insert left this target without the row. It is added by hand because a BEFORE
    // UPDATE trigger in SQLite runs per row, and with no row there would be no refusal.
    odbc.ejecutar(pv1, "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C0001', 'nueva')");
    odbc.ejecutar(pv1, QString::fromLatin1(rechazo).arg("UPDATE"));
    seed("UPDATE MA_CUENTAS SET Descripcion = 'cambiada'");
    // Forgets the boxes of the insert so that the positions below start again at 0. It comes
    // before replicar, which queues the new answers.
    answers.reset();
    replicar("MA_CUENTAS", 2, {"C0001"}, 2);
    ASSERT_EQ(answers.shown().size(), 2u);
    // The server is registered as TPV/SRV1:1433; the message names it without the prefix and the
    // port.
    EXPECT_TRUE(answers.shown()[0].text.contains("sucursal en cierre (19)\r\nNo se pudo actualizar la base de datos " +
                                                 pv1 + " Server: SRV1"))
        << answers.shown()[0].text.toStdString();
    EXPECT_EQ(answers.shown()[0].title, "Atención");
    EXPECT_EQ(answers.shown()[0].style & 0x70, Dialogs::Critical);
    EXPECT_EQ(textos(pv1, "SELECT Descripcion FROM MA_CUENTAS"), QStringList{"nueva"});
    EXPECT_EQ(textos(pv2, "SELECT Descripcion FROM MA_CUENTAS"), QStringList{"cambiada"});
    // The log entry ends with the same short server name, and it keeps the statement that was
    // refused.
    EXPECT_TRUE(scalar("SELECT Proceso FROM AUX_ERR").toString().endsWith("/SRV1"));
    EXPECT_TRUE(scalar("SELECT sql FROM AUX_ERR").toString().startsWith("UPDATE MA_CUENTAS SET "));
}

// Without the wait window: the caller's hook runs before each refusal's box, and only then.
TEST_F(ReplicacionTest, ElAvisoDeUnRechazoVaPrecedidoPorElGanchoDelLlamador) {
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C0001', 'nueva')");
    seed("UPDATE V_TA_TPV SET OL_ExceptoCuentas = 0 WHERE CODIGO = '   1'");
    odbc.ejecutar(pv1, "CREATE TRIGGER rechazo BEFORE INSERT ON MA_CUENTAS BEGIN SELECT RAISE(ABORT, 'cierre'); END");
    // Each run of the hook notes how many boxes had been shown by then.
    std::vector<std::size_t> cajasAntes;
    // ReplicarCambio is called directly, without replicar, so the two answers are queued by hand:
    // one for the refusal and one for Sucursal 3.
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::OK);
    ReplicarCambio("@ADMIN_MA_CUENTAS", 1, {"C0001"}, QString(), [&] { cajasAntes.push_back(answers.shown().size()); });
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(answers.shown()[0].text.contains("cierre")) << answers.shown()[0].text.toStdString();
    // A single 0 means that the hook ran once, before the first box. The failed connection, which
    // shows the second box, did not call it.
    EXPECT_EQ(cajasAntes, std::vector<std::size_t>{0});
    EXPECT_EQ(textos(pv2, "SELECT Codigo, Descripcion FROM MA_CUENTAS"), QStringList{"C0001|nueva"});
}

TEST_F(ReplicacionTest, CadaDestinoUsaSuPropioUsuarioYClaveSinMostrarlos) {
    seed("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (12, 'Ana')");
    // A reference to the session's own connection, which is pointed at each target in turn. After
    // a call it still holds the settings of the last target, and that is what the checks below
    // read.
    DataAccess& conexion = sesion.ConexionGrupo();

    replicar("MA_CONTACTOS", 1, {"12"});
    // GRP_Server is SRVGRUPO:1433; the port is dropped here as well.
    EXPECT_EQ(conexion.Server, "SRVGRUPO");
    EXPECT_EQ(conexion.User, "replica");
    EXPECT_EQ(conexion.Password, kClaveGrupo);  // stored encoded, used plain

    // A point of sale: its own row's user and password (stored plain, still read).
    seed("INSERT INTO MA_CUENTAS (Codigo) VALUES ('C0001'); UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO <> '   2'");
    // With every other point of sale closed, Sucursal 2 is the only target and so the last one
    // connected. Sucursal 3 is not tried, so no box has to be answered.
    replicar("MA_CUENTAS", 1, {"C0001"});
    EXPECT_EQ(conexion.Database, pv2);
    EXPECT_EQ(conexion.User, "tpv2");
    EXPECT_EQ(conexion.Password, kClaveTpv);

    // The database name as user and password only where the configuration asks for it.
    configurar("GRP_LoginNombreBase", "SI");
    // Contacts go to the group alone, so the connection is left with the group's settings again,
    // now with the database name as both user and password.
    replicar("MA_CONTACTOS", 2, {"12"});
    EXPECT_EQ(conexion.User, grupo);
    EXPECT_EQ(conexion.Password, grupo);

    // A group database that cannot be reached: the box names it, never its password.
    quitar("GRP_LoginNombreBase");
    configurar("GRP_Base", odbc.baseInalcanzable());
    // Queued by hand because replicar only queues OK answers, and this box is answered with Abort.
    answers.answer(Dialogs::Abort);
    replicar("MA_CONTACTOS", 2, {"12"});
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("No se pudo conectar a la base de datos " + odbc.baseInalcanzable()))
        << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().title.contains("ActualizaGEmpresas"));
    EXPECT_FALSE(answers.last().text.contains(kClaveGrupo));
    // The connection string is checked too, since it could otherwise carry the password into a
    // message.
    EXPECT_FALSE(conexion.ConnectionString().contains(kClaveGrupo));
}

TEST_F(ReplicacionTest, VerificaCamposDaLasColumnasDelEsquemaPorDefecto) {
    // On the ODBC path: the target's order, the names left out, the types by name.
    DataAccess destino;
    // The connection is made directly here, without going through the configuration or a
    // replication.
    destino.Server = "SRVGRUPO";
    destino.Database = grupo;
    ASSERT_TRUE(destino.Connect());
    QString tipos;
    // ID and the three names after IMAGEN are not columns of this table, and leaving them out does
    // no harm. IMAGEN goes while IMAGE stays, so names are compared whole.
    EXPECT_EQ(VerificaCampos("MA_PRUEBAS", destino, {"ID", "IMAGEN", "TRANSMISION", "RECEPCION", "OBSERVACIONES"},
                             false, tipos),
              "Nota,Codigo,Nombre,Alta,Saldo,Activo,IMAGE");
    // The types come back in the same order as the names, one for each: position 3 is Alta and
    // position 5 is Activo.
    const QStringList t = tipos.split(',');
    ASSERT_EQ(t.size(), 7);
    EXPECT_EQ(t[3].toInt(), Ado::adDBTimeStamp);
    EXPECT_EQ(t[5].toInt(), Ado::adBoolean);
    // A table that does not exist gives an empty list; no answer is queued, as no box is expected.
    EXPECT_EQ(VerificaCampos("NO_EXISTE", destino, {}, false, tipos), "");

    // The embedded database: a table of the same name in another attached database is not
    // this one's.
    const QString otra =
        odbc.crearBase("otra", "CREATE TABLE MA_CONTACTOS_CUENTAS (X INT, IDCONTACTO INT, CUENTA TEXT, Y INT)");
    // The attached table has the extra columns X and Y, which would appear in the list if both
    // databases were read.
    ConexionPrincipal().Run("ATTACH DATABASE ? AS otra", {otra});
    // With the fourth argument true each name comes in brackets; with false, as above, it comes
    // bare.
    EXPECT_EQ(VerificaCampos("MA_CONTACTOS_CUENTAS", ConexionPrincipal(), {}, true, tipos), "[IDCONTACTO],[CUENTA]");
    EXPECT_EQ(tipos, QStringLiteral("%1,%2").arg(Ado::adInteger).arg(Ado::adVarWChar));

    // A connection that is closed: reported under the routine's name, and no list.
    destino.Disconnect();
    answers.answer(Dialogs::Abort);
    // Unlike the unknown table, a closed connection does show a box, so an answer has to be
    // waiting for it.
    EXPECT_EQ(VerificaCampos("MA_PRUEBAS", destino, {}, false, tipos), "");
    EXPECT_TRUE(answers.last().title.contains("VerificaCampos"));
}

}  // namespace
