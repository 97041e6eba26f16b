#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "errors/ErrorInfo.h"

class QWidget;

// The suite's utility component: one set of helpers for texts, numbers, codes, credentials
// and the look of windows. Numbers in texts follow the program's locale (decimal comma),
// and a point is accepted as decimal separator too.
namespace CommonTools {

QString NullToText(const QVariant& value);          // "" for null/invalid
double ToCurrency(const QString& text);             // 0 when blank or invalid; rounded to 4 decimals
double ToDouble(const QString& text);               // 0 when blank or invalid
qint64 ToInteger(const QString& text);              // 0 when blank or invalid

// Digits only: right-aligned in blanks to `width` ("1" -> "   1"); any other text trimmed.
QString PadCode(const QString& text, int width = 4);
QString FixWidth(const QString& text, int width);   // right-aligned in blanks, cut to width
QString Truncate(const QString& text, int maximum);
QString FixedText(const QString& text);             // without trailing blanks and NULs
QString TextForPrint(const QString& text);

QString RemoveText(const QString& text, const QString& find);
QString RemoveText(const QString& text, const QString& find, const QString& replacement);
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
int CountParts(const QString& text);                // blank-separated words
bool InList(const QString& value, const QStringList& list);  // ignoring case and surrounding blanks
QString SqlText(const QString& text);               // apostrophes doubled
QString WithBackslash(const QString& path);         // ends in exactly one "/"

// Stored credentials: "enc1:" + base64(nonce + secretbox) with the key file of the data
// folder; a text without the prefix is plain text and is returned as it is.
QString EncodeText(const QString& plain);
QString DecodeText(const QString& stored);
QString KeyFilePath();                               // $BUZON_CLAVE_ARCHIVO, else DataFolder "buzon.key"

void SetupForm(QWidget* window, bool flag = false);
void SetBusy(bool busy);
// Shows a calendar; `dateText` (dd/mm/yyyy) receives the chosen date, or "" when cancelled.
void PickDate(QString& dateText);
QString AmountInWords(double amount);

int ReportError(const ErrorInfo& error, int buttons = 18, const QString& routine = QString());

}  // namespace CommonTools
