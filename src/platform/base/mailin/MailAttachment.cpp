#include "mailin/MailAttachment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "errors/SystemErrorText.h"

namespace {

// The error number the intake treats as "path or file access error".
constexpr int PathFileAccessError = 75;

// How a file being written begins its name until it is complete (no attachment name can: a
// plain name has no leading dot).
const QString kPartial = QStringLiteral(".parcial-");

bool droppedCharacter(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:  // line breaks, tabs, NUL...
        case QChar::Other_Format:   // right-to-left overrides that disguise an extension
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:  // a lone half of a pair
            return true;
        default: return false;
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

// File systems of another machine: who reads there is decided by their own rules (the server's,
// the mount's options), and the attachments root may be shared with other workstations.
bool networkFileSystem(decltype(statfs::f_type) type) {
    switch (static_cast<unsigned long>(type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x01021997UL:  // 9P
        return true;
    default:
        return false;
    }
}

// Creates `folder` when it is missing (0700 for a private one) and makes a private one of ours
// 0700 when an older version left it open. 0 when it is there, else the errno.
int makeFolder(const QString& folder, MailAttachment::Access access) {
    const bool isPrivate = access == MailAttachment::Access::Private;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (!QDir().mkpath(QFileInfo(folder).absolutePath())) return errno ? errno : EACCES;
        if (::mkdir(native.constData(), isPrivate ? 0700 : 0777) != 0 && errno != EEXIST) return errno;
        if (::lstat(native.constData(), &st) != 0) return errno;
    }
    if (!S_ISDIR(st.st_mode)) return S_ISLNK(st.st_mode) && QFileInfo(folder).isDir() ? 0 : ENOTDIR;
    if (isPrivate && st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return errno;
    return 0;
}

// Writes `data` to the new file `path` (0600 when private; else as the umask lets a shared
// file be), forced to the disk when `now`. 0 when all of it is there, else the errno.
int writeFile(const QString& path, const QByteArray& data, bool now, MailAttachment::Access access) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          access == MailAttachment::Access::Private ? 0600 : 0666);
    if (fd < 0) return errno;
    const char* next = data.constData();
    qsizetype left = data.size();
    int problem = 0;
    while (left > 0 && !problem) {
        const ssize_t n = ::write(fd, next, static_cast<size_t>(left));
        if (n < 0 && errno != EINTR) problem = errno;
        if (n > 0) {
            next += n;
            left -= n;
        }
    }
    if (!problem && now && ::fsync(fd) != 0) problem = errno;
    // A network file system may report a failed write only here.
    if (::close(fd) != 0 && !problem && errno != EINTR) problem = errno;
    return problem;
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
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A character beyond U+FFFF (an emoji) is a pair of halves, kept or dropped together.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            if (!droppedCharacter(QChar::surrogateToUcs4(c, name.at(i + 1)))) cleaned += QStringView(name).sliced(i, 2);
            ++i;
            continue;
        }
        if (droppedCharacter(c.unicode())) continue;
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

QString MailAttachment::saveTo(const QString& folder, const QString& name, ErrorInfo* error, Sync sync, Access access) const {
    auto fail = [&](const QString& text) {
        if (error) *error = ErrorInfo{PathFileAccessError, text, QStringLiteral("MailAttachment")};
        return QString();
    };
    if (folder.trimmed().isEmpty()) return fail(QStringLiteral("No se indicó la carpeta donde guardar el adjunto."));
    if (const int problem = makeFolder(folder, access))
        return fail(QStringLiteral("No se pudo crear la carpeta %1: %2.").arg(folder, systemErrorText(problem)));

    // A plain name has no separator, so the path is always directly inside the folder.
    const QString plain = name.isEmpty() ? fileName_ : plainFileName(name);
    const QString path = QDir(folder).absoluteFilePath(plain);

    // Written beside it under a name of its own, then renamed over it: the name always holds a
    // whole file, and a link left in the folder is replaced, never written through.
    const QString partial = QDir(folder).absoluteFilePath(kPartial + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (const int problem = writeFile(partial, data_, sync == Sync::Now, access)) {
        QFile::remove(partial);
        return fail(QStringLiteral("No se pudo guardar el adjunto \"%1\" en la carpeta %2: %3.")
                        .arg(plain, folder, systemErrorText(problem)));
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        const int problem = errno;
        QFile::remove(partial);
        return fail(QStringLiteral("No se pudo guardar el adjunto \"%1\" en la carpeta %2: %3.")
                        .arg(plain, folder, systemErrorText(problem)));
    }
    if (error) *error = ErrorInfo{};
    return path;
}

void MailAttachment::removePartials(const QString& folder) {
    const QDir dir(folder);
    for (const QString& left : dir.entryList({kPartial + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.absoluteFilePath(left));
}

MailAttachment::Access MailAttachment::accessFor(const QString& root) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(root));
    struct stat st {};
    struct statfs fs {};
    if (::stat(native.constData(), &st) != 0 || st.st_uid != ::geteuid() || ::statfs(native.constData(), &fs) != 0)
        return Access::Shared;
    return networkFileSystem(fs.f_type) ? Access::Shared : Access::Private;
}

bool MailAttachment::syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}
