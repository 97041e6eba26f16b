/*
 * Turns the dialog object's public fields into one request to the dialog layer and writes the
 * answer back into FileName and FileNames. ShowOpen and ShowSave differ only in the flag they hand
 * to show(), which replaces both results on each call, so a cancelled dialog leaves no earlier
 * path behind.
 */
#include "dialogs/FileDialog.h"

#include <QStringList>

#include "dialogs/Dialogs.h"

QString FileDialog::qtFilter(const QString& suiteFilter) {
    const QStringList parts = suiteFilter.split(QLatin1Char('|'));
    QStringList out;
    // Stopping at i + 1 drops a description without a pattern: "A|*.a;*.b|B" gives just "A (*.a
    // *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt separates patterns with blanks where the suite used ";".
        QString patterns = parts.at(i + 1).trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns);
    }
    return out.join(QStringLiteral(";;"));
}

bool FileDialog::ShowOpen() { return show(false); }
bool FileDialog::ShowSave() { return show(true); }

bool FileDialog::show(bool save) {
    QString folder = InitDir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const Dialogs::FileRequest request{DialogTitle, folder, qtFilter(Filter), save};
    FileNames.clear();
    if (MultiSelect && !save) {
        if (const auto chosen = Dialogs::FileNames(request)) FileNames = *chosen;
        // Empty paths go first, so value(0) is empty exactly when no usable path was chosen.
        FileNames.removeAll(QString());
        FileName = FileNames.value(0);
        return !FileNames.isEmpty();
    }
    const auto chosen = Dialogs::FileName(request);
    FileName = chosen.value_or(QString());
    if (!FileName.isEmpty()) FileNames << FileName;
    return chosen.has_value() && !FileName.isEmpty();
}
