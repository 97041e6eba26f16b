#pragma once
#include <QString>

// A text of a key as the buffers' collation compares it (trailing blanks ignored, letters in one
// case): two texts compare equal there exactly when these are equal.
QString ClaveComparable(const QString& texto);
// A voucher's type and id as one such key (a separator no key holds between them).
QString ClaveComparable(const QString& tc, const QString& idComprobante);
