#pragma once
#include <QByteArray>
#include <QString>

// One record of "Comanderas.cfg": the serial ticket printer of one workstation-and-user pair.
// The file is written by the suite's settings program on Windows, so the layout is fixed byte
// for byte: 910 bytes, every field a Windows-1252 text padded with blanks on the right.
struct RegistroComandera {
    static constexpr int kLongitud = 910;

    QString Clave;               // "EQUIPO|USUARIO"
    QString Impresora;           // a blank name never matches
    QString Puerto;              // "COM" + number, as stored (5 characters, blanks included)
    QString Reservado1;
    QString ImprimeEncabezado1;  // flags: "S" (any case) is set
    QString Encabezado1;         // blank: the company name
    QString ImprimeEncabezado2;
    QString Encabezado2;         // blank: the company address
    QString ImprimeComprobante;
    QString ImprimeCliente;
    QString ImprimePie;
    QString Pie;
    QString Reservado2;
    QString Reservado3;
    QString Reservado4;
    QString DetalleEnDosLineas;
    QString Reservado5;

    // Fields keep their stored text (trailing blanks included); use valor() for the value.
    static RegistroComandera desdeBytes(const QByteArray& bytes);  // shorter input: blanks
    QByteArray aBytes() const;  // exactly kLongitud bytes; longer values are cut to the field

    static QString valor(const QString& campo);  // without trailing blanks and NULs
    static bool marcado(const QString& campo);   // the value is "S", ignoring case
};
