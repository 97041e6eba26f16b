// The SQL Server dialect for SQLite: the splitter gives statements that are pieces of the batch
// in order, and the rewrite keeps every string literal as it was written (N'x' becomes 'x').
#include <QStringList>

#include "FuzzSupport.h"
#include "dataaccess/SqlServerDialect.h"
#include "dataaccess/SqlTokenizer.h"

namespace {
QStringList literals(const QString& sql) {
    QStringList out;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        if (t.kind != SqlToken::Kind::String) continue;
        QString text = t.text(sql).toString();
        if (t.national) text.remove(0, 1);
        out << text;
    }
    return out;
}
bool endsOpen(const QString& sql) {
    const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    if (tokens.empty()) return false;
    const SqlToken& t = tokens.back();
    const QString text = t.text(sql).toString();
    // A literal is closed when its quotes pair up ('' inside is one quote).
    if (t.kind == SqlToken::Kind::String) return text.count(u'\'') % 2 != 0;
    // A quoted name likewise: "" inside "x", ]] inside [x].
    if (t.kind == SqlToken::Kind::QuotedName)
        return text.startsWith(u'[') ? text.count(u']') % 2 == 0 : text.count(u'"') % 2 != 0;
    if (t.kind == SqlToken::Kind::Comment) return text.startsWith(QLatin1String("/*")) && !text.endsWith(QLatin1String("*/"));
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    if (size > 16 * 1024) return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype from = 0;
    for (const QString& statement : SqlServerDialect::splitBatch(sql)) {
        FUZZ_CHECK(!statement.trimmed().isEmpty(), sql);
        const qsizetype at = sql.indexOf(statement, from);
        FUZZ_CHECK(at >= 0, statement + QStringLiteral("\n--- en ---\n") + sql);
        from = at + statement.size();
    }
    const QString rewritten = SqlServerDialect::prepareForSqlite(sql);
    const QStringList before = literals(sql);
    const QStringList after = literals(rewritten);
    // A literal, a quoted name or a comment that runs to the end of the text (unterminated)
    // takes in the rewrite's tail (TOP's LIMIT), literals included.
    const bool closed = !endsOpen(sql);
    // The rewrite adds literals of its own (CONVERT's type names) and moves some (TOP's count
    // goes to the LIMIT at the end): every literal of the input is found in the output.
    QStringList restantes = after;
    qsizetype matched = 0;
    for (const QString& l : before)
        if (restantes.removeOne(l)) ++matched;
    if (closed) FUZZ_CHECK(matched == before.size(), sql + QStringLiteral("\n--- da ---\n") + rewritten);
    return 0;
}
