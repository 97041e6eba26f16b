#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Windows-style INI file of our own: sections and keys ignore case, "|" and any other
// character but "]" and "=" are allowed in names, ";" starts a comment only at the start
// of a line, backslashes are kept as they are. Text is UTF-8 (Windows-1252 read when the
// file is not valid UTF-8). Writing keeps the other lines and comments of the file.
class IniFile {
public:
    explicit IniFile(QString path);
    const QString& path() const { return path_; }

    // The value, or `defaultValue` when the section or key is missing.
    QString read(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // Writes (creates the file, the section and the key as needed). False when the file
    // cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    QString path_;
};
