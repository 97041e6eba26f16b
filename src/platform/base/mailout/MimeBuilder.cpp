#include "mailout/MimeBuilder.h"

#include <gmime/gmime.h>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <memory>

#include "mailout/SmtpErrors.h"
#include "mime/GMimeInit.h"
#include "mime/GObjectPtr.h"

namespace {

// GMime copies the texts it is given, so a temporary QByteArray is enough.
QByteArray utf8(const QString& text) { return text.toUtf8(); }
const char* orNull(const QByteArray& text) { return text.isEmpty() ? nullptr : text.constData(); }

// A header name as RFC 5322 allows it (printable ASCII without ":"), and not one of those the
// builder writes itself: an extra "Bcc" or a second "From" would undo what the builder ensures.
bool acceptableExtraHeader(const QByteArray& name) {
    if (name.isEmpty()) return false;
    for (const char c : name) {
        if (c < 33 || c > 126 || c == ':') return false;
    }
    static const char* const reserved[] = {"from",    "sender", "to",         "cc",           "bcc",
                                           "subject", "date",   "message-id", "mime-version", "reply-to"};
    const QByteArray lower = name.toLower();
    for (const char* r : reserved) {
        if (lower == r) return false;
    }
    return !lower.startsWith("content-");
}

// RFC 5321 allows a line of at most 998 bytes before its CRLF; servers that hold to it refuse
// the whole message over one longer line ("500 Line too long").
constexpr qsizetype kMaxLineBytes = 998;

bool hasLongLine(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        if (end - start > kMaxLineBytes) return true;
        start = end + 1;
    }
    return false;
}

// Text always goes as UTF-8 (GMime would otherwise pick the narrowest charset that fits).
GMimeObject* textPart(const char* subtype, const QString& text) {
    const QByteArray bytes = utf8(unixLineEnds(text));
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(part), content.get());
    g_mime_text_part_set_charset(part, "utf-8");
    // The encoding for 7-bit transport below keeps plain ASCII as it is, however long its lines
    // (a long paragraph, HTML written on one line): quoted-printable breaks them with soft line
    // ends that the reader joins again.
    if (hasLongLine(bytes)) g_mime_part_set_content_encoding(GMIME_PART(part), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return GMIME_OBJECT(part);
}

void addMailbox(InternetAddressList* list, const MailAddress& mailbox) {
    const QByteArray name = utf8(MailAddress::headerText(mailbox.name));
    InternetAddress* address = internet_address_mailbox_new(orNull(name), utf8(mailbox.address).constData());
    internet_address_set_charset(address, "utf-8");
    internet_address_list_add(list, address);
    g_object_unref(address);
}

// A part holding `data` as it is (base64 keeps every byte, line ends included).
GMimeObject* binaryPart(const QByteArray& data, const QString& mimeType, const char* disposition,
                        const QString& fileName) {
    const qsizetype slash = mimeType.indexOf(u'/');
    const QByteArray type = slash > 0 ? utf8(mimeType.left(slash)) : QByteArray("application");
    const QByteArray subtype = slash > 0 ? utf8(mimeType.mid(slash + 1)) : QByteArray("octet-stream");
    GMimePart* part = g_mime_part_new_with_type(type.constData(), subtype.constData());
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.constData(), static_cast<size_t>(data.size())));
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    // The disposition first: setting the file name makes one ("attachment") when none exists.
    g_mime_object_set_disposition(GMIME_OBJECT(part), disposition);
    if (!fileName.isEmpty()) g_mime_part_set_filename(part, utf8(fileName).constData());
    return GMIME_OBJECT(part);
}

// "type/subtype" made of RFC 2045 token characters only: a caller's text goes into a header.
bool acceptableMimeType(const QString& mimeType) {
    const QStringList halves = mimeType.split(u'/');
    if (halves.size() != 2) return false;
    for (const QString& half : halves) {
        if (half.isEmpty()) return false;
        for (const QChar c : half) {
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringView(u"()<>@,;:\\\"/[]?=").contains(c)) return false;
        }
    }
    return true;
}

QString guessMimeType(const QString& fileName, const QByteArray& data) {
    static const QMimeDatabase database;
    return database.mimeTypeForFileNameAndData(fileName, data).name();
}

SendResult readFile(const QString& path, QByteArray* data) {
    const SendResult check = MimeBuilder::checkFile(path);
    if (!check.ok) return check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SendResult::failure(
            SmtpErrors::FileAccess,
            QStringLiteral("No se puede leer el archivo \"%1\".").arg(MailAddress::headerText(path)));
    *data = file.readAll();
    return SendResult::success();
}

GMimeObject* relatedPart(GMimeObject* html, const QList<GMimeObject*>& images) {
    GMimeMultipart* related = g_mime_multipart_new_with_subtype("related");
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(related), "type", "text/html");
    g_mime_multipart_add(related, html);
    g_object_unref(html);
    for (GMimeObject* image : images) {
        g_mime_multipart_add(related, image);
        g_object_unref(image);
    }
    return GMIME_OBJECT(related);
}

SendResult imageParts(const QList<InlineImage>& images, QList<GMimeObject*>* parts) {
    for (const InlineImage& image : images) {
        QByteArray data = image.data;
        if (!image.path.isEmpty()) {
            const SendResult read = readFile(image.path, &data);
            if (!read.ok) return read;
        }
        const QString fileName =
            MailAddress::headerText(image.fileName.isEmpty() ? QFileInfo(image.path).fileName() : image.fileName);
        const QString mimeType =
            acceptableMimeType(image.mimeType) ? image.mimeType : guessMimeType(fileName, data);
        GMimeObject* part = binaryPart(data, mimeType, GMIME_DISPOSITION_INLINE, fileName);
        // Angle brackets are GMime's to add; a CR or LF would end the header.
        QString contentId = MailAddress::headerText(image.contentId);
        contentId.remove(u'<').remove(u'>').remove(u' ');
        if (!contentId.isEmpty()) g_mime_part_set_content_id(GMIME_PART(part), utf8(contentId).constData());
        // Lets a reader resolve a body that names the picture by its file name.
        if (!fileName.isEmpty()) g_mime_part_set_content_location(GMIME_PART(part), utf8(fileName).constData());
        parts->append(part);
    }
    return SendResult::success();
}

void releaseAll(const QList<GMimeObject*>& parts) {
    for (GMimeObject* part : parts) g_object_unref(part);
}

// The body without attachments; nullptr only when reading an inline image failed.
// A multipart/mixed of `body` followed by `parts`; takes over the references of all of them.
GMimeObject* mixedWith(GMimeObject* body, const QList<GMimeObject*>& parts) {
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body);
    g_object_unref(body);
    for (GMimeObject* part : parts) {
        g_mime_multipart_add(mixed, part);
        g_object_unref(part);
    }
    return GMIME_OBJECT(mixed);
}

GMimeObject* bodyPart(const OutgoingMessage& message, SendResult* result) {
    QList<GMimeObject*> images;
    *result = imageParts(message.inlineImages, &images);
    if (!result->ok) {
        releaseAll(images);
        return nullptr;
    }
    GMimeObject* html = nullptr;
    if (!message.html.isEmpty()) {
        html = textPart("html", message.html);
        if (!images.isEmpty()) html = relatedPart(html, images);
        images.clear();
    }
    GMimeObject* text = message.text.isEmpty() && html ? nullptr : textPart("plain", message.text);
    GMimeObject* body = html;
    if (text && html) {
        GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
        g_mime_multipart_add(alternative, text);  // the plainer form first
        g_mime_multipart_add(alternative, html);
        g_object_unref(text);
        g_object_unref(html);
        body = GMIME_OBJECT(alternative);
    } else if (text) {
        body = text;
    }
    // Pictures without an HTML body to show them: they travel beside the text.
    if (!images.isEmpty()) body = mixedWith(body, images);
    return body;
}

// The sender's addresses reach here in their ASCII form already.
QByteArray domainOf(const QString& address) {
    const QString domain = address.mid(address.indexOf(u'@') + 1);
    return domain.isEmpty() ? QByteArray("localhost") : domain.toLatin1();
}

}  // namespace

SendResult MimeBuilder::checkFile(const QString& path) {
    const QString shown = MailAddress::headerText(path);
    if (path.trimmed().isEmpty())
        return SendResult::failure(SmtpErrors::FileNotFound,
                                   QStringLiteral("No se indicó el nombre del archivo a adjuntar."));
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return SendResult::failure(SmtpErrors::FileNotFound,
                                   QStringLiteral("No se encontró el archivo \"%1\".").arg(shown));
    if (!info.isReadable())
        return SendResult::failure(SmtpErrors::FileAccess,
                                   QStringLiteral("No se puede leer el archivo \"%1\".").arg(shown));
    return SendResult::success();
}

SendResult MimeBuilder::build(const OutgoingMessage& message, const MailAddress& from, const QList<MailAddress>& to,
                              const QList<MailAddress>& cc, QByteArray* wire) {
    ensureGMimeInitialised();
    for (const auto& [name, value] : message.extraHeaders) {
        if (!acceptableExtraHeader(name))
            return SendResult::failure(SmtpErrors::SendFailed,
                                       QStringLiteral("El encabezado \"%1\" no se puede agregar al mensaje.")
                                           .arg(MailAddress::headerText(QString::fromUtf8(name))));
    }

    QList<GMimeObject*> attachments;
    for (const QString& path : message.attachments) {
        QByteArray data;
        const SendResult read = readFile(path, &data);
        if (!read.ok) {
            releaseAll(attachments);
            return read;
        }
        const QString fileName = MailAddress::headerText(QFileInfo(path).fileName());
        attachments.append(binaryPart(data, guessMimeType(fileName, data), GMIME_DISPOSITION_ATTACHMENT, fileName));
    }
    SendResult result;
    GMimeObject* body = bodyPart(message, &result);
    if (!body) {
        releaseAll(attachments);
        return result;
    }
    if (!attachments.isEmpty()) body = mixedWith(body, attachments);

    GPtr<GMimeMessage> mail(g_mime_message_new(TRUE));
    g_mime_message_set_mime_part(mail.get(), body);
    g_object_unref(body);

    addMailbox(g_mime_message_get_from(mail.get()), from);
    for (const MailAddress& a : to) addMailbox(g_mime_message_get_to(mail.get()), a);
    for (const MailAddress& a : cc) addMailbox(g_mime_message_get_cc(mail.get()), a);
    g_mime_message_set_subject(mail.get(), utf8(MailAddress::headerText(message.subject)).constData(), "utf-8");
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(mail.get(), now);
    g_date_time_unref(now);
    char* messageId = g_mime_utils_generate_message_id(domainOf(from.address).constData());
    g_mime_message_set_message_id(mail.get(), messageId);
    g_free(messageId);
    for (const auto& [name, value] : message.extraHeaders)
        g_mime_object_append_header(GMIME_OBJECT(mail.get()), name.constData(),
                                    utf8(MailAddress::headerText(value)).constData(), "utf-8");

    // Text parts get quoted-printable or base64 where they hold 8-bit characters, so the
    // message passes servers that do not take 8BITMIME.
    g_mime_object_encode(GMIME_OBJECT(mail.get()), GMIME_ENCODING_CONSTRAINT_7BIT);

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    const gint64 written = g_mime_object_write_to_stream(GMIME_OBJECT(mail.get()), options, out.get());
    g_mime_format_options_free(options);
    if (written < 0)
        return SendResult::failure(SmtpErrors::SendFailed, QStringLiteral("No se pudo armar el mensaje a enviar."));
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    *wire = QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
    return SendResult::success();
}
