// The voucher buffer run: which vouchers it selects, what it clears, the rows each voucher gets
// (header row, title blocks, other concepts, footer) and the texts stamped on all of them.
#include "printing/buffers/GeneraAuxiliarComprobantes.h"

#include "core/Configuracion.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "fixtures/SesionDatabaseTest.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/GeneradorQr.h"
#include "printing/buffers/ImagenesComprobante.h"
#include "printing/buffers/ValoresComprobante.h"
#include "workstation/DataFolder.h"

#include <QFile>
#include <set>
#include <vector>

namespace {

// The key of one voucher. The same id can exist under another type or complement, so a query for
// one voucher needs the three parts together.
struct Cpte {
    QString tc;
    // Usually thirteen characters, four of branch, eight of number and the letter: 000100000015A
    // splits into 0001, 00000015 and A.
    QString id;
    int complemento = 0;
};

// The arguments as the callers pass them; a case changes the few it needs.
struct Pedido {
    QString tc = QStringLiteral("FC");
    QString sucursal, numero, letra, complemento = QStringLiteral("0");
    qint16 lineasTitulo = 3;
    // Upper bounds. Left empty together with the lower ones, they leave the selection to the type
    // and the lowest complement.
    QString sucursalHasta, numeroHasta, letraHasta, complementoHasta;
    // listaIdComprobantes holds quoted voucher numbers, listaIDs plain row IDs. With both filled,
    // the quoted numbers decide.
    QString listaIDs, listaIdComprobantes, idtarea;
    // When true, the user's rows of earlier runs stay in the buffer; when false, an accepted run
    // clears them first.
    bool flag = false;
};

// Takes the request by value, so what the run writes into its arguments is lost with the copy. A
// test that needs the returned type has to call GeneraAuxiliarComprobantes directly.
ResultadoGeneracion generar(Pedido p) {
    return GeneraAuxiliarComprobantes(p.tc, p.sucursal, p.numero, p.letra, p.complemento, p.lineasTitulo,
                                      p.sucursalHasta, p.numeroHasta, p.letraHasta, p.complementoHasta, p.listaIDs,
                                      p.listaIdComprobantes, p.idtarea, p.flag);
}

// Asks for one voucher by cutting its id into branch, number and letter. An empty id gives three
// empty strings, which the run takes as no lower bound.
Pedido uno(const QString& id, const QString& tc = QStringLiteral("FC")) {
    Pedido p;
    p.tc = tc;
    p.sucursal = id.left(4);
    p.numero = id.mid(4, 8);
    p.letra = id.mid(12, 1);
    return p;
}

}  // namespace

// Each test seeds vouchers and notes, runs the generation and reads the buffer back with SQL. The
// helpers write straight to the tables, so a test can store keys in another case or with extra
// blanks. filas and distintos filter by usuario, the key under which the run writes; cuenta does
// not.
class GeneraAuxiliarComprobantesTest : public SesionDatabaseTest {
protected:
    // The base set-up comes first, as the user key and sesion are used right after it. Two
    // decimals are fixed here because expected texts such as 100,00 depend on that setting.
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        usuario = BufferImpresion::ClaveUsuario();
        sesion.CfgCantidadDecimales = QStringLiteral("2");
    }

    // A voucher shaped like the sample invoice: total, currency, business unit.
    void comprobante(const Cpte& c, double importe = 1210, const QString& moneda = QStringLiteral("   1"),
                     const QString& unidad = QStringLiteral("   1")) {
        // Branch, number and letter are cut from the id, so they agree with it when it has
        // thirteen characters. Tests that select by row ID count on insertion order: the first
        // voucher stored has ID 1.
        db.Run(
            QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, Fecha, "
                           "UNEGOCIO, Moneda, Importe) VALUES (?,?,?,?,?,?,'2026-12-01 10:30:00',?,?,?)"),
            {c.tc, c.id, c.complemento, c.id.left(4), c.id.mid(4, 8), c.id.right(1), unidad, moneda, importe});
    }
    // Stores one note: EN for the header text, OC for other concepts, PP for the footer. importe
    // includes tax and sinIva does not. Without an id a null goes in; passing one lets a test make
    // ID order differ from insertion order.
    void nota(const Cpte& c, const QString& tipo, const QString& texto, double importe = 0, double sinIva = 0,
              const QVariant& id = QVariant()) {
        db.Run(QStringLiteral(
                   "INSERT INTO V_MV_CPTE_Observ (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, "
                   "IMPORTE, IMPORTE_S_IVA, fechavj, NroViaje) VALUES (?,?,?,?,?,?,?,?,'2026-12-03 00:00:00','V-12')"),
               {id, c.tc, c.id, c.complemento, tipo, texto, importe, sinIva});
    }
    // Plants a buffer row without a run, for the owner given. TIPO IN keeps it out of the queries
    // for header rows, which look for an empty TIPO.
    void filaAjena(const QString& duenio, const QString& id) {
        BufferImpresion::AgregarFila(db, {{"Usuario", duenio}, {"TC", "FC"}, {"IdComprobante", id}, {"Tipo", "IN"}});
    }
    // Counts over the whole buffer, other users included, unless the condition names a user.
    int cuenta(const QString& where) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE ") + where).toInt();
    }
    // The user's rows of one voucher, in ID order: "TIPO|SECCION|COLUMNA2".
    QStringList filas(const Cpte& c) {
        // The header row and the footer row both read || here, because their TIPO, SECCION and
        // COLUMNA2 are blank; only their position in the list tells them apart.
        QStringList out;
        Recordset rs;
        db.OpenRecordset(
            QStringLiteral("SELECT TIPO, SECCION, COLUMNA2 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND "
                           "IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? ORDER BY ID"),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario, c.tc, c.id, c.complemento});
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.Fields(0).Text() + "|" + rs.Fields(1).Text() + "|" + rs.Fields(2).Text();
        return out;
    }
    // The distinct values of a column on the user's rows of one voucher.
    QStringList distintos(const Cpte& c, const QString& columna) {
        // A list of one value proves that the voucher's rows agree on it. The column name is
        // spliced in because SQL cannot bind names. A voucher without rows gives an empty list,
        // which fails such a check.
        QStringList out;
        Recordset rs;
        db.OpenRecordset(
            QStringLiteral("SELECT DISTINCT %1 FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? "
                           "AND IDCOMPLEMENTO = ?")
                .arg(columna),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario, c.tc, c.id, c.complemento});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Text();
        return out;
    }

    QString usuario;
};

TEST_F(GeneraAuxiliarComprobantesTest, CadaModoDeSeleccionLlenaElBufferConSusComprobantes) {
    // f15c1 shares type and id with f15 and differs in complement; n15 shares the id and differs
    // in type. A selection that ignores either part returns a voucher too many.
    const Cpte f10{"FC", "000100000010A"}, f15{"FC", "000100000015A"}, f15c1{"FC", "000100000015A", 1},
        f20{"FC", "000100000020A"}, f25{"FC", "000100000025A"}, n15{"NC", "000100000015A"};
    for (const Cpte& c : {f10, f15, f15c1, f20, f25, n15}) comprobante(c);  // IDs 1 to 6 in this order

    // The bounds on the number and on the complement work separately: 10A to 20A with complements
    // 0 to 0 leaves f15c1 out, and with 0 to 1 brings it in.
    const auto rango = [](const QString& desde, const QString& hasta, const QString& cDesde, const QString& cHasta) {
        Pedido p = uno(desde);
        p.complemento = cDesde;
        p.sucursalHasta = hasta.left(4);
        p.numeroHasta = hasta.mid(4, 8);
        p.letraHasta = hasta.mid(12, 1);
        p.complementoHasta = cHasta;
        return p;
    };
    // Works on its own copy, so a case can start from a ready request and alter a few fields
    // inside the table.
    const auto con = [](Pedido p, auto cambio) {
        cambio(p);
        return p;
    };
    struct Caso {
        const char* nombre;
        Pedido pedido;
        bool aceptada;
        QStringList esperados;  // "TC/IDCOMPROBANTE/complemento" of the header rows, in row order
        // Whether the row planted for this user before the run must still be there after it.
        bool conservaAnterior;
    };
    // A refused request keeps the old rows, while an accepted one that matches nothing still
    // clears them, so an empty result is not the same as a refusal.
    const Caso casos[] = {
        {"un comprobante", uno("000100000015A"), true, {"FC/000100000015A/0"}, false},
        {"rango, complemento aparte",
         rango("000100000010A", "000100000020A", "0", "0"),
         true,
         {"FC/000100000010A/0", "FC/000100000015A/0", "FC/000100000020A/0"},
         false},
        {"rango de complementos",
         rango("000100000010A", "000100000020A", "0", "1"),
         true,
         {"FC/000100000010A/0", "FC/000100000015A/0", "FC/000100000015A/1", "FC/000100000020A/0"},
         false},
        {"sin limites: todos desde el complemento",
         uno(""),
         true,
         {"FC/000100000010A/0", "FC/000100000015A/0", "FC/000100000015A/1", "FC/000100000020A/0", "FC/000100000025A/0"},
         false},
        {"lista de numeros gana a la de IDs",
         con(Pedido(),
             [](Pedido& p) {
                 // ID 3 is f15c1; its absence from the expected rows shows that the ID list is
                 // ignored. The rows come in voucher ID order, 10A before 25A, not in list order.
                 p.listaIdComprobantes = "'000100000025A', '000100000010A'";
                 p.listaIDs = "3";
             }),
         true,
         {"FC/000100000010A/0", "FC/000100000025A/0"},
         false},
        {"Todo con una lista de IDs",
         con(Pedido(),
             [](Pedido& p) {
                 // The word is accepted in lower case and lifts the type filter, so ID 2 (FC) and
                 // ID 6 (NC) both come out. With the default FC, the list 1,6 further down yields
                 // only ID 1.
                 p.tc = "todo";
                 p.listaIDs = "6, 2";
             }),
         true,
         {"FC/000100000015A/0", "NC/000100000015A/0"},
         false},
        {"lista de IDs de un tipo",
         con(Pedido(), [](Pedido& p) { p.listaIDs = "1,6"; }),
         true,
         {"FC/000100000010A/0"},
         false},
        {"flag conserva las filas anteriores",
         con(uno("000100000020A"), [](Pedido& p) { p.flag = true; }),
         true,
         {"FC/000100000020A/0"},
         true},
        {"ninguno coincide", uno("000100000099A"), true, {}, false},
        {"complemento rechazado",
         con(uno("000100000015A"), [](Pedido& p) { p.complemento = "0 OR 1=1"; }),
         false,
         {},
         true},
        {"complemento vacio rechazado",
         con(uno("000100000015A"), [](Pedido& p) { p.complemento = ""; }),
         false,
         {},
         true},
        {"lista de IDs rechazada", con(Pedido(), [](Pedido& p) { p.listaIDs = "1) OR (1=1"; }), false, {}, true},
        {"lista de numeros rechazada",
         con(Pedido(), [](Pedido& p) { p.listaIdComprobantes = "'0001' OR '1'='1'"; }),
         false,
         {},
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Emptying the buffer and planting two rows again makes the counts below belong to this
        // case alone.
        db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE"));
        filaAjena(usuario, QStringLiteral("000100000099B"));  // an earlier run of this user
        filaAjena(QStringLiteral("OTRO|PEPE"), f15.id);       // another user's rows of the same voucher
        Pedido pedido = caso.pedido;
        const ResultadoGeneracion r = generar(pedido);
        EXPECT_EQ(r.aceptada, caso.aceptada) << r.motivo.toStdString();
        // A reason is given exactly when the request is refused.
        EXPECT_EQ(r.aceptada, r.motivo.isEmpty());
        QStringList cabeceras;
        Recordset rs;
        // Footer rows also have an empty TIPO; these vouchers have no PP notes, so the rows found
        // here are header rows.
        db.OpenRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO FROM AUX_MV_CPTE WHERE USUARIO = ? "
                                        "AND TIPO = '' ORDER BY ID"),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario});
        for (; !rs.Eof(); rs.MoveNext())
            cabeceras << rs.Fields(0).Text() + "/" + rs.Fields(1).Text() + "/" + rs.Fields(2).Text();
        EXPECT_EQ(cabeceras, caso.esperados);
        // No voucher has the id 000100000099B, so this can only be the planted row: 1 if kept, 0
        // if cleared.
        EXPECT_EQ(cuenta("IDCOMPROBANTE = '000100000099B'"), caso.conservaAnterior ? 1 : 0);
        EXPECT_EQ(cuenta("USUARIO = 'OTRO|PEPE'"), 1);
    }
    // Complement 1 with both bounds empty leaves the complement-0 vouchers out.
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE"));
    // Of the FC vouchers only f15c1 has complement 1, and having no notes it leaves a single
    // header row, so both counts are 1.
    Pedido p = uno("");
    p.complemento = "1";
    generar(p);
    EXPECT_EQ(cuenta("TIPO = ''"), 1);
    EXPECT_EQ(cuenta("IDCOMPLEMENTO = 1"), 1);
}

TEST_F(GeneraAuxiliarComprobantesTest, TodoDevuelveElTipoDelPrimeroYCadaComprobanteUsaElSuyo) {
    // NC is stored first and so has ID 1, although the list below names it second.
    comprobante({"NC", "000100000015A"});
    comprobante({"FC", "000100000010A"});
    Pedido p;
    p.tc = "Todo";
    p.listaIDs = "2,1";
    // Called directly, not through generar, because p.tc has to come back changed.
    GeneraAuxiliarComprobantes(p.tc, p.sucursal, p.numero, p.letra, p.complemento, p.lineasTitulo, p.sucursalHasta,
                               p.numeroHasta, p.letraHasta, p.complementoHasta, p.listaIDs, p.listaIdComprobantes,
                               p.idtarea, p.flag);
    EXPECT_EQ(p.tc, "NC");
    EXPECT_EQ(cuenta("TC = 'NC' AND IDCOMPROBANTE = '000100000015A'"), 1);
    EXPECT_EQ(cuenta("TC = 'FC' AND IDCOMPROBANTE = '000100000010A'"), 1);
    // The voucher order is the ID order, whatever the list's order.
    EXPECT_EQ(scalar("SELECT TC FROM AUX_MV_CPTE ORDER BY ID LIMIT 1").toString(), "NC");
}

TEST_F(GeneraAuxiliarComprobantesTest, LaPosicionDelLogoSigueLaClaveDeSuTipo) {
    // The bytes are not a picture: the test reads only the position mark, not the image.
    QFile logo(DataFolder::file(QStringLiteral("logo.jpg")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("logo");
    logo.close();
    GrabaDfg(QStringLiteral("RutaImagenes"), QString());
    comprobante({"FC", "000100000001A"});
    comprobante({"OT", "000100000001X"});
    comprobante({"FP", "000100000001B"});
    struct Caso {
        const char* nombre;
        QStringList claves;  // "CLAVE=VALOR"
        QString tc, id, listaIDs;
        // CE is centred, IZ is left and NO means no logo.
        QString logo;
    };
    const Caso casos[] = {
        {"otros SI, izquierda NO: centrado",
         {"PrintLogo_Otros=SI", "FORMULARIOS_LOGO_IZQUIERDA=NO"},
         "OT",
         "000100000001X",
         "",
         "CE"},
        {"factura sin clave", {"PrintLogo_Otros=SI"}, "FC", "000100000001A", "", "NO"},
        {"factura a la izquierda",
         {"PrintLogo_FC_NC_ND=si", "FORMULARIOS_LOGO_IZQUIERDA= SI "},
         "FC",
         "000100000001A",
         "",
         "IZ"},
        {"proforma", {"PrintLogo_Proforma=SI", "PrintLogo_Otros=NO"}, "FP", "000100000001B", "", "CE"},
        {"Todo sigue al primero", {"PrintLogo_FC_NC_ND=SI"}, "Todo", "000100000001A", "1,2", "CE"},
        {"Todo con una orden primero",
         {"PrintLogo_Otros=SI", "PrintLogo_FC_NC_ND=NO"},
         "Todo",
         "000100000001X",
         "2,3",
         "NO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Keys left by the previous case could decide this one, as several cases rely on a key
        // being absent.
        db.Run(QStringLiteral(
            "DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'PrintLogo%' OR CLAVE = 'FORMULARIOS_LOGO_IZQUIERDA'"));
        for (const QString& c : caso.claves)
            GrabaDfg(c.section('=', 0, 0), c.section('=', 1), QString(), false, kGrupoDatos, false);
        // A case with an ID list starts from an empty request; its id then serves only to look up
        // the image row.
        Pedido p = caso.listaIDs.isEmpty() ? uno(caso.id, caso.tc) : Pedido();
        if (!caso.listaIDs.isEmpty()) {
            p.tc = caso.tc;
            p.listaIDs = caso.listaIDs;
        }
        generar(p);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT muestra_logo FROM AUX_MV_CPTEQR WHERE IdComprobante = '%1'").arg(caso.id))
                .toString(),
            caso.logo);
    }
}

// Each case stores an OT voucher, runs it and reads ENCABEZADO row by row. Apostrophes must arrive
// intact here, unlike in the other concepts, where they are removed.
TEST_F(GeneraAuxiliarComprobantesTest, LaFilaDeEncabezadoLlevaLaPrimeraNotaEnOUnPunto) {
    struct Caso {
        const char* nombre;
        QStringList notas;
        QString idtarea;
        QStringList filas;  // TIPO|ENCABEZADO of the user's rows
    };
    // With a task the EN note is not used: no header row appears, and the M row keeps a blank
    // ENCABEZADO.
    const Caso casos[] = {
        {"sin notas", {}, "", {"|."}},
        {"dos notas, vale la primera con sus apostrofos",
         {"Atención: Sr. O'Brien - 'Compras'", "segunda"},
         "",
         {"|Atención: Sr. O'Brien - 'Compras'"}},
        // The task's section still writes its title block (the task has no line nor time log).
        {"una tarea: sin fila de encabezado", {"Encabezado"}, "   1", {"M|"}},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new id per case (ending in 1X, 2X, 3X), so the query by id below sees no rows of
        // another case.
        const Cpte c{"OT", QStringLiteral("00010000000%1X").arg(++n)};
        comprobante(c);
        for (const QString& texto : caso.notas) nota(c, "EN", texto);
        Pedido p = uno(c.id, "OT");
        p.idtarea = caso.idtarea;
        // Zero writes the title row without blank rows around it, so the task case yields a single
        // row.
        p.lineasTitulo = 0;
        generar(p);
        QStringList filasLeidas;
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT TIPO, ENCABEZADO FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? ORDER BY ID"),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {c.id});
        for (; !rs.Eof(); rs.MoveNext()) filasLeidas << rs.Fields(0).Text() + "|" + rs.Fields(1).Text();
        EXPECT_EQ(filasLeidas, caso.filas);
    }
}

TEST_F(GeneraAuxiliarComprobantesTest, BloquesDeTituloYOtrosConceptos) {
    const Cpte a{"FC", "000100000001A"}, b{"FC", "000100000002B"};
    comprobante(a);
    comprobante(b);
    // Note 7 is written before note 3: the rows follow the notes' IDs.
    nota(a, "OC", "  Flete 'urgente'  ", 1210, 1000, 7);
    nota(a, "OC", "Seguro", 121, 100, 3);
    nota(b, "OC", "Flete", 1234.5, 0);

    const QString titulo = "Otros Conceptos - Observaciones - Comentarios";
    struct Bloque {
        qint16 lineas;
        QStringList tipos;
    };
    // Blank rows have TIPO 3 and the title row M. Three gives one blank row before and one after,
    // two only the one before, zero the title alone, and -2 a single blank row with no title.
    for (const Bloque& bloque :
         {Bloque{3, {"3", "M", "3"}}, Bloque{0, {"M"}}, Bloque{2, {"3", "M"}}, Bloque{-2, {"3"}}}) {
        SCOPED_TRACE(bloque.lineas);
        Pedido p = uno(a.id);
        p.lineasTitulo = bloque.lineas;
        generar(p);
        QStringList esperadas = {"||"};  // the header row
        for (const QString& t : bloque.tipos) esperadas << t + "|" + (t == "M" ? titulo : "") + "|";
        // Note 3 precedes note 7. The text is trimmed and loses its apostrophes, so the flete note
        // ends as Flete urgente.
        esperadas << "OC||Seguro"
                  << "OC||Flete urgente";
        EXPECT_EQ(filas(a), esperadas);
    }

    struct Conceptos {
        const char* nombre;
        QString ignoraCeros;
        Cpte cpte;
        QStringList columnas;  // COLUMNA6|COLUMNA7 of the OC rows
    };
    // Letter A puts the amount without tax in both columns: 100 for Seguro, then 1000 for Flete,
    // with 121 and 1210 unused. Letter B shows 1234,50 with tax and 0,00 without, and with the
    // setting on that zero becomes blank.
    const Conceptos casos[] = {
        {"letra A: sin IVA en las dos", "", a, {"100,00|100,00", "1000,00|1000,00"}},
        {"letra B: con IVA y sin IVA, ceros impresos", "", b, {"1234,50|0,00"}},
        {"ceros ignorados (si en minusculas)", "si", b, {"1234,50|"}},
    };
    for (const Conceptos& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Written on each pass, also when empty, so that a case does not inherit the previous
        // value.
        GrabaDfg(QStringLiteral("IgnoraImportesCeroEnOC"), caso.ignoraCeros, QString(), false, kGrupoDatos, false);
        const ResultadoGeneracion r = generar(uno(caso.cpte.id));
        EXPECT_EQ(r.fallas, 0);
        QStringList leidas;
        Recordset rs;
        // No voucher filter is needed: each run first clears the user's rows, so the OC rows found
        // are those of this case.
        db.OpenRecordset(
            QStringLiteral("SELECT COLUMNA6, COLUMNA7, COLUMNA1, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA8, COLUMNA12, "
                           "COLUMNA13 FROM AUX_MV_CPTE WHERE TIPO = 'OC' ORDER BY ID"),
            rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            leidas << rs.Fields(0).Text() + "|" + rs.Fields(1).Text();
            // Indexes 2 to 6 are COLUMNA1, 3, 4, 5 and 8, which a concept row leaves blank.
            // Indexes 7 and 8, checked next, carry the note's fechavj and NroViaje.
            for (int i = 2; i <= 6; ++i) EXPECT_EQ(rs.Fields(i).Text(), "");
            EXPECT_EQ(rs.Fields(7).Text(), "2026-12-03 00:00:00");
            EXPECT_EQ(rs.Fields(8).Text(), "V-12");
        }
        EXPECT_EQ(leidas, caso.columnas);
    }

    // One task of a work order: no other concepts, whatever the notes (the task's own section
    // writes its title block alone).
    Pedido p = uno(a.id);
    p.idtarea = "   1";
    generar(p);
    // Nothing outside the title block may be left: neither a header row nor the OC rows, although
    // voucher a does have OC notes.
    EXPECT_EQ(cuenta("USUARIO <> '' AND TIPO NOT IN ('M', '3')"), 0);
}

TEST_F(GeneraAuxiliarComprobantesTest, CadaFilaDelComprobanteLlevaSuEncabezadoImporteEnLetrasYFormaDePago) {
    const Cpte pesos{"FC", "000100000001A"}, dolares{"FC", "000100000002A"};
    comprobante(pesos, 1500.5);
    // The currency is given as a bare 2 and ta_monedas holds it with blanks before it, so the name
    // is found only if the look-up allows for the padding.
    comprobante(dolares, 21000, "2", "   2");
    // Doubled quotes are SQL escapes: the stored name is Dólares 'billete', and its apostrophes
    // must reach the words unchanged.
    db.Run(QStringLiteral("INSERT INTO ta_monedas (Codigo, Descripcion) VALUES ('   2', 'Dólares ''billete''')"));
    nota(pesos, "EN", "Atención: Sr. O'Brien");
    nota(pesos, "PP", "Gracias por su compra, 'hasta pronto'");
    nota(pesos, "PP", "segunda");
    nota(pesos, "OC", "Flete", 100, 100);
    nota(dolares, "OC", "Seguro", 10, 10);
    // The payment terms come from the third argument, not from the value x. Unit 1 has 300
    // characters, of which 250 are kept; unit 2 has outer blanks, which are trimmed.
    GrabaDfg(QStringLiteral("FormaDePago_UN_1"), QStringLiteral("x"), QString(300, QLatin1Char('p')));
    GrabaDfg(QStringLiteral("FormaDePago_UN_2"), QStringLiteral("x"), QStringLiteral("  Contado  "));

    Pedido p = uno(pesos.id);
    p.numeroHasta = "00000002";
    p.sucursalHasta = "0001";
    p.letraHasta = "A";
    p.complementoHasta = "0";
    const ResultadoGeneracion r = generar(p);
    EXPECT_EQ(r.comprobantes, 2);
    EXPECT_EQ(r.fallas, 0);

    // Six rows: header, three of title, the concept and last the footer, which also reads ||. The
    // second PP note adds none.
    EXPECT_EQ(filas(pesos),
              (QStringList{"||", "3||", "M|Otros Conceptos - Observaciones - Comentarios|", "3||", "OC||Flete", "||"}));
    EXPECT_EQ(
        scalar("SELECT PIEDEPAGINA FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = '000100000001A' ORDER BY ID DESC LIMIT 1")
            .toString(),
        "Gracias por su compra, 'hasta pronto'");
    // The footer row takes part in these checks, so a stamp that reached only the rows before it
    // would give two values.
    EXPECT_EQ(distintos(pesos, "ENCABEZADO"), QStringList{"Atención: Sr. O'Brien"});
    // The words start with a blank in the buffer, while CalcularValoresComprobante returns them
    // without it.
    EXPECT_EQ(distintos(pesos, "IMPORTEENLETRAS"), QStringList{" un mil quinientos Pesos con 50/100"});
    EXPECT_EQ(distintos(pesos, "FORMADEPAGO"), QStringList{QString(250, QLatin1Char('p'))});

    EXPECT_EQ(filas(dolares).size(), 5);  // header, title block, one concept; no footer note
    EXPECT_EQ(distintos(dolares, "ENCABEZADO"), QStringList{"."});
    EXPECT_EQ(distintos(dolares, "IMPORTEENLETRAS"), QStringList{" veintiun mil Dólares 'billete' con 00/100"});
    EXPECT_EQ(distintos(dolares, "FORMADEPAGO"), QStringList{"Contado"});

    // One task: no header row, concepts or footer; the words and payment terms reach the rows
    // the run already holds for the voucher (kept with flag). The task (without a line or time
    // log) adds its section's title block alone.
    Pedido tarea = uno(pesos.id);
    tarea.idtarea = "   1";
    tarea.flag = true;
    // Blanking the two columns shows whether the task run fills them again, and viejo marks the
    // rows that existed before it.
    db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = '', FORMADEPAGO = '', ENCABEZADO = 'viejo'"));
    const int antes = cuenta("1=1");
    generar(tarea);
    // The rows added by the task have a blank ENCABEZADO while the older title rows hold viejo, so
    // only the additions go and the count must match again.
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE TIPO IN ('M', '3') AND ENCABEZADO = ''"));
    EXPECT_EQ(cuenta("1=1"), antes);
    EXPECT_EQ(distintos(pesos, "IMPORTEENLETRAS"), QStringList{" un mil quinientos Pesos con 50/100"});
    EXPECT_EQ(distintos(pesos, "FORMADEPAGO"), QStringList{QString(250, QLatin1Char('p'))});
    // Still the marker: a task run stamps words and payment terms but leaves the header text
    // alone.
    EXPECT_EQ(distintos(pesos, "ENCABEZADO"), QStringList{"viejo"});
}

// A run reads its vouchers' notes, CAE and task lines for all of them at once, yet each voucher
// gets what its own look-up finds: keys compared as the buffer compares them (case, trailing
// blanks), its own complement, and a stored id with a blank before it read by its trimmed id.
// Two vouchers of one trimmed id end with the later one's texts on the rows of both, as the
// later one's texts reach every row of its key.
TEST_F(GeneraAuxiliarComprobantesTest, CadaComprobanteDeLaCorridaLeeLoQueSuConsultaEncuentra) {
    const Cpte primero{"FC", "000100000001A"}, segundo{"FC", "000100000002A", 1};
    // Different as stored, equal once trimmed.
    const Cpte conBlancos{"FC", " 000100000004A"}, recortado{"FC", "000100000004A"};
    // The vouchers get IDs 1 to 5 in this order, as listed in listaIDs below, so conBlancos is
    // processed before recortado.
    comprobante(primero, 100);
    comprobante(segundo, 200);
    comprobante(conBlancos, 400);
    comprobante(recortado, 500);
    comprobante({"FC", " 00010000005A"}, 600);
    // Lower case in type, id and note type, plus a trailing blank, and still the header note of
    // primero.
    nota({"fc", "000100000001a "}, "en", "uno");
    nota({"fc", "000100000001A"}, "OC", "Flete", 100, 100);
    // Same type and id as segundo but complement 0, so this text must not appear on segundo's
    // rows.
    nota({"FC", "000100000002A", 0}, "EN", "otro complemento");
    nota(segundo, "EN", "dos");
    nota(recortado, "EN", "cuatro");
    nota({"FC", "00010000005A"}, "EN", "cinco");
    // The first task line matches segundo despite the case and the trailing blank. Otra belongs to
    // complement 0 and would show as a second TA row if complements were mixed.
    seed(
        QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CAE) VALUES "
                       "('fc', '000100000001a', 0, '71234567890123');"
                       "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION) VALUES "
                       "('fc', '000100000002A ', 1, '   1', 'Revisar'), ('FC', '000100000002A', 0, '   2', 'Otra');"));
    Pedido p;
    p.listaIDs = "1,2,3,4,5";
    p.lineasTitulo = 0;
    const ResultadoGeneracion r = generar(p);
    EXPECT_EQ(r.comprobantes, 5);
    EXPECT_EQ(r.fallas, 0);

    EXPECT_EQ(filas(primero), (QStringList{"||", "M|Otros Conceptos - Observaciones - Comentarios|", "OC||Flete"}));
    EXPECT_EQ(distintos(primero, "ENCABEZADO"), QStringList{"uno"});
    // Without idtarea the voucher's tasks are listed in a section of their own: header row, title
    // row and one TA row.
    EXPECT_EQ(filas(segundo), (QStringList{"||", "M|Detalles de Tareas Realizadas|", "TA||Revisar"}));
    EXPECT_EQ(distintos(segundo, "ENCABEZADO"), QStringList{"dos"});
    // Two header rows, one from each voucher with this trimmed id. Both end with the words for
    // 500, the later voucher's amount, and not those for 400.
    EXPECT_EQ(filas(recortado), (QStringList{"||", "||"}));
    EXPECT_EQ(distintos(recortado, "ENCABEZADO"), QStringList{"cuatro"});
    EXPECT_EQ(distintos(recortado, "IMPORTEENLETRAS"), QStringList{" quinientos Pesos con 00/100"});
    EXPECT_EQ(distintos({"FC", "00010000005A"}, "ENCABEZADO"), QStringList{"cinco"});

    // The first voucher's image carries the CAE stored under its key in another case.
    ComprobanteImagenes img;
    // Rebuilds the image input by hand with the expected CAE. The bytes compared below match only
    // if the run found that CAE and encoded the same content.
    img.tc = QStringLiteral("FC");
    img.logoPos = QStringLiteral("NO");
    img.sucursalCpte = primero.id.left(4);
    img.numeroCpte = primero.id.mid(4, 8);
    img.letraCpte = primero.id.right(1);
    img.codigoMoneda = QStringLiteral("1");
    img.cae = QStringLiteral("71234567890123");
    RecursosImagenes recursos;
    EXPECT_EQ(scalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '000100000001A'").toByteArray(),
              GeneradorQr::png(PrepararImagenesComprobante(img, recursos).direccionQr()));
}

TEST_F(GeneraAuxiliarComprobantesTest, UnPasoQueFallaPierdeSuFilaYLosSiguientesSiguen) {
    const Cpte c{"FC", "000100000001A"};
    comprobante(c, 100);
    nota(c, "OC", "Flete", 100, 100);
    nota(c, "PP", "Pie");
    // The title rows are refused, and the electronic vouchers' table is a view that cannot be read.
    seed(
        QStringLiteral("CREATE TRIGGER NO_TITULOS BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = 'M' "
                       "BEGIN SELECT RAISE(ABORT, 'titulo rechazado'); END;"
                       "ALTER TABLE V_MV_CPTE_ELECTRONICOS RENAME TO V_MV_CPTE_ELECTRONICOS_X;"
                       "CREATE VIEW V_MV_CPTE_ELECTRONICOS AS SELECT CAE FROM TABLA_QUE_NO_EXISTE;"));
    const ResultadoGeneracion r = generar(uno(c.id));
    EXPECT_TRUE(r.aceptada);
    EXPECT_EQ(r.comprobantes, 1);
    // One failure is the title row and the other the CAE. RAISE(ABORT) undoes only the refused
    // insert, and SQLite accepts a view on an absent table until it is read.
    EXPECT_EQ(r.fallas, 2);
    // The blank rows around the title, the concept and the footer are there; only the M row is
    // gone.
    EXPECT_EQ(filas(c), (QStringList{"||", "3||", "3||", "OC||Flete", "||"}));
    EXPECT_EQ(distintos(c, "IMPORTEENLETRAS"), QStringList{" cien Pesos con 00/100"});
    // The image row is written even though the CAE could not be read.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_MV_CPTEQR").toInt(), 1);
}

// A row whose refusal ends the whole transaction (the engine's RAISE(ROLLBACK)) ends the run:
// nothing of it is kept, no later step writes on its own, and the failure counts once.
TEST_F(GeneraAuxiliarComprobantesTest, UnaFallaQueDeshaceLaTransaccionTerminaLaCorridaSinGrabarNada) {
    const Cpte c{"FC", "000100000001A"};
    comprobante(c, 100);
    nota(c, "OC", "Flete", 100, 100);
    nota(c, "PP", "Pie");
    // When this fires on the title row, the header and the first blank row are already written;
    // the rollback takes them too.
    seed(
        QStringLiteral("CREATE TRIGGER DESHACE BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = 'M' "
                       "BEGIN SELECT RAISE(ROLLBACK, 'titulo deshace todo'); END;"));
    const ResultadoGeneracion r = generar(uno(c.id));
    // The voucher does not count as done, since its rows were undone.
    EXPECT_EQ(r.comprobantes, 0);
    EXPECT_EQ(r.fallas, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_MV_CPTE").toInt(), 0);
    EXPECT_FALSE(sesion.ConexionPrincipal().Connection().inTransaction());
}

// The words, header text and payment terms go in one statement; a refused column is lost
// alone, the other two still reach every row.
TEST_F(GeneraAuxiliarComprobantesTest, UnaColumnaRechazadaNoSeLlevaLasOtras) {
    const Cpte c{"FC", "000100000001A"};
    comprobante(c, 100);
    nota(c, "EN", "Sr. O'Brien");
    GrabaDfg(QStringLiteral("FormaDePago_UN_1"), QStringLiteral("x"), QStringLiteral("Contado"));
    // The trigger fires whenever FORMADEPAGO is in the SET list, so the joint statement fails as a
    // whole. The other two columns can arrive only if they are then written without it.
    seed(QStringLiteral("CREATE TRIGGER NO_FORMA BEFORE UPDATE OF FORMADEPAGO ON AUX_MV_CPTE "
                        "BEGIN SELECT RAISE(ABORT, 'forma rechazada'); END;"));
    const ResultadoGeneracion r = generar(uno(c.id));
    EXPECT_EQ(r.fallas, 1);
    EXPECT_EQ(distintos(c, "IMPORTEENLETRAS"), QStringList{" cien Pesos con 00/100"});
    EXPECT_EQ(distintos(c, "ENCABEZADO"), QStringList{"Sr. O'Brien"});
    EXPECT_EQ(distintos(c, "FORMADEPAGO"), QStringList{""});
}

// Calls the calculation on its own with text arguments; no voucher or buffer row is stored for it.
TEST_F(GeneraAuxiliarComprobantesTest, ValoresDeCadaComprobante) {
    // Both types have a CAE under the same id, so the blank one expected for FCE comes from a rule
    // and not from a missing row.
    seed(
        QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CAE) VALUES "
                       "('NC', '000100001234A', 0, '71111111111111'), ('FCE', '000100001234A', 0, '72222222222222');"
                       "INSERT INTO ta_monedas (Codigo, Descripcion) VALUES ('   2', 'Dólares');"));
    struct Caso {
        const char* nombre;
        QString tc, id, codAfip, moneda, importe;
        QString cae;
        bool fce;
        QString codigoMoneda, letras;
    };
    // An empty currency becomes 1, while 0 stays 0 and is still worded as Pesos. Code 206 marks an
    // FCE although the type is FC; 204 does not. The amount uses the decimal comma: 1500,5 ends in
    // 50/100.
    const Caso casos[] = {
        {"nota de credito con CAE", "NC", " 000100001234A ", "3", "", "1500,5", "71111111111111", false, "1",
         "un mil quinientos Pesos con 50/100"},
        {"FCE sin CAE aunque lo tenga", "FCE", "000100001234A", "201", "1", "10", "", true, "1",
         "diez Pesos con 00/100"},
        {"codigo 206 es FCE, moneda 2", "FC", "000100009999B", "206", "2", "21000", "", true, "2",
         "veintiun mil Dólares con 00/100"},
        {"codigo 204 no es FCE, moneda 0", "FC", "000100009999B", "204", "0", "0", "", false, "0",
         "cero Pesos con 00/100"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const ValoresComprobante v = CalcularValoresComprobante(sesion.ConexionPrincipal(), caso.tc, caso.id, "0",
                                                                caso.codAfip, caso.moneda, caso.importe);
        EXPECT_EQ(v.cae, caso.cae);
        EXPECT_EQ(v.esFCE, caso.fce);
        EXPECT_EQ(v.codigoMoneda, caso.codigoMoneda);
        EXPECT_EQ(v.importeEnLetras, caso.letras);
        // The parts come from the trimmed id, so the first case gives 0001, 00001234 and A despite
        // its outer blanks.
        EXPECT_EQ(v.sucursalCpte + "|" + v.numeroCpte + "|" + v.letraCpte,
                  caso.id.trimmed().left(4) + "|" + caso.id.trimmed().mid(4, 8) + "|" + caso.id.trimmed().right(1));
    }
}

// A voucher's image row replaces the older rows of its type and id, those of the run's earlier
// vouchers included (here the same id with another complement), run after run.
TEST_F(GeneraAuxiliarComprobantesTest, CadaCorridaDejaUnaFilaDeImagenesPorComprobante) {
    comprobante({"FC", "000100000001A", 0}, 100);
    comprobante({"FC", "000100000001A", 1}, 200);
    comprobante({"FC", "000100000002A", 0}, 300);
    Pedido p;
    p.listaIDs = "1,2,3";
    const auto filasImagenes = [&] {
        QStringList out;
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT ID, IdComprobante FROM AUX_MV_CPTEQR ORDER BY ID"), rs);
        for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Text() + "|" + rs.Fields(1).Text();
        return out;
    };
    generar(p);
    // Row 1, for complement 0, was replaced by row 2, for complement 1. The second run writes rows
    // 4 to 6 and again loses its first, which leaves 5 and 6.
    EXPECT_EQ(filasImagenes(), (QStringList{"2|000100000001A", "3|000100000002A"}));
    generar(p);
    EXPECT_EQ(filasImagenes(), (QStringList{"5|000100000001A", "6|000100000002A"}));
}

TEST_F(GeneraAuxiliarComprobantesTest, CadaComprobanteDeUnaCorridaLargaGuardaSuPropioQr) {
    // More vouchers than image rows may wait: the oldest batches' rows are written while the run
    // goes on and later batches are in the making.
    constexpr int kComprobantes = static_cast<int>(kImagenesEnCurso) + 44;
    std::vector<Cpte> cptes;
    {
        Transaction t(db);
        for (int i = 1; i <= kComprobantes; ++i) {
            // Padded to eight digits, so text order equals numeric order and the range below
            // covers them: i = 7 gives 000100000007A.
            cptes.push_back({QStringLiteral("FC"), QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0'))});
            comprobante(cptes.back(), 100 + i);
        }
        t.commit();
    }
    Pedido p = uno(cptes.front().id);
    p.sucursalHasta = QStringLiteral("0001");
    p.numeroHasta = QStringLiteral("99999999");
    p.letraHasta = QStringLiteral("A");
    const ResultadoGeneracion r = generar(p);
    EXPECT_EQ(r.comprobantes, kComprobantes);
    EXPECT_EQ(r.fallas, 0);

    Recordset rs;
    // Row order must match voucher order even though the rows are written in batches, because the
    // loop pairs them by position.
    db.OpenRecordset(QStringLiteral("SELECT TC, IdComprobante, QR_AFIP FROM AUX_MV_CPTEQR ORDER BY ID"), rs);
    std::set<QByteArray> distintas;
    int i = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++i) {
        // Stops before cptes is read past its end, should there be more rows than vouchers.
        ASSERT_LT(i, kComprobantes);
        const Cpte& c = cptes[static_cast<size_t>(i)];
        EXPECT_EQ(rs.Fields(1).Text(), c.id);
        // The image of the voucher's own values, as the step makes it for one voucher alone.
        ComprobanteImagenes img;
        img.tc = rs.Fields(0).Text();
        img.logoPos = QStringLiteral("NO");
        img.sucursalCpte = c.id.left(4);
        img.numeroCpte = c.id.mid(4, 8);
        img.letraCpte = c.id.right(1);
        img.codigoMoneda = QStringLiteral("1");
        RecursosImagenes recursos;
        // Made here for one voucher at a time, so a run that swapped the images of two vouchers
        // would not match.
        const QByteArray esperada = GeneradorQr::png(PrepararImagenesComprobante(img, recursos).direccionQr());
        const QByteArray guardada = rs.Fields(2).Value().toByteArray();
        // Checked apart, because two empty arrays would compare equal below.
        EXPECT_FALSE(guardada.isEmpty()) << c.id.toStdString();
        EXPECT_EQ(guardada, esperada) << c.id.toStdString();
        distintas.insert(guardada);
    }
    // The loop simply ends early if rows are missing; this count catches that.
    EXPECT_EQ(i, kComprobantes);
    // As many different images as vouchers. If the encoder gave one picture for different
    // contents, the comparison with esperada would still pass and only this check would fail.
    EXPECT_EQ(distintas.size(), static_cast<size_t>(kComprobantes));
}
