#pragma once
#include <QString>

// The writable folder of the program's files (SQLite databases, QX000PR.INI, BASES.TXT,
// CONSULTAS.KVR, the key file...): $BUZON_DATOS, else ~/.local/share/buzon (following
// XDG_DATA_HOME when set). Created on use; a folder created here is private (0700).
namespace DataFolder {
QString path();  // without trailing "/"
// The path of a file in the data folder, found ignoring case; when no such file exists,
// the path with the name as given (the folder levels that do exist keep their real case).
// Backslashes in `name` are taken as folder separators.
QString file(const QString& name);
// Looks up `relative` (may hold folders, "\" or "/") under `folder` ignoring case at each level.
// An exact match is preferred. Returns the existing path, or an empty text when there is none.
QString findIgnoringCase(const QString& folder, const QString& relative);
// Creates `path` empty and readable by its owner only (0600) when no file has that name yet;
// an existing file is left as it is. For the databases, which hold the whole business and the
// stored credentials: the engine then opens the empty file as a new database.
void createPrivateFile(const QString& path);
}  // namespace DataFolder
