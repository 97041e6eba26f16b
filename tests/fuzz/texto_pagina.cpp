// The text a window shows of a page where the browser engine cannot run: whatever the page file
// holds (a stored body, cleaned or not), decoding it, reading its text and its pictures end
// without a crash, and a page without markup reads as itself.
#include "FuzzSupport.h"
#include "motorweb/TextoPagina.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString html = TextoPagina::decodificar(bytes);
    const QString texto = TextoPagina::deHtml(html);
    const QStringList imagenes = TextoPagina::imagenes(html);
    for (const QString& fuente : imagenes) FUZZ_CHECK(!fuente.isEmpty(), html.left(100));
    static const QString marcado = QStringLiteral("<>&\r\n");
    bool llano = !html.isEmpty();
    for (QChar c : html) llano = llano && !marcado.contains(c) && c.isPrint();
    if (llano) FUZZ_CHECK(texto.trimmed() == html.trimmed(), html.left(100));
    return 0;
}
