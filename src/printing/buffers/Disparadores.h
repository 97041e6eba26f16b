#pragma once
#include <QStringList>

class DataAccess;

// Whether any of the tables has a trigger on SQLite (the names as the trigger's statement wrote
// them, in whatever case). The buffers write several rows at once, or skip a savepoint, only
// where no trigger can refuse a row or act on one. A failing read raises its error.
bool TieneDisparadores(DataAccess& db, const QStringList& tablas);
