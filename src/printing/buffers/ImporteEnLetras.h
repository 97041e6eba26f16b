#pragma once
#include <QString>

#include <optional>

// The voucher total in the words the printed forms have always carried: lower case, no
// accents but "millón", "un mil", and "un" for one also at the end ("veintiun"),
// e.g. "un mil quinientos Pesos con 50/100". Receipts and payment orders use it too.
//
// CommonTools::AmountInWords writes the grammatical upper-case form used elsewhere
// ("MIL QUINIENTOS CON 50/100"); the forms here keep this older wording, so the two differ
// word by word and neither is built on the other.

// The words of a whole number read by the program's number rules (thousands separators
// accepted, a fraction rounded); "cero" below 1 or for a text that is no number, "menos ..."
// when negative. Up to twelve digits; a larger value comes back as its plain digits.
QString NumeroEnLetras(const QString& numero);

// `importe` is written with the program's decimal separator; blanks are ignored. The cents
// are the first two digits after the separator, never rounded. `ancho` (when given and not 0)
// left-aligns the words in exactly that many characters; a negative width raises BuzonError.
// `unidadCentavos` is accepted for the callers' sake and does not appear in the text.
QString ImporteEnLetras(const QString& importe, std::optional<int> ancho = std::nullopt,
                        const QString& moneda = QString(), const QString& unidadCentavos = QString());
