/*
 * Checks the QR of an invoice at three levels: the address with its base64 JSON, the matrix of
 * modules with the PNG drawn from it, and the image as an external decoder reads it. The sample
 * invoice feeds both the JSON test and the image test, so a changed value there has to be carried
 * into the expected JSON and into the expected address. Without zbarimg, the tests that use it
 * fail when the CI variable is set; elsewhere the address test is skipped and the PNG test leaves
 * out the read-back.
 */
#include "printing/buffers/DatosQrAfip.h"
#include "printing/buffers/FmtNroAS400.h"
#include "printing/buffers/GeneradorQr.h"

#include "printing/PixelesQr.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <QTemporaryDir>

#include <random>



#include <gtest/gtest.h>

namespace {

DatosQrAfip facturaEnDolares() {
    DatosQrAfip d;
    d.fecha = QStringLiteral("2024-12-01");
    d.cuit = QStringLiteral("30712345678");
    d.ptoVta = 3;
    d.tipoCmp = FmtNroAux1(QStringLiteral("FC"), QStringLiteral("A"), false);
    d.nroCmp = 1234;
    // Amounts come in with a decimal comma and must leave without padding: "1234,5" appears in the
    // JSON as 1234.5, and the rate "1050,25" as 1050.25, although more decimals are asked for
    // here.
    d.importe = FormatearNroFijo(QStringLiteral("1234,5"), 13, 2);
    d.moneda = QStringLiteral("DOL");
    d.ctz = FormatearNroFijo(QStringLiteral("1050,25"), 13, 6);
    d.tipoDocRec = FmtNroAux2(QStringLiteral("CUIT"));
    d.nroDocRec = QStringLiteral("20111222333");
    d.codAut = QStringLiteral("74123456789012");
    return d;
}

// An address with another prefix gives a null string, so a wrong prefix shows up as a mismatch
// with the expected JSON.
QString jsonDe(const QString& url) {
    const QString prefijo = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");
    if (!url.startsWith(prefijo)) return QString();
    return QString::fromUtf8(QByteArray::fromBase64(url.mid(prefijo.size()).toLatin1()));
}

// The text zbarimg reads from the image, without its final line end.
QString leerQr(const QString& png) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // A decoder that does not start, runs past 30 seconds or finds no symbol yields this marker,
    // which equals no expected text, so the caller's comparison fails and shows the cause.
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0) return QStringLiteral("<zbarimg failed>");
    QString leido = QString::fromUtf8(zbar.readAllStandardOutput());
    if (leido.endsWith(QLatin1Char('\n'))) leido.chop(1);
    return leido;
}

}  // namespace

TEST(DatosQrAfip, LaDireccionLlevaElJsonDeLaAgenciaEnOrden) {
    struct Caso {
        const char* nombre;
        DatosQrAfip datos;
        const char* json;
    };
    // A missing document number or authorization code stays in the JSON as an empty quoted string,
    // while a present one is written as a bare number. The document type still goes out: DNI gives
    // 96 where CUIT gives 80.
    DatosQrAfip enPesosSinCae = facturaEnDolares();
    enPesosSinCae.moneda = QStringLiteral("PES");
    enPesosSinCae.ctz = 1;
    enPesosSinCae.importe = FormatearNroFijo(QStringLiteral("100"), 13, 2);
    enPesosSinCae.tipoDocRec = FmtNroAux2(QStringLiteral("DNI"));
    enPesosSinCae.nroDocRec = QString();
    enPesosSinCae.codAut = QString();
    const Caso casos[] = {
        {"dollars", facturaEnDolares(),
         R"({"ver":1,"fecha":"2024-12-01","cuit":30712345678,"ptoVta":3,"tipoCmp":1,"nroCmp":1234,)"
         R"("importe":1234.5,"moneda":"DOL","ctz":1050.25,"tipoDocRec":80,"nroDocRec":20111222333,)"
         R"("tipoCodAut":"A","codAut":74123456789012})"},
        {"pesos without CAE", enPesosSinCae,
         R"({"ver":1,"fecha":"2024-12-01","cuit":30712345678,"ptoVta":3,"tipoCmp":1,"nroCmp":1234,)"
         R"("importe":100,"moneda":"PES","ctz":1,"tipoDocRec":96,"nroDocRec":"",)"
         R"("tipoCodAut":"A","codAut":""})"},
    };
    // The JSON is compared as one string, so the order of the keys and the form of the numbers
    // count too: 100 must not become 100.00.
    for (const auto& c : casos) EXPECT_EQ(jsonDe(c.datos.url()), QString::fromUtf8(c.json)) << c.nombre;
}

TEST(GeneradorQr, LaImagenSeLeeComoLaDireccionDeLaAgencia) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI")) FAIL() << "zbarimg (zbar-tools) is missing";
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing";
    }
    GeneradorQr generador;
    // The file is reserved before there is an image. GenerarImagen must then fill this same path
    // and return it.
    const QString ruta = generador.crearArchivo();
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ruta));
    // Only the read and write bits of other users are looked at; the owner's and the group's may
    // be anything.
    EXPECT_EQ(QFileInfo(ruta).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());

    const DatosQrAfip datos = facturaEnDolares();
    ASSERT_EQ(generador.GenerarImagen(datos), ruta);
    // Written out in full instead of taken from datos.url(), so that an error in url() cannot
    // appear on both sides of the comparison.
    const QString esperado = QStringLiteral(
        "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNC0xMi0wMSIsImN1aXQiOjMwNzEyMzQ1Njc4LCJwdG9W"
        "dGEiOjMsInRpcG9DbXAiOjEsIm5yb0NtcCI6MTIzNCwiaW1wb3J0ZSI6MTIzNC41LCJtb25lZGEiOiJET0wiLCJjdHoiOjEwNTAuMjUs"
        "InRpcG9Eb2NSZWMiOjgwLCJucm9Eb2NSZWMiOjIwMTExMjIyMzMzLCJ0aXBvQ29kQXV0IjoiQSIsImNvZEF1dCI6NzQxMjM0NTY3ODkw"
        "MTJ9");
    EXPECT_EQ(leerQr(ruta), esperado);

    // Without crearArchivo the generator makes its own file.
    GeneradorQr otro;
    const QString otraRuta = otro.GenerarImagen(datos);
    ASSERT_FALSE(otraRuta.isEmpty());
    EXPECT_NE(otraRuta, ruta);
    EXPECT_EQ(leerQr(otraRuta), esperado);
}

// The image decodes as the library's symbol: four pixels a module, dark modules black, the quiet
// zone of four modules white, and zbarimg reads the text back. Symbols small to large, of texts
// of every kind of character the addresses may hold.
TEST(GeneradorQr, ElPngSeLeeComoElSimboloDeLaBiblioteca) {
    const bool conZbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    if (!conZbar && qEnvironmentVariableIsSet("CI")) FAIL() << "zbarimg (zbar-tools) is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 azar(7);
    for (int largo : {1, 40, 180, 420, 1100, 2300}) {
        QByteArray texto;
        // The codes run from 33 to 33 + 89 = 122, that is '!' to 'z'. With no spaces or line ends
        // in the text, the line end that leerQr removes is the decoder's own.
        for (int i = 0; i < largo; ++i) texto.append(char(33 + azar() % 90));
        SCOPED_TRACE(largo);
        const QByteArray png = GeneradorQr::png(QString::fromLatin1(texto));
        QImage imagen;
        ASSERT_TRUE(imagen.loadFromData(png, "PNG"));
        EXPECT_EQ(imagen.depth(), 1);
        const auto simbolo = GeneradorQr::simbolo(texto);
        ASSERT_TRUE(simbolo);
        EXPECT_EQ(pixelesDistintos(png, *simbolo), 0);  // -1: not the symbol's size
        if (!conZbar) continue;
        const QString ruta = dir.filePath(QStringLiteral("qr_%1.png").arg(largo));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
        // Closed first, so that the buffered bytes are on disk when zbarimg opens the path.
        f.close();
        EXPECT_EQ(leerQr(ruta), QString::fromLatin1(texto));
    }
}

// Error correction M and the smallest version that holds the text: lower-case letters go as
// bytes, and one byte past a version's capacity at M takes the next version (4 modules more).
TEST(GeneradorQr, ElSimboloEsElMenorQueLlevaElTextoConCorreccionM) {
    struct Caso {
        int bytes;
        int lado;
    };
    // The side is 17 + 4 * version: 14 bytes fit version 1 (21 modules) and 15 need version 2
    // (25); 180 fit version 9 (53) and 181 need version 10 (57).
    for (const Caso c : {Caso{14, 21}, Caso{15, 25}, Caso{180, 53}, Caso{181, 57}}) {
        const auto simbolo = GeneradorQr::simbolo(QByteArray(c.bytes, 'a'));
        ASSERT_TRUE(simbolo) << c.bytes;
        EXPECT_EQ(simbolo->lado, c.lado) << c.bytes;
        // The matrix holds one entry per module without the quiet zone, for example 21 * 21 = 441.
        EXPECT_EQ(simbolo->modulos.size(), qsizetype(c.lado) * c.lado) << c.bytes;
    }
    EXPECT_FALSE(GeneradorQr::simbolo(QByteArray()));
    EXPECT_FALSE(GeneradorQr::simbolo(QByteArray(3000, 'a')));  // past the largest symbol
}
