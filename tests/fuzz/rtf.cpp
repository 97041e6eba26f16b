// Rich text: whatever the reader makes of a text, the writer's RTF of that document reads back
// to the same text, but for what the writer leaves out by design: control characters other
// than tabs and line breaks, and images.
#include <QTextDocument>

#include "FuzzSupport.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {
QString written(QString text) {
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c == QChar::ObjectReplacementCharacter;
    });
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    if (size > 64 * 1024) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument first;
    RtfReader::read(text, &first);
    const QString rtf = RtfWriter::write(&first);
    FUZZ_CHECK(RtfReader::isRtf(rtf), rtf.left(200));
    QTextDocument second;
    FUZZ_CHECK(RtfReader::read(rtf, &second), rtf.left(200));
    FUZZ_CHECK(second.toPlainText() == written(first.toPlainText()),
               QStringLiteral("antes: %1\ndespués: %2").arg(QString::fromLatin1(first.toPlainText().left(300).toUtf8().toPercentEncoding()),
                                                             QString::fromLatin1(second.toPlainText().left(300).toUtf8().toPercentEncoding())));
    return 0;
}
