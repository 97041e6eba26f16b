/*
 * Checks printer settings kept as fixed-length records in one file and looked up by station key
 * and printer name. The first tests take a single record through aBytes and desdeBytes and pin its
 * byte layout; the later ones write whole files with grabar and search them with ExisteComandera.
 * A search reports through its first argument, and the record it found is then read from
 * ComanderaActual. The tests share the file at ComanderasArchivo::ruta(), so each one removes or
 * rewrites it before searching.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "printing/tickets/ComanderasArchivo.h"
#include "printing/tickets/ComanderasRegistro.h"
#include "workstation/Workstation.h"

namespace {

QString claveDeEsteEquipo() { return Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName(); }

RegistroComandera registro(const QString& clave, const QString& impresora, const QString& puerto = QStringLiteral("COM1")) {
    RegistroComandera r;
    r.Clave = clave;
    r.Impresora = impresora;
    r.Puerto = puerto;
    return r;
}

// Truncating drops the records of the previous case, and the file is closed when the function
// returns, so the search that follows reads complete contents. The tail in cola goes after the
// whole records, to leave a partial one at the end.
void grabar(const QList<RegistroComandera>& registros, const QByteArray& cola = QByteArray()) {
    QFile archivo(ComanderasArchivo::ruta());
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const RegistroComandera& r : registros) archivo.write(r.aBytes());
    archivo.write(cola);
}

}  // namespace

TEST(ComanderasRegistro, CadaCampoEnSuPosicionEnWindows1252YDeVuelta) {
    RegistroComandera r;
    r.Clave = QStringLiteral("CAJA1|MARÍA");
    r.Impresora = QStringLiteral("COCINA");
    r.Puerto = QStringLiteral("COM12");
    r.ImprimeEncabezado1 = QStringLiteral("S");
    r.Encabezado1 = QStringLiteral("La Peña");
    r.ImprimeEncabezado2 = QStringLiteral("N");
    r.Encabezado2 = QStringLiteral("Calle 1");
    r.ImprimeComprobante = QStringLiteral("s");
    r.ImprimeCliente = QStringLiteral("S");
    r.ImprimePie = QStringLiteral("S");
    r.Pie = QStringLiteral("Gracias");
    r.DetalleEnDosLineas = QStringLiteral("S");
    r.Reservado3 = QString(30, QLatin1Char('x'));  // longer than its 20 bytes: cut to the field

    const QByteArray bytes = r.aBytes();
    ASSERT_EQ(bytes.size(), 910);
    struct Caso { int desde; QByteArray esperado; };
    // The literal is split before "A" because a hex escape would take that letter as another
    // digit. The 11 characters of the key and 243 blanks make 254 bytes, which is where the
    // printer name starts.
    const Caso casos[] = {
        {0, QByteArray("CAJA1|MAR\xCD" "A") + QByteArray(243, ' ')},
        {254, "COCINA"}, {404, "COM12"}, {409, "  "}, {411, "S"},
        {412, QByteArray("La Pe\xF1" "a") + QByteArray(143, ' ')},
        {562, "N"}, {563, "Calle 1"}, {713, "s"}, {714, "S"}, {715, "S"}, {716, "Gracias"},
        {866, " "}, {867, QByteArray(20, 'x')}, {887, QByteArray(20, ' ')}, {907, "S"}, {908, "  "},
    };
    for (const Caso& c : casos) EXPECT_EQ(bytes.mid(c.desde, c.esperado.size()), c.esperado) << "offset " << c.desde;

    const RegistroComandera leido = RegistroComandera::desdeBytes(bytes);
    // Fields read back keep their padding, so writing them again gives the same bytes; valor() is
    // needed to compare the shorter ones. Puerto compares directly because COM12 fills its five
    // bytes, 404 to 408.
    EXPECT_EQ(leido.aBytes(), bytes);
    EXPECT_EQ(RegistroComandera::valor(leido.Clave), QStringLiteral("CAJA1|MARÍA"));
    EXPECT_EQ(leido.Puerto, QStringLiteral("COM12"));
    EXPECT_EQ(RegistroComandera::valor(leido.Encabezado1), QStringLiteral("La Peña"));
    EXPECT_TRUE(RegistroComandera::marcado(leido.ImprimeComprobante));  // "s" counts
    EXPECT_FALSE(RegistroComandera::marcado(leido.ImprimeEncabezado2));
    EXPECT_FALSE(RegistroComandera::marcado(leido.Reservado2));         // blank does not
}

TEST(ComanderasRegistro, ElValorQuitaBlancosYNulosFinales) {
    QByteArray bytes = RegistroComandera().aBytes();
    // Nine bytes replace nine, so the later fields keep their offsets. The explicit length is
    // needed because the literal holds nulls and would otherwise end at BARRA.
    bytes.replace(254, 9, QByteArray("BARRA\0\0  ", 9));
    EXPECT_EQ(RegistroComandera::valor(RegistroComandera::desdeBytes(bytes).Impresora), QStringLiteral("BARRA"));
}

TEST(ComanderasArchivo, UnArchivoFaltanteSeCreaVacioYNoEncuentraNada) {
    QFile::remove(ComanderasArchivo::ruta());
    bool existe = false;
    ComanderasArchivo::ExisteComandera(existe, QString());
    EXPECT_FALSE(existe);
    QFile archivo(ComanderasArchivo::ruta());
    EXPECT_TRUE(archivo.exists());
    EXPECT_EQ(archivo.size(), 0);
}

TEST(ComanderasArchivo, BusquedaPorPuestoEImpresora) {
    const QString clave = claveDeEsteEquipo();
    struct Caso {
        const char* nombre;
        QList<RegistroComandera> registros;
        QByteArray cola;
        QString pedida;
        bool existe;
        QString puerto;  // of the record found
    };
    // An empty requested name accepts the first record of this station that names a printer, so
    // COM2 is found after the blank one. The last case holds 909 bytes, one short of a record, and
    // finds nothing.
    const Caso casos[] = {
        {"partial record ignored", {registro(clave, "BARRA", "COM3")}, QByteArray(90, 'z'), "", true, "COM3"},
        {"key ignoring case", {registro(clave.toLower(), "BARRA", "COM4")}, {}, "barra", true, "COM4"},
        {"blank printer skipped", {registro(clave, "", "COM1"), registro(clave, "BARRA", "COM2")}, {}, "", true, "COM2"},
        {"named printer", {registro(clave, "", "COM1"), registro(clave, "BARRA", "COM2")}, {}, "barra", true, "COM2"},
        {"other printer", {registro(clave, "", "COM1"), registro(clave, "BARRA", "COM2")}, {}, "COCINA", false, ""},
        {"other station", {registro("OTRA|MARIA", "COCINA", "COM1"), registro(clave, "COCINA", "COM5")}, {}, "COCINA", true, "COM5"},
        {"only other station", {registro("OTRA|MARIA", "COCINA", "COM1")}, {}, "COCINA", false, ""},
        {"first match wins", {registro(clave, "COCINA", "COM6"), registro(clave, "COCINA", "COM7")}, {}, "", true, "COM6"},
        {"partial record never read", {}, RegistroComandera(registro(clave, "BARRA")).aBytes().left(909), "", false, ""},
    };
    for (const Caso& c : casos) {
        grabar(c.registros, c.cola);
        bool existe = false;
        ComanderasArchivo::ExisteComandera(existe, c.pedida);
        EXPECT_EQ(existe, c.existe) << c.nombre;
        if (c.existe) {
            EXPECT_EQ(RegistroComandera::valor(ComanderasArchivo::ComanderaActual().Puerto), c.puerto) << c.nombre;
        }
    }
}
