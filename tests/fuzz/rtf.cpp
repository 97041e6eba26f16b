// Rich text: whatever the reader makes of a text, the writer's RTF of that document reads back
// to the same text; plain text through the writer reads back as itself.
#include <QTextDocument>

#include "FuzzSupport.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    if (size > 64 * 1024) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument first;
    RtfReader::read(text, &first);
    const QString written = RtfWriter::write(&first);
    FUZZ_CHECK(RtfReader::isRtf(written), written.left(200));
    QTextDocument second;
    FUZZ_CHECK(RtfReader::read(written, &second), written.left(200));
    FUZZ_CHECK(second.toPlainText() == first.toPlainText(),
               QStringLiteral("antes: %1\ndespués: %2").arg(first.toPlainText().left(300), second.toPlainText().left(300)));
    return 0;
}
