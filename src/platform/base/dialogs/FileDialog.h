#pragma once
#include <QString>

// The suite's open/save file dialog, as its callers set it up: a title, a starting folder and
// a filter in the suite's form ("description|pattern|description|pattern", e.g.
// "*.* (Todos los Archivos)|*.*"). Shown through the dialog layer.
class FileDialog {
public:
    QString DialogTitle;
    QString InitDir;
    QString Filter;
    QString FileName;  // the chosen path; empty after a cancel

    // True when a file was chosen (FileName holds it).
    bool ShowOpen();
    bool ShowSave();

    // The suite's filter in Qt's form ("description (pattern);;...").
    static QString qtFilter(const QString& suiteFilter);

private:
    bool show(bool save);
};
