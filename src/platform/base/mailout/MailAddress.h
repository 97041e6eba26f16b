#pragma once
#include <QList>
#include <QString>

// One mailbox of a recipient list or the sender: an optional display name and the address.
struct MailAddress {
    QString name;
    QString address;

    // Reads one piece: "a@b", "<a@b>", "Name <a@b>" or "\"Name\" <a@b>". The address is kept in
    // its ASCII form (see asciiForm). Fails (with a Spanish text in `problem`) when the piece
    // holds CR or LF anywhere, or the address is not acceptable.
    static bool parse(const QString& piece, MailAddress* out, QString* problem);

    // Reads a list separated by ";" or "," (outside quotes and angle brackets). Blanks
    // around pieces are trimmed and empty pieces skipped; the first bad piece fails the list.
    static bool parseList(const QString& text, QList<MailAddress>* out, QString* problem);

    // A bare address as it goes to the server: local@domain with no control characters,
    // blanks or separators, an ASCII local part, and the domain in ASCII (punycode) form.
    // Empty when the address is not acceptable.
    static QString asciiForm(const QString& address);

    // A text made safe for a header: CR, LF and other control characters become blanks,
    // and the result is trimmed.
    static QString headerText(const QString& text);
};
