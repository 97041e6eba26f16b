#pragma once
#include <QList>
#include <QString>

// One mailbox of a recipient list or the sender: an optional display name and the address.
struct MailAddress {
    QString name;
    QString address;

    // Reads one piece: "a@b", "<a@b>", "Name <a@b>" or "\"Name\" <a@b>". Fails (with a
    // Spanish text in `problem`) when the piece holds CR or LF anywhere, when the address holds
    // other control characters, blanks or separators, or is not of the form local@domain.
    static bool parse(const QString& piece, MailAddress* out, QString* problem);

    // Reads a list separated by ";" or "," (outside quotes and angle brackets). Blanks
    // around pieces are trimmed and empty pieces skipped; the first bad piece fails the list.
    static bool parseList(const QString& text, QList<MailAddress>* out, QString* problem);

    // Whether `address` is acceptable as a bare address (see parse).
    static bool isValidAddress(const QString& address);

    // A text made safe for a header: CR, LF and other control characters become blanks,
    // and the result is trimmed.
    static QString headerText(const QString& text);
};
