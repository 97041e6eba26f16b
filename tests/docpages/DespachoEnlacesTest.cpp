// The link rules of every window that shows a document page, one table per window: what a
// link opens (viewer, parts, EsVenta, account, modal), what it leaves alone and where the
// browser stays.
#include <gtest/gtest.h>

#include <vector>

#include "docpages/DespachoEnlaces.h"

namespace {

using DespachoEnlaces::Despachar;
using DespachoEnlaces::Manejador;

// Feeds links to Despachar, one handler at a time, and compares each decision with one written by
// hand in a table row: whether the browser is stopped, which article code comes out and which
// viewer, if one, is requested. No window is created, since the dispatch takes two strings and
// returns a value. comprobar walks a table; each test runs it first on kComunes, whose answers
// must hold for all five handlers, and then on its own rows, where the handlers differ. The path
// here plays the page on show, so table links that start with its folder depend on it.
constexpr const char* kPagina = "/tmp/buzon-ana/FrmPagina.htm";

// The tables fill this by position, so a field moved or inserted shifts the meaning of the rows
// below. Only the link and the viewer lack a default, and a row may stop early: {"otra.htm", ""}
// expects a cancelled navigation and nothing opened.
struct Caso {
    const char* enlace;
    // Expected viewer: "" none, else S (stock), C (voucher), R (receipt), A (entry).
    const char* visor;
    const char* tipo = "";
    const char* sucursal = "";
    const char* numero = "";
    const char* letra = "";
    // Rows for fcc, OC, RMC and FPC have to write false here; a row that leaves it out expects
    // true.
    bool venta = true;
    const char* cuenta = "";
    bool modal = false;
    // Cancelling is the usual answer, also for a link that opens nothing. Only pagina() turns it
    // off.
    bool cancelar = true;
    const char* articulo = "";
};

// Builds the one kind of row where the browser may go on: no viewer, no article and the navigation
// not cancelled.
Caso pagina(const char* enlace) {
    Caso c{enlace, ""};
    c.cancelar = false;
    return c;
}

// Expects an article code with no viewer, the navigation still cancelled. The code is set by name
// because it is the last field, and a plain row would have to spell out the eight between it and
// the viewer.
Caso articulo(const char* enlace, const char* codigo) {
    Caso c{enlace, ""};
    c.articulo = codigo;
    return c;
}

// Runs each row through one handler. The cancel flag and the article code are compared for every
// row reached, so a link that opens a viewer must also leave the article code empty.
void comprobar(Manejador m, const std::vector<Caso>& casos) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.enlace);
        const auto d = Despachar(m, QString::fromUtf8(c.enlace), QString::fromUtf8(kPagina));
        EXPECT_EQ(d.cancelar, c.cancelar);
        EXPECT_EQ(d.articulo, QString::fromUtf8(c.articulo));
        const QString visor = QString::fromLatin1(c.visor);
        if (visor.isEmpty()) {
            EXPECT_FALSE(d.visor.has_value());
            // With no viewer expected there are no parts to compare, so whatever else the row
            // holds is ignored.
            continue;
        }
        // A missing request leaves this function at once, because the lines below read through the
        // optional. The later rows of the same table then go unchecked, while the calling test
        // carries on.
        ASSERT_TRUE(d.visor.has_value());
        PedidoVisor esperado;
        // Any letter other than S, C or R counts as an entry, so a mistyped one is compared as
        // Asiento and not reported as a bad row.
        esperado.visor = visor == "S"   ? PedidoVisor::Stock
                         : visor == "C" ? PedidoVisor::Comprobante
                         : visor == "R" ? PedidoVisor::Recibo
                                        : PedidoVisor::Asiento;
        esperado.tipo = QString::fromUtf8(c.tipo);
        esperado.sucursal = QString::fromUtf8(c.sucursal);
        esperado.numero = QString::fromUtf8(c.numero);
        esperado.letra = QString::fromUtf8(c.letra);
        esperado.EsVenta = c.venta;
        esperado.cuenta = QString::fromUtf8(c.cuenta);
        esperado.modal = c.modal;
        // Compared field by field and not as a whole, so that a failure names the part that
        // differs.
        EXPECT_EQ(d.visor->visor, esperado.visor);
        EXPECT_EQ(d.visor->tipo, esperado.tipo);
        EXPECT_EQ(d.visor->sucursal, esperado.sucursal);
        EXPECT_EQ(d.visor->numero, esperado.numero);
        EXPECT_EQ(d.visor->letra, esperado.letra);
        EXPECT_EQ(d.visor->EsVenta, esperado.EsVenta);
        EXPECT_EQ(d.visor->cuenta, esperado.cuenta);
        EXPECT_EQ(d.visor->modal, esperado.modal);
    }
}

// What no window acts on: the page itself (the browser may show it), foreign addresses and the
// list pages' links (nothing opens, nothing is fetched).
const std::vector<Caso> kComunes = {
    pagina("file:///tmp/buzon-ana/FrmPagina.htm"),
    pagina("/tmp/buzon-ana/FrmPagina.htm"),
    {"http://example.com/_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", ""},
    {"javascript:_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", ""},
    {"file:///home/ana/_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", ""},
    {"otra.htm", ""},
    {"_CambioEstado_1_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_TIPOORIGEN_FC_CPTE-ORIGEN_x_Cabcuenta_C1_CabNombre_N",
     ""},
    {"_Modificar__TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_TIPOORIGEN_FC_CPTE-ORIGEN_x_Cabcuenta_C1_CabNombre_N",
     ""},
    {"_TC_XX_SUCURSAL_0001_NUMERO_00001234_LETRA_A", ""},
};

// This window expects the modal flag for FC and OT but not for fcc, which is also the row with
// EsVenta false. The type comes back in the case the link has it: "fcc" stays "fcc". Article links
// open nothing here, and a "_CUENTA_C1" tail is taken into the letter instead of giving an
// account.
TEST(DespachoEnlacesTest, VentanaDeDetalle) {
    comprobar(Manejador::Detalle, kComunes);
    comprobar(Manejador::Detalle,
              {
                  {"_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", "C", "FC", "0001", "00001234", "A", true, "", true},
                  {"_TC_fcc_SUCURSAL_0005_NUMERO_00000123_LETRA_A", "C", "fcc", "0005", "00000123", "A", false},
                  {"_TC_OT_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "C", "OT", "0001", "00000001", "X", true, "", true},
                  {"_TC_IR_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "S", "IR", "0001", "00000001", "X", true},
                  {"_TC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "R", "CB", "0001", "00000001", "X", true},
                  {"_TC_PGFP_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "R", "PGFP", "0001", "00000001", "X", true},
                  {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", "A", "NCPE", "0001", "00000007", "X", true},
                  {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", "A", "FC", "0001", "00001234", "A", true},
                  // The letter runs to the end of the link here.
                  {"_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CUENTA_C1", "C", "FC", "0001", "00001234",
                   "A_CUENTA_C1", true, "", true},
                  // The same link resolved against the page's folder, and markers in any case.
                  {"file:///tmp/buzon-ana/_tc_FC_sucursal_0001_numero_00001234_letra_A", "C", "FC", "0001", "00001234",
                   "A", true, "", true},
                  // Parts written encoded come back as written.
                  {"_TC_FC_SUCURSAL_00%200_NUMERO_1%27_LETRA_%3C", "C", "FC", "00 0", "1'", "<", true, "", true},
                  // A link without its later markers opens nothing.
                  {"_TC_FC_NUMERO_1", ""},
                  {"ARTICULO_RJ45", ""},
              });
}

// Differs from the detail window in that no row expects a modal viewer, and IR and OT open
// nothing. Types are matched in any case here too, as the lower-case "fc" row still gives a
// voucher.
TEST(DespachoEnlacesTest, VentanaDeStock) {
    comprobar(Manejador::Stock, kComunes);
    comprobar(Manejador::Stock,
              {
                  {"_TC_fc_SUCURSAL_0001_NUMERO_00000001_LETRA_A", "C", "fc", "0001", "00000001", "A", true},
                  {"_TC_OC_SUCURSAL_0002_NUMERO_00000010_LETRA_A", "C", "OC", "0002", "00000010", "A", false},
                  {"_TC_CBCT_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "R", "CBCT", "0001", "00000001", "X", true},
                  {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", "A", "NCPE", "0001", "00000007", "X", true},
                  {"_TC_IR_SUCURSAL_0001_NUMERO_00000025_LETRA_X", ""},
                  {"_TC_OT_SUCURSAL_0001_NUMERO_00000001_LETRA_X", ""},
                  {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", "A", "FC", "0001", "00001234", "A"},
                  {"ARTICULO_RJ45", ""},
              });
}

// Here NCPE, IR and the entry links open nothing, while article links yield a code. The rows fix
// the limit of that code: 25 letters (A to Y) pass and 26 (A to Z) do not. An empty code, a blank
// written as %20 and a semicolon written as %3B are refused as well; a refused link still cancels
// the navigation.
TEST(DespachoEnlacesTest, VentanaDelAsiento) {
    comprobar(Manejador::Asiento, kComunes);
    comprobar(Manejador::Asiento,
              {
                  {"_TC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", "C", "FC", "0001", "00000001", "A", true},
                  {"_TC_RMC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", "C", "RMC", "0001", "00000001", "A", false},
                  // A receipt opens the receipt window, never an entry filtered by a yes/no.
                  {"_TC_OPG_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "R", "OPG", "0001", "00000001", "X", true},
                  {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", ""},
                  {"_TC_IR_SUCURSAL_0001_NUMERO_00000007_LETRA_X", ""},
                  {"_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", ""},
                  // Article links come first; the code is checked before anything starts.
                  articulo("ARTICULO_RJ45", "RJ45"),
                  articulo("ARTICULO_X1_TC_FC_SUCURSAL_1", "X1_TC_FC_SUCURSAL_1"),
                  articulo("file:///tmp/buzon-ana/ARTICULO_ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"),
                  {"ARTICULO_ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},
                  {"ARTICULO_", ""},
                  {"ARTICULO_a%20b", ""},
                  {"ARTICULO_%3Bls", ""},
              });
}

// The handler that passes the account on: "_CUENTA_000123" ends the letter at "A" and gives the
// account "000123", zeros kept. A receipt drops it, as the CB row with C0001 expects none. Entry
// links carry it after "_CABCUENTA_", and their EsVenta stays true even for FCC, which is false
// when the same type comes as a document link.
TEST(DespachoEnlacesTest, VentanaDelComprobante) {
    comprobar(Manejador::Comprobante, kComunes);
    comprobar(
        Manejador::Comprobante,
        {
            {"_TC_FC_SUCURSAL_0001_NUMERO_00000123_LETRA_A", "C", "FC", "0001", "00000123", "A", true},
            {"_TC_FC_SUCURSAL_0001_NUMERO_00000123_LETRA_A_CUENTA_000123", "C", "FC", "0001", "00000123", "A", true,
             "000123"},
            {"_tc_fcc_sucursal_0005_numero_00000123_letra_a_cuenta_P0001", "C", "fcc", "0005", "00000123", "a", false,
             "P0001"},
            // The letter is its one character.
            {"_TC_NC_SUCURSAL_0001_NUMERO_00000001_LETRA_AB", "C", "NC", "0001", "00000001", "A", true},
            {"_TC_IR_SUCURSAL_0001_NUMERO_00000002_LETRA_X", "S", "IR", "0001", "00000002", "X", true},
            {"_TC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X_CUENTA_C0001", "R", "CB", "0001", "00000001", "X", true},
            {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", "A", "NCPE", "0001", "00000007", "X", true},
            {"_TC_OT_SUCURSAL_0001_NUMERO_00000001_LETRA_X", ""},
            {"_VER_ASIENTOTC_FCC_SUCURSAL_0005_NUMERO_00000123_LETRA_A_CABCUENTA_P0001", "A", "FCC", "0005", "00000123",
             "A", true, "P0001"},
            // Both markers: a document link.
            {"_TC_FC_SUCURSAL_0001_NUMERO_1_LETRA_A_VER_ASIENTOTC_", "C", "FC", "0001", "1", "A", true},
            {"ARTICULO_RJ45", ""},
        });
}

// Accounts are cut off but not handed over: the FC row ending in "_CUENTA_C0001" expects the
// letter "A" and an empty account, and so does the entry row with "_CABCUENTA_". An article link
// wins over a document marker inside it, so "ARTICULO_1_TC_FC" gives the code "1_TC_FC".
TEST(DespachoEnlacesTest, VentanaDelRecibo) {
    comprobar(Manejador::Recibo, kComunes);
    comprobar(
        Manejador::Recibo,
        {
            {"_TC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", "C", "FC", "0001", "00000001", "A", true},
            {"_TC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A_CUENTA_C0001", "C", "FC", "0001", "00000001", "A", true},
            {"_TC_FPC_SUCURSAL_0001_NUMERO_00000001_LETRA_B", "C", "FPC", "0001", "00000001", "B", false},
            {"_TC_PG_SUCURSAL_0001_NUMERO_00000002_LETRA_X", "R", "PG", "0001", "00000002", "X", true},
            {"_TC_IR_SUCURSAL_0001_NUMERO_00000002_LETRA_X", ""},
            {"_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", ""},
            {"_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X", "A", "CB", "0001", "00000001", "X", true},
            {"_VER_ASIENTOTC_CB_SUCURSAL_0001_NUMERO_00000001_LETRA_X_CABCUENTA_C0001", "A", "CB", "0001", "00000001",
             "X"},
            articulo("ARTICULO_00012345", "00012345"),
            articulo("ARTICULO_1_TC_FC", "1_TC_FC"),
        });
}

}  // namespace
