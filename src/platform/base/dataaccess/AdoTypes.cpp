/*
 * Translates column types into ADO type codes with a defined size, and sorts those codes into
 * families. fromDeclaredType reads the SQL text of a declaration and fromOdbcType an ODBC number;
 * both fall back to adVarWChar for a type they do not know. The families overlap, so the order in
 * which a caller tests them matters.
 */
#include "dataaccess/AdoTypes.h"

#include <QRegularExpression>

namespace Ado {

ColumnType fromDeclaredType(const QString& declared) {
    // Captures the type name and the first number in parentheses, ignoring what follows:
    // "decimal(10, 2) NOT NULL" gives "decimal" and "10". Being static, the expression is built
    // once.
    static const QRegularExpression shape(QStringLiteral("^\\s*([A-Za-z ]+?)\\s*(?:\\(\\s*(\\w+)\\s*(?:,\\s*\\d+\\s*)?\\))?(?:\\s.*)?$"));
    const auto m = shape.match(declared);
    // A name with a digit, such as "datetime2", does not fit the shape and is looked up as the
    // whole text.
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.trimmed().toUpper();
    const QString size = m.hasMatch() ? m.captured(2) : QString();
    // -1 marks MAX; a missing size reads as 0.
    const int length = size.compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0 ? -1 : size.toInt();

    struct Entry { const char* name; int type; int size; };
    // Size 0 marks the types whose length comes from the declaration; the others keep the size
    // given here, whatever was declared.
    static const Entry table[] = {
        {"NVARCHAR", adVarWChar, 0}, {"VARCHAR", adVarChar, 0}, {"NCHAR", adWChar, 0}, {"CHAR", adChar, 0},
        {"NTEXT", adLongVarWChar, 1073741823}, {"TEXT", adLongVarChar, 2147483647},
        {"INT", adInteger, 4}, {"INTEGER", adInteger, 4}, {"SMALLINT", adSmallInt, 2},
        {"TINYINT", adUnsignedTinyInt, 1}, {"BIGINT", adBigInt, 8},
        {"MONEY", adCurrency, 8}, {"SMALLMONEY", adCurrency, 4},
        {"DECIMAL", adNumeric, 19}, {"NUMERIC", adNumeric, 19},
        {"FLOAT", adDouble, 8}, {"DOUBLE", adDouble, 8}, {"REAL", adSingle, 4},
        {"BIT", adBoolean, 2}, {"BOOLEAN", adBoolean, 2},
        {"DATETIME", adDBTimeStamp, 16}, {"SMALLDATETIME", adDBTimeStamp, 16}, {"DATETIME2", adDBTimeStamp, 16},
        {"DATE", adDBDate, 6}, {"TIME", adDBTime, 6},
        {"IMAGE", adLongVarBinary, 2147483647}, {"BLOB", adLongVarBinary, 2147483647},
        {"VARBINARY", adVarBinary, 0}, {"BINARY", adBinary, 0},
        {"UNIQUEIDENTIFIER", adGUID, 16},
    };
    for (const auto& e : table) {
        if (name == QLatin1String(e.name)) {
            ColumnType t{e.type, e.size};
            // "varchar(50)" gets 50, a bare "varchar" 1 and "varchar(max)" 1073741823.
            if (e.size == 0) t.definedSize = length > 0 ? length : (length < 0 ? 1073741823 : 1);
            // varchar(max) and friends behave as long texts and binaries.
            if (length < 0) {
                if (e.type == adVarWChar) t.type = adLongVarWChar;
                if (e.type == adVarChar) t.type = adLongVarChar;
                if (e.type == adVarBinary) t.type = adLongVarBinary;
            }
            return t;
        }
    }
    return ColumnType{adVarWChar, 255};
}

ColumnType fromOdbcType(int odbcType, int length) {
    // Character and binary types, and unknown numbers, carry `length` through unchecked, even when
    // zero or negative; the rest ignore it for a fixed size.
    switch (odbcType) {
    case 1: return {adChar, length};
    case 12: return {adVarChar, length};
    case -1: return {adLongVarChar, length};
    case -8: return {adWChar, length};
    case -9: return {adVarWChar, length};
    case -10: return {adLongVarWChar, length};
    case 2: case 3: return {adNumeric, 19};
    case 4: return {adInteger, 4};
    case 5: return {adSmallInt, 2};
    case -6: return {adUnsignedTinyInt, 1};
    case -5: return {adBigInt, 8};
    case 7: return {adSingle, 4};
    case 6: case 8: return {adDouble, 8};
    case -7: return {adBoolean, 2};
    case 9: case 91: return {adDBDate, 6};
    case 10: case 92: return {adDBTime, 6};
    case 11: case 93: return {adDBTimeStamp, 16};
    case -2: return {adBinary, length};
    case -3: return {adVarBinary, length};
    case -4: return {adLongVarBinary, length};
    case -11: return {adGUID, 16};
    default: return {adVarWChar, length};
    }
}

// adGUID counts as text, so code that treats it differently must test for it first.
bool IsTextType(int t) {
    return t == adChar || t == adWChar || t == adVarChar || t == adVarWChar || t == adLongVarChar ||
           t == adLongVarWChar || t == adGUID;
}
bool IsNumericType(int t) {
    return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency ||
           t == adDecimal || t == adTinyInt || t == adUnsignedTinyInt || t == adBigInt || t == adNumeric;
}
// These three codes also satisfy IsNumericType; test this one first where amounts need their own
// handling.
bool IsCurrencyType(int t) { return t == adCurrency || t == adDecimal || t == adNumeric; }
bool IsBooleanType(int t) { return t == adBoolean; }
// Times without a date belong here too.
bool IsDateType(int t) { return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp; }
bool IsBinaryType(int t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary; }

}  // namespace Ado
