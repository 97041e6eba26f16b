#include "mailin/MailAttachment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The error number the intake treats as "path or file access error".
constexpr int PathFileAccessError = 75;

// How a file being written begins its name until it is complete (no attachment name can: a
// plain name has no leading dot).
const QString kPartial = QStringLiteral(".parcial-");

bool droppedCharacter(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:       // line breaks, tabs, NUL...
    case QChar::Other_Format:        // right-to-left overrides that disguise an extension
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:     // a lone half of a pair
        return true;
    default:
        return false;
    }
}

// Characters a Windows share (where the attachments folder may live) refuses in a name.
bool refusedOnWindows(QChar c) { return QStringLiteral("<>:\"|?*").contains(c); }

QString trimDotsAndBlanks(QString s) {
    auto edge = [](QChar c) { return c == u'.' || c.isSpace(); };
    while (!s.isEmpty() && edge(s.front())) s.remove(0, 1);
    while (!s.isEmpty() && edge(s.back())) s.chop(1);
    return s;
}

constexpr int kMaxNameBytes = 255;  // what the file systems allow in one name

// A stem cut to fit `maxBytes` of UTF-8, never inside a surrogate pair, and without the blanks
// or dots the cut may leave at its end ("informe .pdf", a name ending in a blank).
QString fitStem(QString stem, qsizetype maxBytes) {
    qsizetype bytes = stem.toUtf8().size();
    while (!stem.isEmpty() && bytes > maxBytes) {
        bytes -= QStringView(stem).right(stem.back().isLowSurrogate() ? 2 : 1).toUtf8().size();
        stem.chop(stem.back().isLowSurrogate() && stem.size() > 1 ? 2 : 1);
    }
    while (!stem.isEmpty() && (stem.back() == u'.' || stem.back().isSpace())) stem.chop(1);
    return stem;
}

// The extension kept when a name is cut or numbered: a short one after a dot that is not the
// first character.
qsizetype extensionStart(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 && name.size() - dot <= 16) ? dot : name.size();
}

// Cuts a name to the file systems' 255-byte limit, keeping a short extension.
QString fitLength(const QString& name) {
    if (name.toUtf8().size() <= kMaxNameBytes) return name;
    const qsizetype dot = extensionStart(name);
    const QString ext = name.mid(dot);
    return fitStem(name.left(dot), kMaxNameBytes - ext.toUtf8().size()) + ext;
}

}  // namespace

MailAttachment::MailAttachment(Kind kind, const QString& fileName, QString contentType, QString contentId,
                               bool isInline, QByteArray data)
    : kind_(kind),
      fileName_(plainFileName(fileName)),
      contentType_(std::move(contentType)),
      contentId_(std::move(contentId)),
      inline_(isInline),
      data_(std::move(data)) {}

QString MailAttachment::plainFileName(const QString& name) {
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (droppedCharacter(c)) continue;
        cleaned += refusedOnWindows(c) ? QChar(u'_') : c;
    }
    // The last real part of a path, whichever separator the sender's system used.
    cleaned.replace(u'\\', u'/');
    QString last;
    for (const QString& part : cleaned.split(u'/', Qt::SkipEmptyParts)) {
        const QString t = trimDotsAndBlanks(part);
        if (!t.isEmpty()) last = t;
    }
    // The cut may leave blanks or dots at the edges again.
    last = trimDotsAndBlanks(fitLength(last));
    return last.isEmpty() ? QStringLiteral("adjunto") : last;
}

QString MailAttachment::numberedName(const QString& plainName, int n) {
    const qsizetype dot = extensionStart(plainName);
    const QString ext = plainName.mid(dot);
    const QString suffix = QStringLiteral(" (%1)").arg(n) + ext;
    // The number is kept whole: the stem gives way to it, so a long name stays distinct.
    QString stem = fitStem(plainName.left(dot), kMaxNameBytes - suffix.toUtf8().size());
    if (stem.isEmpty()) stem = QStringLiteral("adjunto");
    return stem + suffix;
}

QString MailAttachment::saveTo(const QString& folder, const QString& name, ErrorInfo* error, Sync sync) const {
    auto fail = [&](const QString& text) {
        if (error) *error = ErrorInfo{PathFileAccessError, text, QStringLiteral("MailAttachment")};
        return QString();
    };
    if (folder.trimmed().isEmpty()) return fail(QStringLiteral("No se indicó la carpeta donde guardar el adjunto."));
    const bool existed = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("No se pudo crear la carpeta %1").arg(folder));
    // A program that died while writing here left its part-written file behind; the message is
    // being saved again now.
    if (existed && sync == Sync::Later) {
        for (const QString& left : QDir(folder).entryList({kPartial + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(QDir(folder).absoluteFilePath(left));
    }

    // A plain name has no separator, so the path is always directly inside the folder.
    const QString plain = name.isEmpty() ? fileName_ : plainFileName(name);
    const QString path = QDir(folder).absoluteFilePath(plain);

    // QSaveFile writes through a symbolic link to its target: a link left in the folder must not
    // send the attachment elsewhere, so it is replaced like any other file.
    const QFileInfo existing(path);
    if (existing.isSymLink() && !QFile::remove(path))
        return fail(QStringLiteral("No se pudo reemplazar el archivo %1").arg(path));

    if (sync == Sync::Now) {
        QSaveFile file(path);
        file.setDirectWriteFallback(false);
        if (!file.open(QIODevice::WriteOnly) || file.write(data_) != data_.size() || !file.commit())
            return fail(QStringLiteral("No se pudo guardar el adjunto en %1: %2").arg(path, file.errorString()));
    } else {
        // Written beside it under a name of its own, then renamed over it: the name always
        // holds a whole file (rename replaces a link left there, never writes through it).
        const QString partial = QDir(folder).absoluteFilePath(kPartial + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(partial);
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(data_) == data_.size() && file.flush();
        const QString problem = file.errorString();
        file.close();
        if (!written || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
            const QString why = written ? QString::fromLocal8Bit(std::strerror(errno)) : problem;
            QFile::remove(partial);
            return fail(QStringLiteral("No se pudo guardar el adjunto en %1: %2").arg(path, why));
        }
    }
    if (error) *error = ErrorInfo{};
    return path;
}

bool MailAttachment::syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}
