#pragma once

class DbConnection;

// Brings an embedded database to the program's schema: applies, in order and each in its own
// transaction, the schema files whose number is above the database's version
// (PRAGMA user_version), and records the new version. A fresh file gets them all.
namespace SchemaInstaller {
bool apply(DbConnection& connection);
int latestVersion();
}
