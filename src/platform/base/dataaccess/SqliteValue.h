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
        // The bytes as they are (the database is UTF-8): asking for the text instead would copy
        // every value that lacks a terminating zero (a column read from its page, a function's
        // result) just to add one, and the length is all the reader needs.
        r.kind = RawValue::Kind::Text;
        r.data = static_cast<const char*>(sqlite3_value_blob(v));
        r.size = sqlite3_value_bytes(v);
        if (!r.data) r.data = "";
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
