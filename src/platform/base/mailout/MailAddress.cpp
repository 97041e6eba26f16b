#include "mailout/MailAddress.h"

#include <QUrl>

namespace {

QString invalidText(const QString& piece) {
    return QStringLiteral("La dirección de correo \"%1\" no es válida.").arg(MailAddress::headerText(piece));
}

}  // namespace

QString MailAddress::headerText(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    }
    return out.trimmed();
}

QString MailAddress::asciiForm(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.count(u'@') != 1) return {};
    for (const QChar c : address) {
        // Control characters (CR and LF above all) would end the SMTP command or the header;
        // the others would change how the list or the address is read.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) return {};
        if (QStringView(u"<>()[],;:\"\\").contains(c)) return {};
    }
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    // A local part beyond ASCII needs SMTPUTF8, which few servers take; a domain beyond ASCII
    // goes in its ASCII (punycode) form, the same in the envelope and in the headers.
    for (const QChar c : local) {
        if (c.unicode() > 0x7e) return {};
    }
    bool ascii = true;
    for (const QChar c : domain) ascii = ascii && c.unicode() <= 0x7e;
    if (ascii) return address;
    const QByteArray ace = QUrl::toAce(domain);
    return ace.isEmpty() ? QString() : local + u'@' + QString::fromLatin1(ace);
}

bool MailAddress::parse(const QString& piece, MailAddress* out, QString* problem) {
    const QString text = piece.trimmed();
    // A line break anywhere in a recipient is an attempt to write a command or a header of
    // its own, not a name to clean up.
    if (text.contains(u'\r') || text.contains(u'\n')) {
        *problem = invalidText(piece);
        return false;
    }
    MailAddress result;
    QString address = text;
    if (text.endsWith(u'>')) {
        const qsizetype open = text.lastIndexOf(u'<');
        if (open < 0) {
            *problem = invalidText(piece);
            return false;
        }
        address = text.mid(open + 1, text.size() - open - 2).trimmed();
        QString name = text.left(open).trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
        result.name = headerText(name);
    }
    result.address = asciiForm(address);
    if (result.address.isEmpty()) {
        *problem = invalidText(piece);
        return false;
    }
    *out = result;
    return true;
}

bool MailAddress::parseList(const QString& text, QList<MailAddress>* out, QString* problem) {
    out->clear();
    QStringList pieces;
    QString current;
    bool quoted = false;
    bool bracketed = false;
    for (const QChar c : text) {
        if (c == u'"' && !bracketed)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            bracketed = true;
        else if (c == u'>' && !quoted)
            bracketed = false;
        if ((c == u';' || c == u',') && !quoted && !bracketed) {
            pieces.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    pieces.append(current);
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty()) continue;
        MailAddress mailbox;
        if (!parse(piece, &mailbox, problem)) return false;
        out->append(mailbox);
    }
    return true;
}
