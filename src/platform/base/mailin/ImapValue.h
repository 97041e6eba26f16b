#pragma once
#include <QByteArray>
#include <QList>

// One value of a server response in the IMAP syntax: an atom (numbers and data item names such
// as "BODY[HEADER.FIELDS (FROM)]" included), a string (quoted or literal), NIL, or a
// parenthesised list.
struct ImapValue {
    enum class Type { Atom, String, Nil, List };

    Type type = Type::Nil;
    QByteArray text;          // atom or string
    QList<ImapValue> items;   // list

    bool isList() const { return type == Type::List; }
    // The value after the atom `name` (compared ignoring case) in a list of name/value pairs, as
    // in a FETCH response; nullptr when absent. A name ending in "[" matches by prefix.
    const ImapValue* find(const QByteArray& name) const;

    // Reads the values of one response (untagged, literals included as the server sent them:
    // "{n}\r\n" and n bytes). False when the text is not well formed.
    static bool parse(const QByteArray& response, QList<ImapValue>& values);
};
