#include "workstation/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList levels(const QString& relative) {
    QString mapped = relative;
    mapped.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return mapped.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The entry of `dir` named `name` ignoring case (an exact match first), or "" when none.
QString entryIgnoringCase(const QString& dir, const QString& name) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) return name;
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact)) return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return QString();
}

// Resolves as many levels as exist; `complete` tells whether all of them did.
QString resolve(const QString& folder, const QString& relative, bool* complete) {
    QString current = folder;
    while (current.size() > 1 && current.endsWith(QLatin1Char('/'))) current.chop(1);
    const QStringList parts = levels(relative);
    bool found = true;
    for (const QString& part : parts) {
        const QString real = found ? entryIgnoringCase(current, part) : QString();
        if (real.isEmpty()) found = false;
        const QString next = found ? real : part;
        current = current == QLatin1String("/") ? current + next : current + QLatin1Char('/') + next;
    }
    *complete = found;
    return current;
}

}  // namespace

namespace DataFolder {

QString path() {
    QString folder = qEnvironmentVariable("BUZON_DATOS").trimmed();
    if (folder.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME").trimmed();
        if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
        folder = base + QStringLiteral("/buzon");
    }
    folder = QDir::cleanPath(folder);
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder)) {
        // It will hold the key file and the databases: nobody else needs to read it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

QString file(const QString& name) {
    QString mapped = name;
    mapped.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = mapped.startsWith(QLatin1Char('/'));
    bool complete = false;
    return resolve(absolute ? QStringLiteral("/") : path(), mapped, &complete);
}

void createPrivateFile(const QString& path) {
    // O_EXCL: a file another process made meanwhile is neither truncated nor changed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

QString findIgnoringCase(const QString& folder, const QString& relative) {
    bool complete = false;
    const QString found = resolve(folder, relative, &complete);
    return complete && QFileInfo::exists(found) ? found : QString();
}

}  // namespace DataFolder
