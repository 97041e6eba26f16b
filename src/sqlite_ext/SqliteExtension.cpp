// Entry of the loadable extension: `.load buzon_sqlite` in the sqlite3 shell (or
// sqlite3_load_extension) registers the same collation and functions the program uses, so a
// database of ours can be queried outside the program.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "dataaccess/SqlServerFunctions.h"

// SQLite derives the default entry point from the file name: "sqlite3_" + the letters of
// "buzon_sqlite" in lower case + "_init".
extern "C" __attribute__((visibility("default"))) int sqlite3_buzonsqlite_init(sqlite3* db, char** errorMessage,
                                                                             const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = SqlServerFunctions::registerAll(db);
    if (rc != SQLITE_OK && errorMessage) {
        *errorMessage = sqlite3_mprintf("buzon_sqlite: registration failed (%s)", sqlite3_errstr(rc));
    }
    return rc;
}
