/*
 * Turns a configured port name into a Linux device path and sends bytes to it through QSerialPort.
 * The two static helpers hold no state: numeroDePuerto gives the number that dispositivo maps to a
 * path, and that path goes to abrir. escribir throws unless the port is open, while cerrar does
 * nothing on a closed one, so abrir and the destructor can call it at any time.
 */
#include "printing/tickets/PuertoSerie.h"

#include <QRegularExpression>

#include "errors/ErrorInfo.h"

namespace {
constexpr int kEsperaEscrituraMs = 5000;
}

PuertoSerie::PuertoSerie() = default;

PuertoSerie::~PuertoSerie() { cerrar(); }

int PuertoSerie::numeroDePuerto(const QString& puerto) {
    QString numero = puerto;
    numero.remove(QStringLiteral("COM"), Qt::CaseInsensitive);
    numero = numero.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,3}$"));
    // One to three digits keep toInt in range. "com12 " leaves 12, "LPT1" keeps its letters and
    // fails here, and "COM0" passes but becomes -1 below.
    if (!digitos.match(numero).hasMatch()) return -1;
    const int valor = numero.toInt();
    return valor > 0 ? valor : -1;
}

QString PuertoSerie::dispositivo(int numero) {
    const QByteArray propio = qgetenv(QStringLiteral("BUZON_COM%1").arg(numero).toLatin1().constData());
    // A variable holding only blanks counts as unset, so port 3 then becomes /dev/ttyS2.
    if (!propio.trimmed().isEmpty()) return QString::fromLocal8Bit(propio.trimmed());
    return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
}

bool PuertoSerie::abrir(const QString& ruta, QString* error) {
    cerrar();
    puerto_.setPortName(ruta);  // a path starting with "/" is taken as it is
    puerto_.setBaudRate(QSerialPort::Baud9600);
    puerto_.setDataBits(QSerialPort::Data8);
    puerto_.setParity(QSerialPort::NoParity);
    puerto_.setStopBits(QSerialPort::OneStop);
    puerto_.setFlowControl(QSerialPort::NoFlowControl);
    if (puerto_.open(QIODevice::WriteOnly)) return true;
    if (error) *error = puerto_.errorString();
    return false;
}

void PuertoSerie::escribir(const QByteArray& bytes) {
    if (!puerto_.isOpen()) {
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("El puerto serie no está abierto."),
                         QStringLiteral("PuertoSerie"));
    }
    qint64 enviados = 0;
    while (enviados < bytes.size()) {
        const qint64 n = puerto_.write(bytes.constData() + enviados, bytes.size() - enviados);
        if (n < 0) break;
        enviados += n;
    }
    // The port is closed right after the ticket: the bytes must be on the line by then.
    while (enviados == bytes.size() && puerto_.bytesToWrite() > 0) {
        // The limit is for one wait, not for the whole write: a slow line may take longer in total
        // as long as bytes keep leaving.
        if (!puerto_.waitForBytesWritten(kEsperaEscrituraMs)) break;
    }
    if (enviados != bytes.size() || puerto_.bytesToWrite() > 0) {
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("No se pudo escribir en el puerto serie: %1").arg(puerto_.errorString()),
                         QStringLiteral("PuertoSerie"));
    }
}

void PuertoSerie::cerrar() {
    if (puerto_.isOpen()) puerto_.close();
}
