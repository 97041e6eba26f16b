#pragma once
#include <QByteArray>
#include <QSerialPort>
#include <QString>

// The serial line to a ticket printer: 9600 baud, 8 data bits, no parity, 1 stop bit, no
// handshaking. Open only while one ticket is sent; every write reaches the line, in order,
// before the next call returns.
class PuertoSerie {
public:
    PuertoSerie();
    ~PuertoSerie();
    PuertoSerie(const PuertoSerie&) = delete;
    PuertoSerie& operator=(const PuertoSerie&) = delete;

    // The number of a port written "COM3" (any case, blanks around it ignored); -1 when the
    // text is no COM port ("LPT1", blank).
    static int numeroDePuerto(const QString& puerto);
    // The device of port `numero`: the path in the environment variable BUZON_COM<numero>
    // when set (a USB adapter, a test pseudo-terminal), else /dev/ttyS<numero - 1>, where
    // Linux puts COM1 as ttyS0.
    static QString dispositivo(int numero);

    // Opens the device; false (with the system's reason in `error`) when it does not exist,
    // cannot be opened or is held by another program.
    bool abrir(const QString& ruta, QString* error = nullptr);
    // Raises BuzonError when the bytes cannot be written.
    void escribir(const QByteArray& bytes);
    void cerrar();
    bool abierto() const { return puerto_.isOpen(); }

private:
    QSerialPort puerto_;
};
