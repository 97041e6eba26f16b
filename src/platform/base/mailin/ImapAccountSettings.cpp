/*
 * Moves one account's settings between its INI section and the struct, with sectionName() giving
 * load() and save() the same section. load() replaces values it cannot use with defaults, and
 * reads the security before the port because the default port depends on it. save() encodes the
 * password before it writes the keys one by one.
 */
#include "mailin/ImapAccountSettings.h"

#include "commontools/Credentials.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

const QString kSettingsFile = QStringLiteral("QX000PR.INI");
const QString kServer = QStringLiteral("Servidor");
const QString kPort = QStringLiteral("Puerto");
const QString kSecurity = QStringLiteral("Seguridad");
const QString kUser = QStringLiteral("Usuario");
const QString kPassword = QStringLiteral("Clave");

}  // namespace

QString ImapAccountSettings::sectionName(const QString& account) {
    // "]" would end the section's name early.
    QString name = account.trimmed();
    name.replace(u']', u'_');
    // The account "a]b" gets the section "IMAP|a_b", the same one as the account "a_b".
    return QStringLiteral("IMAP|") + name;
}

int ImapAccountSettings::defaultPort(Security security) { return security == Security::Ssl ? 993 : 143; }

QString ImapAccountSettings::securityText(Security security) {
    switch (security) {
    case Security::StartTls: return QStringLiteral("STARTTLS");
    case Security::None: return QStringLiteral("NINGUNA");
    case Security::Ssl: break;
    }
    return QStringLiteral("SSL");
}

ImapAccountSettings::Security ImapAccountSettings::securityFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("NINGUNA"), Qt::CaseInsensitive) == 0) return Security::None;
    if (t.compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) == 0) return Security::StartTls;
    return Security::Ssl;
}

ImapAccountSettings ImapAccountSettings::load(const QString& account) {
    const IniFile ini(DataFolder::file(kSettingsFile));
    const QString section = sectionName(account);
    ImapAccountSettings s;
    s.account = account.trimmed();
    s.server = ini.read(section, kServer).trimmed();
    s.security = securityFromText(ini.read(section, kSecurity));
    bool ok = false;
    const int port = ini.read(section, kPort).trimmed().toInt(&ok);
    // An empty or non-numeric text fails the conversion and "70000" fails the range; either way
    // the port becomes 993 with Ssl and 143 otherwise.
    s.port = (ok && port > 0 && port < 65536) ? port : defaultPort(s.security);
    s.user = ini.read(section, kUser).trimmed();
    const QString stored = ini.read(section, kPassword);
    s.password = CommonTools::DecodeText(stored);
    // Stored text that decodes to nothing marks the password unreadable, while a blank entry just
    // means there is none.
    s.passwordUnreadable = s.password.isEmpty() && !stored.trimmed().isEmpty();
    return s;
}

ErrorInfo ImapAccountSettings::save() const {
    QString storedPassword;
    try {
        // Encoding comes before the first write, so a failure here leaves the file untouched.
        storedPassword = CommonTools::EncodeText(password);
    } catch (const BuzonError& e) {
        return e.info();
    }
    IniFile ini(DataFolder::file(kSettingsFile));
    const QString section = sectionName(account);
    // The chain stops at the first write that fails, and keys already written keep their new
    // values. The password write is skipped only when the password is empty and was unreadable; a
    // newly typed one is stored.
    const bool written = ini.write(section, kServer, server.trimmed()) &&
                         ini.write(section, kPort, QString::number(port)) &&
                         ini.write(section, kSecurity, securityText(security)) &&
                         ini.write(section, kUser, user.trimmed()) &&
                         ((password.isEmpty() && passwordUnreadable) || ini.write(section, kPassword, storedPassword));
    if (written) return {};
    return ErrorInfo{75, QStringLiteral("No se pudo escribir la configuración de la cuenta %1 en %2").arg(account, ini.path()),
                     QStringLiteral("ImapAccountSettings")};
}
