// A received message: attachment names are plain, at most 255 bytes and unique ignoring case,
// and saving one lands directly inside the folder asked for; the sender's name and the subject
// are one line.
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "FuzzSupport.h"
#include "mailin/MimeParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParsedMessage m = MimeParser::parse(message);
    FUZZ_CHECK(m.usable || !m.problem.isEmpty(), QString());
    for (const QString& line : {m.senderName, m.subject})
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), line);
    QSet<QString> seen;
    for (const MailAttachment& a : m.attachments) {
        const QString name = a.fileName();
        FUZZ_CHECK(!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."), name);
        FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\'), name);
        FUZZ_CHECK(MailAttachment::plainFileName(name) == name, name);
        FUZZ_CHECK(name.toUtf8().size() <= 255, name);
        FUZZ_CHECK(!seen.contains(name.toLower()), name);
        seen.insert(name.toLower());
    }
    if (!m.attachments.isEmpty()) {
        const QString folder = Fuzz::emptyFolder();
        const QString path = m.attachments.front().saveTo(folder);
        FUZZ_CHECK(!path.isEmpty() && QFileInfo(path).absolutePath() == QDir(folder).absolutePath(), path);
    }
    MimeParser::parseHeaders(message);
    return 0;
}
