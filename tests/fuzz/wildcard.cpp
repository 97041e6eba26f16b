// The "Like" pattern typed in the composer's "Para" box: whatever is typed, reading it and
// matching it end without a crash, Like agrees with the compiled pattern, and a text without
// wildcards matches itself.
#include "FuzzSupport.h"
#include "commontools/WildcardPattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QString entrada = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The pattern is the first line, the text matched against it the rest.
    const qsizetype corte = entrada.indexOf(QLatin1Char('\n'));
    const QString patron = corte < 0 ? entrada : entrada.left(corte);
    const QString texto = corte < 0 ? entrada : entrada.mid(corte + 1);
    const auto compilado = CommonTools::WildcardPattern::compile(patron);
    const bool coincide = compilado && compilado->matches(texto);
    FUZZ_CHECK(CommonTools::Like(texto, patron) == coincide, patron.left(100));
    static const QString especiales = QStringLiteral("*?#[");
    bool sinComodines = true;
    for (QChar c : patron) sinComodines = sinComodines && !especiales.contains(c);
    if (sinComodines) FUZZ_CHECK(compilado && compilado->matches(patron), patron.left(100));
    const auto todo = CommonTools::WildcardPattern::compile(QStringLiteral("*"));
    FUZZ_CHECK(todo && todo->matches(texto), texto.left(100));
    return 0;
}
