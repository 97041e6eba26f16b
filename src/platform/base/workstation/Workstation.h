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
bool ShellOpen(const QString& pathOrAddress);
}  // namespace Workstation
