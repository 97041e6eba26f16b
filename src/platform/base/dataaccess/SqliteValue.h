#pragma once
#include <sqlite3.h>

#include "dataaccess/ColumnValue.h"

// A column of the statement's current row as it is in the engine: one call for the value, then
// its type and content straight from it (the connection is used by one thread at a time).
inline RawValue sqliteRawValue(sqlite3_stmt* statement, int column) {
    sqlite3_value* v = sqlite3_column_value(statement, column);
    RawValue r;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        r.kind = RawValue::Kind::Integer;
        r.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        r.kind = RawValue::Kind::Real;
        r.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        r.kind = RawValue::Kind::Text;
        r.data = reinterpret_cast<const char*>(sqlite3_value_text(v));
        r.size = sqlite3_value_bytes(v);
        break;
    case SQLITE_BLOB:
        r.kind = RawValue::Kind::Blob;
        r.data = static_cast<const char*>(sqlite3_value_blob(v));
        r.size = sqlite3_value_bytes(v);
        break;
    default: break;
    }
    return r;
}
