#pragma once
#include <QStringView>
#include <vector>

#include "dataaccess/SqlTokenizer.h"

// One statement of a batch: tokens [first, end), from its first to its last significant token
// (separators, and comments or blanks around the statement, fall outside).
struct SqlStatementSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};

// Finds the statements of a batch of the suite's SQL: they end at ";" (outside literals,
// comments and trigger bodies), at a line of its own holding GO, or at a line break followed by
// a word that starts a statement once the statement so far is complete (not inside
// parentheses, CASE or a trigger, not after a word or operator that needs more, not an INSERT
// or WITH still waiting for its SELECT, not an UPDATE waiting for its SET, not an
// "IF EXISTS (...)" waiting for the statement it guards). A complete INSERT, UPDATE, DELETE or
// SELECT also ends, on the same line, where an INSERT, UPDATE or DELETE begins.
class SqlStatementSplitter {
public:
    static std::vector<SqlStatementSpan> split(QStringView sql, const std::vector<SqlToken>& tokens);
};
