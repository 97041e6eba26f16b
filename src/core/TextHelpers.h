#pragma once
#include <QString>

// Decodes the rich-text escapes of the accented vowels (\'e1 -> "á", \'C1 -> "Á", ...; the hex
// digits in any case) into `texto` and returns it. Other escapes (the ñ among them) stay.
QString DecodificaAcentosRtf(QString& texto);

// True when the text holds an apostrophe anywhere.
bool TieneApostrofe(const QString& texto);
