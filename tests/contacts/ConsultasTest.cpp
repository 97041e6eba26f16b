/*
 * Checks the searches that let a user pick a row from a master table. A definitions file names the
 * columns for each table; from it, or from the table's name, the code builds a select, shows it in
 * the single LookupWindow and copies the choice into strings the caller passes by reference. The
 * fixture queues the user's answer before each call and reads the select back afterwards. The
 * definitions file, the widths file, the lookup window and the session's settings are shared
 * state, so each test starts by resetting or setting what it depends on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "contacts/Consultas.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "errors/ErrorInfo.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/LookupWindow.h"
#include "mail_send/frmeMail.h"
#include "workstation/DataFolder.h"

namespace {

// The master tables the searches read, with just the columns the definitions below name (in
// place of the schema's customer view and article table, which carry more).
const char* const kTablas = R"(
DROP VIEW VT_CLIENTES;
DROP TABLE V_MA_ARTICULOS;
CREATE TABLE VT_CLIENTES (CODIGO NVARCHAR(15) COLLATE SQLSERVER, RAZON_SOCIAL NVARCHAR(50) COLLATE SQLSERVER,
  NUMERO_DOCUMENTO NVARCHAR(15) COLLATE SQLSERVER, Dada_De_Baja INT);
CREATE TABLE VT_PROVEEDORES (CODIGO NVARCHAR(15) COLLATE SQLSERVER, RAZON_SOCIAL NVARCHAR(50) COLLATE SQLSERVER, Dada_De_Baja INT);
CREATE TABLE V_MA_ARTICULOS (IDARTICULO NVARCHAR(25) COLLATE SQLSERVER, DESCRIPCION NVARCHAR(50) COLLATE SQLSERVER, SUSPENDIDO INT,
  PRECIO REAL, RutaImagen NVARCHAR(200));
CREATE TABLE STK_MA_ARTICULOS (IDARTICULO NVARCHAR(25) COLLATE SQLSERVER, DESCRIPCION NVARCHAR(50) COLLATE SQLSERVER, SUSPENDIDO INT,
  PRECIO REAL, RutaImagen NVARCHAR(200));
CREATE TABLE V_MA_Precios (IdArticulo NVARCHAR(25) COLLATE SQLSERVER, idlista INT, PRECIO REAL);
CREATE TABLE IF NOT EXISTS MA_CONTACTOS (IdContacto INT, Nombre_y_Apellido NVARCHAR(100) COLLATE SQLSERVER, email NVARCHAR(100));
CREATE TABLE IF NOT EXISTS MA_CUENTAS (CODIGO NVARCHAR(15) COLLATE SQLSERVER, DESCRIPCION NVARCHAR(100) COLLATE SQLSERVER);
CREATE TABLE VT_MAPINFO_CALLES (STREET NVARCHAR(50) COLLATE SQLSERVER);
CREATE TABLE MAPINFO_LOCALIDADES (LOCALIDAD NVARCHAR(50) COLLATE SQLSERVER, PARTIDO NVARCHAR(50), Cod_postal NVARCHAR(8));
CREATE TABLE ma_destinatarios (Nombre NVARCHAR(50) COLLATE SQLSERVER, Domicilio NVARCHAR(50), Cliente NCHAR(4), Codigo NCHAR(16), Sucursal NCHAR(6));
CREATE TABLE V_MV_TROPA (FechaDte DATETIME, Dte NVARCHAR(20) COLLATE SQLSERVER, IdTropa INT, Patente NVARCHAR(10), Chofer NVARCHAR(50),
  NroGuia NVARCHAR(20), CuitVendedor NVARCHAR(13), id INT);
CREATE TABLE V_TA_ZONAS (Codigo NVARCHAR(4) COLLATE SQLSERVER, Descripcion NVARCHAR(50) COLLATE SQLSERVER);
INSERT INTO ma_destinatarios VALUES ('Rosa', 'Calle 1', 'ABCD', '   CODIGO1234567', 'SUC001');
INSERT INTO V_MV_TROPA (Dte, IdTropa, id) VALUES ('D-1', 1, 71);
INSERT INTO V_MV_TROPA (Dte, IdTropa, id) VALUES ('D-2', 2, 72);
)";

// Gives each test the tables above, no definitions file and a lookup window tied to this test's
// session. A test that needs definitions writes them itself, which lets others check what happens
// without the file.
class ConsultasTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        // Must follow the base SetUp: the script drops a view and a table that the schema created
        // there.
        seed(kTablas);
        ruta = DefinicionesConsulta::archivo();
        // A file left over from an earlier test would change which columns are found, and agregar
        // would append to it.
        QFile::remove(ruta);
        // The widths file is checked byte for byte further down, so it must start out absent.
        QFile::remove(DataFolder::file("CONSULTASLEN.kvr"));
        // One window serves the whole process, so the connection and the path have to be set again
        // for each test.
        LookupWindow& w = LookupWindow::instance();
        w.setConnection(&sesion.ConexionPrincipal());
        w.DefinitionsFile = ruta;
    }
    void TearDown() override {
        QFile::remove(ruta);
        // Undone in the reverse order of SetUp: the process state is reset while the session's
        // database is still up.
        ReiniciarProceso();
        SesionDatabaseTest::TearDown();
    }
    // Appends in the order given. The ASSERT leaves only this helper, so after a failure the
    // calling test still runs on, already marked as failed.
    void definiciones(std::initializer_list<DefinicionConsulta> lista) {
        for (const auto& d : lista) ASSERT_TRUE(DefinicionesConsulta::agregar(ruta, d));
    }
    // Definitions fitted to the tables above; the lot, street, locality and event tables have none.
    void definicionesDePrueba() {
        // Each entry is a name, a table, the columns between bars and a condition. Only CUENTAS
        // has a condition, and it must turn up in the select built for MA_CUENTAS.
        definiciones({{"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|", ""},
                      {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", ""},
                      {"STOCK", "STK_MA_ARTICULOS", "|DESCRIPCION|PRECIO|", ""},
                      {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""},
                      {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|email|", ""},
                      {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", "CODIGO <> 'X'"},
                      {"TECNICOS", "V_TA_TECNICOS", "|DESCRIPCION|IDTECNICO|", ""},
                      {"ZONAS", "V_TA_ZONAS", "|Descripcion|Codigo|", ""}});
    }
    // Stores the key in capitals, which is also how the test of the selects names the keys it
    // deletes between cases.
    void config(const QString& clave, const QString& valor) {
        db.Run("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)", {clave.toUpper(), valor});
    }
    // A file that cannot be opened reads as empty, so comparing with the expected bytes also fails
    // when the file is missing.
    QByteArray bytes(const QString& archivo) {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Path of the definitions file, the same one the lookup window reads.
    QString ruta;
};

// The column list is both input and output: a definition replaces it, and without one the caller's
// list stays, or becomes "*" if it was empty.
TEST_F(ConsultasTest, ObtenerCamposConsultaDaLaListaYSuPrimeraColumna) {
    CrearConsultasPorDefecto(ruta);
    // Added after the defaults to cover a definition with a single column, where there is no comma
    // to cut at.
    definiciones({{"UNA", "V_TA_UNA", "|Nombre|", ""}});
    struct Caso {
        const char* tabla;
        // The session's setting to show stock; it adds Stock and PuntoPedido to the columns of
        // STK_MA_ARTICULOS, while Deposito is there either way.
        bool stock;
        const char* entrada;
        const char* campos;
        const char* primero;
    } casos[] = {
        {"v_ta_vendedores", false, "", "NOMBRE,IDVENDEDOR", "NOMBRE"},
        {"V_MA_ARTICULOS", false, "", "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO",
         "V_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", true, "",
         "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", false, "", "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"V_TA_UNA", false, "", "Nombre", "Nombre"},  // one column: the whole list is the first
        {"V_TA_NINGUNA", false, "", "*", ""},
        {"V_TA_NINGUNA", false, "A,B", "A,B", ""},
    };
    for (const Caso& c : casos) {
        sesion.CfgMostrarStock = c.stock;
        // "basura" shows that the first column is overwritten even when the table has no
        // definition, where it must end up empty.
        QString campos = c.entrada, primero = "basura";
        ObtenerCamposConsulta(c.tabla, campos, primero, 4);
        EXPECT_EQ(campos, c.campos) << c.tabla;
        EXPECT_EQ(primero, c.primero) << c.tabla;
    }
    // A missing file counts as a table without a definition: the empty list becomes "*" and no
    // error is raised.
    QFile::remove(ruta);
    QString campos, primero;
    ObtenerCamposConsulta("V_TA_VENDEDORES", campos, primero);
    EXPECT_EQ(campos, "*");
}

// The table name is an output too: TA_COMPROBANTES comes back as VT_TA_Cpte. Key names built from
// the table keep the caller's letters, so V_TA_Bancos gives IDBanco and v_ta_bancos gives IDbanco.
TEST_F(ConsultasTest, QConsultaEligeLasColumnasPorElNombreDeLaTabla) {
    struct Caso {
        const char* tabla;
        const char* tablaDespues;
        const char* desc;
        const char* clave;
        const char* extra;
    } casos[] = {
        {"VT_CLIENTES", "VT_CLIENTES", "Razon_Social", "Codigo", ""},
        {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
        {"v_ta_bancos", "v_ta_bancos", "DESCRIPCION", "IDbanco", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_TA_IDIOMAS", "P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_CHOFERES", "MA_CHOFERES", "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
        {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"TA_PAISES", "TA_PAISES", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"ta_codigospostales", "ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
        {"MA_CONTACTOS", "MA_CONTACTOS", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_ZONAS", "MA_ZONAS", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
        {"V_TA_ESTADOS", "V_TA_ESTADOS", "d", "k", "e"},
        {"MV_OTROS", "MV_OTROS", "d", "k", "e"},
    };
    for (const Caso& c : casos) {
        // The one-letter values are markers. A table without a rule, such as MV_OTROS, must leave
        // them as they are, while a rule without an extra column must empty the last one.
        QString tabla = c.tabla, d = "d", k = "k", e = "e";
        ColumnasQConsulta(tabla, d, k, e);
        // Comparing lists of strings is sensitive to letter case, which the key names above rely
        // on.
        EXPECT_EQ(QStringList({tabla, d, k, e}), QStringList({c.tablaDespues, c.desc, c.clave, c.extra})) << c.tabla;
    }
    // With no condition the text ends in a blank, where a condition would go; the select that
    // reaches the window in the next test has lost it.
    EXPECT_EQ(TextoQConsulta("VT_CLIENTES", "Razon_Social", "CODIGO", ""),
              "select Razon_Social,CODIGO from VT_CLIENTES ");
}

// The flag asks for the window to be shown. It decides only while there is no definitions file;
// once the file exists the window opens even with false.
TEST_F(ConsultasTest, QConsultaMuestraLaConsultaYCancelarVaciaSegunLaRama) {
    seed(
        "INSERT INTO VT_CLIENTES VALUES ('C1', 'Acme', '20-1', 0);"
        "CREATE TABLE TA_PAISES (CODIGO NVARCHAR(4), DESCRIPCION NVARCHAR(50));INSERT INTO TA_PAISES VALUES ('AR', "
        "'Argentina')");
    LookupWindow& w = LookupWindow::instance();
    // Without the definitions file: the plain branch, only when asked to show.
    QString tabla = "TA_PAISES", d, k, e;
    // Nothing is queued for this call because no window may open: it only fills in the column
    // names.
    QConsulta(tabla, d, k, e, false, "");
    EXPECT_EQ(QStringList({d, k, e}), QStringList({"DESCRIPCION", "CODIGO", "DESCRIPCION"}));
    // nullopt stands for a cancelled lookup. Answers are queued before the call, since the call
    // does not return until the lookup has its answer.
    answers.answerLookup(std::nullopt);
    QConsulta(tabla, d, k, e, true, "");
    // Here the cancel empties the key but not the extra, unlike the cancel on VT_CLIENTES at the
    // end of this test.
    EXPECT_EQ(answers.lastLookup().sql, "select DESCRIPCION,CODIGO from TA_PAISES");
    EXPECT_EQ(QStringList({k, e}), QStringList({"", "DESCRIPCION"}));  // the extra keeps the column name

    CrearConsultasPorDefecto(ruta);
    // The window outlives each lookup, so fields asked for by an earlier one could leak into this
    // one. The call must replace them with its own single column.
    w.ReturnFields = QStringList{"DTE", "id"};  // left by an earlier lookup
    tabla = "TA_PAISES";
    answers.answerLookup(QStringList{"AR"});
    QConsulta(tabla, d, k, e, false, "");
    // The key takes the chosen code and the extra takes the description from the same row, no
    // longer the column's name.
    EXPECT_EQ(QStringList({k, e}), QStringList({"AR", "Argentina"}));
    EXPECT_EQ(w.ReturnFields, QStringList{"DESCRIPCION"});

    tabla = "VT_CLIENTES";
    // VT_CLIENTES has no extra column, so its lookup must also clear the DESCRIPCION left in
    // ReturnFields by the one before.
    answers.answerLookup(std::nullopt);
    QConsulta(tabla, d, k, e, false, "");
    EXPECT_EQ(answers.lastLookup().sql, "select Razon_Social,CODIGO from VT_CLIENTES");
    EXPECT_EQ(QStringList({k, e}), QStringList({"", ""}));
    EXPECT_TRUE(w.ReturnFields.isEmpty());
}

// Each case compares the built select to the letter, blanks included, and then runs it. The cases
// differ in where the columns come from, how the typed text is matched and which conditions are
// joined on.
TEST_F(ConsultasTest, SubConsultaLikeArmaElSelectDeCadaFamiliaYCorreEnSqlite) {
    definicionesDePrueba();
    // Text equal to these titles, in any letter case, counts as nothing typed: "clientes" gives a
    // select without LIKE and the text comes back empty.
    sesion.CfgTituloClientes = "CLIENTES";
    sesion.CfgTituloProveedores = "PROVEEDORES";
    struct Caso {
        const char* tabla;
        // With UsaConsultaLIKE=SI, the blanks in an article search become wildcards: "tornillo 8
        // mm" turns into '%tornillo%8%mm%'. With NO, "a b" must stand at the start: 'a b%'.
        const char* texto;
        // Searches IdArticulo instead of the description; the blank in "A 1" then stays a blank.
        bool porCodigo;
        const char* condicion;
        // Settings for this case alone. TopConsArt sets the row limit: 250 is used as given, while
        // 0 and "x" both fall back to 1000.
        const char* ajustes;  // key=value;...
        const char* sql;
        // The text is changed in place for the caller. The apostrophe in "o'b" is doubled only
        // inside the select, so the caller's text keeps a single one.
        const char* textoDespues;
    } casos[] = {
        {"V_MA_ARTICULOS", "tornillo 8 mm", false, "", "UsaConsultaLIKE=SI",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   "
         "WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE '%tornillo%8%mm%' ",
         "tornillo%8%mm"},
        {"STK_MA_ARTICULOS", "", false, "V_MA_Precios.idlista = 1", "ConsultaArticuloConImagen=si",
         "SELECT top 1000 STK_MA_ARTICULOS.DESCRIPCION,V_MA_PRECIOS.PRECIO,STK_MA_ARTICULOS.RutaImagen FROM "
         "STK_MA_ARTICULOS  with(nolock)  "
         "LEFT OUTER JOIN V_MA_Precios ON STK_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  where "
         "V_MA_Precios.idlista = 1",
         ""},
        {"V_MA_ARTICULOS", "a b", false, "", "UsaConsultaLIKE=NO",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS  with(nolock)  "
         "WHERE "
         "V_MA_ARTICULOS.DESCRIPCION LIKE 'a b%' ",
         "a b"},
        {"V_MA_ARTICULOS", "A 1", true, "PRECIO > 1", "UsaConsultaLIKE=SI",
         "SELECT top 1000 V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO FROM V_MA_ARTICULOS with(nolock)   "
         "WHERE IdArticulo LIKE "
         "'%A 1%'  AND SUSPENDIDO = 0",
         "A 1"},
        {"MA_CONTACTOS", "", false, "", "", "SELECT top 1000 Nombre_y_Apellido,email FROM MA_CONTACTOS  with(nolock) ",
         ""},
        {"MA_CONTACTOS", "", false, "", "TopConsArt=0",
         "SELECT top 1000 Nombre_y_Apellido,email FROM MA_CONTACTOS  with(nolock) ", ""},
        {"MA_CONTACTOS", "", false, "", "TopConsArt=x",
         "SELECT top 1000 Nombre_y_Apellido,email FROM MA_CONTACTOS  with(nolock) ", ""},
        {"MA_CONTACTOS", "an", false, "", "TopConsArt=250",
         "SELECT top 250 Nombre_y_Apellido,email FROM MA_CONTACTOS  with(nolock) WHERE Nombre_y_Apellido LIKE '%an%'",
         "an"},
        {"VT_CLIENTES", "clientes", false, "", "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES with(nolock)   WHERE Dada_De_Baja = 0", ""},
        {"VT_CLIENTES", "ab", false, "CODIGO <> 'Z'", "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE '%ab%' OR "
         "NUMERO_DOCUMENTO LIKE "
         "'%ab%')  AND CODIGO <> 'Z' and Dada_De_Baja = 0",
         "ab"},
        {"VT_PROVEEDORES", "Proveedores", false, "CODIGO <> 'Z'", "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE CODIGO <> 'Z'", ""},
        {"VT_PROVEEDORES", "o'b", false, "", "",
         "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock) WHERE RAZON_SOCIAL LIKE '%o''b%' AND "
         "Dada_De_Baja = 0",
         "o'b"},
        {"MA_CUENTAS", "c_", false, "DESCRIPCION <> ''", "",
         "SELECT top 1000 DESCRIPCION,CODIGO FROM MA_CUENTAS  with(nolock)   WHERE DESCRIPCION LIKE '%c_%' AND CODIGO "
         "<> 'X' and DESCRIPCION <> ''",
         "c_"},
        {"VT_MAPINFO_CALLES", "   ", false, "", "",
         "SELECT top 1000  STREET  FROM VT_MAPINFO_CALLES  with(nolock)   WHERE  STREET  LIKE '%%'", "   "},
        {"MAPINFO_LOCALIDADES", "", false, "", "",
         "SELECT top 1000  LOCALIDAD,PARTIDO,Cod_postal FROM MAPINFO_LOCALIDADES  with(nolock) ", ""},
        {"v_ma_email", "", false, "", "", "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock) ", ""},
        {"V_TA_TECNICOS", "ju", false, "", "",
         "SELECT top 1000 DESCRIPCION,IDTECNICO FROM V_TA_TECNICOS with(nolock)    WHERE DESCRIPCION LIKE '%ju%'",
         "ju"},
        {"V_TA_ZONAS", "", false, "", "", "SELECT top 1000 Descripcion,Codigo FROM V_TA_ZONAS with(nolock)  ", ""},
        {"MA_DESTINATARIOS", "ro", false, "", "",
         "SELECT  Nombre, Domicilio, CONCAT(Cliente, Codigo, Sucursal) AS Id From ma_destinatarios WHERE Nombre LIKE "
         "'%ro%'  ",
         "ro"},
        {"V_MV_TROPA", "", false, "", "",
         "SELECT top 1000 FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor,id FROM V_MV_TROPA  with(nolock) ",
         ""},
    };
    for (const Caso& c : casos) {
        // Removes what the previous case stored, so that a case with no settings really runs on
        // the defaults.
        db.Run(
            "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('TOPCONSART', 'USACONSULTALIKE', "
            "'CONSULTAARTICULOCONIMAGEN')",
            {});
        // Splits "key=value;..." into rows. SkipEmptyParts makes an empty string store nothing
        // instead of one row with an empty key.
        for (const QString& par : QString(c.ajustes).split(';', Qt::SkipEmptyParts))
            config(par.section('=', 0, 0), par.section('=', 1));
        // A fresh copy, because the call rewrites the text it is given.
        QString texto = c.texto;
        const ConsultaLike r = ArmarConsultaLike(c.tabla, texto, c.porCodigo, c.condicion);
        EXPECT_EQ(r.sql, c.sql) << c.tabla << " " << c.texto;
        EXPECT_EQ(texto, c.textoDespues) << c.tabla;
        Recordset rs;
        // Equal text alone would not show that the select works. Running it also catches a column
        // the tables lack, and shows that the connection accepts "top", "with(nolock)" and CONCAT.
        EXPECT_NO_THROW(sesion.ConexionPrincipal().OpenRecordset(r.sql, rs)) << r.sql.toStdString();
    }
    // A table name is never more than a name in FROM.
    for (const char* tabla : {"VT_CLIENTES UNION SELECT Nombre FROM TA_USUARIOS", "TA_X;DELETE FROM TA_USUARIOS"}) {
        // QConsulta may rewrite the table name, so it gets a copy. A name that carries more SQL
        // ends in a BuzonError instead of a lookup.
        QString t = tabla, d, k, e;
        EXPECT_THROW(QConsulta(t, d, k, e, true, ""), BuzonError) << tabla;
    }
}

// Follows the choice from the window back into the caller's strings, and tells apart three
// endings: a choice fills them, a cancel empties only the chosen value, and a notice leaves that
// value as it was.
TEST_F(ConsultasTest, SubConsultaLikeDevuelveLaEleccionYLosAvisos) {
    definicionesDePrueba();
    // Kept to show that the lot search only adds to the file and leaves the existing records
    // untouched.
    const QByteArray antes = bytes(ruta);
    LookupWindow& w = LookupWindow::instance();
    // The "x" in e2 is a leftover value; after the recipients' search below it must be gone.
    QString texto, elegido, e1, e2 = "x", e3;

    // Lots: the lot definition is appended once; each search asks exactly for DTE and id.
    answers.answerLookup(QStringList{"D-2"});
    SubConsultaLike("V_MV_TROPA", texto, elegido, 0, 0, "", e1, e2, e3);
    // The chosen value is the lot's Dte, and the first extra is the id of that row: 72 for D-2 in
    // the seeded table.
    EXPECT_EQ(QStringList({elegido, e1}), QStringList({"D-2", "72"}));
    answers.answerLookup(QStringList{"D-1"});
    SubConsultaLike("V_MV_TROPA", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_EQ(QStringList({elegido, e1}), QStringList({"D-1", "71"}));
    // Exactly two fields after two searches: the list is set anew each time, not added to.
    EXPECT_EQ(w.ReturnFields, QStringList({"DTE", "id"}));
    const QByteArray despues = bytes(ruta);
    // Two searches have run but the file grew by one record, so the second one found the
    // definition already there.
    ASSERT_EQ(despues.size(), antes.size() + DefinicionesConsulta::kLargoRegistro);
    EXPECT_EQ(despues.left(antes.size()), antes);
    EXPECT_EQ(despues.mid(antes.size(), 5), "TROPA");
    // The widths are written once as well. There are seven for the eight columns of the select;
    // id, the last, has none.
    EXPECT_EQ(bytes(DataFolder::file("CONSULTASLEN.kvr")),
              "\"V_MV_TROPA\",\"1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|\"\r\n");

    // Recipients: the chosen Id split into its pieces; a cancel leaves them.
    answers.answerLookup(QStringList{"ABCD   CODIGO1234567SUC001"});
    // The Id has fixed widths, 4 + 16 + 6 characters: "ABCD", then "   CODIGO1234567", then
    // "SUC001". The middle piece loses its padding and becomes the chosen value.
    SubConsultaLike("MA_DESTINATARIOS", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_EQ(QStringList({e3, elegido, e1, e2}), QStringList({"ABCD", "CODIGO1234567", "SUC001", ""}));
    answers.answerLookup(std::nullopt);
    // A marker: the cancel must empty the chosen value and leave the three extras alone, this one
    // included.
    e2 = "y";
    SubConsultaLike("MA_DESTINATARIOS", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_EQ(QStringList({elegido, e3, e1, e2}), QStringList({"", "ABCD", "SUC001", "y"}));

    // Other tables clear the key field; a table without columns warns and shows nothing.
    w.KeyField = "IDTECNICO";
    answers.answerLookup(std::nullopt);
    SubConsultaLike("V_TA_ZONAS", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_TRUE(w.KeyField.isEmpty());
    // A marker that sets the warning apart from a cancel: a cancel would empty it, the warning
    // must not.
    elegido = "antes";
    // Answers the message box, not a lookup. No lookup answer is queued here, because no window
    // may open.
    answers.answer(Dialogs::OK);
    SubConsultaLike("MA_CUENTAS_VIEJAS", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_EQ(answers.last().text, "No hay seleccionados campos personalizados para la consulta de Tablas");
    EXPECT_EQ(answers.last().title, "Aviso al Operador");
    EXPECT_EQ(elegido, "antes");

    // Articles that need a key: the question, no window.
    sesion.CfgExigeClaveLikeArticulos = true;
    // The setting stops the article search before any window: only a message with an OK button
    // appears, and the chosen value stays.
    answers.answer(Dialogs::OK);
    SubConsultaLike("V_MA_ARTICULOS", texto, elegido, 0, 0, "", e1, e2, e3);
    EXPECT_EQ(answers.last().style, Dialogs::OKOnly | Dialogs::Question);
    EXPECT_EQ(elegido, "antes");
}

// Writing the widths for a name removes its old line, whatever the letter case, and adds the new
// one at the end; other lines keep their order.
TEST_F(ConsultasTest, ElArchivoDeAnchosQuedaConUnaLineaPorNombre) {
    const QString anchos = QDir(DataFolder::path()).filePath("CONSULTASLEN.kvr");
    QFile f(anchos);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"v_mv_tropa\",\"1|\"\r\n\"OTRA\",\"2|3|\"\r\n");
    // Closed first so that the bytes are on disk before GrabarAnchosConsulta reads the file.
    f.close();
    GrabarAnchosConsulta("V_MV_TROPA", "4.5|");
    // The name is stored with one byte for each character: the "ñ" must come out as F1, not as the
    // two bytes of UTF-8.
    GrabarAnchosConsulta("Año", "6|");
    EXPECT_EQ(bytes(anchos), "\"OTRA\",\"2|3|\"\r\n\"V_MV_TROPA\",\"4.5|\"\r\n\"A\xF1o\",\"6|\"\r\n");
    // No auxiliary file may stay behind once the new lines are in place.
    EXPECT_FALSE(QFile::exists(QDir(DataFolder::path()).filePath("CONSULTASLEN.AUX")));

    // Any other table writes no definition.
    DefinicionesConsultaTropa("V_TA_ZONAS", ruta);
    // SetUp removed the file, so its absence shows that the call did not even create an empty one.
    EXPECT_FALSE(QFile::exists(ruta));
}

// The whole path in the real editor: F5 in the event field opens the search, the choice goes into
// the field, and the event's subject is then loaded from its row.
TEST_F(ConsultasTest, F5EnElEventoDelEditorMuestraLaBusquedaLikeDeEventos) {
    seed("INSERT INTO V_MA_EMAIL (Evento, Asunto) VALUES ('Recibo', 'Su recibo')");
    CrearConsultasPorDefecto(ruta);
    // Must run before the key press: it connects the searches to the program, and SetUp has just
    // reset the process.
    RegistrarConsultas();
    frmeMail* w = frmeMail::mostrar();
    QApplication::setActiveWindow(w);
    // Focus, and with it the key press, depends on the window being active, so the test waits for
    // that and does not assume it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWidget* evento = w->findChild<QWidget*>("TxtFields_0");
    ASSERT_NE(evento, nullptr);
    evento->setFocus();
    answers.answerLookup(QStringList{"Recibo"});
    QTest::keyClick(evento, Qt::Key_F5);
    // The field is empty, so the select has no condition; the blank that ArmarConsultaLike leaves
    // at the end is gone by now.
    EXPECT_EQ(answers.lastLookup().sql, "SELECT top 1000 Evento FROM V_MA_EMAIL  with(nolock)");
    EXPECT_EQ(answers.lastLookup().columns, QStringList{"Evento"});
    EXPECT_EQ(qobject_cast<QLineEdit*>(evento)->text(), "Recibo");
    // The lookup returned only the event's name. The subject comes from the V_MA_EMAIL row seeded
    // above, which shows that the editor reacted to the choice.
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->findChild<QWidget*>("TxtFields_3"))->text(), "Su recibo");
    w->close();
}

}  // namespace
