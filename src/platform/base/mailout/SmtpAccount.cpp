#include "mailout/SmtpAccount.h"

#include <array>

namespace {

// The providers' submission hosts. Outlook.com took over Hotmail's mail; both providers
// answer on the ports given here (25 with STARTTLS, 465 with TLS from the start).
struct Preset {
    const char* name;
    const char* host;  // nullptr: the account's other server
    int defaultPort;
    bool ssl;
};
constexpr std::array<Preset, 3> kPresets{{
    {"Hotmail", "smtp-mail.outlook.com", 25, true},
    {"Gmail", "smtp.gmail.com", 465, true},
    {"Otro", nullptr, 25, false},
}};

// The port as the settings hold it; 0 when blank or not a port.
int portFromText(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : 0;
}

}  // namespace

void SmtpAccount::applyPreset(const QString& preset, const QString& otherServer, const QString& portText,
                              const QString& sslSetting) {
    port = portFromText(portText);
    for (const Preset& p : kPresets) {
        if (preset.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0) continue;
        host = p.host ? QString::fromLatin1(p.host) : otherServer.trimmed();
        if (portText.trimmed().isEmpty()) port = p.defaultPort;
        const QString setting = sslSetting.trimmed();
        ssl = setting.isEmpty() ? p.ssl : setting.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
        return;
    }
    host.clear();
    ssl = false;
}
