// HTML to RTF: 7-bit RTF with balanced groups, in proportion to the HTML, that the RTF reader
// takes as RTF.
#include <QTextDocument>

#include "FuzzSupport.h"
#include "richtext/RtfReader.h"
#include "workorders/HTMLRTFConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype inputSize = html.size();
    const QString rtf = HTMLRTFConverter::ConvertirHTMLaRTF(html);
    FUZZ_CHECK(rtf.size() <= 400 * inputSize + 1000, QStringLiteral("%1 -> %2").arg(inputSize).arg(rtf.size()));
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        FUZZ_CHECK(c.unicode() < 0x80, rtf.mid(std::max<qsizetype>(0, i - 40), 80));
        if (c == u'\\') {
            ++i;  // an escaped brace or backslash
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            FUZZ_CHECK(--depth >= 0, rtf.left(300));
        }
    }
    FUZZ_CHECK(depth == 0, rtf.left(300));
    if (rtf.size() < 256 * 1024) {
        QTextDocument doc;
        FUZZ_CHECK(RtfReader::read(rtf, &doc), rtf.left(300));
    }
    return 0;
}
