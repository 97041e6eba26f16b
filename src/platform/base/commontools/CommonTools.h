#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"

// The suite's utility component: one set of helpers for texts, numbers, codes, credentials
// and the look of windows. Numbers in texts follow the program's locale (decimal comma),
// and a point is accepted as decimal separator too.
namespace CommonTools {

// "" for null/invalid. Numbers with a decimal part are written with the decimal comma and no
// grouping ("1234,5"), dates as dd/mm/yyyy (with " hh:mm:ss" when the time is not midnight).
QString NullToText(const QVariant& value);

// Number texts: "1.234,56", "1234,56" and "1234.56" all read 1234.56. A single separator is the
// decimal one; with both, the last one is; a separator repeated alone groups thousands
// ("1.234.567"). An optional sign goes first. Blank, "-" and anything else give 0.
double ToCurrency(const QString& text);             // rounded to 4 decimals, halves away from zero
double ToDouble(const QString& text);
qint64 ToInteger(const QString& text);              // rounded to a whole number, halves away from zero

// Digits only (after trimming): right-aligned in blanks to `width` ("1" -> "   1"); a longer
// code is not cut. Any other text (also "") comes back trimmed.
QString PadCode(const QString& text, int width = 4);
// For amount columns: the trimmed text right-aligned in blanks to exactly `width` characters.
// A longer text comes back whole: an amount never loses digits to fit a column.
QString FixWidth(const QString& text, int width);
QString Truncate(const QString& text, int maximum);   // the first `maximum` characters
QString FixedText(const QString& text);             // without trailing blanks and NULs
// For the print buffers: tabs and line ends become one blank, other control characters go,
// trailing blanks go.
QString TextForPrint(const QString& text);

QString RemoveText(const QString& text, const QString& find);
QString RemoveText(const QString& text, const QString& find, const QString& replacement);
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
int CountParts(const QString& text);                // blank-separated words
bool InList(const QString& value, const QStringList& list);  // ignoring case and surrounding blanks
QString SqlText(const QString& text);               // apostrophes doubled
// Ends in exactly one "/" ("\" written by the Windows suite are read as "/"); a blank path
// stays "" rather than becoming the root folder.
QString WithBackslash(const QString& path);

// Stored credentials: "enc1:" + base64(nonce + secretbox) with the key file of the data
// folder; a text without the prefix is plain text and is returned as it is. The key file is
// made (0600) on the first encoding; when it cannot be made or read, EncodeText raises a
// BuzonError (never the plain text back). A stored value that cannot be decrypted reads "".
// A key file that other users can read or change is refused: EncodeText raises a BuzonError
// that says how to fix it, DecodeText reads "" and logs the same.
QString EncodeText(const QString& plain);
QString DecodeText(const QString& stored);
QString KeyFilePath();                               // $BUZON_CLAVE_ARCHIVO, else DataFolder "buzon.key"

void SetBusy(bool busy);  // the busy pointer on or off; repeated calls do not stack
// Shows a calendar; `dateText` (dd/mm/yyyy) receives the chosen date, or "" when cancelled.
void PickDate(QString& dateText);
// Upper-case Spanish words for the whole part and the cents as a fraction, as invoices print
// it: 1234.56 -> "MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100". Negative amounts start with
// "MENOS". The text form reads the amount with ToCurrency.
QString AmountInWords(double amount);
QString AmountInWords(const QString& amountText);

int ReportError(const ErrorInfo& error, int buttons = Dialogs::ErrorButtons, const QString& routine = QString());

}  // namespace CommonTools
