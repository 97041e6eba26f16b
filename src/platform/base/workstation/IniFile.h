#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Windows-style INI file of our own: sections and keys ignore case, "|" and any other
// character but "]" and "=" are allowed in names, ";" starts a comment only at the start
// of a line, backslashes are kept as they are. Values are taken as written, only the blanks
// around them dropped (as Windows does). Text is UTF-8 (Windows-1252 read when the file is
// not valid UTF-8). Writing keeps the other lines and comments of the file, its line ends and
// its encoding (a Windows-1252 file stays so while the text fits, and is still read as such
// afterwards: when its bytes alone would pass for UTF-8, a comment line saying its code page
// goes first), and replaces the file in one step (a temporary file renamed over it), so a
// reader never sees half a file. A file made here is readable by its owner only (0600).
// When a section or key appears twice, the first one counts, as on Windows.
class IniFile {
public:
    explicit IniFile(QString path);
    const QString& path() const { return path_; }

    // The value, or `defaultValue` when the section or key is missing.
    QString read(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // Writes (creates the file, the section and the key as needed). False when the file
    // cannot be written, and when a name or value would break the file's lines (a line end
    // anywhere, "]" in a section, "=" in a key, a blank key): nothing is written then.
    bool write(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key in the section. True when a line was removed and saved.
    bool removeKey(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    QString path_;
};
