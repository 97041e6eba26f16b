#pragma once
#include <vector>

// The SQL files of schema/, compiled in, in the order they are applied. A file's number
// (the digits its name starts with) is the schema version it brings a database to.
struct SchemaFile {
    const char* name;
    const char* sql;
};
const std::vector<SchemaFile>& schemaFiles();
