/*
 * Converts a ticket printer's settings between the fixed 910-byte record and a struct of texts.
 * One table, kCampos, drives both reading and writing, so the two directions cannot disagree on
 * order or widths.
 */
#include "printing/tickets/ComanderasRegistro.h"

#include "commontools/FixedWidth.h"
#include "workstation/Windows1252.h"

namespace {

// Pairs a member of the record with its width in bytes; the pointer to member lets one loop read
// or write each field.
struct Campo {
    QString RegistroComandera::*miembro;
    int longitud;
};

// File order; the offsets follow from the lengths.
constexpr Campo kCampos[] = {
    {&RegistroComandera::Clave, 254},
    {&RegistroComandera::Impresora, 150},
    {&RegistroComandera::Puerto, 5},
    {&RegistroComandera::Reservado1, 2},
    {&RegistroComandera::ImprimeEncabezado1, 1},
    {&RegistroComandera::Encabezado1, 150},
    {&RegistroComandera::ImprimeEncabezado2, 1},
    {&RegistroComandera::Encabezado2, 150},
    {&RegistroComandera::ImprimeComprobante, 1},
    {&RegistroComandera::ImprimeCliente, 1},
    {&RegistroComandera::ImprimePie, 1},
    {&RegistroComandera::Pie, 150},
    {&RegistroComandera::Reservado2, 1},
    {&RegistroComandera::Reservado3, 20},
    {&RegistroComandera::Reservado4, 20},
    {&RegistroComandera::DetalleEnDosLineas, 1},
    {&RegistroComandera::Reservado5, 2},
};

constexpr int longitudTotal() {
    int total = 0;
    for (const Campo& campo : kCampos) total += campo.longitud;
    return total;
}
// Stops the build when the widths do not add up to 910. It cannot notice two swapped entries,
// which would still shift or exchange fields in existing files.
static_assert(longitudTotal() == RegistroComandera::kLongitud, "the fields must fill the record");

}  // namespace

RegistroComandera RegistroComandera::desdeBytes(const QByteArray& bytes) {
    // Extra bytes are dropped and missing ones become blanks, so the slices below always have
    // their full width.
    QByteArray completo = bytes.left(kLongitud);
    if (completo.size() < kLongitud) completo.append(QByteArray(kLongitud - completo.size(), ' '));
    RegistroComandera registro;
    int desde = 0;
    for (const Campo& campo : kCampos) {
        // Each field starts where the previous one ended: Puerto at 254 + 150 = 404.
        registro.*campo.miembro = Windows1252::decode(completo.mid(desde, campo.longitud));
        desde += campo.longitud;
    }
    return registro;
}

QByteArray RegistroComandera::aBytes() const {
    QByteArray bytes;
    bytes.reserve(kLongitud);
    for (const Campo& campo : kCampos) {
        // Cut after encoding, because the widths count bytes. Windows-1252 uses one byte per
        // character, so the cut cannot split one.
        QByteArray texto = Windows1252::encode(this->*campo.miembro).left(campo.longitud);
        bytes.append(texto);
        // Fills the field to its exact width, keeping later offsets in place: "COM1" is stored in
        // Puerto as "COM1" and one blank.
        bytes.append(QByteArray(campo.longitud - texto.size(), ' '));
    }
    return bytes;
}

QString RegistroComandera::valor(const QString& campo) { return CommonTools::FixedText(campo); }

bool RegistroComandera::marcado(const QString& campo) {
    return valor(campo).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}
