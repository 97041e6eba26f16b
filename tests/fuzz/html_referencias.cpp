// The mail body cleaner, read back: its output parsed again, by libxml2 and by the viewer's own
// reader, names no remote or local resource (only cid:, inline data pictures and names inside
// the message's folder) and links only to http, https, mailto or a relative target.
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "FuzzSupport.h"
#include "HtmlLeido.h"
#include "mailbox/SaneadorHtml.h"

namespace {

// As a browser reads a URL: without control characters and blanks.
QString comoLoLee(const QString& v) {
    QString r;
    for (const QChar c : v)
        if (c.unicode() > 0x20 && c.unicode() != 0x7f) r += c;
    return r;
}

QString esquema(const QString& v) {
    static const QRegularExpression forma(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto m = forma.match(v);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool otraMaquina(const QString& v) {
    static const QRegularExpression forma(QStringLiteral("^[/\\\\]{2}"));
    return forma.match(v).hasMatch();
}

bool recursoPropio(const QString& valor) {
    const QString v = comoLoLee(valor);
    if (v.isEmpty()) return true;
    const QString e = esquema(v);
    if (e == QLatin1String("cid")) return true;
    static const QRegularExpression imagen(QStringLiteral("^data:image/(png|gif|jpe?g|bmp|webp)[;,]"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (e == QLatin1String("data")) return imagen.match(v).hasMatch();
    if (!e.isEmpty()) return false;
    // Decoders differ on a "%" that escapes nothing: such a name cannot be judged.
    static const QRegularExpression escapeRoto(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (escapeRoto.match(v).hasMatch()) return false;
    for (const QString& forma : {v, QUrl::fromPercentEncoding(v.toUtf8())}) {
        if (forma.startsWith(QLatin1Char('/')) || forma.startsWith(QLatin1Char('\\')) || forma.contains(QLatin1Char(':')))
            return false;
        static const QRegularExpression separador(QStringLiteral("[/\\\\]"));
        for (const QString& parte : forma.split(separador))
            if (parte == QLatin1String("..")) return false;
    }
    return true;
}

bool enlaceAdmitido(const QString& valor) {
    const QString v = comoLoLee(valor);
    const QString e = esquema(v);
    if (e.isEmpty()) return !otraMaquina(v);
    return e == QLatin1String("http") || e == QLatin1String("https") || e == QLatin1String("mailto");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString limpio = SaneadorHtml::sanear(html);
    static const QSet<QString> cargan = {QStringLiteral("src"),    QStringLiteral("background"), QStringLiteral("lowsrc"),
                                         QStringLiteral("dynsrc"), QStringLiteral("poster"),     QStringLiteral("data"),
                                         QStringLiteral("srcset")};
    HtmlLeido::elementos(limpio, [&](const QString&, const QList<QPair<QString, QString>>& atributos) {
        for (const auto& [a, valor] : atributos) {
            if (cargan.contains(a)) FUZZ_CHECK(recursoPropio(valor), a + QStringLiteral("=") + valor);
            if (a == QLatin1String("href")) FUZZ_CHECK(enlaceAdmitido(valor), valor);
        }
    });
    const HtmlLeido::LecturaQt qt = HtmlLeido::leerConQt(limpio);
    for (const QString& r : qt.recursos) FUZZ_CHECK(recursoPropio(r), QStringLiteral("Qt lee ") + r);
    for (const QString& e : qt.enlaces) FUZZ_CHECK(enlaceAdmitido(e), QStringLiteral("Qt enlaza ") + e);
    return 0;
}
