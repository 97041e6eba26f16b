/*
 * Turns the text of one IMAP response into a tree of ImapValue and looks values up in it by name.
 * values() loops over one level and hands each item to value(), which picks a reader by the first
 * character; a list calls values() again. They share one position that only moves forward, and the
 * first false ends the whole parse.
 */
#include "mailin/ImapValue.h"

namespace {

class Reader {
public:
    explicit Reader(const QByteArray& text) : s_(text) {}

    // With `inList` the opening parenthesis is already consumed and only ")" ends the level well;
    // at the top level only the end of the text does.
    bool values(QList<ImapValue>& out, bool inList) {
        // A server's lists nest a few levels (BODYSTRUCTURE is the deepest); a response nesting
        // thousands is refused before it exhausts the stack.
        if (inList && ++depth_ > kMaxDepth) return false;
        for (;;) {
            skipBlanks();
            if (atEnd()) return !inList;
            const char c = s_[pos_];
            // Line ends between top-level values are skipped, but inside a list one is an error;
            // those within a literal never reach this test, as literal() jumps over its bytes.
            if (c == '\r' || c == '\n') {
                if (inList) return false;
                ++pos_;
                continue;
            }
            if (c == ')') {
                if (!inList) return false;
                ++pos_;
                --depth_;
                return true;
            }
            ImapValue v;
            if (!value(v)) return false;
            out << v;
        }
    }

private:
    bool atEnd() const { return pos_ >= s_.size(); }
    void skipBlanks() {
        while (!atEnd() && s_[pos_] == ' ') ++pos_;
    }

    bool value(ImapValue& v) {
        const char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            v.type = ImapValue::Type::List;
            return values(v.items, true);
        }
        if (c == '"') return quoted(v);
        if (c == '{') return literal(v);
        return atom(v);
    }

    bool quoted(ImapValue& v) {
        ++pos_;
        v.type = ImapValue::Type::String;
        while (!atEnd()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            // A backslash makes the next character plain text, so "a\"b" is read as a"b.
            if (c == '\\') {
                if (atEnd()) return false;
                c = s_[pos_++];
            }
            v.text += c;
        }
        return false;
    }

    // The count alone decides where the data ends, so it may hold parentheses or line breaks: in
    // "{5}\r\na(b)c" n is 5, start moves from 3 to 5 and reading goes on at 10.
    bool literal(ImapValue& v) {
        const qsizetype close = s_.indexOf('}', pos_);
        if (close < 0) return false;
        QByteArray count = s_.mid(pos_ + 1, close - pos_ - 1);
        if (count.endsWith('+')) count.chop(1);
        bool ok = false;
        const qlonglong n = count.toLongLong(&ok);
        if (!ok || n < 0) return false;
        qsizetype start = close + 1;
        if (s_.mid(start, 2) == "\r\n") start += 2;
        else if (start < s_.size() && s_[start] == '\n') start += 1;
        else return false;
        if (n > s_.size() - start) return false;  // also a count so large that start + n would overflow
        v.type = ImapValue::Type::String;
        v.text = s_.mid(start, n);
        pos_ = start + n;
        return true;
    }

    // An atom runs to a blank, a parenthesis or a line end; a "[" inside it opens a section
    // that runs to its "]" whatever it holds ("BODY[HEADER.FIELDS (FROM TO)]").
    bool atom(ImapValue& v) {
        const qsizetype start = pos_;
        while (!atEnd()) {
            const char c = s_[pos_];
            if (c == '[') {
                const qsizetype close = s_.indexOf(']', pos_);
                if (close < 0) return false;
                pos_ = close + 1;
                continue;
            }
            if (c == ' ' || c == '(' || c == ')' || c == '\r' || c == '\n') break;
            ++pos_;
        }
        v.text = s_.mid(start, pos_ - start);
        v.type = v.text.compare("NIL", Qt::CaseInsensitive) == 0 ? ImapValue::Type::Nil : ImapValue::Type::Atom;
        return pos_ > start;
    }

    static constexpr int kMaxDepth = 100;
    const QByteArray& s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// On false, the top-level values read before the fault remain in `values`.
bool ImapValue::parse(const QByteArray& response, QList<ImapValue>& values) {
    values.clear();
    return Reader(response).values(values, false);
}

const ImapValue* ImapValue::find(const QByteArray& name) const {
    const bool prefix = name.endsWith('[');
    // Names sit at even positions, so a value that equals the name is never taken for it, and a
    // last name without a value is skipped.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        const ImapValue& key = items[i];
        if (key.type != Type::Atom) continue;
        const bool match = prefix ? key.text.left(name.size()).compare(name, Qt::CaseInsensitive) == 0
                                  : key.text.compare(name, Qt::CaseInsensitive) == 0;
        if (match) return &items[i + 1];
    }
    return nullptr;
}
