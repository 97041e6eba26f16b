// The business-document tables: every column the pages, prints and receipts read exists, an
// older database upgrades in place keeping its rows, and the shell opens both with our extension.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dataaccess/SchemaFiles.h"
#include "dataaccess/SchemaInstaller.h"
#include "dataaccess/SqlServerDialect.h"
#include "fixtures/ConsolaSqlite.h"
#include "fixtures/ServerProcess.h"
#include "fixtures/TestDatabase.h"

namespace {

// (table, columns) as the suite's statements name them, in their own spelling.
struct Lectura {
    const char* tabla;
    // Comma-separated with no spaces around the commas, because the list is split but not trimmed.
    // A space inside a name is fine, as in NUMERO ASIENTO. Case does not matter, since both sides
    // are upper-cased before they are compared.
    const char* columnas;
};

// When a statement starts to read another column, add it to its table's row here, otherwise
// nothing in this test notices that the schema lacks it.
const Lectura kLecturas[] = {
    // Sales header: detail and voucher pages, receipt page, list page, prints, receipts.
    {"V_MV_CPTE",
     "ID,TC,IDCOMPROBANTE,IDCOMPLEMENTO,NOMBRE,DOMICILIO,LOCALIDAD,CUENTA,CODIGOPOSTAL,FECHA,OBSERVACIONES,COMENTARIOS,"
     "TELEFONO,MATRICULA,MODELO,SERIE,FECHAESTINICIO,FECHAESTFIN,UNEGOCIO,ANULADA,IdVendedor,IDCOND_CPRA_VTA,IMPORTE,"
     "COTIZACION,IMPORTE_S_IVA,PORCDESCUENTO1,IMPDESCUENTO1,PORCDESCUENTO2,IMPDESCUENTO2,PORCDESCUENTO3,IMPDESCUENTO3,"
     "PORCDESCUENTO4,IMPDESCUENTO4,ImporteImpuestosInternos,AlicIva,AlicIva2,AlicIva3,AlicIva4,ImporteIva,AlicIvaRec,"
     "ImporteIvaRec,ImporteIva2,ImpIVA3,ImpIVA4,MONEDA,RETIVA_IMPORTE,RETGAN_IMPORTE,RETIBR_IMPORTE,RETSUSS_IMPORTE,"
     "NROORDENDETRABAJO,USUARIO,CodCpteAfip,documentotipo,documentonumero,CondicionIva,ComprobanteOrigen,TcOrigen,"
     "transporte"},
    {"V_MV_CPTEINSUMOS",
     "ID,TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDARTICULO,DESCRIPCION,ALICIVA,IMPORTE_S_IVA,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL,"
     "IMPORTEDTO,COSTO,Nro_Lote,Nro_Serie,PorcDto,Impuestos,ControladoPor,CantidadUd,IdUnidadBase,Equiv_UDBase,"
     "CANTIDAD_ORIGEN,Ud_Pr,Importe_Ud,Cantidadpreparada,CANTIDADAFACTURAR"},
    {"V_MV_CPTETAREAS",
     "ID,TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL,valorHora_S_Iva,descripcionadicional"},
    {"V_MV_CPTE_Observ", "ID,TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO_OBS,OBSERVACION,IMPORTE,Importe_S_IVA,fechavj,NroViaje"},
    {"V_MV_CPTE_ELECTRONICOS", "TC,IDCOMPROBANTE,CAE,Fecha_CPTE"},
    {"V_MV_DIARIOS", "ID,TC,IdComprobante,IDTAREA,Descripcion,Observaciones,Minutos"},
    {"V_MV_CPTEACCIONES",
     "TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO_ACCION,FECHAHORA,USUARIO,PC,SYSTEMUSER,Tipo_Reg,Mes_Operativo,NumeroAsiento"},
    // Purchase header and children, read with the supplier's account.
    {"C_MV_CPTE",
     "TC,IDCOMPROBANTE,CUENTA,NOMBRE,DOMICILIO,LOCALIDAD,CODIGOPOSTAL,FECHA,COMENTARIOS,OBSERVACIONES,TELEFONO,UNEGOCIO,"
     "ANULADA,IMPORTE,COTIZACION,IMPORTE_S_IVA,PORCDESCUENTO1,IMPDESCUENTO1,PORCDESCUENTO2,IMPDESCUENTO2,PORCDESCUENTO3,"
     "IMPDESCUENTO3,PORCDESCUENTO4,IMPDESCUENTO4,ImporteImpuestosInternos,AlicIva,AlicIva2,ImporteIva,AlicIvaRec,"
     "ImporteIvaRec,ImporteIva2"},
    {"C_MV_CPTEINSUMOS", "TC,IDCOMPROBANTE,CUENTA,IDARTICULO,DESCRIPCION,IDUNIDAD,CANTIDAD,IMPORTE,TOTAL"},
    {"C_MV_CPTETAREAS", "TC,IDCOMPROBANTE,CUENTA,IDTAREA,DESCRIPCION,HORAS,VALORHORA,TOTAL"},
    {"C_MV_CPTE_Observ", "TC,IDCOMPROBANTE,CUENTA,TIPO_OBS,OBSERVACION,IMPORTE"},
    // Entries, applications and balances.
    {"MV_ASIENTOS",
     "ID,TC,SUCURSAL,NUMERO,LETRA,SECUENCIA,CUENTA,FECHA,DETALLE,NUMERO ASIENTO,MES_OPERATIVO,UNEGOCIO,Tipo_Reg,"
     "NROCOMPROBANTEBANCARIO,IdBanco,VENCIMIENTO,tj_cuotas,DEBE-HABER,IMPORTE,Moneda,Cotizacion,ChPropio,"
     "tj_observaciones,TJ_NroCupon,TJ_NroSocio,CABIMPORTE,FECHASUBDIARIO,tc_origen,Cpte_Origen,cabcuenta,cabnombre,"
     "ESTADO,conciliado,PERIODO"},
    {"MV_APLICACION",
     "TC,SUCURSAL,NUMERO,LETRA,IDCOMPROBANTE,TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IDCOMPROBANTE_ORIGEN,"
     "IMPORTE,CUENTA,TC_PRINT,IDCOMPROBANTE_PRINT"},
    {"VE_SALDOAPLICACION", "TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,CUENTA,SALDO"},
    // Stock, preparation, purchase requests, cash closings.
    {"V_MV_STOCK",
     "TC,IDCOMPROBANTE,IDCOMPLEMENTO,SECUENCIA,FECHA,CUENTAPROVEEDOR,CONTROLADOPOR,UNEGOCIO,IDDEPOSITO,IDARTICULO,"
     "DESCRIPCION,IDUNIDAD,CANTIDAD,COSTO,PRECIOVENTA,ANULADO,TC_ORIGEN,IDCOMPROBANTE_ORIGEN"},
    {"V_TA_DEPOSITO", "IDDEPOSITO,DESCRIPCION"},
    {"stk_despachos", "NroLote,ControladoPor,Descripcion"},
    {"MV_PREPARACION", "idpreparacion,tc,idcomprobante,fecha_inicio,fecha_finalizacion,usuario"},
    {"MV_PREPARACION_DETALLES", "id,idpreparacion,idarticulo,idunidad,cantidad,cantidadpreparada"},
    {"SOLICITUDPNL",
     "NroSolicitud,FechaCarga,FechaComprometido,Usuario,Comentario,FechaOrdenCpra,ProveedorSug,UNegocio,Transmision,"
     "Finalizada,Modo"},
    {"SOLICITUDPNLDET", "NroSolicitud,IDARTICULO,DESCRIPCION,UNIMED,CANTIDAD,PRECIO"},
    {"VT_V_MV_Insumos_NPPendiente", "TC,IDCOMPROBANTE,IDARTICULO"},
    {"V_MV_CIERRECAJA", "IDCIERRE"},
    // Code tables.
    {"V_TA_UnidadNegocio", "Codigo,descripcion,razon_social,Cuit,PDV,ruta_reporte,usaefc"},
    {"V_TA_BANCOS", "IDBANCO,DESCRIPCION"},
    {"V_TA_CPTE", "CODIGO,DESCRIPCION,SISTEMA"},
    {"TA_COMPROBANTES", "CODIGO,DESCRIPCION"},
    {"MA_CUENTAS", "Codigo,CodigoOpcional,Descripcion,TipoVista,MedioDePago"},
    {"MA_CUENTASADIC", "CODIGO,contacto,mail"},
    {"v_ta_vendedores", "IdVendedor,Nombre"},
    {"v_ta_cpra_vta", "IdCond_Cpra_Vta,Descripcion"},
    {"ta_monedas", "Codigo,Descripcion"},
    {"TA_CONDIVA", "Codigo,DESCRIPCION"},
    {"V_MA_ARTICULOS", "IDARTICULO,DESCRIPCION,idrubro,Pesable,talledefault,CodigoArtProveedor"},
    {"TA_COTIZACION", "ID,FECHA_HORA"},
    // Printing.
    {"TA_REPORTES", "NOMBRE,Archivo,Archivo2,Archivo3,Archivo4"},
    {"TA_CONFIG_IMP_CPTE", "TC,LETRA,USUARIO,Impresora,CantCopias,CantLineas,DestinoDefault"},
    {"TA_CONFIGURACION", "CLAVE,Valor,valoraux"},
    {"AUX_MV_CPTE",
     "ID,TC,USUARIO,TIPO,SECCION,IDCOMPROBANTE,IDCOMPLEMENTO,COLUMNA1,COLUMNA2,COLUMNA3,COLUMNA4,COLUMNA5,COLUMNA6,"
     "COLUMNA7,COLUMNA8,ENCABEZADO,PIEDEPAGINA,COLUMNA9,COLUMNA10,COLUMNA11,COLUMNA12,COLUMNA13,COLUMNA14,COLUMNA15,"
     "COLUMNA16,COLUMNA17,FORMADEPAGO,IMPORTEENLETRAS,CANTIDAD_ORIGEN,IDARTICULO"},
    {"AUX_MV_CPTEQR", "Usuario,TC,IdComprobante,muestra_logo,QR_AFIP,IMG_AFIP,LOGO_EMPRESA"},
};

// The columns of a table or view, upper-cased, with their declared types.
QMap<QString, QString> columnasDe(sqlite3* h, const QString& tabla) {
    // A QMap is ordered by key, so two of these compare equal whatever order the columns were
    // declared in. The comparison of the upgraded schema relies on that, as a column added by an
    // upgrade may stand elsewhere than in a new table.
    QMap<QString, QString> columnas;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(tabla).toUtf8();
    // A statement that cannot be prepared gives the same empty map as a table that does not exist,
    // and callers treat an empty map as a missing table.
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return columnas;
    while (sqlite3_step(st) == SQLITE_ROW)
        columnas.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper(),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toUpper());
    // The statement must be finalized before the caller closes the handle, because sqlite3_close
    // refuses to close a connection that still has statements open.
    sqlite3_finalize(st);
    return columnas;
}

// Runs a query and turns each row into one string with its fields joined by a bar, so that a whole
// result can be compared with a literal list. SQLite does the conversion to text: a REAL 121 reads
// as 121.0 and an INTEGER 1 as 1. A NULL field becomes an empty string and cannot be told from
// empty text.
QStringList filas(sqlite3* h, const char* sql) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    // The error message is returned as if it were the only row, so the comparison in the calling
    // test fails and prints what SQLite said.
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return {QString::fromUtf8(sqlite3_errmsg(h))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList campos;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            campos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        r << campos.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return r;
}

// The sqlite3 shell with our extension loaded, on a database file.
struct Consola {
    // Stays false, with both texts empty, when the shell is absent or does not finish in time, so
    // check it before reading anything into the output.
    bool ok = false;
    QString salida;
    QString errores;
};

// Runs the SQL in a separate process against the file itself, which shows what the database gives
// to a program that has only the extension and none of the application's own setup.
Consola consola(const QString& ruta, const QString& sql) {
    Consola c;
    if (!QFileInfo(QStringLiteral("/usr/bin/sqlite3")).isExecutable()) return c;
    QString extension = QStringLiteral(BUZON_SQLITE_EXTENSION_PATH);
    // The loader adds the platform's suffix by itself, so a path ending in ext.so is passed on
    // ending in ext.
    if (extension.endsWith(QStringLiteral(".so"))) extension.chop(3);
    QProcess p;
    prepararConsolaSqlite(p);
    // The -cmd argument is carried out before the SQL argument, so the extension is already loaded
    // when the first statement is parsed.
    p.start(QStringLiteral("/usr/bin/sqlite3"),
            {QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".load ") + extension, ruta, sql});
    // Also taken when the process could not start. On a timeout of 30 seconds the QProcess
    // destructor ends the shell as the function returns.
    if (!p.waitForFinished(30000)) return c;
    // Both are checked because the exit code means nothing after a crash.
    c.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    c.salida = QString::fromUtf8(p.readAllStandardOutput());
    c.errores = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// Lets a developer without the shell run the other checks, while under CI its absence is recorded
// as a failure so the shell checks cannot drop out unnoticed.
bool hayConsola() {
    if (QFileInfo(QStringLiteral("/usr/bin/sqlite3")).isExecutable()) return true;
    // ADD_FAILURE does not return from the function, so the caller still receives false and can
    // leave out its shell part.
    if (ServerProcess::runningUnderCi()) ADD_FAILURE() << "/usr/bin/sqlite3 is missing";
    return false;
}

class TablasDocumentosTest : public DatabaseTest {
protected:
    // Opens a second, plain SQLite handle on a database file, creating the file if needed, which
    // is how the upgrade test gets its empty old database. The caller owns the handle and must
    // close it. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    sqlite3* abrir(const QString& ruta) {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(ruta.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        // SQLite keeps added functions and collations per connection, so the dialect has to be
        // registered on each handle opened here.
        EXPECT_TRUE(SqlServerDialect::registerOn(h));
        return h;
    }
};

// Gathers all the gaps before failing, so that one run lists every missing table and column
// instead of stopping at the first.
TEST_F(TablasDocumentosTest, CadaColumnaQueLeenPaginasImpresionesYRecibosExiste) {
    sqlite3* h = abrir(DataAccess::embeddedPath(name));
    QStringList faltan;
    for (const Lectura& l : kLecturas) {
        const auto columnas = columnasDe(h, QString::fromLatin1(l.tabla));
        // A missing table is reported once by its own name; going on would list each of its
        // columns too.
        if (columnas.isEmpty()) {
            faltan << QString::fromLatin1(l.tabla);
            continue;
        }
        // A gap is reported as table and column, for example V_TA_BANCOS.IDBANCO.
        for (const QString& c : QString::fromLatin1(l.columnas).split(QLatin1Char(',')))
            if (!columnas.contains(c.toUpper())) faltan << QString::fromLatin1(l.tabla) + QLatin1Char('.') + c;
    }
    sqlite3_close(h);
    EXPECT_TRUE(faltan.isEmpty()) << faltan.join(QStringLiteral(", ")).toStdString();
}

// Builds an old database by hand from the lower-numbered schema files, fills it, lets DataAccess
// upgrade it, then checks the rows, the numbering and the schema against the fixture's own new
// database.
TEST_F(TablasDocumentosTest, UnaBaseAnteriorSeActualizaConservandoSusFilas) {
    // A database as the files before this one left it, with rows in the tables the upgrade
    // extends or rebuilds.
    const QString viejo = DatabaseTest::uniqueName();
    const QString ruta = DataAccess::embeddedPath(viejo);
    sqlite3* h = abrir(ruta);
    int anterior = 0;
    for (const SchemaFile& f : schemaFiles()) {
        // The version is the number before the first underscore, so a name starting with 0010_
        // gives 10.
        const int version = QString::fromLatin1(f.name).section(QLatin1Char('_'), 0, 0).toInt();
        // Only versions up to 10 are applied. This limit defines the old database and must stay as
        // it is when later files are added, or the test would no longer cross the upgrade it is
        // about.
        if (version >= 11) continue;
        for (const QString& s : SqlServerDialect::splitBatch(QString::fromUtf8(f.sql)))
            ASSERT_EQ(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << f.name << sqlite3_errmsg(h);
        // Ends up as the last version applied, which is the highest one as long as schemaFiles()
        // is in ascending order.
        anterior = version;
    }
    // Stops the test if few or no files were applied, for instance if their names no longer begin
    // with a number; the old tables filled below would then be incomplete.
    ASSERT_GE(anterior, 9);
    const char* datos =
        "PRAGMA user_version = %1;"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Importe) VALUES ('OT', '000100000007X', 0, 'C1', 10);"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Importe) VALUES ('FC', '000100000001A', 0, 'C1', 121);"
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('IR', '000100000009X');"
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES ('FCC', '000500000001A', '0005', '00000001', 'A');"
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, Mes_Operativo, [numero asiento])"
        " VALUES ('RC', '0001', '00000005', 'X', 'C1', 12, 4);"
        "INSERT INTO V_TA_UnidadNegocio (Codigo, razon_social, Cuit, PDV) VALUES ('   1', 'Casa', '30-1', '   3');"
        "INSERT INTO V_MV_DIARIOS (IDDiario, TC, IdComprobante, Minutos) VALUES (3, 'OT', '000100000007X', 90);"
        "INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('C1', 'c1@example.com');";
    ASSERT_EQ(sqlite3_exec(h, QString::fromLatin1(datos).arg(anterior).toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    // Closed before connecting, so that the upgrade has the file to itself.
    sqlite3_close(h);

    DataAccess actualizada;
    actualizada.Database = viejo;
    // Connect is the one step between the old user_version written above and the latest one
    // expected below, so it is what has to carry out the upgrade.
    ASSERT_TRUE(actualizada.Connect());
    actualizada.Disconnect();

    h = abrir(ruta);
    EXPECT_EQ(filas(h, "PRAGMA user_version"), QStringList{QString::number(SchemaInstaller::latestVersion())});
    // Old rows keep their values; the new columns read their defaults; numbering goes on.
    EXPECT_EQ(filas(h, "SELECT TC, ID, CUENTA, IMPDESCUENTO1 = 0 FROM V_MV_CPTE ORDER BY ID"),
              (QStringList{"OT|1|C1|1", "FC|2|C1|1"}));
    // The two old rows hold ID 1 and 2. This one names no ID and must receive 3; a rebuilt table
    // that lost its counter or its rows would give another number.
    ASSERT_EQ(sqlite3_exec(h, "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CB', '000100000001X')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(filas(h, "SELECT ID FROM V_MV_CPTE WHERE TC = 'CB'"), QStringList{"3"});
    // The old row was inserted without a SECUENCIA and must read 1 after the upgrade, which leaves
    // 2 free for the second line of the same document inserted next.
    EXPECT_EQ(filas(h, "SELECT TC, IDCOMPROBANTE, SECUENCIA FROM V_MV_STOCK"), QStringList{"IR|000100000009X|1"});
    // A stock document now holds several lines.
    EXPECT_EQ(sqlite3_exec(h, "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA) VALUES ('IR', '000100000009X', 2)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(h);
    // NUMERO must remain text: 000500000001A is made of 0005, 00000001 and A, and a numeric column
    // would drop the leading zeros.
    EXPECT_EQ(filas(h, "SELECT IDCOMPROBANTE, NUMERO FROM C_MV_CPTE"), QStringList{"000500000001A|00000001"});
    // The brackets are needed because the column name contains a space. It was written in lower
    // case above and is read in upper case, which SQLite treats as the same column.
    EXPECT_EQ(filas(h, "SELECT CUENTA, [NUMERO ASIENTO], SECUENCIA FROM MV_ASIENTOS"), QStringList{"C1|4|1"});
    // The three spaces in front of the 3 are part of the stored value and must survive; usaefc was
    // not in the insert and reads 0.
    EXPECT_EQ(filas(h, "SELECT razon_social, Cuit, PDV, usaefc FROM V_TA_UnidadNegocio"), QStringList{"Casa|30-1|   3|0"});
    // The given IDDiario 3 is kept apart from the ID, which is 1 for the first row. Minutos went
    // in as 90 and reads 90.0, so it is held as a REAL.
    EXPECT_EQ(filas(h, "SELECT IDDiario, ID, Minutos FROM V_MV_DIARIOS"), QStringList{"3|1|90.0"});
    EXPECT_EQ(filas(h, "SELECT mail FROM MA_CUENTASADIC"), QStringList{"c1@example.com"});
    // No application was inserted for this voucher, so the balance is its full amount of 121.
    EXPECT_EQ(filas(h, "SELECT IDCOMPROBANTE_ORIGEN, SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC'"),
              QStringList{"000100000001A|121.0"});

    // The upgraded database has the schema of a new one: the same tables, views, columns,
    // types and indexes.
    sqlite3* nueva = abrir(DataAccess::embeddedPath(name));
    // Sorted so that the order of creation does not matter. The filter leaves out SQLite's
    // internal objects, such as automatic indexes. Indexes are compared by name only.
    const char* objetos = "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name";
    EXPECT_EQ(filas(h, objetos), filas(nueva, objetos));
    // Goes by the names in the new database; the list comparison above has already caught objects
    // found in just one of the two.
    for (const QString& objeto : filas(nueva, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"))
        EXPECT_EQ(columnasDe(h, objeto), columnasDe(nueva, objeto)) << objeto.toStdString();
    sqlite3_close(nueva);
    sqlite3_close(h);

    if (hayConsola()) {
        // The row was stored as OT and is asked for as ot, so a count of 1 shows that the
        // comparison ignores case in the shell too.
        const Consola c = consola(ruta, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE tc = 'ot';"));
        EXPECT_TRUE(c.ok) << c.errores.toStdString();
        EXPECT_EQ(c.salida, QStringLiteral("1\n"));
    }
    // The test made this file under its own unique name, apart from the fixture's database, so it
    // removes the file itself.
    QFile::remove(ruta);
}

// Reads both views through the application's Recordset and not through a plain handle, so the
// values come as the program sees them.
TEST_F(TablasDocumentosTest, LasVistasDanElSaldoPorCuentaYLoPendienteDelPedido) {
    // A voucher's balance counts the applications of its own account and those that name no
    // account, never another account's.
    seed("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, Importe) VALUES ('FC', '000100000001A', 'C1', 100);"
         "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IMPORTE) VALUES ('FCC', '000500000001A', 'P1', 80);"
         "INSERT INTO MV_APLICACION (TC, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, IMPORTE) VALUES"
         " ('CB', 'FC', '000100000001A', 'C1', 30), ('CB', 'FC', '000100000001A', 'C2', 5),"
         " ('CB', 'FC', '000100000001A', NULL, 10), ('PG', 'FCC', '000500000001A', 'P1', 80);"
         // An order of two articles; a delivery note made from it delivers all of one.
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('NP', '000100000004X');"
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TcOrigen, ComprobanteOrigen) VALUES ('RM', '000100000009R', 'NP', '000100000004X');"
         "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES"
         " ('NP', '000100000004X', 'MIL', 3), ('NP', '000100000004X', 'CER', 2), ('NP', '000100000004X', 'CER', 1),"
         " ('RM', '000100000009R', 'MIL', 3), ('RM', '000100000009R', 'CER', 2);");
    struct Caso {
        const char* consulta;
        QStringList esperado;
    };
    // For FC, 100 less 30 for C1 and 10 without account leaves 60, and the 5 for C2 is ignored.
    // FCC comes to 80 less 80 and still has a row, with 0. CER adds its two order lines, 2 and 1,
    // to 3 ordered with 2 delivered; MIL, 3 of 3, has no row.
    const Caso casos[] = {
        {"SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, SALDO FROM VE_SALDOAPLICACION "
         "WHERE TCO_ORIGEN IN ('FC', 'FCC') ORDER BY TCO_ORIGEN",
         {"FC|0001|00000001|A|60", "FCC|0005|00000001|A|0"}},
        {"SELECT IDARTICULO, CANTIDAD, ENTREGADO FROM VT_V_MV_Insumos_NPPendiente WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000004X'",
         {"CER|3|2"}},
    };
    for (const Caso& caso : casos) {
        QStringList r;
        Recordset rs;
        db.OpenRecordset(QString::fromLatin1(caso.consulta), rs);
        // Values turn to text through QVariant here, so a balance reads 60, while the shell and
        // filas() would show 60.0.
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Fields(i).Value().toString();
            r << campos.join(QLatin1Char('|'));
        }
        EXPECT_EQ(r, caso.esperado) << caso.consulta;
    }
}

TEST_F(TablasDocumentosTest, LaConsolaConLaExtensionLeeLasTablasNuevas) {
    // Under CI hayConsola() has already recorded a failure by now, so the skip does not hide it.
    if (!hayConsola()) GTEST_SKIP() << "/usr/bin/sqlite3 is missing";
    // The application is stored with fc and c1 in lower case against a voucher with FC and C1, so
    // the view has to match them regardless of case.
    seed("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, Importe) VALUES ('FC', '000100000001A', 'C1', 100);"
         "INSERT INTO MV_APLICACION (TC, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA, IMPORTE)"
         " VALUES ('CB', 'fc', '000100000001A', 'c1', 30);"
         "INSERT INTO AUX_MV_CPTE (USUARIO, TC) VALUES ('pc|ana', 'FC');");
    const Consola c = consola(DataAccess::embeddedPath(name), QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC';"
                                                                          "SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = 'PC|ANA';"));
    EXPECT_TRUE(c.ok) << c.errores.toStdString();
    // One line for each statement: the balance 100 less 30, printed as a REAL, then the single row
    // stored as pc|ana and found as PC|ANA.
    EXPECT_EQ(c.salida, QStringLiteral("70.0\n1\n"));
}

}  // namespace
