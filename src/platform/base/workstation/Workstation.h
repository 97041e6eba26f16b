#pragma once
#include <QString>

// Facts about this computer and its user, in place of the suite's workstation component.
namespace Workstation {
QString MachineName();   // host name, upper case
QString UserName();      // the login name of the operating-system user
// The workstation's private temporary folder: a per-user folder (mode 0700) under the
// system temporary location (QDir::tempPath(), which follows TMPDIR), created on first use;
// ends in "/". When the folder's name is taken by something this user does not own, a
// fresh private folder is made instead.
QString TempFolder();
// The temporary folder of the suite's rule: when TEMP is set (not empty), the value of TMP,
// trimmed; when that gives nothing, TempFolder(). A folder taken from TMP gets a private
// per-user sub-folder (0700) too. Always ends in "/".
QString TemporaryFolder();
// Opens a local file or folder with the desktop's program for it, or an http(s)/mailto
// address with the desktop's browser or mail program. A path between double quotes is
// taken without them; "\" is read as "/". Missing files, executable files, .desktop
// launchers and other kinds of address are refused. Returns false when nothing was opened.
// A mailto address keeps only its recipients and these keys: to, cc, bcc, subject, body
// (compared ignoring case; see MailtoForDesktop).
bool ShellOpen(const QString& pathOrAddress);
// A mailto: address as it may reach the desktop's mail program: its recipients and the keys
// to, cc, bcc, subject and body (compared ignoring case, written in lower case), in their
// order; any other key (attach=, which desktop mail programs have honoured, and the like) and
// a fragment are dropped. Every kept piece is decoded and written again percent-encoded, so no
// separator can hide inside a value. Empty when `address` is no mailto: address.
QString MailtoForDesktop(const QString& address);
}  // namespace Workstation
