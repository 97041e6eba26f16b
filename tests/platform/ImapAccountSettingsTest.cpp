/*
 * Checks that IMAP account settings survive a round trip through the INI file and that absent or
 * odd values fall back to TLS. The fixture points the data directory at a temporary folder, so
 * save() and load() work on a throwaway file. One test goes from save() through the raw text to
 * load(); the other writes the keys with IniFile and looks at what load() makes of them.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fixtures/ScopedEnvironment.h"
#include "mailin/ImapAccountSettings.h"
#include "workstation/IniFile.h"

namespace {

using Security = ImapAccountSettings::Security;

class ImapAccountSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env.set("BUZON_DATOS", dir.path().toUtf8());
        env.unset("BUZON_CLAVE_ARCHIVO");
    }
    QString iniPath() const { return dir.path() + QStringLiteral("/QX000PR.INI"); }

    QTemporaryDir dir;
    ScopedEnvironment env;
};

TEST_F(ImapAccountSettingsTest, LaSeccionGuardadaSeReleeConLaClaveCifrada) {
    ImapAccountSettings s;
    s.account = QStringLiteral("ventas@empresa.com.ar");
    s.server = QStringLiteral("imap.empresa.com.ar");
    // Neither 143 nor 993, and STARTTLS is not the default, so both values come back only if they
    // were really stored.
    s.port = 1993;
    s.security = Security::StartTls;
    s.user = QStringLiteral("ventas");
    s.password = QStringLiteral("clave-Ñandú-2024");
    const ErrorInfo e = s.save();
    ASSERT_EQ(e.number, 0) << e.description.toStdString();

    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[IMAP|ventas@empresa.com.ar]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Clave=enc1:")));
    EXPECT_FALSE(text.contains(s.password));

    // The upper-case VENTAS must still find the section saved in lower case.
    const ImapAccountSettings back = ImapAccountSettings::load(QStringLiteral("VENTAS@empresa.com.ar"));
    EXPECT_TRUE(back.isConfigured());
    EXPECT_EQ(back.server, s.server);
    EXPECT_EQ(back.port, 1993);
    EXPECT_EQ(back.security, Security::StartTls);
    EXPECT_EQ(back.user, s.user);
    EXPECT_EQ(back.password, s.password);

    EXPECT_FALSE(ImapAccountSettings::load(QStringLiteral("otra@empresa.com.ar")).isConfigured());
}

// Only an explicit NINGUNA gives a plain connection; the port follows the security when unset.
TEST_F(ImapAccountSettingsTest, LaSeguridadPorDefectoEsTlsYElPuertoLaSigue) {
    struct Case {
        const char* security;
        const char* port;
        Security expected;
        int expectedPort;
    };
    // An unknown word such as TLSS ends as SSL, not as plain. A port that is empty, not a number
    // or above 65535 gives way to the default: 70000 with SSL becomes 993, while 10143 with
    // ninguna is kept.
    const std::vector<Case> cases = {
        {"NINGUNA", "", Security::None, 143},     {"ninguna", "10143", Security::None, 10143},
        {"STARTTLS", "", Security::StartTls, 143}, {"SSL", "", Security::Ssl, 993},
        {"TLSS", "", Security::Ssl, 993},          {"", "puerto", Security::Ssl, 993},
        {"SSL", "70000", Security::Ssl, 993},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.security) + "/" + c.port);
        // The cases share one section, so all three keys are rewritten each time, empty ones
        // included.
        IniFile ini(iniPath());
        ASSERT_TRUE(ini.write(QStringLiteral("IMAP|caso"), QStringLiteral("Servidor"), QStringLiteral("imap.local")));
        ASSERT_TRUE(ini.write(QStringLiteral("IMAP|caso"), QStringLiteral("Seguridad"), QLatin1String(c.security)));
        ASSERT_TRUE(ini.write(QStringLiteral("IMAP|caso"), QStringLiteral("Puerto"), QLatin1String(c.port)));
        const ImapAccountSettings s = ImapAccountSettings::load(QStringLiteral("caso"));
        EXPECT_EQ(s.security, c.expected);
        EXPECT_EQ(s.port, c.expectedPort);
    }
}

}  // namespace
