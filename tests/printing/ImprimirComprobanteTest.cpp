// The voucher printing as the report engine sees it: which reports print, with which
// selection, formulas, printer and destination, copy by copy. The engine is a recorder here;
// the end-to-end prints against the real engine are in ImprimirComprobantePdfTest.
#include "printing/comprobantes/ImprimirComprobante.h"

#include "core/Configuracion.h"
#include "fixtures/ScriptedAnswerer.h"
#include "fixtures/SesionDatabaseTest.h"
#include "printing/ImpresionRegistrada.h"
#include "printing/comprobantes/AsientosComprobante.h"
#include "printing/comprobantes/ImpresoraComprobante.h"
#include "printing/comprobantes/MediosDePago.h"
#include "printing/comprobantes/SeleccionComprobante.h"
#include "workstation/Workstation.h"

namespace {
// Thirteen characters: the branch 0001, the number 00000123 and the letter A. The tests that seed
// MV_APLICACION give the same three pieces as SUCURSAL_ORIGEN, NUMERO_ORIGEN and LETRA_ORIGEN, so
// changing this constant means changing those rows too.
const QString kFactura = QStringLiteral("000100000123A");
}

// Each test seeds the tables, makes its request through imprimir() or a direct call, and then
// compares the lines that motor recorded. Those lines are kept in call order, so a test that makes
// several requests clears motor.llamadas between them, or it would count the earlier prints again.
class ImprimirComprobanteTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // This key is deliberately unlike the machine and user pair kept in usuario below. Some
        // selections filter by one and some by the other, and only two different values let the
        // expected texts show which was used.
        sesion.SeccionIni = QStringLiteral("PC|OPERADOR");
        usuario = Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName();
        // SISTEMA tells the families apart: AS is the accounting type whose request must come back
        // with esContable set, while FC and NP are sales and IR and RM stock. A test on another
        // type that depends on its family needs its row here.
        seed(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, SISTEMA) VALUES ('FC', 'VENTAS'), ('NP', 'VENTAS'), ('AS', 'CONTABLE'), "
                            "('IR', 'STOCK'), ('RM', 'STOCK')"));
        config(QStringLiteral("NOMBRE"), QStringLiteral("Lo de D'Alessandro"));
        config(QStringLiteral("LOCALIDAD"), QStringLiteral("Rosario"));
    }
    void TearDown() override {
        // An answer that was queued but not consumed means an expected dialog did not appear, so
        // it fails the test even when every other check passed. The answerer is a shared instance,
        // unlike motor, which is new for each test.
        EXPECT_FALSE(ScriptedAnswerer::instance().unusedAnswers());
        SesionDatabaseTest::TearDown();
    }
    // The key is stored in capitals whatever the caller wrote, so a DELETE that looks for it must
    // use capitals: "copias_efactura" goes in as COPIAS_EFACTURA.
    void config(const QString& clave, const QString& valor) {
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)"), {clave.toUpper(), valor});
    }
    // A row left with a Null USUARIO is the common one for its type and letter; passing a user
    // makes it that user's own. DestinoDefault holds a word such as "Pantalla", not the number
    // that the engine receives.
    void impresoraCpte(const QString& tc, const QString& letra, const QString& impresora, const QVariant& copias, const QString& destino,
                       const QVariant& usuarioFila = QVariant()) {
        db.Run(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, DestinoDefault) "
                              "VALUES (?,?,?,?,?,7,?)"),
               {tc, letra, usuarioFila, impresora, copias, destino});
    }
    // A row here is what makes the voucher electronic for the request. The complement is 0, the
    // same value that imprimir() passes, so the two match.
    void electronico(const QString& tc, const QString& id) {
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES (?,?,0)"), {tc, id});
    }

    // What ImprimirComprobante left in its reference arguments, gathered so that a test can check
    // them after the call.
    struct Resultado {
        qint16 destino;
        bool esContable;
        QString seleccion;
    };
    // The default destination of -1 leaves the choice to the configured word, while 0 (screen) or
    // 1 (printer) is the caller's own wish. An empty codigo means that the report code is the type
    // itself. The complement is fixed at "0" and the caller's formula list holds one empty entry,
    // which shows up again in the recorded formulas.
    Resultado imprimir(const QString& tc, const QString& id = kFactura, qint16 destino = -1, const QString& reporte = QString(),
                       bool unaCopia = false, const QString& codigo = QString(), const QString& fecha = QString()) {
        QStringList orden{QString()};
        QString seleccion;
        bool contable = false;
        ImprimirComprobante(tc, id, QStringLiteral("0"), codigo.isEmpty() ? tc : codigo, orden, seleccion, {QString()}, destino, false,
                            fecha, reporte, contable, unaCopia);
        return {destino, contable, seleccion};
    }

    // The test framework builds a new fixture object for each test, so the recording, the report
    // files in copias and the missing forms in faltan all start empty.
    ImpresionRegistrada motor;
    ScriptedAnswerer& respuestas = ScriptedAnswerer::instance();
    QString usuario;
};

// The default destination word decides where the voucher goes; "Selectivo" and a fiscal
// printer end the request without printing (formulas and destination already set).
TEST_F(ImprimirComprobanteTest, PalabrasDeDestinoYDestinosQueNoImprimen) {
    // A word that is not recognised behaves like "Pantalla": "cualquiera" gives destination 0 and
    // still prints. "Selectivo" also gives 0, so the destination alone does not tell whether
    // something was printed; that is why imprime is a separate column.
    struct Caso {
        const char* palabra;
        qint16 destino;
        bool imprime;
    } casos[] = {{"Pantalla", 0, true},  {"Impresora", 1, true},  {"Ninguno", 0, true},           {"E-M@ail", 3, true},
                 {"cualquiera", 0, true}, {"Selectivo", 0, false}, {"Controlador Fiscal:", 0, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palabra);
        // The previous case's row must go first, or two common rows for FC and A would compete and
        // the word under test might not be the one read.
        db.Run(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("cola1|LPT1"), 1, QLatin1String(c.palabra));
        motor.llamadas.clear();
        const Resultado r = imprimir(QStringLiteral("FC"));
        EXPECT_EQ(r.destino, c.destino);
        EXPECT_EQ(motor.impresiones().size(), c.imprime ? 1 : 0);
        // The reset is the last call in the cases that print nothing as well, so an early end does
        // not leave this request's formulas and destination for the next one.
        EXPECT_EQ(motor.llamadas.last(), QStringLiteral("reset 30"));
        EXPECT_TRUE(motor.llamadas.contains(QStringLiteral("destino %1").arg(c.destino)));
        // The printer only when the destination is the printer.
        EXPECT_EQ(motor.llamadas.contains(QStringLiteral("impresora cola1/cola1/LPT1")), c.destino == 1);
    }
}

// An accounting voucher prints its entries, one preview each, and nothing else; with no date
// its key finds them, with a date only that day's.
TEST_F(ImprimirComprobanteTest, ComprobanteContableImprimeSoloSusAsientos) {
    const char* sql = "INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, Mes_Operativo, [numero asiento], PERIODO, FECHA) "
                      "VALUES (?, 'AS', '0001', '00000009', 'X', ?, ?, ?, ?, ?)";
    // Three rows make two entries: the first two share month 3 and number 57 and differ only in
    // the account, the third is month 4 and number 58. Two prints are therefore expected, not
    // three.
    db.Run(QLatin1String(sql), {1, "1100", 3, 57, 2024, "2026-12-01 00:00:00"});
    db.Run(QLatin1String(sql), {2, "2100", 3, 57, 2024, "2026-12-01 00:00:00"});  // same entry, another account
    db.Run(QLatin1String(sql), {3, "1100", 4, 58, 2024, "2026-12-02 00:00:00"});
    // The key is cut into its columns, 000100000009X giving 0001, 00000009 and X. With no date
    // both entries match, and the one of month 3 comes first.
    Resultado r = imprimir(QStringLiteral("AS"), QStringLiteral("000100000009X"));
    EXPECT_TRUE(r.esContable);
    ASSERT_EQ(motor.impresiones().size(), 2);
    EXPECT_EQ(motor.impresiones()[0],
              QStringLiteral("Asientos | {MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'AS' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
                             "{MV_ASIENTOS.NUMERO} = '00000009' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
                             "{MV_ASIENTOS.NUMERO ASIENTO} = 57 | EMPRESA = 'Lo de D'Alessandro'#ENQUEMONEDA = '1' | "));
    // Each entry resets the engine for itself, hence two. The absence of "reset 30" shows that the
    // request ended without going through the ordinary voucher printing.
    EXPECT_EQ(motor.llamadas.count(QStringLiteral("reset 10")), 2);
    EXPECT_FALSE(motor.llamadas.contains(QStringLiteral("reset 30")));

    motor.llamadas.clear();
    // The date is read day first: 02/12/2026 is the second of December, which leaves entry 58
    // alone. Read month first it would match no row. The report name passed here selects the cost
    // centre layout together with its subreport.
    imprimir(QStringLiteral("AS"), QStringLiteral("000100000009X"), -1, QStringLiteral("Asientos con Centro de Costo"), false, QString(),
             QStringLiteral("02/12/2026"));
    ASSERT_EQ(motor.impresiones().size(), 1);
    EXPECT_TRUE(motor.impresiones()[0].startsWith(QStringLiteral("AsientoCCosto |")));
    EXPECT_TRUE(motor.impresiones()[0].endsWith(QStringLiteral("| AsientoSueldosCC")));
    EXPECT_TRUE(motor.impresiones()[0].contains(QStringLiteral("NUMERO ASIENTO} = 58")));

    motor.llamadas.clear();
    // No entry of type NCPE was inserted, so there is nothing to print, yet the caller must still
    // be told that the voucher is an accounting one.
    EXPECT_TRUE(imprimir(QStringLiteral("NCPE"), QStringLiteral("000100000009X")).esContable);
    EXPECT_TRUE(motor.impresiones().isEmpty());
}

// One accounting entry: the selection with and without the period, the layout by the flags.
TEST_F(ImprimirComprobanteTest, ImprimirAsientoSeleccionYFormato) {
    // Without the company name the formula carries one blank between its quotes, EMPRESA = ' ',
    // which is what a missing key reads as.
    db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'"));
    // A period of 0, an empty one and one that is no number all count as no period, and then the
    // month and the entry number are left out of the selection along with it. The last case sets
    // both cc and mm80 to show that the cost centre layout wins over the 80 mm one.
    struct Caso {
        QVariant periodo;
        bool cc, mm80, pantalla;
        const char* esperado;
    } casos[] = {
        {0, false, false, true,
         "Asientos | {MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND "
         "{MV_ASIENTOS.LETRA} = 'X' | EMPRESA = ' '#ENQUEMONEDA = '1' | "},
        {QString(), false, false, true,
         "Asientos | {MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND "
         "{MV_ASIENTOS.LETRA} = 'X' | EMPRESA = ' '#ENQUEMONEDA = '1' | "},
        {QStringLiteral("abc"), false, true, false,
         "Asientos_80mm | {MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND "
         "{MV_ASIENTOS.LETRA} = 'X' | EMPRESA = ' '#ENQUEMONEDA = '1' | "},
        {2024, true, true, true,
         "AsientoCCosto | {MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'CB' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
         "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
         "{MV_ASIENTOS.NUMERO ASIENTO} = 57 | EMPRESA = ' '#ENQUEMONEDA = '1' | AsientoSueldosCC"},
    };
    for (const Caso& c : casos) {
        motor.llamadas.clear();
        // The blanks around "CB" and "57" are there to be trimmed: the expected selections have
        // 'CB' and = 57 without them.
        ImprimirAsiento(QStringLiteral(" CB "), QStringLiteral("0001"), QStringLiteral("00000123"), QStringLiteral("X"), QStringLiteral("3"),
                        QStringLiteral(" 57 "), c.periodo, c.cc, c.pantalla, c.mm80);
        EXPECT_EQ(motor.impresiones(), QStringList{QLatin1String(c.esperado)});
        // The destination is the first thing recorded and follows the pantalla flag, 0 for the
        // screen and 1 for the printer. The reset closes each entry whichever layout was used.
        EXPECT_EQ(motor.llamadas.first(), QStringLiteral("destino %1").arg(c.pantalla ? 0 : 1));
        EXPECT_EQ(motor.llamadas.last(), QStringLiteral("reset 10"));
    }
    // A value that would go bare into the selection must be a number; nothing is printed then.
    motor.llamadas.clear();
    // The period is 2024 so that the month and the number do take part in the selection, where
    // they stand without quotes. Each case spoils one of the two and keeps the other valid; an
    // empty month is refused as well.
    for (auto [mes, numero] : {std::pair{"3 OR 1=1", "57"}, std::pair{"3", "57; DROP"}, std::pair{"", "57"}}) {
        SCOPED_TRACE(mes);
        EXPECT_THROW(ImprimirAsiento(QStringLiteral("CB"), QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("X"),
                                     QLatin1String(mes), QLatin1String(numero), 2024, false, true, false),
                     BuzonError);
    }
    EXPECT_TRUE(motor.impresiones().isEmpty());
    // A text value keeps its apostrophe, doubled inside its quotes.
    motor.llamadas.clear();
    // The letter X' becomes 'X''' in the selection: the opening quote, the X, the apostrophe
    // written twice, and the closing quote.
    ImprimirAsiento(QStringLiteral("CB"), QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("X'"), QStringLiteral("3"),
                    QStringLiteral("5"), 0, false, true, false);
    ASSERT_EQ(motor.impresiones().size(), 1);
    EXPECT_TRUE(motor.impresiones()[0].contains(QStringLiteral("{MV_ASIENTOS.LETRA} = 'X'''"))) << motor.impresiones()[0].toStdString();
}

// Electronic vouchers print "copias_efactura" copies with the electronic header set;
// `unaCopia` forces one.
TEST_F(ImprimirComprobanteTest, CopiasDeFacturaElectronica) {
    // The five copies configured here must have no effect on an electronic voucher: the counts
    // expected below are 3 and 1, so a 5 would show that the wrong setting was read.
    impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QString(), 5, QStringLiteral("Pantalla"));
    electronico(QStringLiteral("FC"), kFactura);
    // Four different files, because these requests go to the screen, where a copy that repeats the
    // previous file is skipped. With equal names the number of prints would no longer be the
    // number of copies.
    motor.copias[QStringLiteral("FC-A")] = {QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3"), QStringLiteral("e4")};
    // The blank value stands for a missing key, and both it and "0" still give one copy. In the
    // last case the setting asks for 3 and unaCopia brings it down to 1.
    struct Caso {
        const char* valor;
        bool unaCopia;
        int copias;
    } casos[] = {{"3", false, 3}, {" ", false, 1}, {"0", false, 1}, {"3", true, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        db.Run(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'COPIAS_EFACTURA'"));
        // The key is left out for the blank case because a missing key is read back as a single
        // blank. The assertion that follows confirms it, and also that the value of the previous
        // case is not still being returned after the row changed.
        if (QLatin1String(c.valor) != QLatin1String(" ")) config(QStringLiteral("copias_efactura"), QLatin1String(c.valor));
        ASSERT_EQ(Cfg(QStringLiteral("copias_efactura")), QLatin1String(c.valor));
        motor.llamadas.clear();
        imprimir(QStringLiteral("FC"), kFactura, -1, QString(), c.unaCopia);
        EXPECT_EQ(motor.impresiones().size(), c.copias) << motor.llamadas.join(QLatin1Char(10)).toStdString();
    }
    // The electronic header set: the copy word in CodigoPostal.
    motor.llamadas.clear();
    imprimir(QStringLiteral("FC"), kFactura, 1, QString(), true);
    ASSERT_EQ(motor.impresiones().size(), 1);
    EXPECT_TRUE(motor.impresiones()[0].startsWith(QStringLiteral("e1 |")));
    // A recorded print is report, selection, formulas and subreport separated by " | ", so piece
    // 2, counting from 0, is the formula set.
    const QString juego = motor.impresiones()[0].section(QStringLiteral(" | "), 2, 2);
    // In this set the header names carry other data than usual: Localidad holds the gross income
    // tax text and Direccion the start of activities. The town seeded as LOCALIDAD is therefore
    // not expected after Localidad=.
    EXPECT_TRUE(juego.startsWith(QStringLiteral("NombreEmpresa='Lo de D'Alessandro'#Localidad='Ingresos Brutos: "))) << juego.toStdString();
    EXPECT_TRUE(juego.contains(QStringLiteral("#Direccion='Inicio de Actividades: ")));
    EXPECT_TRUE(juego.endsWith(QStringLiteral("#CodigoPostal='ORIGINAL' "))) << juego.toStdString();
}

// Selection, sort and report key by type family; the caller's condition stays in front except
// where the type replaces it.
TEST_F(ImprimirComprobanteTest, SeleccionOrdenYReportePorTipo) {
    const QString id = QStringLiteral("000100000007A");
    struct Caso {
        const char* tc;
        const char* codigo;
        bool todos;
        const char* previa;
        QString seleccion;
        const char* orden;
        QString busqueda;
    } casos[] = {
        {"FC", "FC", false, "{C.X} = 1",
         QStringLiteral("{C.X} = 1 AND  {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND "
                        "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '%1'"),
         "-", "FC-A||000100000007A"},
        {"OT", "OT", true, "", QStringLiteral(" {V_MV_CPTE.TC} = 'OT'"), "-", "OT-A||000100000007A"},
        {"OP", "OP", false, "", QStringLiteral(" {V_MV_CPTE.TC} = 'OP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' "),
         "+{V_Mv_CpteInsumos.Id}", "OP-A||"},
        {"PE", "PE", false, "", QString(), "", "ParteConsumoPE||"},
        {"IR", "IR", false, "",
         QStringLiteral(" {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000007A'  AND  {V_MV_STOCK.TC} = 'IR' AND "
                        "{V_MV_STOCK.IDCOMPROBANTE} = '000100000007A' "),
         "", "IR-OC||"},
        {"PECO", "PECO", false, "", QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {V_MV_CPTE.TC} = 'PE'"), "-", "COMANDA_COCINA||"},
        {"T3", "T3", false, "{C.X} = 1", QStringLiteral("({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' )"), "-",
         "RP_MV_3ros|PC|OPERADOR|"},
        {"LQ", "LQ", false, "{C.X} = 1", QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {V_MV_CPTE.TC} = 'OT'"), "-",
         "RP_Liq_Com|PC|OPERADOR|"},
        {"STK5", "STK5CLIENTE", false, "", QString(), "-", QString()},
        {"OPG", "OPG", false, "{C.X} = 1",
         QStringLiteral("{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' and {AUX_MV_CPTE.USUARIO} = 'PC|OPERADOR'"), "-",
         "OPG-A||"},
        {"OPG", "RETIVA", false, "", QStringLiteral("{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A'"), "-", QString()},
        {"PG", "RETIBR", false, "", QStringLiteral("{V_MV_CPTE.TC} = 'PG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A'"), "-", "RETIBR||"},
        {"PG", "PG", false, "{C.X} = 1",
         QStringLiteral("{AUX_MV_CPTE.TC} = 'PG' AND {AUX_MV_CPTE.USUARIO} = 'PC|OPERADOR' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = "
                        "'000100000007A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0"),
         "-", "LiqOPG||"},
        {"CB", "CB", false, "",
         QStringLiteral(" {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0 "
                        "AND  {AUX_MV_CPTE.USUARIO} = 'PC|OPERADOR'"),
         "", "CB-A||"},
        {"AutOt", "AutOt", false, "",
         QStringLiteral(" {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND "
                        "{Aux_MV_CPte.USUARIO} = '%1'"),
         "+{Aux_Mv_Cpte.ID}", "AutOT||"},
        {"FCC", "FCC", false, "{C_MV_CPTE.CUENTA}= 'P1'",
         QStringLiteral("{C_MV_CPTE.CUENTA}= 'P1' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {C_MV_CPTE.TC} = 'FCC'"), "-", "FCC-A||"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.tc), QLatin1String(c.codigo)).toStdString());
        // The recording is cleared for each case because the check below takes the last search.
        // Without this, a case that makes no search would be compared with the search of the case
        // before it.
        motor.llamadas.clear();
        SeleccionComprobante s;
        s.tc = QLatin1String(c.tc);
        s.idComprobante = id;
        s.idComplemento = QStringLiteral("0");
        s.codigoReporte = QLatin1String(c.codigo);
        s.todosLosComprobantes = c.todos;
        s.esStock = QLatin1String(c.tc) == QLatin1String("IR");
        s.seleccion = QLatin1String(c.previa);
        // The dash is a marker: if it is still there afterwards the type left the sort alone,
        // while "" in the table means that the type cleared it. Starting from an empty sort the
        // two could not be told apart.
        s.ordenamiento = {QStringLiteral("-")};
        ArmarSeleccionComprobante(s);
        // "%1" stands for the machine and user pair, which is known only at run time. It is
        // replaced only where present, since QString::arg complains about a text that has no place
        // marker.
        EXPECT_EQ(s.seleccion, c.seleccion.contains(QLatin1String("%1")) ? c.seleccion.arg(usuario) : c.seleccion);
        EXPECT_EQ(s.ordenamiento.value(0), QLatin1String(c.orden));
        EXPECT_EQ(motor.ultima(QStringLiteral("buscar ")).mid(7), c.busqueda);
        // With no search made, the report file is simply the report code, such as STK5CLIENTE or
        // RETIVA.
        if (c.busqueda.isEmpty()) {
            EXPECT_EQ(s.archivoReporte, QLatin1String(c.codigo));
        }
    }
}

// Apostrophes in the values are doubled; a complement that is no number is refused.
TEST_F(ImprimirComprobanteTest, SeleccionSinTextoAjeno) {
    SeleccionComprobante s;
    s.tc = QStringLiteral("FC");
    // All four apostrophes of this value must come out doubled, so that the whole text stays
    // inside the one pair of quotes that the selection puts around it.
    s.idComprobante = QStringLiteral("0001' OR '1'='1");
    s.idComplemento = QStringLiteral("0");
    s.ordenamiento = {QString()};
    ArmarSeleccionComprobante(s);
    EXPECT_TRUE(s.seleccion.contains(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '0001'' OR ''1''=''1'")));
    // The copy keeps the type and the voucher, so the complement is the one value left to refuse.
    // It stands in the selection without quotes, where doubling apostrophes would not help, and so
    // it has to be a number.
    SeleccionComprobante t = s;
    t.seleccion.clear();
    t.idComplemento = QStringLiteral("0 OR 1=1");
    EXPECT_THROW(ArmarSeleccionComprobante(t), BuzonError);
}

// "OT2" prints the "2" variant of the order's reports; a PEC order with "Impresora" goes to the
// printer whatever the caller asked.
TEST_F(ImprimirComprobanteTest, VarianteOT2YPecALaImpresora) {
    // Three copies take the first three of these files. The "2" goes before the extension and the
    // extension becomes .rpt, so /r/OT.json is printed as /r/OT2.rpt. The repeated first file is
    // printed twice because the destination is the printer.
    motor.copias[QStringLiteral("OT-X")] = {QStringLiteral("/r/OT.json"), QStringLiteral("/r/OT.json"), QStringLiteral("/r/OTb.json"),
                                            QStringLiteral("/r/OTb.json")};
    impresoraCpte(QStringLiteral("OT"), QStringLiteral("X"), QString(), 3, QStringLiteral("Impresora"));
    imprimir(QStringLiteral("OT"), QStringLiteral("000100000001X"), -1, QString(), false, QStringLiteral("OT2"));
    QStringList reportes;
    for (const QString& i : motor.impresiones()) reportes << i.section(QStringLiteral(" |"), 0, 0);
    EXPECT_EQ(reportes, (QStringList{QStringLiteral("/r/OT2.rpt"), QStringLiteral("/r/OT2.rpt"), QStringLiteral("/r/OTb2.rpt")}));

    motor.llamadas.clear();
    // The row is stored under PE although the voucher is requested as PEC, so the settings of PE
    // are the ones that apply. The caller asks for 0, the screen, and must get 1 back in its own
    // variable.
    impresoraCpte(QStringLiteral("PE"), QStringLiteral("A"), QStringLiteral("barra|COM2"), 1, QStringLiteral("Impresora"));
    const Resultado r = imprimir(QStringLiteral("PEC"), QStringLiteral("000100000002A"), 0);
    EXPECT_EQ(r.destino, 1);
    EXPECT_TRUE(motor.llamadas.contains(QStringLiteral("impresora barra/barra/COM2")));
    ASSERT_EQ(motor.impresiones().size(), 1);
    EXPECT_TRUE(motor.impresiones()[0].startsWith(QStringLiteral("COMANDA | {V_MV_CPTE.IDCOMPROBANTE} = '000100000002A'")));
}

// Copies: a copy that repeats the previous file is not shown again on the screen; after the
// fourth file the fourth is reused; the words go ORIGINAL, DUPLICADO, TRIPLICADO...; a missing
// form gives its box and the next copy still prints.
TEST_F(ImprimirComprobanteTest, CopiasArchivosYPalabras) {
    // Reduces each print to "file:word". The word is whatever stands between "Encabezado = '" and
    // the next apostrophe.
    auto reportesYPalabras = [&] {
        QStringList s;
        for (const QString& i : motor.impresiones()) {
            s << i.section(QStringLiteral(" |"), 0, 0) + QLatin1Char(':') + i.section(QStringLiteral("Encabezado = '"), 1).section(QLatin1Char('\''), 0, 0);
        }
        return s;
    };
    // The three copies use A, A and B. On the screen the second A is skipped, but the word follows
    // the copy number and not the number of prints, so B is TRIPLICADO although it is the second
    // report shown.
    motor.copias[QStringLiteral("FC-A")] = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")};
    impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("cola1|x"), 3, QStringLiteral("Pantalla"));
    imprimir(QStringLiteral("FC"), kFactura, 0);
    EXPECT_EQ(reportesYPalabras(), (QStringList{QStringLiteral("A:ORIGINAL"), QStringLiteral("B:TRIPLICADO")}));
    motor.llamadas.clear();
    // The caller's 1 wins over the configured "Pantalla". On paper a repeated file is a copy that
    // somebody needs, so all three are printed.
    imprimir(QStringLiteral("FC"), kFactura, 1);
    EXPECT_EQ(reportesYPalabras(), (QStringList{QStringLiteral("A:ORIGINAL"), QStringLiteral("A:DUPLICADO"), QStringLiteral("B:TRIPLICADO")}));
    EXPECT_EQ(motor.llamadas.count(QStringLiteral("impresora cola1/cola1/x")), 4);  // the request, then each copy

    motor.llamadas.clear();
    // With six copies and four files, copies 5 and 6 use file 4 again. The words stop at
    // TRIPLICADO, which copies 4 to 6 repeat.
    db.Run(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET CantCopias = 6"));
    motor.copias[QStringLiteral("FC-A")] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    imprimir(QStringLiteral("FC"), kFactura, 1);
    EXPECT_EQ(reportesYPalabras(), (QStringList{QStringLiteral("1:ORIGINAL"), QStringLiteral("2:DUPLICADO"), QStringLiteral("3:TRIPLICADO"),
                                                QStringLiteral("4:TRIPLICADO"), QStringLiteral("4:TRIPLICADO"), QStringLiteral("4:TRIPLICADO")}));

    motor.llamadas.clear();
    db.Run(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET CantCopias = 2"));
    // File 1 is missing for copy 1 only. One answer is queued for its message box, and the copy
    // that follows keeps its own word, DUPLICADO, instead of moving up to ORIGINAL.
    motor.faltan.insert(QStringLiteral("1"));
    respuestas.answer(Dialogs::OK);
    imprimir(QStringLiteral("FC"), kFactura, 1);
    EXPECT_EQ(reportesYPalabras(), QStringList{QStringLiteral("2:DUPLICADO")});
    EXPECT_EQ(respuestas.last().text, QStringLiteral("No se encuentra el Formulario 1"));
    EXPECT_EQ(respuestas.last().title, QStringLiteral("Atención"));

    // One named report prints once, whatever the copies.
    motor.llamadas.clear();
    // The settings still say two copies and file 1 is still missing, and neither matters here: the
    // named report is printed as given, with no message box.
    imprimir(QStringLiteral("FC"), kFactura, 1, QStringLiteral("/r/Otro.json"));
    // The selection is copied from the print itself, so this checks the report name, the single
    // print and the empty formulas and subreport, but not the selection. value(0) gives an empty
    // text if nothing was printed, which makes the comparison fail instead of reading past the
    // list.
    EXPECT_EQ(motor.impresiones(), QStringList{QStringLiteral("/r/Otro.json | %1 |  | ").arg(motor.impresiones().value(0).section(QStringLiteral(" | "), 1, 1))});
}

// The formula list of a request: header, VAT and CUIT, the caller's, then the payment footer;
// the list ends with an empty entry.
TEST_F(ImprimirComprobanteTest, FormulasDeLaEmpresaYPieDePago) {
    config(QStringLiteral("CUIT"), QStringLiteral("30-1"));
    config(QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("1"));
    // The blanks are trimmed before the label is added, giving 'Telefono:555'.
    config(QStringLiteral("TELEFONO"), QStringLiteral(" 555 "));
    config(QStringLiteral("LEYENDACOMPROBANTES"), QStringLiteral("Gracias"));
    // The address is built from its four keys.
    config(QStringLiteral("CALLE"), QStringLiteral("San Martín"));
    config(QStringLiteral("NUMERO"), QStringLiteral("100"));
    config(QStringLiteral("PISO"), QStringLiteral("3"));
    config(QStringLiteral("DEPARTAMENTO"), QStringLiteral("B"));
    // CONDIVAEMPRESA holds only the code 1; the text shown after "IVA:" is the description of this
    // row.
    db.Run(QStringLiteral("INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('1', 'Responsable Inscripto')"));
    // Receipt CBCT 00000050 X is applied to the invoice of kFactura. The footer reaches the
    // payment through this row: the receipt, then its debit of 1500 on account CAJA, then that
    // account's description and its medium EF, which gives "Caja 1500".
    db.Run(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) "
                          "VALUES ('CBCT', '0001', '00000050', 'X', '0001', '00000123', 'A')"));
    db.Run(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('CAJA', 'Caja', 'EF')"));
    db.Run(QStringLiteral("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES "
                          "(1, 'CBCT', '0001', '00000050', 'X', 'CAJA', 'D', 1500)"));
    imprimir(QStringLiteral("FC"), kFactura, 0);
    const QString formulas = motor.ultima(QStringLiteral("formulas "));
    // The order matters as well as the content. The postal code was not configured and gives one
    // blank. The empty entry after the CUIT is the one that imprimir() passes as the caller's
    // list, and the last one closes the whole list.
    EXPECT_EQ(formulas.mid(9).split(QLatin1Char('#')),
              (QStringList{QStringLiteral("NombreEmpresa = 'Lo de D'Alessandro'"), QStringLiteral("Direccion = 'San Martín 100  3 B'"),
                           QStringLiteral("Localidad= 'Rosario'"), QStringLiteral("CodigoPostal= ' '"), QStringLiteral("Telefono= 'Telefono:555'"),
                           QStringLiteral("Condicion IVA= 'IVA:Responsable Inscripto'"), QStringLiteral("CUIT= 'CUIT:30-1'"), QString(),
                           QStringLiteral("PieDePagina = 'Su pago: Caja 1500     ") + QString(22, QLatin1Char(' ')) + QStringLiteral("-> (Gracias)'"),
                           QString()}));
}

// The footer's spacing: no prefix without descriptions; with a legend and a zero total the
// bare legend.
TEST_F(ImprimirComprobanteTest, PieDePaginaEspacios) {
    // The three structures cover one medium with an amount, a description whose amount is zero,
    // and all four media together.
    MediosDePago efectivo;
    efectivo.efectivo = 1500.5;
    efectivo.descEfectivo = QStringLiteral("Caja");
    MediosDePago cero;
    cero.descCheque = QStringLiteral("Cheques");
    MediosDePago todo;
    todo.efectivo = 10, todo.tarjeta = 20, todo.otros = 30, todo.cheque = 40;
    todo.descEfectivo = QStringLiteral("E"), todo.descTarjeta = QStringLiteral("T"), todo.descOtros = QStringLiteral("O"),
    todo.descCheque = QStringLiteral("C");
    // The amount is written with a decimal comma, 1500.5 as 1500,5. With a zero total the
    // description stays but the prefix and the amount go, as in "Cheques Hola". The media come out
    // as cash, card, others and cheque, with no blank before the cheque, as in "O 30C 40".
    struct Caso {
        MediosDePago m;
        const char* leyenda;
        const char* esperado;
    } casos[] = {
        {efectivo, " ", "PieDePagina = 'Su pago: Caja 1500,5     '"},
        {MediosDePago{}, " ", "PieDePagina = '      '"},
        {cero, "Hola", "PieDePagina = '     Cheques Hola'"},
        {todo, "", "PieDePagina = 'Su pago: E 10 T 20 O 30C 40'"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FormulaPieDePagina(c.m, QLatin1String(c.leyenda)), QLatin1String(c.esperado));
}

// Payment media of the first applied receipt, by bucket; Null amounts and descriptions read as
// 0 and "".
TEST_F(ImprimirComprobanteTest, MediosDePagoDelReciboAplicado) {
    // Asked before any receipt is applied, the result is an empty set and not an error.
    EXPECT_EQ(ObtenerMediosDePago(QStringLiteral("FC"), kFactura).descEfectivo, QString());
    // Two receipts are applied to the same invoice and only 00000050 may count. The second has 5
    // on the cash account, so adding it in would give 1155 instead of 1150.
    db.Run(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) VALUES "
                          "('CBCT', '0001', '00000050', 'X', '0001', '00000123', 'A'), ('CBCT', '0001', '00000051', 'X', '0001', '00000123', 'A')"));
    // The accounts cover two cash ones, two cards, one cheque, one of other media with no
    // description, and N1 with no medium at all. The 9999 posted to N1 must appear in no bucket.
    const char* cuentas = "INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('C1','A','EF'),('C2','B','EF'),('T1','Visa','TJ'),"
                          "('T2','Master','TJ'),('H1','Cheques','CH'),('X1',NULL,'OT'),('N1','Ventas',NULL)";
    db.Run(QLatin1String(cuentas));
    const char* ins = "INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, CUENTA, [DEBE-HABER], IMPORTE) VALUES (?, 'CBCT', '0001', ?, 'X', ?, ?, ?)";
    struct Linea {
        const char* numero;
        const char* cuenta;
        const char* dh;
        QVariant importe;
    } lineas[] = {{"00000050", "C1", "D", 1000}, {"00000050", "C2", "D", 200}, {"00000050", "C1", "H", 50}, {"00000050", "T1", "D", 100},
                  {"00000050", "T2", "D", 30},   {"00000050", "H1", "D", 70},  {"00000050", "X1", "D", QVariant()}, {"00000050", "N1", "D", 9999},
                  {"00000051", "C1", "D", 5}};
    int id = 0;
    // The identifiers follow the order of the table above, which keeps the cash lines as A, B, A.
    for (const Linea& l : lineas) db.Run(QLatin1String(ins), {++id, l.numero, l.cuenta, l.dh, l.importe});
    const MediosDePago m = ObtenerMediosDePago(QStringLiteral("FC"), kFactura);
    // Debits add and credits subtract: 1000 + 200 - 50 = 1150.
    EXPECT_DOUBLE_EQ(m.efectivo, 1150);
    EXPECT_EQ(m.descEfectivo, QStringLiteral("A"));  // A, B, A: the last one agrees with the first
    EXPECT_DOUBLE_EQ(m.tarjeta, 130);
    // The total is 100 + 30. The cards came from two accounts, Visa and Master, so the bucket
    // takes the general word instead of either name.
    EXPECT_EQ(m.descTarjeta, QStringLiteral("TARJETA"));
    EXPECT_DOUBLE_EQ(m.cheque, 70);
    EXPECT_EQ(m.descCheque, QStringLiteral("Cheques"));
    EXPECT_DOUBLE_EQ(m.otros, 0);
    EXPECT_EQ(m.descOtros, QString());
}

// The printer settings: the user's row before the common one; none leaves the caller's
// destination; a blank user key comes back filled; Null copies are 0.
TEST_F(ImprimirComprobanteTest, ImpresoraDelComprobante) {
    // The common row has blanks around the printer, and the user's row has them around the
    // destination and Null copies, so trimming and the reading of Null are checked with the same
    // two rows.
    impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral(" comun|LPT1 "), 2, QStringLiteral("Pantalla"));
    impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("propia|LPT2"), QVariant(), QStringLiteral(" Impresora "), usuario);
    // A blank user finds the row of the current user, and an unknown one falls back to the common
    // row. Letter B has no row: the printer and the copies are emptied, but the destination keeps
    // what the caller had.
    struct Caso {
        const char* letra;
        const char* usuario;
        const char* impresora;
        qint16 copias;
        const char* destino;
    } casos[] = {{"A", "", "propia|LPT2", 0, "Impresora"}, {"A", "otro|x", "comun|LPT1", 2, "Pantalla"}, {"B", "", "", 0, "previo"}};
    for (const Caso& c : casos) {
        // The variables start with values that no row contains, so a result that was merely left
        // untouched is noticed: without a row, "x" must become empty and 9 must become 0, while
        // "previo" must survive.
        QString impresora = QStringLiteral("x"), destino = QStringLiteral("previo"), u = QLatin1String(c.usuario);
        qint16 copias = 9, lineas = 0;
        ObtieneImpresoraComprobante(QStringLiteral("FC"), QLatin1String(c.letra), impresora, copias, lineas, destino, u);
        EXPECT_EQ(impresora, QLatin1String(c.impresora));
        EXPECT_EQ(copias, c.copias);
        EXPECT_EQ(destino, QLatin1String(c.destino));
        if (QLatin1String(c.usuario).isEmpty()) {
            EXPECT_EQ(u, usuario);
        }
    }
    // Without a bar the whole text is the printer name. The blanks go in both parts.
    EXPECT_EQ(SepararImpresora(QStringLiteral(" cola ")).nombre, QStringLiteral("cola"));
    EXPECT_EQ(SepararImpresora(QStringLiteral("cola | LPT1")).puerto, QStringLiteral("LPT1"));
}

// An order note printed copy by copy goes again to each kitchen printer with only its items.
TEST_F(ImprimirComprobanteTest, NotaDePedidoPorImpresoraDeCocina) {
    db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, UNEGOCIO) VALUES "
                          "('NP', '000100000004X', 0, '0001', '00000004', 'X', '   1')"));
    // The second column is the item's IDRUBRO, padded with blanks to four characters, while the
    // printer rows below list it without padding, as in '1|'. The two forms must still match,
    // which sends PIZZA and FLAN to one printer and VINO to the other.
    const char* articulos[][2] = {{"PIZZA", "   1"}, {"VINO", "   2"}, {"FLAN", "   1"}};
    for (const auto& a : articulos) {
        db.Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDRUBRO) VALUES (?, ?)"), {a[0], a[1]});
        db.Run(QStringLiteral("INSERT INTO V_MV_CpteInsumos (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, Descripcion) VALUES "
                              "('NP', '000100000004X', 0, ?, ?)"),
               {a[0], a[0]});
    }
    // ValorAux lists what each kitchen printer takes. The third row has nothing before its bar, so
    // it matches no item and its printer must not appear among the prints.
    db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('NPS_IMPRESION_COCINA', 'DATOS', 'cocina|COM1', '1|'), "
                          "('NPS_IMPRESION_BARRA', 'DATOS', 'barra', '2|'), ('NPS_IMPRESION_NADA', 'DATOS', 'nada', '|')"));
    impresoraCpte(QStringLiteral("NP"), QStringLiteral("X"), QStringLiteral("caja"), 2, QStringLiteral("Impresora"));
    imprimir(QStringLiteral("NP"), QStringLiteral("000100000004X"));
    QStringList vistas;
    QString impresora;
    // A print line does not say which printer it went to, so the loop remembers the last
    // "impresora " line seen and attaches its name to the prints that follow.
    for (const QString& l : motor.llamadas) {
        if (l.startsWith(QLatin1String("impresora "))) impresora = l.mid(10).section(QLatin1Char('/'), 0, 0);
        if (l.startsWith(QLatin1String("print "))) {
            // Everything after the 'IN' mark is the item filter added for a kitchen printer. The
            // prints of the main printer give an empty text here, hence the two colons together in
            // "caja::ORIGINAL".
            const QString sel = l.section(QStringLiteral(" | "), 1, 1);
            vistas << impresora + QLatin1Char(':') + sel.section(QStringLiteral("'IN'"), 1) + QLatin1Char(':') +
                          l.section(QStringLiteral("Encabezado = '"), 1).section(QLatin1Char('\''), 0, 0);
        }
    }
    // The kitchen prints come after each copy and not after all of them, and they carry that
    // copy's word. Two copies with two matching printers make six prints.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("caja::ORIGINAL"),
                                   QStringLiteral("cocina: AND ({AUX_MV_CPTE.COLUMNA1} = 'PIZZA' OR {AUX_MV_CPTE.COLUMNA1} = 'FLAN'):ORIGINAL"),
                                   QStringLiteral("barra: AND ({AUX_MV_CPTE.COLUMNA1} = 'VINO'):ORIGINAL"), QStringLiteral("caja::DUPLICADO"),
                                   QStringLiteral("cocina: AND ({AUX_MV_CPTE.COLUMNA1} = 'PIZZA' OR {AUX_MV_CPTE.COLUMNA1} = 'FLAN'):DUPLICADO"),
                                   QStringLiteral("barra: AND ({AUX_MV_CPTE.COLUMNA1} = 'VINO'):DUPLICADO")}));
}

// A failing step offers Retry/Ignore/Abort; leaving still resets the engine.
TEST_F(ImprimirComprobanteTest, ErrorAbandonadoReiniciaElMotor) {
    impresoraCpte(QStringLiteral("FC"), QStringLiteral("A"), QString(), 1, QStringLiteral("Pantalla"));
    // A single answer is queued, so the request has to end at the first failure; a retry would
    // need a second one.
    respuestas.answer(Dialogs::Abort);
    QStringList orden{QString()};
    QString seleccion;
    bool contable = false;
    qint16 destino = 0;
    // Called directly because imprimir() fixes the complement at "0", and here "x" has to cause
    // the failure. Unlike ArmarSeleccionComprobante, which throws to its caller, this call reports
    // the error in a dialog and returns normally after Abort.
    ImprimirComprobante(QStringLiteral("FC"), kFactura, QStringLiteral("x"), QStringLiteral("FC"), orden, seleccion, {}, destino, false,
                        QString(), QString(), contable, false);
    EXPECT_TRUE(respuestas.last().text.contains(QStringLiteral("no es un número entero")));
    EXPECT_TRUE(motor.impresiones().isEmpty());
    EXPECT_EQ(motor.llamadas.last(), QStringLiteral("reset 30"));
}
