// The voucher buffer run's lines: task lines with their rich text and time log, supply lines
// with their prices, batches and dispatch rows, and the pending lines of a delivery note's order.
#include "printing/buffers/GeneraAuxiliarComprobantes.h"

#include "core/Configuracion.h"
#include "dataaccess/Recordset.h"
#include "fixtures/SesionDatabaseTest.h"
#include "printing/buffers/BufferImpresion.h"

namespace {

// Splits a 13-character id, so 000100000007X becomes 0001, 00000007 and X, with complement 0 and
// no upper end to the range. An id of another length would be cut at other places. The closing
// false starts the run without the user's earlier rows, which lets a test generate one voucher
// several times and compare whole lists; tests that need a range or a kept buffer call the
// generator directly.
ResultadoGeneracion generar(QString tc, const QString& id, qint16 lineasTitulo = 0, const QString& idtarea = QString()) {
    return GeneraAuxiliarComprobantes(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), lineasTitulo,
                                      QString(), QString(), QString(), QString(), QString(), QString(), idtarea, false);
}

// A supply line with the values a case changes.
struct Linea {
    QString articulo = QStringLiteral("A1");
    QString descripcion = QStringLiteral("Tornillo");
    // The figures do not depend on each other: insumo stores a quantity of 5, yet total stays 200
    // unless a case sets it.
    double importe = 100, sinIva = 100, total = 200, alicuota = 21;
    // Left unset, both go into the table as NULL, which is a different input from an empty text.
    QVariant lote, serie;
};

}  // namespace

// Each test writes source rows straight into the voucher tables, runs the generator and reads
// AUX_MV_CPTE back as text, so number format, padding and row order all count in a comparison.
class LineasComprobanteTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Two decimals give amounts the form the expectations use, 1500,00 for a stored 1500. It
        // comes after the base SetUp so that nothing done there to the session can undo it.
        sesion.CfgCantidadDecimales = QStringLiteral("2");
    }

    // The last two arguments link a voucher to the one it comes from, as a delivery note to its
    // order; left out, they are stored as NULL.
    void comprobante(const QString& tc, const QString& id, const QString& condicionIva = QStringLiteral("1"),
                     const QVariant& origen = QVariant(), const QVariant& tcOrigen = QVariant()) {
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, Importe, CondicionIva, "
                              "ComprobanteOrigen, TcOrigen) VALUES (?,?,0,'2026-12-01 10:30:00',100,?,?,?)"),
               {tc, id, condicionIva, origen, tcOrigen});
    }
    // The time is in minutes in spite of the column's name: 90 prints as 01:30. The amounts are
    // the same for any time passed: 2250 is an hour and a half at 1500, and 1239.67 is 1500
    // without 21% VAT.
    void tarea(const QString& tc, const QString& id, const QString& idtarea, const QString& descripcion,
               const QVariant& horas, const QVariant& adicional = QVariant()) {
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
                              "HORAS, VALORHORA, TOTAL, valorHora_S_Iva, DESCRIPCIONADICIONAL) "
                              "VALUES (?,?,0,?,?,?,1500,2250,1239.67,?)"),
               {tc, id, idtarea, descripcion, horas, adicional});
    }
    void insumo(const QString& tc, const QString& id, const Linea& l) {
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
                              "IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL, Nro_Lote, Nro_Serie) "
                              "VALUES (?,?,0,?,?,'UN',5,?,?,?,?,?,?)"),
               {tc, id, l.articulo, l.descripcion, l.importe, l.sinIva, l.alicuota, l.total, l.lote, l.serie});
    }
    // The rows of one voucher in ID order, the given columns joined by "|".
    QStringList filas(const QString& id, const QString& columnas, const QString& condicion = QStringLiteral("1=1")) {
        QStringList out;
        Recordset rs;
        // Just the id is bound; the columns and the condition become part of the SQL text, so pass
        // literals. Nothing filters by TC or user, so another user's rows for the same id are
        // listed too.
        db.OpenRecordset(QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE IDCOMPROBANTE = ? AND %2 ORDER BY ID")
                             .arg(columnas, condicion),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {id});
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList valores;
            // Values are not escaped, so a bar inside one reads like a separator: IN, a COLUMNA8
            // of | and an empty SECCION give IN|||.
            for (int i = 0; i < rs.FieldCount(); ++i) valores << rs.Fields(i).Text();
            out << valores.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(LineasComprobanteTest, FilasDeTareasConSuTextoRicoYSusHoras) {
    // Holds both kinds of accent: \f3 and \e1 as codes, which come out as ó and á, and a raw ú,
    // which comes out as a plain u.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Acci\\f3n r\\e1pida en el men\xfa}");
    struct Caso {
        const char* nombre;
        QString tc;
        QString noMostrar;
        QString titulo;
        QString horas1;  // 90 minutes
    };
    // The setting blanks the time on the work order alone, and a lowercase si is enough; the quote
    // and the invoice still show 01:30 under SI. The amounts in COLUMNA5 to COLUMNA7 are stored in
    // every case. The title follows the type too: work orders and quotes speak of tasks to be
    // done, invoices of tasks done.
    const Caso casos[] = {
        {"orden de trabajo", "OT", "", "Detalles de Tareas a Realizar", "01:30"},
        {"orden de trabajo sin importes", "OT", "si", "Detalles de Tareas a Realizar", "      "},
        {"presupuesto sin importes muestra horas", "PR", "SI", "Detalles de Tareas a Realizar", "01:30"},
        {"factura", "FC", "SI", "Detalles de Tareas Realizadas", "01:30"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        GrabaDfg(QStringLiteral("NoMostrarImportesEnOT"), caso.noMostrar, QString(), false, kGrupoDatos, false);
        const QString id = QStringLiteral("00010000000%1X").arg(++n);
        comprobante(caso.tc, id);
        // This task gives two rows, its line and then its rich text; the next gives one, because
        // its note is plain text and gets no row.
        tarea(caso.tc, id, "   1", "  Revisar equipo  ", 90, rtf);
        tarea(caso.tc, id, "   2", "Limpiar", QVariant(), QStringLiteral("nota sin formato"));
        // Three title lines put the title between two empty rows of type 3; a run with 0 or 1
        // writes the title row alone.
        const ResultadoGeneracion r = generar(caso.tc, id, 3);
        EXPECT_EQ(r.fallas, 0);
        // A task without time prints 00:00, unless the column is blanked, when it gets the same
        // six spaces as the others.
        const QString blancas = caso.horas1 == "      " ? caso.horas1 : QStringLiteral("00:00");
        EXPECT_EQ(filas(id, "TIPO, SECCION, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7",
                        "TIPO <> ''"),
                  (QStringList{"3||||||||", "M|" + caso.titulo + "|||||||", "3||||||||",
                               "TA||1|Revisar equipo| |" + caso.horas1 + "|1500,00|2250,00|1239,67",
                               "TA||1|{\\rtf1\\ansi Acción rápida en el menu}||0|0|0|0",
                               "TA||2|Limpiar| |" + blancas + "|1500,00|2250,00|1239,67"}));
    }
}

TEST_F(LineasComprobanteTest, UnaTareaSinLineaImprimeSuDiario) {
    const QString id = QStringLiteral("000100000007X");
    comprobante("OT", id);
    // The only task with a line of its own. Tasks 3 and 4 exist just as log entries, and task 1
    // also has an entry, to show which of the two sources wins.
    tarea("OT", id, "   1", "Revisar", 30);
    const auto diario = [&](int n, const QString& idtarea, const QString& descripcion, const QVariant& observaciones,
                            const QVariant& minutos) {
        db.Run(QStringLiteral("INSERT INTO V_MV_DIARIOS (IDDiario, TC, IdComprobante, IdComplemento, IDTAREA, "
                              "Descripcion, Observaciones, Minutos) VALUES (?,'OT',?,0,?,?,?,?)"),
               {n, id, idtarea, descripcion, observaciones, minutos});
    };
    diario(1, "   3", "  Diagnóstico ", "  ", 30);
    diario(2, "   3", "Cambio", "  se cambió la placa ", QVariant());
    diario(3, "   3", "Prueba", "O'Brien's 'ok'", 75);
    diario(4, "   4", "Otra tarea", "x", 10);
    diario(5, "   1", "Diario de una tarea con linea", "x", 10);

    struct Caso {
        const char* nombre;
        QString idtarea;
        QStringList filas;  // TIPO|COLUMNA1|COLUMNA2|COLUMNA3|COLUMNA4..7
    };
    // The log is used only when the task has no line, so entry 5 stays out. Blank observations
    // leave the trimmed description alone; otherwise description and observations are joined under
    // an RTF opening, with the spaces of the observations kept. Missing minutes give 00:00, and 75
    // give 01:15. Amounts are a bare 0, not 0,00.
    const Caso casos[] = {
        {"tarea con linea: solo su linea", "   1", {"M|||||||", "TA|1|Revisar| |00:30|1500,00|2250,00|1239,67"}},
        {"tarea sin linea: su diario",
         "   3",
         {"M|||||||", "TA|3|Diagnóstico| |00:30|0|0|0",
          "TA|3|{\\rtf1\\ansi Cambio\r\n   se cambió la placa | |00:00|0|0|0",
          "TA|3|{\\rtf1\\ansi Prueba\r\n O'Brien's 'ok'| |01:15|0|0|0"}},
        {"tarea sin linea ni diario: el titulo solo", "   9", {"M|||||||"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const ResultadoGeneracion r = generar("OT", id, 0, caso.idtarea);
        EXPECT_EQ(r.fallas, 0);
        // No condition is needed here: a run for a single task writes no header row, so the title
        // comes first.
        EXPECT_EQ(filas(id, "TIPO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7"), caso.filas);
    }
}

TEST_F(LineasComprobanteTest, UnaOrdenConElAsuntoHostilDeUnCorreoSeImprimeTalCual) {
    // A work order made from mail carries the message's subject as its task's description.
    const QString asunto = QStringLiteral("x'); DELETE FROM AUX_MV_CPTE; --");
    const QString id = QStringLiteral("000100000001X");
    comprobante("OT", id);
    tarea("OT", id, "   1", asunto, 60, QStringLiteral("{\\rtf1\\ansi ') ; DROP TABLE V_MV_CPTE; --}"));
    // Another user's row for the same voucher, which the run must leave alone when it clears its
    // own user's rows. Its type is IN, so the TA filter below passes over it.
    BufferImpresion::AgregarFila(db, {{"Usuario", "OTRO|PEPE"}, {"TC", "FC"}, {"IdComprobante", id}, {"Tipo", "IN"}});

    const ResultadoGeneracion r = generar("OT", id, 0);
    EXPECT_EQ(r.fallas, 0);
    // Both texts must come back character for character, quotes and semicolons included, which
    // holds only while they travel as values and never as part of a statement.
    EXPECT_EQ(filas(id, "TIPO, COLUMNA2", "TIPO = 'TA'"),
              (QStringList{"TA|" + asunto, "TA|{\\rtf1\\ansi ') ; DROP TABLE V_MV_CPTE; --}"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = 'OTRO|PEPE'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MV_CPTE").toInt(), 1);
    // The header row, the title row and the two task rows: nothing more, nothing less.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM AUX_MV_CPTE").toInt(), 5);
}

TEST_F(LineasComprobanteTest, ReglaDelPrecioConIva) {
    struct Caso {
        const char* nombre;
        QString tc, id, condicionIva, robaIva;
        double importe, sinIva, alicuota;
        QString precios;  // COLUMNA5|COLUMNA6|COLUMNA7|COLUMNA17
    };
    // VAT is added to price and total when the stored price equals the net one and the voucher
    // calls for it: a proforma (FP, NCFP) with the setting on and condition 1, or an invoice or
    // credit note of letter B, in either case. At 21%, 100 and 200 become 121 and 242; at 10.5%,
    // 110.50 and 221. A price of 121 over a net 100 already includes it, so both figures stay.
    // COLUMNA7 keeps the net price throughout.
    const Caso casos[] = {
        {"proforma FP al 21%", "FP", "000100000001X", " 1 ", "SI", 100, 100, 21, "121,00|242,00|100,00|21"},
        {"proforma NCFP, clave en minusculas", "NCFP", "000100000001X", "1", "si", 100, 100, 21, "121,00|242,00|100,00|21"},
        {"proforma con alicuota 0", "FP", "000100000002X", "1", "SI", 100, 100, 0, "100,00|200,00|100,00|0"},
        {"proforma de otra condicion", "FP", "000100000003X", "4", "SI", 100, 100, 21, "100,00|200,00|100,00|21"},
        {"proforma sin la clave", "FP", "000100000004X", "1", "", 100, 100, 21, "100,00|200,00|100,00|21"},
        {"factura B al 10,5% sin la clave", "FC", "000100000001B", "4", "", 100, 100, 10.5,
         "110,50|221,00|100,00|10.5"},
        {"nota de credito b minuscula", "NC", "000100000001b", "4", "", 100, 100, 21, "121,00|242,00|100,00|21"},
        {"factura A", "FC", "000100000001A", "1", "SI", 100, 100, 21, "100,00|200,00|100,00|21"},
        {"factura B con IVA ya incluido", "FC", "000100000002B", "4", "", 121, 100, 21, "121,00|200,00|100,00|21"},
        {"presupuesto", "PR", "000100000001B", "1", "SI", 100, 100, 21, "100,00|200,00|100,00|21"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        GrabaDfg(QStringLiteral("RobaIvaProforma"), caso.robaIva, QString(), false, kGrupoDatos, false);
        // Two cases share an id, and filas does not look at the TC, so each case starts with empty
        // source tables.
        db.Run(QStringLiteral("DELETE FROM V_MV_CPTE"));
        db.Run(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        comprobante(caso.tc, caso.id, caso.condicionIva);
        Linea l;
        l.importe = caso.importe;
        l.sinIva = caso.sinIva;
        l.alicuota = caso.alicuota;
        insumo(caso.tc, caso.id, l);
        EXPECT_EQ(generar(caso.tc, caso.id).fallas, 0);
        EXPECT_EQ(filas(caso.id, "COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA17", "TIPO = 'IN'"), QStringList{caso.precios});
    }
}

TEST_F(LineasComprobanteTest, ColumnasDeLasLineasDeInsumos) {
    db.Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, CodigoArtProveedor) VALUES ('A1', '  PROV-9 ')"));
    // Apostrophes are dropped before the text is cut to 50 characters for COLUMNA16, so the cut
    // falls just after the p of "por".
    const QString largo = QStringLiteral("Tabla de pino 'elliotis' cepillada de dos pulgadas por seis");
    struct Caso {
        const char* nombre;
        QString tc;
        bool maderera;
        QString titulo;
        QString fila;  // COLUMNA1..4|COLUMNA9..17|PIEDEPAGINA|CANTIDAD_ORIGEN
    };
    // With the maderera flag on, COLUMNA16 and COLUMNA17 carry Ud_Pr and Importe_Ud in place of
    // the short description and the VAT rate, and the supplier's code is not printed. The serial
    // loses its bar but keeps its apostrophe, unlike the description.
    const Caso casos[] = {
        {"factura", "FC", false, "Insumos - Materiales Utilizados - Productos",
         "A1|Tabla de pino elliotis cepillada de dos pulgadas por seis|UN|5|S'1S2|0|1,5|2,5|2,5|KG|0,5|"
         "Tabla de pino elliotis cepillada de dos pulgadas p|21|PROV-9|3"},
        {"orden de trabajo, maderera", "OT", true, "Insumos - Materiales a Utilizar - Productos",
         "A1|Tabla de pino elliotis cepillada de dos pulgadas por seis|UN|5|S'1S2|0|1,5|2,5|2,5|KG|0,5|"
         "m2 'x'|12.75||3"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        sesion.CfgMaderera = caso.maderera;
        const QString id = QStringLiteral("00010000000%1A").arg(++n);
        comprobante(caso.tc, id);
        Linea l;
        l.descripcion = "  " + largo + " ";
        l.serie = QStringLiteral("S'1|S2");
        insumo(caso.tc, id, l);
        // The trailing space in the article must not stop the match with A1 in the article table,
        // which supplies PROV-9.
        db.Run(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDARTICULO = 'A1 ', PorcDto = 0, Impuestos = 1.5, "
                              "ControladoPor = 2.5, CantidadUd = 2.5, IdUnidadBase = 'KG', Equiv_UDBase = 0.5, "
                              "CANTIDAD_ORIGEN = 3, Ud_Pr = 'm2 ''x''', Importe_Ud = 12.75 WHERE IDCOMPROBANTE = ?"),
               {id});
        EXPECT_EQ(generar(caso.tc, id, 1).fallas, 0);
        EXPECT_EQ(filas(id, "TIPO, SECCION", "TIPO IN ('M', '3')"), QStringList{"M|" + caso.titulo});
        EXPECT_EQ(filas(id,
                        "COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, "
                        "COLUMNA13, COLUMNA14, COLUMNA15, COLUMNA16, COLUMNA17, PIEDEPAGINA, CANTIDAD_ORIGEN",
                        "TIPO = 'IN'"),
                  QStringList{caso.fila});
    }
    // The loop leaves the flag on, so it is reset before the runs below.
    sesion.CfgMaderera = false;

    // No lines: no title block and no batch summary; one task printed: no supply section.
    comprobante("FC", "000100000009A");
    EXPECT_EQ(generar("FC", "000100000009A", 3).fallas, 0);
    EXPECT_EQ(filas("000100000009A", "TIPO", "TIPO <> ''"), QStringList());
    // This voucher does have a supply line from the loop, so an empty result comes from asking for
    // one task, not from a lack of lines.
    EXPECT_EQ(generar("FC", "000100000001A", 3, "   1").fallas, 0);
    EXPECT_EQ(filas("000100000001A", "TIPO", "TIPO <> 'M' AND TIPO <> '3'"), QStringList());
}

TEST_F(LineasComprobanteTest, LotesFilasDeDespachoYResumen) {
    // Batches match without regard to case or outer spaces, so ' L5 ' and 'l7' serve L5 and L7. Of
    // the two L5 records the first is used, and the tab in its description prints as a space.
    seed(QStringLiteral(
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES (' L5 ', 'ADU 001', 'ITALIA\tnorte');"
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L5', 'SEGUNDO', 'NO');"
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('l7', '', '');"
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L''9', '', NULL);"
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('Q\"1\\x\ty', 'ADU 2', 'CHILE');"));
    const QString id = QStringLiteral("000100000001A");
    comprobante("FC", id);
    // Each batch has 30 characters, so the pair joined by a space has 61 and is cut at 50: the
    // whole first batch, the space and 19 characters of the second.
    const QString lote1 = QStringLiteral("LOTE-") + QString(25, QLatin1Char('A'));
    const QString lote2 = QStringLiteral("LOTE-") + QString(25, QLatin1Char('B'));
    struct Lotes {
        const char* lote;
        const char* serie;
    };
    // Batches and quantities are parallel lists split at the bars: |L1|L2|L3 with |2|0|1 pairs L2
    // with 0, so L1 L3 is printed.
    const Lotes lineas[] = {
        {"|L1|L2|L3", "|2|0|1"},  // two batches with quantity: a key that names no single batch
        {"L5", "1"},              // dispatch data shown beside the batch: no dispatch row
        {"L7", ""},               // no quantities: the batch as stored, its record empty: one row
        {"L7", nullptr},          // the same text again: no second row
        {"L'9", "3"},             // an apostrophe is a batch like any other
        {"Q\"1\\x\ty", "1"},      // so are a quote, a backslash and a tab
        {"|", ""},                // a bare bar: shown, never looked up
        {nullptr, nullptr},       // no batches at all
        {"", ""},
    };
    for (const Lotes& l : lineas) {
        Linea linea;
        // A null pointer leaves the value NULL while "" stores an empty text; both must print as
        // empty.
        if (l.lote) linea.lote = QString::fromUtf8(l.lote);
        if (l.serie) linea.serie = QString::fromUtf8(l.serie);
        insumo("FC", id, linea);
    }
    Linea larga;
    larga.lote = "|" + lote1 + "|" + lote2;  // 61 characters of batches with quantity
    larga.serie = QStringLiteral("|1|1");
    insumo("FC", id, larga);
    // Another voucher of the run with the same dispatch text gets its own row.
    comprobante("FC", "000100000002A");
    Linea otra;
    otra.lote = QStringLiteral("L7");
    insumo("FC", "000100000002A", otra);

    QString tc = QStringLiteral("FC");
    const ResultadoGeneracion r =
        GeneraAuxiliarComprobantes(tc, "0001", "00000001", "A", "0", 0, "0001", "00000002", "A", "0", QString(),
                                   QString(), QString(), false);
    EXPECT_EQ(r.fallas, 0);
    const QString cincuenta = (lote1 + " " + lote2).left(50);
    // The dispatch row follows the first line that needs it, and the ZZ summary closes the
    // voucher. Every line adds one piece to the summary, joined by a space, and a line without
    // quantities adds an empty one: the two L7 lines leave three spaces between L5 and L'9, and
    // the bare bar and the two empty lines leave four before the last piece.
    EXPECT_EQ(filas(id, "TIPO, COLUMNA8, SECCION", "TIPO IN ('IN', 'XX', 'ZZ')"),
              (QStringList{"IN|L1 L3|",
                           "IN|L5 /ADU 001/Orig.ITALIA norte|",
                           "IN|L7|",
                           "XX||L7 -  Orig.",
                           "IN|L7|",
                           "IN|L'9|",
                           "XX||L'9 -  Orig.",
                           "IN|Q\"1\\x\ty /ADU 2/Orig.CHILE|",
                           "IN|||",
                           "IN||",
                           "IN||",
                           "IN|" + cincuenta + "|",
                           "ZZ||L1 L3 L5   L'9 Q\"1\\x\ty    " + cincuenta}));
    // No ZZ row here: the only line has no quantities, so there is nothing to summarize.
    EXPECT_EQ(filas("000100000002A", "TIPO, SECCION", "TIPO IN ('XX', 'ZZ')"), QStringList{"XX|L7 -  Orig."});
}

TEST_F(LineasComprobanteTest, UnTextoDeDespachoQueElBufferYaTieneNoSeRepite) {
    seed(QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L7', '', '');"
                        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('L9', '', '');"));
    const QString id = QStringLiteral("000100000001A");
    comprobante("FC", id);
    for (const char* lote : {"L7", "L9"}) {
        Linea l;
        l.lote = QString::fromUtf8(lote);
        insumo("FC", id, l);
    }
    // Kept by an earlier run (the buffer is not cleared): the same text as the collation
    // compares it, and another voucher's.
    const QString usuario = BufferImpresion::ClaveUsuario();
    // Differs from the generated text in case and trailing spaces and still counts as the same, so
    // L7 gets no second row. It must carry the current user's key to belong to this run's buffer.
    db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                          "VALUES (?,'FC',?,0,'XX','l7 -  orig.  ')"),
           {usuario, id});
    // The same text under another voucher does not count, so L9 still gets its row.
    db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                          "VALUES (?,'FC','000100000002A',0,'XX','L9 -  Orig.')"),
           {usuario});
    QString tc = QStringLiteral("FC");
    const ResultadoGeneracion r = GeneraAuxiliarComprobantes(tc, "0001", "00000001", "A", "0", 0, QString(), QString(),
                                                             QString(), QString(), QString(), QString(), QString(), true);
    EXPECT_EQ(r.fallas, 0);
    EXPECT_EQ(filas(id, "SECCION", "TIPO = 'XX'"), (QStringList{"l7 -  orig.  ", "L9 -  Orig."}));
}

TEST_F(LineasComprobanteTest, UnaNotaDeCreditoResumeSusLotesTalCualLosGuarda) {
    const QString id = QStringLiteral("000100000001A");
    comprobante("nc", id);
    Linea l;
    // The ÿ sits at the end of the first batch. The line's own column drops it and shows L1 alone,
    // since L2 has quantity 0.
    l.lote = QStringLiteral("|L1") + QChar(0xFF) + QStringLiteral("|L2");
    l.serie = QStringLiteral("|1|0");
    insumo("nc", id, l);
    EXPECT_EQ(generar("nc", id).fallas, 0);
    // The credit note's summary is the stored text with ÿ turned into a bar, |L1||L2, so it names
    // L2 despite its zero quantity. The lowercase nc is enough to get this form.
    EXPECT_EQ(filas(id, "TIPO, COLUMNA8, SECCION", "TIPO IN ('IN', 'ZZ')"),
              (QStringList{"IN|L1|", "ZZ|||L1||L2"}));
}

TEST_F(LineasComprobanteTest, UnaLineaQueNoSeGrabaSeAvisaUnaVezYLasDemasSiguen) {
    const QString id = QStringLiteral("000100000001A");
    comprobante("FC", id);
    for (const char* articulo : {"A1", "MALO", "A3"}) {
        Linea l;
        l.articulo = QString::fromUtf8(articulo);
        insumo("FC", id, l);
    }
    // Makes the database refuse just the middle line, so the A3 row proves that the run goes on
    // after a failure.
    seed(QStringLiteral("CREATE TRIGGER NO_MALO BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA1 = 'MALO' "
                        "BEGIN SELECT RAISE(ABORT, 'articulo rechazado'); END;"));
    // Queued before the run, because the message is shown while the lines are being written.
    answers.answer(Dialogs::OK);
    const ResultadoGeneracion r = generar("FC", id);
    EXPECT_EQ(r.fallas, 1);
    // Stops the test here if no message was shown, since the checks below index the first one.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.contains("MALO"));
    EXPECT_TRUE(answers.shown()[0].text.contains("articulo rechazado"));
    EXPECT_EQ(answers.shown()[0].style, Dialogs::OKOnly);
    EXPECT_EQ(filas(id, "COLUMNA1", "TIPO = 'IN'"), (QStringList{"A1", "A3"}));
}

TEST_F(LineasComprobanteTest, UnRemitoMinoristaListaLoPendienteDeSuPedido) {
    const QString pedido = QStringLiteral("000100000050N");
    comprobante("NP", pedido);
    // Three order lines; the first delivery note delivered all of the second article.
    for (const char* articulo : {"A1", "A2", "A3"}) {
        Linea l;
        l.articulo = QString::fromUtf8(articulo);
        l.descripcion = QStringLiteral(" Caño 'largo' ");
        l.lote = QStringLiteral(" L1|L2 ");
        l.serie = QStringLiteral(" S|1 ");
        insumo("NP", pedido, l);
    }
    comprobante("RM", "000100000001R", "1", pedido, "NP");
    // Takes the default quantity of 5, all that was ordered of A2, which leaves nothing of it
    // pending.
    Linea entregado;
    entregado.articulo = QStringLiteral("A2");
    insumo("RM", "000100000001R", entregado);
    comprobante("RM", "000100000002R", "1", pedido, "np");
    comprobante("RM", "000100000003R", "1", QVariant(), "NP");
    comprobante("RM", "000100000004R", "1", pedido, "FC");
    comprobante("FC", "000100000005R", "1", pedido, "NP");

    const QString columnas = QStringLiteral(
        "TIPO, SECCION, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, COLUMNA9, "
        "COLUMNA12, CANTIDAD_ORIGEN");
    const QString titulo = QStringLiteral("M|Insumos - Materiales Utilizados - Productos (Sin Preparación)|||||||||||");
    // The delivered quantity in COLUMNA4 is 0 and the pending 5 goes in CANTIDAD_ORIGEN. The batch
    // loses its bar and outer spaces, the serial only its bar, and the description its
    // apostrophes.
    const auto pendiente = [](const char* articulo) {
        return QStringLiteral("IN||%1|Caño largo|UN|0|100,00|200,00|100,00|L1L2| S1 |0|5").arg(articulo);
    };
    struct Caso {
        const char* nombre;
        QString tc, id, retail;
        QStringList filas;  // the rows after the voucher's own supply lines
    };
    // Pending lines need the setting on, a delivery note, an order and an origin type of NP, for
    // which np also serves; each later case takes away one of these. The note printed has no
    // supply lines, so the whole list is the pending block.
    const Caso casos[] = {
        {"remito minorista", "RM", "000100000002R", "SI", {titulo, pendiente("A1"), pendiente("A3")}},
        {"remito no minorista", "RM", "000100000002R", "NO", {}},
        {"remito sin pedido", "RM", "000100000003R", "si", {}},
        {"remito de una factura", "RM", "000100000004R", "SI", {}},
        {"factura", "FC", "000100000005R", "SI", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        GrabaDfg(QStringLiteral("RETAIL"), caso.retail, QString(), false, kGrupoDatos, false);
        EXPECT_EQ(generar(caso.tc, caso.id, 1).fallas, 0);
        EXPECT_EQ(filas(caso.id, columnas, "TIPO <> ''"), caso.filas);
    }

    // A pending lookup that fails prints nothing as pending.
    GrabaDfg(QStringLiteral("RETAIL"), QStringLiteral("SI"), QString(), false, kGrupoDatos, false);
    // SQLite accepts a view over a table that does not exist and complains only when it is
    // queried, so the failure happens inside the run.
    seed(QStringLiteral("DROP VIEW VT_V_MV_Insumos_NPPendiente;"
                        "CREATE VIEW VT_V_MV_Insumos_NPPendiente AS SELECT * FROM TABLA_QUE_NO_EXISTE;"));
    EXPECT_EQ(generar("RM", "000100000002R", 1).fallas, 3);
    // The title is still written; only the article rows are absent.
    EXPECT_EQ(filas("000100000002R", columnas, "TIPO <> ''"), QStringList{titulo});
}
