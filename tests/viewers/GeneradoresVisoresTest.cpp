/*
 * Runs the page generators for entries, vouchers, receipts, stock and pending entries against a
 * freshly seeded database and checks the HTML they write. The fixture's helpers split a
 * 13-character key, let a generator write its page into a temporary folder and return the bytes
 * read back. Those bytes are compared whole with a stored page, or decoded and searched for
 * fragments. Errors the generators report are gathered in one list, so a page that looks right but
 * came with a report still fails the tests that expect none. Rows are changed before generating,
 * since a page shows the database as it is then.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/EjemplosDocumentos.h"
#include "dataaccess/Transaction.h"
#include "fixtures/DocumentosRelacionados.h"
#include "fixtures/PaginaDeReferencia.h"
#include "fixtures/SesionDatabaseTest.h"
#include "viewers/GeneradorAsiento.h"
#include "viewers/GeneradorComprobante.h"
#include "viewers/GeneradorRecibo.h"
#include "viewers/GeneradorStock.h"
#include "workstation/Windows1252.h"

namespace {

// The viewers' page generators against the sample documents of a fresh database (and the
// documents tied to them), with a fixed clock.
class GeneradoresVisoresTest : public SesionDatabaseTest {
protected:
    // The base set-up goes first because the steps after it use db. Both sets of documents go in
    // under one transaction that has to be committed. The fixed clock keeps whatever a page takes
    // from it equal from run to run, which the byte comparisons need.
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        QCoreApplication::setApplicationName(QStringLiteral("buzon"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 15)));
        Transaction guard(db);
        AgregarEjemplosDocumentos(db);
        AgregarDocumentosRelacionados(db);
        guard.commit();
        db.Run("UPDATE TA_CONFIGURACION SET VALOR = 'Redes del Litoral S.R.L.' WHERE CLAVE = 'NOMBRE'");
        ASSERT_TRUE(carpeta.isValid());
    }

    // Gives the generators a reporter that writes the error down instead of asking a person, one
    // entry per report with the routine and the description. It answers 3;
    // UnaFallaDelReciboEsUnaCajaYLaPaginaSigue brings its own reporter to answer 5. The lambda
    // keeps this, so it must not outlive the fixture.
    ErrorReporterFn reportero() {
        return [this](const ErrorInfo& e, int, const QString& rutina) {
            errores << rutina + ": " + e.description;
            return 3;
        };
    }

    // Reads raw bytes, without the text mode that would turn CRLF into LF and upset the line-end
    // checks. A file that cannot be opened gives an empty array, which fails the checks that look
    // for text in it.
    QByteArray leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The 13-character key is cut at fixed places: 000100000001X becomes branch 0001, number
    // 00000001 and letter X. The file name is the same on each call, so a page must be read before
    // the next one is made.
    QByteArray stock(const QString& tc, const QString& id, bool venta) {
        const QString ruta = carpeta.filePath("FrmRiveravOruduvavareTCSTOCK.htm");
        GeneradorStock(sesion.ConexionPrincipal(), reportero(), escritor)
            .Generar(ruta, tc, id.left(4), id.mid(4, 8), id.mid(12), venta);
        return leer(ruta);
    }
    QByteArray asiento(const QString& tc, const QString& id, const QString& cuenta) {
        const QString ruta = carpeta.filePath("FrmRiveravOruduvavareCBTECTABLE.htm");
        GeneradorAsiento(sesion.ConexionPrincipal(), reportero(), escritor)
            .Generar(ruta, tc, id.left(4), id.mid(4, 8), id.mid(12), cuenta);
        return leer(ruta);
    }
    // In these tests venta is false for the purchase vouchers (FCC, oc) and true for FC and CB.
    // cuenta may be empty, and ComprobanteDeCompraPorCuenta shows what is then found.
    QByteArray comprobante(const QString& tc, const QString& id, bool venta, const QString& cuenta) {
        const QString ruta = carpeta.filePath("FrmRiveravOruduvavareCBTEDetalle.htm");
        GeneradorComprobante(sesion.ConexionPrincipal(), reportero(), escritor)
            .Generar(ruta, tc, id.left(4), id.mid(4, 8), id.mid(12), venta, cuenta);
        return leer(ruta);
    }

    QByteArray recibo(const QString& tc, const QString& id, bool venta = true) {
        const QString ruta = carpeta.filePath("FrmRiveravOruduvavareRECIBODetalle.htm");
        GeneradorRecibo(sesion.ConexionPrincipal(), reportero(), escritor).Generar(ruta, tc, id.left(4), id.mid(4, 8), id.mid(12), venta);
        return leer(ruta);
    }

    // Compares with a golden page of tests/data/viewers; BUZON_REGENERAR=1 rewrites it.
    void comparaConPagina(const QByteArray& pagina, const QString& nombre) {
        comparaConReferencia(pagina, QStringLiteral(BUZON_TEST_DATA "/viewers/") + nombre);
    }

    // Pages are written in Windows-1252; without decoding, accented words such as demostración
    // would not match the literals of the tests.
    QString texto(const QByteArray& pagina) { return Windows1252::decode(pagina); }

    clsVavoVuzu_HTM escritor;
    QTemporaryDir carpeta;
    QStringList errores;
};

// Covers keys that match nothing as well (stock 00000009, account 9.9.99), whose pages are fixed
// too and must not report an error. The comparison is on raw bytes, so encoding and line ends
// count.
TEST_F(GeneradoresVisoresTest, PaginasDeReferenciaByteAByte) {
    comparaConPagina(stock("IR", "000100000001X", false), "stock_ingreso_ir.htm");
    comparaConPagina(stock("IR", "000100000009X", false), "stock_inexistente.htm");
    comparaConPagina(asiento("FC", "000100000001A", ""), "asiento_factura_fc.htm");
    comparaConPagina(asiento("CB", "000100000001X", "1.1.02"), "asiento_recibo_cb_cuenta.htm");
    comparaConPagina(asiento("CB", "000100000001X", "9.9.99"), "asiento_cuenta_sin_linea.htm");
    comparaConPagina(comprobante("FC", "000100000001A", true, ""), "comprobante_factura_fc.htm");
    comparaConPagina(comprobante("CB", "000100000001X", true, "C0001"), "comprobante_recibo_cb_cuenta.htm");
    comparaConPagina(comprobante("FCC", "000500000123A", false, ""), "comprobante_compra_sin_cuenta.htm");
    comparaConPagina(comprobante("oc", "000200000010A", false, "P0001"), "comprobante_orden_compra_oc.htm");
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, SumasDelAsiento) {
    // D to debit, H to credit, any other mark to neither, a line without amount as 0; both sums
    // are shown. Each case keeps the changes of the ones before it.
    const struct {
        // SQL run before the page is made; empty in the first case, which reads the sample entry
        // as seeded.
        const char* cambio;
        const char* debe;
        const char* haber;
    } casos[] = {
        {"", "1000", "1000"},
        {"UPDATE MV_ASIENTOS SET [DEBE-HABER] = 'x' WHERE TC = 'CB' AND CUENTA = '1.1.01'", "600", "1000"},
        {"UPDATE MV_ASIENTOS SET [DEBE-HABER] = 'h', IMPORTE = NULL WHERE TC = 'CB' AND CUENTA = 'C0001'", "600", "0"},
        {"UPDATE MV_ASIENTOS SET [DEBE-HABER] = NULL WHERE TC = 'CB'", "0", "0"},
    };
    // The expected sums follow the changes. The entry balances at 1000; marking account 1.1.01
    // with x takes its 400 out of the debit and leaves 600; emptying the amount of C0001 takes the
    // whole credit to 0; with no marks left both are 0. Reordering the cases would change the
    // results.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cambio);
        if (*c.cambio) db.Run(QString::fromUtf8(c.cambio));
        const QString html = texto(asiento("CB", "000100000001X", ""));
        EXPECT_TRUE(html.contains(QStringLiteral("<td class=TableCABpIE align=right>%1</td><td class=TableCABpIE align=right>%2</td>")
                                      .arg(c.debe, c.haber)))
            << html.toStdString();
    }
    // A key written without its zeros finds the entry but, fitted to its widths, no line:
    // the header and both sums at 0. A month stored as 123 shows as 23.
    db.Run("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, Mes_Operativo, [NUMERO ASIENTO], "
           "[DEBE-HABER], IMPORTE) VALUES (901, 'NCPE', '1', '7', 'X', 1, 123, 7, 'D', 5)");
    // Called directly because asiento() cuts a fixed 13-character key and could not pass 1 and 7
    // unpadded.
    const QString ruta = carpeta.filePath("FrmRiveravOruduvavareCBTECTABLE.htm");
    GeneradorAsiento(sesion.ConexionPrincipal(), reportero(), escritor).Generar(ruta, "NCPE", "1", "7", "X");
    const QString vacio = texto(leer(ruta));
    // Month and number share one cell: 123 keeps its last two digits and 7 is padded to eight. The
    // stored debit of 5 must not reach the totals, as its line is looked for under the padded key.
    EXPECT_TRUE(vacio.contains(">23-00000007<")) << vacio.toStdString();
    EXPECT_FALSE(vacio.contains("ASIENTOS </B>"));
    EXPECT_TRUE(vacio.contains("<td class=TableCABpIE align=right>0</td><td class=TableCABpIE align=right>0</td>"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, ComprobanteDeCompraPorCuenta) {
    // The account selects the purchase voucher when given; without it the voucher is found too.
    EXPECT_TRUE(texto(comprobante("FCC", "000500000123A", false, "P0001")).contains("Proveedor de demostración"));
    EXPECT_TRUE(texto(comprobante("FCC", "000500000123A", false, "")).contains("Proveedor de demostración"));
    // P0002 is not the voucher's supplier, so no voucher is found and the name block is left out,
    // yet the entry link is still built from the key and account asked for.
    const QString otra = texto(comprobante("FCC", "000500000123A", false, "P0002"));
    EXPECT_FALSE(otra.contains("Sr/s.:"));
    EXPECT_TRUE(otra.contains("_VER_ASIENTOTC_FCC_SUCURSAL_0005_NUMERO_00000123_LETRA_A_CABCUENTA_P0002"));
    // A receipt's applications carry its account in their links.
    const QString recibo = texto(comprobante("CB", "000100000001X", true, "C0001"));
    // Here recibo is a local page made by GeneradorComprobante, which hides the fixture's
    // recibo(). The closing quote fixes C0001 as the end of the address.
    EXPECT_TRUE(recibo.contains("<A HREF=\"_TC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A_CUENTA_C0001\">"));
    EXPECT_TRUE(recibo.contains("TOTAL $:   </B>"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, EtiquetasDelHistorial) {
    // A delete reads "BAJA/MODIF" on the stock page and "BAJA/MODIFIC" on the entry page.
    db.Run("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, Usuario) VALUES "
           "('IR', '000100000001X', 0, 'b', 'demo'), ('FC', '000100000001A', 0, 'b', 'demo'), ('FC', '000100000001A', 0, NULL, 'x')");
    EXPECT_TRUE(texto(stock("IR", "000100000001X", true)).contains("<TD CLASS=TableRowDetalle>BAJA/MODIF</TD>"));
    const QString entrada = texto(asiento("FC", "000100000001A", ""));
    EXPECT_TRUE(entrada.contains("<TD CLASS=TableRowDetalle>BAJA/MODIFIC</TD>"));
    EXPECT_TRUE(entrada.contains("<TR VALIGN=TOP><TD CLASS=TableRowDetalle></TD>")) << "a Null action writes an empty label";
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, HojaDeEstiloSinTableRow2) {
    escritor.writeStyleCSS(carpeta.path());
    const QByteArray hoja = leer(carpeta.filePath("Style_VavoVUZU.css"));
    // The count fixes the number of lines and their CRLF ends. The last check reaches over a line
    // end, so .TableRowAbierto must follow .TableRow with no rule between them.
    EXPECT_EQ(hoja.count("\r\n"), 29);
    EXPECT_FALSE(hoja.contains(".TableRow2"));
    EXPECT_TRUE(hoja.contains(".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n"
                              ".TableRowAbierto{"));
}

}  // namespace

namespace {

TEST_F(GeneradoresVisoresTest, PaginasDelRecibo) {
    // The sample receipt: paid in cash and by cheque (its own account's line left out), the
    // invoice and the delivery note it settles, history rows A, b and X of its complement (not
    // those of another), no discounts nor withholdings.
    db.Run("DELETE FROM MV_ASIENTOS WHERE ID = 900");
    db.Run("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER) VALUES "
           "('CB', '000100000001X', 0, 'b', '2026-12-06 10:00:00', 'demo', 'DEMO', 'Anulado'), "
           "('CB', '000100000001X', 0, 'X', '2026-12-06 10:05:00', 'demo', 'DEMO', 'Exportado'), "
           "('CB', '000100000001X', 1, 'M', '2026-12-06 10:10:00', 'demo', 'DEMO', 'Otro complemento')");
    comparaConPagina(recibo("CB", "000100000001X"), "recibo_cb.htm");
    comparaConPagina(recibo("CB", "000100000099X"), "recibo_inexistente.htm");

    // A payment settles purchase documents: the supplier's invoice is found in C_MV_CPTE, the
    // sales invoice of the same number is not.
    db.Run("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, Fecha, UNEGOCIO, "
           "Importe, RETGAN_IMPORTE, COMENTARIOS) VALUES ('PG', '000100000002X', 0, '0001', '00000002', 'X', 'P0001', "
           "'Proveedor <S.A.> & Cía', '2026-12-07 10:00:00', '   1', 847, 12.5, 'Pago a proveedor')");
    db.Run("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
           "NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES ('PG', '0001', '00000002', 'X', '000100000002X', "
           "'P0001', 'FCC', '0005', '00000123', 'A', '000500000123A', 847), ('PG', '0001', '00000002', 'X', '000100000002X', "
           "'P0001', 'FC', '0001', '00000001', 'A', '000100000001A', 1)");
    // The supplier's name carries angle brackets, an ampersand and an accented letter, so the
    // golden page also fixes how they are escaped and encoded.
    comparaConPagina(recibo("PG", "000100000002X"), "pago_pg_compras.htm");
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, ElReciboNoDejaEntrarTextoHostil) {
    // Apostrophes in the key and in the stored account and complement stay values; markup in a
    // stored value is shown, not obeyed.
    db.Run("UPDATE V_MV_CPTE SET CUENTA = 'C''1', NOMBRE = '<script>x</script>' WHERE TC = 'CB'");
    const QString pagina = texto(recibo("CB", "000100000001X"));
    // The value must be there in escaped form and absent as a tag; one check alone would pass for
    // a page that dropped the name or showed it both ways.
    EXPECT_TRUE(pagina.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_FALSE(pagina.contains("<script>"));
    const QString ruta = carpeta.filePath("FrmRiveravOruduvavareRECIBODetalle.htm");
    // Passed directly, since recibo() would cut the key by position. Joined into the SQL text, the
    // number would make a condition that is true for any row, and the lone apostrophes would break
    // the statement.
    GeneradorRecibo(sesion.ConexionPrincipal(), reportero(), escritor).Generar(ruta, "C'B", "0001'", "0' OR '1'='1", "X", true);
    const QString clave = texto(leer(ruta));
    EXPECT_FALSE(clave.contains("Sr/s.:"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();
}

TEST_F(GeneradoresVisoresTest, UnaFallaDelReciboEsUnaCajaYLaPaginaSigue) {
    // Without the history table the page reports that one step, and Ignore goes on to the
    // business unit and the entry link.
    db.Run("DROP TABLE V_MV_CPTEACCIONES");
    const QString ruta = carpeta.filePath("FrmRiveravOruduvavareRECIBODetalle.htm");
    int cajas = 0;
    // This reporter replaces reportero(): it counts the calls and answers 5, the Ignore of the
    // note above, instead of 3.
    GeneradorRecibo(sesion.ConexionPrincipal(),
                    [&](const ErrorInfo&, int, const QString& rutina) {
                        EXPECT_EQ(rutina, "Generar");
                        ++cajas;
                        return 5;
                    },
                    escritor)
        .Generar(ruta, "CB", "0001", "00000001", "X", true);
    EXPECT_EQ(cajas, 1);
    const QString pagina = texto(leer(ruta));
    EXPECT_TRUE(pagina.contains("Unidad de negocio:"));
    EXPECT_TRUE(pagina.contains("[VER ASIENTO]"));
    EXPECT_TRUE(pagina.endsWith("</body></html>\r\n"));
}

}  // namespace

#include <QRegularExpression>

#include "viewers/GeneradorAsientosPendientes.h"

namespace {

TEST_F(GeneradoresVisoresTest, ListaDeAsientosPendientesPorFiltro) {
    // Besides the sample entry (0001-00000001, 07/12, state 0, account 1.1.03): three more first
    // lines, one of them already reconciled.
    db.Run("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, FECHA, CUENTA, CABCUENTA, CABNOMBRE, IMPORTE, "
           "TC_ORIGEN, CPTE_ORIGEN, ESTADO, CONCILIADO) VALUES "
           "(910, 'NCPE', '0001', '00000002', 'X', 1, '2026-12-09 00:00:00', '2.1.01', '2.1.01', 'Proveedor 50% _x', 100, 'FCC', "
           "'000500000123A', 3, 0), "
           "(911, 'NCPE', '0001', '00000003', 'X', 1, '2026-12-10 00:00:00', '1.1.09', '1.1.09', 'Banco', 20, 'NCPE', "
           "'000100000003X', 1, 0), "
           "(912, 'NCPE', '0001', '00000004', 'X', 1, '2026-12-08 00:00:00', '1.1.05', '1.1.05', 'Caja chica', 5, 'NCPE', "
           "'000100000004X', NULL, 0), "
           "(913, 'NCPE', '0001', '00000005', 'X', 1, '2026-12-11 00:00:00', '1.1.05', '1.1.05', 'Caja chica', 5, 'NCPE', "
           "'000100000005X', 1, 1)");
    const QString ruta = carpeta.filePath("VavoVuzu.htm");
    // Writes the page for a filter and reads the list back from its links. The pattern keeps the
    // last digit of each number in page order, so 00000003 followed by 00000002 gives 3,2, and a
    // page without entries gives an empty text.
    const auto lista = [&](const FiltroAsientosPendientes& f) {
        GeneradorAsientosPendientes(sesion.ConexionPrincipal(), reportero(), escritor).Generar(ruta, "Pendientes", f);
        QStringList numeros;
        static const QRegularExpression kEnlace("_VER_ASIENTOTC_NCPE_SUCURSAL_0001_NUMERO_0000000(\\d)_");
        for (auto it = kEnlace.globalMatch(texto(leer(ruta))); it.hasNext();) numeros << it.next().captured(1);
        return numeros.join(',');
    };
    const auto filtro = [](auto&& ajustar) {
        FiltroAsientosPendientes f;
        ajustar(f);
        return f;
    };
    using F = FiltroAsientosPendientes&;
    // Newest first, the dates give 3 (10/12), 2 (09/12), 4 (08/12) and 1 (07/12); 5 is reconciled
    // and stays out. Both date limits include their day. An upper account alone filters nothing;
    // with a lower one both ends count, so 1.1.04 to 1.1.09 gives 3 and 4. In names * is the
    // wildcard while _ stands for itself: otherwise *0_* would match the 0% in entry 2.
    const struct {
        const char* caso;
        FiltroAsientosPendientes filtro;
        const char* numeros;
    } casos[] = {
        {"sin filtro, el más nuevo primero", {}, "3,2,4,1"},
        {"estados 1 y 3", filtro([](F f) { f.Estados = {"1", "3"}; }), "3,2"},
        {"estado 0 (un estado nulo se muestra 0, no se filtra)", filtro([](F f) { f.Estados = {"0"}; }), "1"},
        {"desde el 08/12", filtro([](F f) { f.Fecha_Desde = "08/12/2026"; }), "3,2,4"},
        {"hasta el 08/12", filtro([](F f) { f.Fecha_Hasta = "08/12/2026"; }), "4,1"},
        {"cuenta desde 1.1.05", filtro([](F f) { f.Cuenta_Desde = "1.1.05"; }), "3,2,4"},
        {"cuenta hasta sola", filtro([](F f) { f.Cuenta_Hasta = "1.1.04"; }), "3,2,4,1"},
        {"cuentas de 1.1.04 a 1.1.09", filtro([](F f) { f.Cuenta_Desde = "1.1.04", f.Cuenta_Hasta = "1.1.09"; }), "3,4"},
        {"nombre exacto", filtro([](F f) { f.NombreLike = "Proveedor 50% _x"; }), "2"},
        {"nombre con comodín", filtro([](F f) { f.NombreLike = "Caja*"; }), "4"},
        {"un _ del patrón es literal", filtro([](F f) { f.NombreLike = "*0_*"; }), ""},
        {"y coincide consigo mismo", filtro([](F f) { f.NombreLike = "* _x"; }), "2"},
        {"comprobante de origen", filtro([](F f) { f.Tc_Origen = "FCC", f.Suc_Origen = "0005", f.Numero_Origen = "00000123", f.Letra_Origen = "A"; }), "2"},
        {"texto hostil en el nombre", filtro([](F f) { f.NombreLike = "x' OR '1'='1"; }), ""},
        {"texto hostil en la cuenta", filtro([](F f) { f.Cuenta_Desde = "9' OR '1'='1"; }), ""},
    };
    // The filters change no rows, so unlike the sums of SumasDelAsiento these cases do not depend
    // on their order.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(lista(c.filtro), QString::fromUtf8(c.numeros));
    }
    EXPECT_TRUE(errores.isEmpty()) << errores.join('\n').toStdString();

    // The link parts are encoded; an empty list keeps the head and the caption row only.
    GeneradorAsientosPendientes(sesion.ConexionPrincipal(), reportero(), escritor).Generar(ruta, "Pendientes", {});
    const QString pagina = texto(leer(ruta));
    // The underscore separates the parts of the address, so one inside the name must be written
    // %5F; the space becomes %20 and the percent sign %25. The 3 after CambioEstado is the entry's
    // own state.
    EXPECT_TRUE(pagina.contains("_CambioEstado_3_TC_NCPE_SUCURSAL_0001_NUMERO_00000002_LETRA_X_TIPOORIGEN_FCC_CPTE-ORIGEN_"
                                "000500000123A_Cabcuenta_2.1.01_CabNombre_Proveedor%2050%25%20%5Fx"))
        << pagina.toStdString();
    FiltroAsientosPendientes nada;
    nada.NombreLike = "Nadie";
    lista(nada);
    const QString vacia = texto(leer(ruta));
    EXPECT_TRUE(vacia.endsWith("<TD CLASS=TableCaption>  </TD>\r\n</TR>\r\n</body></html>\r\n")) << vacia.toStdString();

    // A date or a state that is not one stops the list with one message naming it.
    FiltroAsientosPendientes mala;
    // Well formed but no day of the calendar, so a check of the text's shape alone would let it
    // through.
    mala.Fecha_Desde = "31/02/2026";
    lista(mala);
    FiltroAsientosPendientes estado;
    estado.Estados = {"1 OR 1=1"};
    lista(estado);
    // Asserted because the checks below index the list. The earlier cases left it empty, so this
    // is one report for the date and one for the state.
    ASSERT_EQ(errores.size(), 2);
    EXPECT_TRUE(errores[0].contains("31/02/2026")) << errores[0].toStdString();
    EXPECT_TRUE(errores[1].contains("1 OR 1=1"));
}

}  // namespace
