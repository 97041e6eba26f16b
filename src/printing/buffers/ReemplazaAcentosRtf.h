#pragma once
#include <QString>

// A task's rich-text description as the editor saved it carries accented vowels as hex
// escapes ("Acci\f3n"); the print buffer wants the letters. Four escapes become their
// letters (ignoring case) and every "ú" then becomes a plain "u" (the voucher forms' font
// had no "ú"). The caller's text receives the result too.
QString ReemplazaAcentosRtf(QString& texto);
