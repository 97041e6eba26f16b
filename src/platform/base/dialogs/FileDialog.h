#pragma once
#include <QString>
#include <QStringList>

// The suite's open/save file dialog, as its callers set it up: a title, a starting folder and
// a filter in the suite's form ("description|pattern|description|pattern", e.g.
// "*.* (Todos los Archivos)|*.*"). Shown through the dialog layer.
class FileDialog {
public:
    QString DialogTitle;
    QString InitDir;
    QString Filter;
    QString FileName;  // the chosen path (the first one); empty after a cancel
    // With MultiSelect the open dialog lets the person choose several files of one folder:
    // FileNames holds their full paths, in the order given.
    bool MultiSelect = false;
    QStringList FileNames;

    // True when a file was chosen (FileName holds it).
    bool ShowOpen();
    bool ShowSave();

    // The suite's filter in Qt's form ("description (pattern);;...").
    static QString qtFilter(const QString& suiteFilter);

private:
    bool show(bool save);
};
