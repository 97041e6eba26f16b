/*
 * Checks the serial port that kitchen tickets go out through, from the stored port name to the
 * bytes on the line. The first tests turn a name into a number and a number into a device path
 * without opening anything. The last writes a ticket's chunks into one end of a serial pair and
 * compares what the other end receives with the same chunks joined.
 */
#include <gtest/gtest.h>

#include <QSerialPort>

#include "errors/ErrorInfo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SerialPair.h"
#include "printing/tickets/PuertoSerie.h"
#include "printing/tickets/TicketCocina.h"

namespace {

// Everything that reaches `lector` until `cuantos` bytes came or the line stays quiet.
QByteArray leer(QSerialPort& lector, qsizetype cuantos) {
    QByteArray recibido;
    // Bytes already buffered are checked first because waitForReadyRead waits for new ones. The
    // five seconds start again with each wait, so they limit silence, not the whole read.
    while (recibido.size() < cuantos && (lector.bytesAvailable() > 0 || lector.waitForReadyRead(5000))) {
        recibido += lector.readAll();
    }
    return recibido;
}

}  // namespace

TEST(PuertoSerie, NumeroDePuertoDelTextoGuardado) {
    struct Caso { const char* puerto; int numero; };
    // Case and trailing spaces do not matter; a name without a number above zero gives -1.
    const Caso casos[] = {{"COM1 ", 1}, {"com2", 2}, {"COM12", 12}, {"LPT1 ", -1}, {"     ", -1}, {"COM", -1}, {"COM0", -1}};
    for (const Caso& c : casos) EXPECT_EQ(PuertoSerie::numeroDePuerto(QString::fromLatin1(c.puerto)), c.numero) << c.puerto;
}

TEST(PuertoSerie, DispositivoDeUnNumeroDePuerto) {
    ScopedEnvironment entorno;
    // Without the variable, the port number less one names the device: 1 gives ttyS0.
    entorno.unset("BUZON_COM1");
    EXPECT_EQ(PuertoSerie::dispositivo(1), QStringLiteral("/dev/ttyS0"));
    entorno.set("BUZON_COM7", "/dev/ttyUSB0");
    EXPECT_EQ(PuertoSerie::dispositivo(7), QStringLiteral("/dev/ttyUSB0"));
}

TEST(PuertoSerie, AbrirUnDispositivoInexistenteFalla) {
    PuertoSerie puerto;
    QString error;
    EXPECT_FALSE(puerto.abrir(QStringLiteral("/nonexistent/ttyZ9"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(puerto.abierto());
    EXPECT_THROW(puerto.escribir("x"), BuzonError);
}

TEST(PuertoSerie, ElTicketLlegaAlOtroExtremoByteAByte) {
    SerialPair par;
    BUZON_REQUIRE_SERVER(par.start(), par);

    QSerialPort lector;
    lector.setPortName(par.endB());
    ASSERT_TRUE(lector.open(QIODevice::ReadOnly)) << lector.errorString().toStdString();

    RegistroComandera comandera;
    comandera.ImprimeEncabezado1 = QStringLiteral("S");
    comandera.Encabezado1 = QStringLiteral("Cocina Ñuñoa");
    DatosTicketCocina datos;
    datos.cocina = true;
    datos.mesa = QStringLiteral("4");
    datos.momento = QDateTime(QDate(2026, 1, 2), QTime(13, 45));
    ItemTicketCocina item;
    item.descripcion = QStringLiteral("Pizza");
    item.cantidad = 2;
    item.talleDefault = QStringLiteral("C");
    datos.items = {item};
    const QList<QByteArray> escrituras = TicketCocina::escrituras(comandera, datos);
    QByteArray esperado;
    for (const QByteArray& e : escrituras) esperado += e;
    // The explicit length of 3 keeps the final NUL, where a plain literal would end before it.
    ASSERT_TRUE(esperado.endsWith(QByteArray("\x1d" "V\x00", 3)));  // the NUL goes out too

    PuertoSerie puerto;
    QString error;
    ASSERT_TRUE(puerto.abrir(par.endA(), &error)) << error.toStdString();
    for (const QByteArray& e : escrituras) puerto.escribir(e);
    puerto.cerrar();

    EXPECT_EQ(leer(lector, esperado.size()), esperado);
}
