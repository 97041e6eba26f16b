/*
 * Finds the machine and user names, provides private temporary folders and hands documents or
 * addresses to the desktop. Both folder functions go through one helper, which checks ownership
 * and mode on each call and remembers substitute folders for the process under a mutex. Opening
 * sorts the text into web address, mailto or local path; a mailto is rebuilt before it becomes a
 * URL, and a file: address joins the path checks.
 */
#include "workstation/Workstation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The user's name made safe as part of a folder name.
QString userFolderName() {
    // Each UTF-16 unit outside the plain set becomes "_", so no "/" is left to add a path level:
    // "josé" gives "buzon-jos_".
    QString name = Workstation::UserName();
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                           c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!plain) c = QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1String("u"));
    return QStringLiteral("buzon-") + name;
}

// True when `path` is a real folder (not a link) of this user, private to the user.
bool makePrivate(const QString& path) {
    // The result of mkdir is not looked at, since the folder usually exists already; the lstat
    // below decides for old and new folders alike.
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    // lstat describes a link itself and not its target, so a link to a folder fails S_ISDIR. The
    // owner is compared with the effective user, the one new files will belong to.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

// The private per-user folder under `base`, with a trailing "/"; "" when none can be had.
// A name already taken by another user (or a link) in a shared folder such as /tmp must not
// receive our files: a fresh private folder is made then, once per process and base.
QString privateFolderUnder(const QString& base) {
    if (base.isEmpty() || !QDir().mkpath(base)) return QString();
    const QString wanted = QDir::cleanPath(base) + QLatin1Char('/') + userFolderName();
    if (makePrivate(wanted)) return wanted + QLatin1Char('/');

    static QMutex mutex;
    static QHash<QString, QString> substitutes;
    // Held from the lookup to the insert, so two threads asking for the same base get one
    // substitute and not two.
    QMutexLocker lock(&mutex);
    const QString known = substitutes.value(wanted);
    // The remembered folder is checked again because it may have been removed meanwhile;
    // makePrivate then creates it anew under the same name.
    if (!known.isEmpty() && makePrivate(known)) return known + QLatin1Char('/');
    QByteArray pattern = QFile::encodeName(wanted + QStringLiteral("-XXXXXX"));
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer ending in NUL. It
    // creates the folder with mode 0700.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return QString();
    const QString made = QFile::decodeName(buffer.data());
    substitutes.insert(wanted, made);
    return made + QLatin1Char('/');
}

}  // namespace

namespace Workstation {

QString MachineName() { return QSysInfo::machineHostName().trimmed().toUpper(); }

QString UserName() {
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // Asks for the effective user, as the ownership check in makePrivate does. The environment is
    // read only when the user database has no answer, and the number is the last resort, so the
    // name is never empty there.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return QString::fromLocal8Bit(found->pw_name);
    }
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
    return name.isEmpty() ? QString::number(::geteuid()) : name;
}

QString TempFolder() {
    const QString folder = privateFolderUnder(QDir::tempPath());
    // Without a usable private folder the caller gets the system location; creating its files
    // there fails or succeeds as the system decides, and it reports that.
    return folder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : folder;
}

QString TemporaryFolder() {
    // TEMP only opens the way; its value is not used. With TEMP set and TMP "\tmp\x", user ana
    // gets "/tmp/x/buzon-ana/".
    if (!qEnvironmentVariable("TEMP").isEmpty()) {
        QString tmp = qEnvironmentVariable("TMP").trimmed();
        tmp.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!tmp.isEmpty()) {
            const QString folder = privateFolderUnder(tmp);
            if (!folder.isEmpty()) return folder;
        }
    }
    return TempFolder();
}

bool ShellOpen(const QString& pathOrAddress) {
    QString text = pathOrAddress.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from reaching mid()
    // with a negative length.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2).trimmed();
    }
    if (text.isEmpty()) return false;

    static const QStringList addressSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                               QStringLiteral("mailto")};
    // At least two characters must stand before the colon, so "C:\docs" is no scheme and goes on
    // as a path.
    static const QRegularExpression schemeShape(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const int colon = text.indexOf(QLatin1Char(':'));
    if (schemeShape.match(text).hasMatch()) {
        const QString scheme = text.left(colon).toLower();
        if (addressSchemes.contains(scheme)) {
            const bool mailto = scheme == QLatin1String("mailto");
            // The rebuilt mailto is already percent-encoded, so it is parsed strictly; a typed web
            // address may hold blanks that tolerant parsing repairs.
            const QUrl url(mailto ? MailtoForDesktop(text) : text, mailto ? QUrl::StrictMode : QUrl::TolerantMode);
            if (!url.isValid() || url.scheme() != scheme) return false;
            // "http:page" parses without a host and is refused here.
            if (!mailto && url.host().isEmpty()) return false;
            return QDesktopServices::openUrl(url);
        }
        if (scheme == QLatin1String("file")) {
            const QUrl url(text, QUrl::TolerantMode);
            if (!url.isValid() || !url.isLocalFile()) return false;
            // Goes on below, so a file: address meets the same existence and executable tests as a
            // plain path.
            text = url.toLocalFile();
        } else {
            return false;  // any other address (javascript:, ftp:, smb:, ...) is not ours to open
        }
    }
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(text);
    if (!info.exists()) return false;
    // Opening is for documents: a program or a desktop launcher would run instead of being shown.
    if (info.isFile() && (info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString MailtoForDesktop(const QString& address) {
    static const QLatin1String prefix("mailto:");
    QStringView text = QStringView(address).trimmed();
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) return {};
    text = text.mid(prefix.size());
    // Cut before looking for "?", so a question mark inside the fragment does not start a key
    // list.
    if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) text = text.left(hash);
    const qsizetype question = text.indexOf(QLatin1Char('?'));
    const auto decoded = [](QStringView piece) { return QUrl::fromPercentEncoding(piece.toUtf8()); };
    const auto encoded = [](const QString& piece, const QByteArray& keep) {
        return QString::fromLatin1(QUrl::toPercentEncoding(piece, keep));
    };
    // "@" and "," stay readable so that a list of recipients keeps its form.
    QString result = prefix + encoded(decoded(question < 0 ? text : text.left(question)), "@,");
    if (question < 0) return result;
    static const QLatin1String keys[] = {QLatin1String("to"), QLatin1String("cc"), QLatin1String("bcc"),
                                         QLatin1String("subject"), QLatin1String("body")};
    QChar separator = QLatin1Char('?');
    // Split before decoding: in "subject=a%26attach=b" the encoded "&" stays within the value,
    // which is written as "a%26attach%3Db".
    for (const QStringView pair : text.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Skips a pair with no "=" or with nothing before it.
        if (equals <= 0) continue;
        const QString key = decoded(pair.left(equals));
        for (const QLatin1String known : keys) {
            if (key.compare(known, Qt::CaseInsensitive) != 0) continue;
            result += separator + known + QLatin1Char('=') + encoded(decoded(pair.mid(equals + 1)), "@,");
            // Changes only after a kept key, so "mailto:a@b?attach=x&Subject=Hi" gives
            // "mailto:a@b?subject=Hi".
            separator = QLatin1Char('&');
            break;
        }
    }
    return result;
}

}  // namespace Workstation
