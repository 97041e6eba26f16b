#pragma once
#include <QString>
#include <array>

// The columns that identify a row of one of the suite's tables, as the replication needs them
// to find that row in another database: up to eight names, in order, empty where the table has
// fewer (all eight empty for a table the map does not know). "@ADMIN_" in front of the name is
// ignored; names are compared ignoring case, and the names some rules derive from the table
// keep the caller's letters (V_TA_Bancos gives IDBanco).
using ClavesDeTabla = std::array<QString, 8>;
ClavesDeTabla ClavesTabla(const QString& tabla);

// The table's name without any "@ADMIN_" (any letter case).
QString SinPrefijoAdmin(const QString& tabla);
