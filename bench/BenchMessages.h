/*
 * Builds a raw mail with CRLF line ends from its number alone, with no clock or randomness, so a
 * number gives the same bytes in every run.
 */
#pragma once
#include <QByteArray>

// A mix like a sales inbox: mostly short text, some HTML with a small attachment; one in three
// answers the one before.
inline QByteArray benchMessage(int n) {
    QByteArray m = "From: Cliente " + QByteArray::number(n) + " <cliente" + QByteArray::number(n % 97) +
                   "@cliente.com.ar>\r\nTo: ventas@empresa.com.ar\r\nSubject: Consulta n\xc2\xba " + QByteArray::number(n) +
                   "\r\nMessage-ID: <bench-" + QByteArray::number(n) + "@cliente.com.ar>\r\n";
    // Message 4 answers 3 and 3 answers none, so a chain never grows past two messages.
    if (n % 3 == 1) m += "In-Reply-To: <bench-" + QByteArray::number(n - 1) + "@cliente.com.ar>\r\n";
    // The literal is split after \xad because a hex escape takes in every hex digit that follows,
    // and the "a" of "as" is one.
    const QByteArray paragraph = "Buenos d\xc3\xad" "as, les escribo por el pedido pendiente de entrega.\r\n";
    if (n % 4 != 0) return m + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                           paragraph.repeated(1 + n % 20);
    const QByteArray attachment = QByteArray(12000 + n % 5000, char('A' + n % 26)).toBase64(QByteArray::Base64Encoding);
    QByteArray lines;
    // Message 4 carries 12,004 bytes, which are 16,008 characters in base64 and so 211 lines.
    for (qsizetype i = 0; i < attachment.size(); i += 76) lines += attachment.mid(i, 76) + "\r\n";
    return m + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
               "--b\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<html><body><p>" +
           paragraph.repeated(5) + "</p></body></html>\r\n--b\r\nContent-Type: application/pdf\r\n"
                                   "Content-Disposition: attachment; filename=\"pedido-" +
           QByteArray::number(n) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + lines + "--b--\r\n";
}
