/*
 * Runs GrabarImagenesComprobante against the session's database and looks at the row it leaves in
 * AUX_MV_CPTEQR: the QR, the agency's logo, the company's logo and its position. The fixture puts
 * the logo files in the data folder and stores the settings; a test then inserts the voucher,
 * makes the call and reads the row back with campo. Two tests cover the content of the row. The
 * other two make the write fail, alone and inside a caller's transaction, and require an exception
 * with the voucher's old row still in place.
 */
#include "printing/buffers/ImagenesComprobante.h"

#include "core/Configuracion.h"
#include "fixtures/SesionDatabaseTest.h"
#include "dataaccess/Recordset.h"
#include "workstation/DataFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed when f
// goes out of scope, so its content can be read as soon as the call returns.
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Branch, number and letter joined give the key of the seeded voucher: 0003 + 00001234 + A =
// 000300001234A. The type keeps its two leading spaces because the seeded rows hold it that way.
ComprobanteImagenes facturaA(const QString& logoPos = QStringLiteral("IZ")) {
    ComprobanteImagenes c;
    c.tc = QStringLiteral("  FC");
    c.logoPos = logoPos;
    c.sucursalCpte = QStringLiteral("0003");
    c.numeroCpte = QStringLiteral("00001234");
    c.letraCpte = QStringLiteral("A");
    c.cae = QStringLiteral("74123456789012");
    c.codigoMoneda = QStringLiteral("2");
    return c;
}

}  // namespace

class ImagenesComprobanteTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // This is the value the new row must carry in Usuario.
        sesion.SeccionIni = QStringLiteral("PUESTO1|ANA");
        // A logo file bigger than one chunk, so the chunked load is seen whole and in order.
        logo = QByteArray(2500, 'L') + "fin";
        escribir(DataFolder::file(QStringLiteral("AFIP.PNG")), "afip-logo");
        escribir(DataFolder::file(QStringLiteral("ARCA.PNG")), "arca-logo");
        escribir(DataFolder::file(QStringLiteral("logo.jpg")), logo);
        // Stored with its separators on purpose: the QR must carry the digits alone, 30712345678.
        GrabaDfg(QStringLiteral("CUIT"), QStringLiteral("30-71234567/8"));
        GrabaDfg(QStringLiteral("RutaImagenes"), QString());
    }

    // The date is the only part that varies, since the agency's logo and the exchange rate depend
    // on it. The document number has hyphens, and 20-11122233-3 must reach the QR as 20111222333.
    void voucher(const QString& fecha) {
        seed(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, Importe, DOCUMENTOTIPO, "
                            "DOCUMENTONUMERO) VALUES ('  FC', '000300001234A', 0, '%1 00:00:00', 1234.5, 'CUIT', "
                            "'20-11122233-3')")
                 .arg(fecha));
    }

    // The column name is pasted into the SQL, so it must be a valid column of the table. The
    // result does not tell how many rows match, which is why the tests count the rows separately.
    QVariant campo(const QString& columna) {
        return scalar(QStringLiteral("SELECT %1 FROM AUX_MV_CPTEQR WHERE TC = '  FC' AND IdComprobante = '000300001234A'")
                          .arg(columna));
    }

    QByteArray logo;
};

TEST_F(ImagenesComprobanteTest, ComprobanteEnDolaresRecibeQrDeLaUltimaCotizacionDelDiaLogoDeAgenciaYLogoDeEmpresa) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "zbarimg (zbar-tools) is missing";
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing";
    }
    voucher(QStringLiteral("2024-12-01"));
    // Only 1050.25 is right. Getting 1000.5 would mean the day's first rate was taken, and 9999
    // that the search went past the voucher's day.
    seed(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2024-12-01 09:00:00', 1000.5);"
                        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2024-12-01 15:00:00', 1050.25);"
                        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2024-12-02 09:00:00', 9999);"));
    // Another user's earlier row of the same voucher is replaced.
    seed(QStringLiteral("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo) "
                        "VALUES ('OTRO|PEPE', '  FC', '000300001234A', 'CE')"));

    GrabarImagenesComprobante(facturaA());

    // The old row belonged to another user, so a count of 1 shows that rows are replaced by
    // voucher, whoever wrote them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")).toInt(), 1);
    EXPECT_EQ(campo(QStringLiteral("Usuario")).toString(), QStringLiteral("PUESTO1|ANA"));
    EXPECT_EQ(campo(QStringLiteral("muestra_logo")).toString(), QStringLiteral("IZ"));
    EXPECT_EQ(campo(QStringLiteral("IMG_AFIP")).toByteArray(), QByteArray("arca-logo"));
    EXPECT_EQ(campo(QStringLiteral("LOGO_EMPRESA")).toByteArray(), logo);
    // The class does not store this setting itself. After the call it reads 1 December 2024, day
    // first, which is also the first date that gets the ARCA logo in these tests.
    EXPECT_EQ(Cfg(QStringLiteral("cfgFechaInicioeFacARCA")), QStringLiteral("01/12/2024"));

    const QString png = DataFolder::file(QStringLiteral("leido.png"));
    // The image is copied from the row to a file because zbarimg is given a path.
    escribir(png, campo(QStringLiteral("QR_AFIP")).toByteArray());
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    // Kept as readable JSON and encoded below. The key order and number forms must match exactly,
    // since one different character changes the base64 text.
    const QByteArray json = R"({"ver":1,"fecha":"2024-12-01","cuit":30712345678,"ptoVta":3,"tipoCmp":1,)"
                            R"("nroCmp":1234,"importe":1234.5,"moneda":"DOL","ctz":1050.25,"tipoDocRec":80,)"
                            R"("nroDocRec":20111222333,"tipoCodAut":"A","codAut":74123456789012})";
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed(), "https://www.afip.gob.ar/fe/qr/?p=" + json.toBase64());
}

TEST_F(ImagenesComprobanteTest, LogoDeAgenciaPorFechaYLogoDeEmpresaPorPosicionYArchivo) {
    // The first four fields are the input, the last three the expected row. A position asked for
    // without a logo file must be stored as NO: the last case asks for IZ and expects NO with an
    // empty logo.
    const struct {
        const char* nombre;
        const char* fecha;
        const char* logoPos;
        bool hayLogo;
        const char* agencia;
        const char* muestra;
        bool conLogo;
    } casos[] = {
        {"day before the cut-over", "2024-11-30", "CE", true, "afip-logo", "CE", true},
        {"no logo wanted", "2024-12-01", "NO", true, "arca-logo", "NO", false},
        {"no logo file", "2024-12-01", "IZ", false, "arca-logo", "NO", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Only the voucher is cleared. The image row of the previous case stays, so from the
        // second case on the count of 1 also proves a replacement.
        seed(QStringLiteral("DELETE FROM V_MV_CPTE"));
        voucher(QString::fromUtf8(c.fecha));
        // The file is not put back, so a case that needs the logo must come before this one.
        if (!c.hayLogo) QFile::remove(DataFolder::file(QStringLiteral("logo.jpg")));
        ComprobanteImagenes cpte = facturaA(QString::fromUtf8(c.logoPos));
        // No exchange rate is seeded in this test, and with this currency code a QR is still
        // expected.
        cpte.codigoMoneda = QStringLiteral("0");
        GrabarImagenesComprobante(cpte);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")).toInt(), 1);
        EXPECT_EQ(campo(QStringLiteral("IMG_AFIP")).toByteArray(), QByteArray(c.agencia));
        EXPECT_EQ(campo(QStringLiteral("muestra_logo")).toString(), QString::fromUtf8(c.muestra));
        EXPECT_EQ(campo(QStringLiteral("LOGO_EMPRESA")).toByteArray().isEmpty(), !c.conLogo);
        EXPECT_FALSE(campo(QStringLiteral("QR_AFIP")).toByteArray().isEmpty());
    }
}

TEST_F(ImagenesComprobanteTest, FilaNuevaQueNoSePuedeGrabarConservaLaAnterior) {
    voucher(QStringLiteral("2024-12-01"));
    // The old row goes in before the trigger exists; the other way round, the trigger would refuse
    // the seed itself.
    seed(QStringLiteral("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo) "
                        "VALUES ('OTRO|PEPE', '  FC', '000300001234A', 'CE');"
                        "CREATE TRIGGER roto BEFORE INSERT ON AUX_MV_CPTEQR BEGIN SELECT RAISE(ABORT, 'roto'); END;"));
    try {
        GrabarImagenesComprobante(facturaA());
        // This records the failure without leaving the test, so the state of the table is still
        // checked below.
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const BuzonError& e) {
        // The trigger's own message must reach the caller inside the error's description.
        EXPECT_TRUE(e.info().description.contains(QStringLiteral("roto"))) << e.info().description.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")).toInt(), 1);
    EXPECT_EQ(campo(QStringLiteral("Usuario")).toString(), QStringLiteral("OTRO|PEPE"));
}

// Inside a caller's transaction (a generation run) a row that cannot be replaced leaves the
// voucher's old row, and nothing else of the transaction is undone, whichever statement fails:
// refused by a trigger, or, on a table without triggers, by the row's own check.
TEST_F(ImagenesComprobanteTest, DentroDeUnaTransaccionLaFilaQueFallaConservaLaAnteriorYLoDemas) {
    voucher(QStringLiteral("2024-12-01"));
    // Dropping the table also drops its triggers, so each case starts without those of the one
    // before. The placeholder takes an optional check on Usuario.
    const QString tabla = QStringLiteral(
        "DROP TABLE AUX_MV_CPTEQR; CREATE TABLE AUX_MV_CPTEQR (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Usuario NVARCHAR(50) COLLATE SQLSERVER %1, TC NVARCHAR(4) COLLATE SQLSERVER, IdComprobante NVARCHAR(13) "
        "COLLATE SQLSERVER, muestra_logo NVARCHAR(2) COLLATE SQLSERVER, QR_AFIP BLOB, IMG_AFIP BLOB, LOGO_EMPRESA BLOB);");
    const QString disparador =
        QStringLiteral("CREATE TRIGGER roto BEFORE %1 ON AUX_MV_CPTEQR BEGIN SELECT RAISE(ABORT, 'roto'); END;");
    const QString anterior = QStringLiteral(
        "INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo) "
        "VALUES ('OTRO|PEPE', '  FC', '000300001234A', 'CE');");
    // The refusals are, in order: the insert, the delete, the delete with the table named in lower
    // case, and a check. That check accepts the old row of OTRO|PEPE and refuses the new one,
    // whose user is PUESTO1|ANA.
    const QString casos[] = {
        tabla.arg(QString()) + anterior + disparador.arg(QStringLiteral("INSERT")),
        tabla.arg(QString()) + anterior + disparador.arg(QStringLiteral("DELETE")),
        // The trigger's statement may name the table in another case.
        tabla.arg(QString()) + anterior +
            QStringLiteral(
                "CREATE TRIGGER roto BEFORE DELETE ON aux_mv_cpteqr BEGIN SELECT RAISE(ABORT, 'roto'); END;"),
        tabla.arg(QStringLiteral("CHECK (Usuario = 'OTRO|PEPE')")) + anterior,
    };
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        seed(QStringLiteral("DELETE FROM AUX_MV_CPTE;") + caso);
        {
            DataAccess& principal = sesion.ConexionPrincipal();
            Transaction t(principal);
            // A marker written before the failing call. If the failure undid the whole
            // transaction, this row would be missing from the count after the commit.
            principal.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TIPO) VALUES ('YO', 'X')"));
            EXPECT_THROW(GrabarImagenesComprobante(facturaA()), BuzonError);
            // The caller catches the error and still commits, so the transaction must remain
            // usable after the failed replacement. The block ends here so that the checks below
            // see the finished state.
            t.commit();
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")).toInt(), 1);
        EXPECT_EQ(campo(QStringLiteral("Usuario")).toString(), QStringLiteral("OTRO|PEPE"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE")).toInt(), 1);
    }
    // Written, the new row replaces the old one and takes the next number.
    seed(tabla.arg(QString()) + anterior);
    {
        Transaction t(sesion.ConexionPrincipal());
        GrabarImagenesComprobante(facturaA());
        t.commit();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTEQR")).toInt(), 1);
    // The recreated table numbers from 1, the old row took 1, and AUTOINCREMENT does not reuse a
    // deleted row's number, so the replacement gets 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID FROM AUX_MV_CPTEQR")).toLongLong(), 2);
    EXPECT_NE(campo(QStringLiteral("Usuario")).toString(), QStringLiteral("OTRO|PEPE"));
}
