#pragma once
#include <QString>

// The ADO constants the suite's code passes and tests: cursor and lock types of a recordset
// and the data type codes of its fields.
namespace Ado {

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };

enum DataType {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBoolean = 11, adVariant = 12, adDecimal = 14, adTinyInt = 16, adUnsignedTinyInt = 17, adBigInt = 20,
    adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133,
    adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202,
    adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205,
};

struct ColumnType {
    int type = adVarWChar;
    int definedSize = 0;
};

// The ADO type of a column from its declared SQL type ("NVARCHAR(50)", "MONEY", "DATETIME"...).
ColumnType fromDeclaredType(const QString& declared);
// The ADO type of an ODBC column from its SQL type code (SQL_VARCHAR...).
ColumnType fromOdbcType(int odbcType, int length);

bool IsTextType(int adoType);
bool IsNumericType(int adoType);   // whole and decimal numbers, money included
bool IsCurrencyType(int adoType);  // money and fixed decimals
bool IsBooleanType(int adoType);
bool IsDateType(int adoType);
bool IsBinaryType(int adoType);

}  // namespace Ado
