#include "mailin/MimeParser.h"

#include <QMimeDatabase>
#include <cstring>
#include <gmime/gmime.h>

#include "mailin/MailText.h"
#include "mailin/UniqueNames.h"
#include "mime/GMimeInit.h"
#include "mime/GObjectPtr.h"

namespace {

// Made once, from whichever thread gets here first (a function static is initialised exactly
// once). They tell GMime how to read 8-bit header text that declares no charset: as UTF-8 when
// it is valid UTF-8, else as the Windows code page the suite's own mail was written in.
GMimeParserOptions* parserOptions() {
    static GMimeParserOptions* const options = [] {
        ensureGMimeInitialised();
        GMimeParserOptions* o = g_mime_parser_options_new();
        static const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, fallback);
        g_mime_parser_options_set_rfc2047_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_address_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        return o;
    }();
    return options;
}

QString fromC(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

QByteArray streamBytes(GMimeStream* stream) {
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return array ? QByteArray(reinterpret_cast<const char*>(array->data), static_cast<qsizetype>(array->len)) : QByteArray();
}

QByteArray decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GPtr<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, stream.get());
    return streamBytes(stream.get());
}

QByteArray serialized(GMimeObject* object) {
    GPtr<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, nullptr, stream.get());
    return streamBytes(stream.get());
}

QString mimeType(GMimeObject* object) {
    char* type = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object));
    QString result = QString::fromUtf8(type).toLower();
    g_free(type);
    return result;
}

bool isType(GMimeObject* object, const char* type, const char* subtype) {
    return g_mime_content_type_is_type(g_mime_object_get_content_type(object), type, subtype);
}

bool hasAttachmentDisposition(GMimeObject* object) {
    const char* d = g_mime_object_get_disposition(object);
    return d && g_ascii_strcasecmp(d, GMIME_DISPOSITION_ATTACHMENT) == 0;
}

// "Name <address>" (or just the address) of each mailbox, groups flattened, joined by "; ".
void collectMailboxes(InternetAddressList* list, QStringList& out) {
    if (!list) return;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            collectMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), out);
            continue;
        }
        const QString address = fromC(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))).trimmed();
        const QString name = MailText::oneLine(fromC(internet_address_get_name(a))).trimmed();
        if (address.isEmpty() && name.isEmpty()) continue;
        out << ((name.isEmpty() || name == address) ? address : QStringLiteral("%1 <%2>").arg(name, address));
    }
}

QString joinedMailboxes(InternetAddressList* list) {
    QStringList all;
    collectMailboxes(list, all);
    return all.join(QLatin1String("; "));
}

InternetAddressMailbox* firstMailbox(InternetAddressList* list) {
    if (!list) return nullptr;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) return INTERNET_ADDRESS_MAILBOX(a);
        if (INTERNET_ADDRESS_IS_GROUP(a))
            if (auto* m = firstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)))) return m;
    }
    return nullptr;
}

QStringList messageIds(GMimeObject* object, const char* header) {
    QStringList ids;
    const char* value = g_mime_object_get_header(object, header);
    if (!value) return ids;
    GMimeReferences* refs = g_mime_references_parse(parserOptions(), value);
    if (!refs) return ids;
    for (int i = 0; i < g_mime_references_length(refs); ++i) ids << fromC(g_mime_references_get_message_id(refs, i));
    g_mime_references_free(refs);
    return ids;
}

// The values of every header `name` of `object` as the message has them, in their order.
// GMime's own reading of encoded words joins the base64 of adjacent words before decoding, so
// the padding of the first would end the text there: every name the intake reads is read from
// these instead, through MailText.
QByteArrayList rawHeaders(GMimeObject* object, const char* name) {
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    QByteArrayList values;
    for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(list, i);
        if (g_ascii_strcasecmp(g_mime_header_get_name(header), name) != 0) continue;
        if (const char* raw = g_mime_header_get_raw_value(header)) values << QByteArray(raw);
    }
    return values;
}

QString subjectOf(GMimeMessage* message) {
    GMimeHeader* header =
        g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(message)), "Subject");
    const char* raw = header ? g_mime_header_get_raw_value(header) : nullptr;
    return raw ? MailText::oneLine(MailText::decodeHeader(raw)).trimmed() : QString();
}

// The addresses of the message's `name` headers (From, To, Cc), their names decoded as subjects are.
GPtr<InternetAddressList> addresses(GMimeMessage* message, const char* name) {
    const QByteArray raw = rawHeaders(GMIME_OBJECT(message), name).join(", ");
    if (raw.isEmpty()) return nullptr;
    return GPtr<InternetAddressList>(
        internet_address_list_parse(parserOptions(), MailText::wordsAsOne(raw).constData()));
}

// A parameter of the part's Content-Disposition or Content-Type, its encoded words decoded as a
// subject's are; RFC 2231 forms ("filename*=UTF-8''...") as GMime reads them. Of two such
// headers the last counts, as it does for GMime's own reading of the part.
QString parameter(GMimeObject* object, const char* header, const char* name) {
    const QByteArrayList raw = rawHeaders(object, header);
    if (raw.isEmpty()) return {};
    const QByteArray value = MailText::wordsAsOne(raw.last());
    QString read;
    if (g_ascii_strcasecmp(header, "Content-Disposition") == 0) {
        const GPtr<GMimeContentDisposition> d(g_mime_content_disposition_parse(parserOptions(), value.constData()));
        read = d ? fromC(g_mime_content_disposition_get_parameter(d.get(), name)) : QString();
    } else {
        const GPtr<GMimeContentType> type(g_mime_content_type_parse(parserOptions(), value.constData()));
        read = type ? fromC(g_mime_content_type_get_parameter(type.get(), name)) : QString();
    }
    // A word the sender split across RFC 2231 parts ("name*0", "name*1") is whole only once
    // GMime has joined the parts; no part of it is a word alone.
    return read.contains(QLatin1String("=?")) ? MailText::decodeHeader(read.toUtf8()) : read;
}

// The file name the sender gave a part: the disposition's "filename", else the type's "name".
QString fileNameOf(GMimeObject* object) {
    const QString name = parameter(object, "Content-Disposition", "filename");
    return name.isEmpty() ? parameter(object, "Content-Type", "name") : name;
}

void readHeaders(GMimeMessage* message, ParsedMessage& out) {
    GMimeObject* object = GMIME_OBJECT(message);
    out.subject = subjectOf(message);
    const GPtr<InternetAddressList> fromList = addresses(message, "From");
    if (InternetAddressMailbox* from = firstMailbox(fromList.get())) {
        out.senderAddress = fromC(internet_address_mailbox_get_addr(from)).trimmed();
        out.senderName = MailText::oneLine(fromC(internet_address_get_name(INTERNET_ADDRESS(from)))).trimmed();
    }
    // The mail client shows the address as the sender's name when the sender gave none.
    if (out.senderName.isEmpty()) out.senderName = out.senderAddress;
    out.to = joinedMailboxes(addresses(message, "To").get());
    out.cc = joinedMailboxes(addresses(message, "Cc").get());
    out.messageId = fromC(g_mime_message_get_message_id(message)).trimmed();
    const QStringList inReplyTo = messageIds(object, "In-Reply-To");
    out.inReplyTo = inReplyTo.isEmpty() ? QString() : inReplyTo.front();
    out.references = messageIds(object, "References");
}

QString defaultName(const QString& mimeType) {
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    return suffix.isEmpty() ? QStringLiteral("adjunto") : QStringLiteral("adjunto.") + suffix;
}

class BodyWalker {
public:
    static constexpr int kMaxPartDepth = 64;

    explicit BodyWalker(ParsedMessage& out) : out_(out) {}

    void visit(GMimeObject* object, GMimeObject* parent, int depth = 0) {
        // Real mail nests a few levels; a hostile message nesting thousands must not exhaust
        // the stack. Parts below the limit are left out.
        if (depth > kMaxPartDepth) return;
        if (GMIME_IS_MESSAGE_PART(object)) return addMessage(GMIME_MESSAGE_PART(object));
        if (GMIME_IS_MULTIPART_SIGNED(object)) {
            // The signature itself is of no use to the reader: only the signed content counts.
            if (GMimeObject* content = g_mime_multipart_get_part(GMIME_MULTIPART(object), GMIME_MULTIPART_SIGNED_CONTENT))
                visit(content, object, depth + 1);
            return;
        }
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            const bool alternative = isType(object, "multipart", "alternative");
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
                GMimeObject* child = g_mime_multipart_get_part(multipart, i);
                // The other forms of an alternative (rich text, calendar...) say the same thing
                // again; only bodies, nested parts and real attachments are taken from it.
                if (alternative && GMIME_IS_PART(child) && !isBodyCandidate(child) && !hasAttachmentDisposition(child))
                    continue;
                visit(child, object, depth + 1);
            }
            return;
        }
        if (GMIME_IS_PART(object)) addPart(GMIME_PART(object), parent);
    }

private:
    static bool isBodyCandidate(GMimeObject* object) {
        return (isType(object, "text", "plain") || isType(object, "text", "html")) && !hasAttachmentDisposition(object) &&
               !g_mime_part_get_filename(GMIME_PART(object));
    }

    void addPart(GMimePart* part, GMimeObject* parent) {
        GMimeObject* object = GMIME_OBJECT(part);
        if (isBodyCandidate(object)) {
            const QString text = unixLineEnds(
                MailText::decode(decodedContent(part), g_mime_object_get_content_type_parameter(object, "charset")));
            if (isType(object, "text", "plain")) {
                // Further plain parts (a list's footer, a second note) belong to the same text.
                out_.textBody = out_.textBody.isEmpty() ? text : out_.textBody + QLatin1Char('\n') + text;
                return;
            }
            if (out_.htmlBody.isEmpty()) {
                out_.htmlBody = text;
                return;
            }
        }
        const QString type = mimeType(object);
        const QString contentId = fromC(g_mime_object_get_content_id(object)).trimmed();
        const char* disposition = g_mime_object_get_disposition(object);
        const bool inRelated = parent && isType(parent, "multipart", "related");
        const bool isInline = disposition ? g_ascii_strcasecmp(disposition, GMIME_DISPOSITION_INLINE) == 0
                                          : (inRelated && !contentId.isEmpty());
        const QString name = fileNameOf(object);
        out_.attachments << MailAttachment(MailAttachment::Kind::ByValue, name.isEmpty() ? defaultName(type) : name,
                                           type, contentId, isInline, decodedContent(part));
    }

    void addMessage(GMimeMessagePart* part) {
        GMimeObject* object = GMIME_OBJECT(part);
        GMimeMessage* inner = g_mime_message_part_get_message(part);
        QString name = fileNameOf(object);
        if (name.isEmpty() && inner) {
            const QString subject = subjectOf(inner);
            if (!subject.isEmpty()) name = subject + QStringLiteral(".eml");
        }
        if (name.isEmpty()) name = QStringLiteral("mensaje.eml");
        const QByteArray data = inner ? serialized(GMIME_OBJECT(inner)) : QByteArray();
        out_.attachments << MailAttachment(MailAttachment::Kind::EmbeddedItem, name, mimeType(object),
                                           fromC(g_mime_object_get_content_id(object)).trimmed(), false, data);
    }

    ParsedMessage& out_;
};

GPtr<GMimeMessage> construct(const QByteArray& bytes) {
    GMimeParserOptions* options = parserOptions();
    if (bytes.trimmed().isEmpty()) return nullptr;
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), bytes.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), options));
}

ParsedMessage unusable(const QString& problem) {
    ParsedMessage m;
    m.problem = problem;
    return m;
}

}  // namespace

namespace MimeParser {

ParsedMessage parse(const QByteArray& message) {
    GPtr<GMimeMessage> m = construct(message);
    if (!m) return unusable(QStringLiteral("El mensaje no tiene un formato válido: no se encontraron sus encabezados."));
    ParsedMessage out;
    out.usable = true;
    readHeaders(m.get(), out);
    if (GMimeObject* body = g_mime_message_get_mime_part(m.get())) BodyWalker(out).visit(body, nullptr);
    makeNamesUnique(out.attachments);
    return out;
}

// Two attachments called alike would overwrite each other in the message's folder.
int makeNamesUnique(QList<MailAttachment>& attachments) {
    QStringList names;
    names.reserve(attachments.size());
    for (const MailAttachment& a : std::as_const(attachments)) names << a.fileName();
    int tries = 0;
    const QStringList unique = uniqueNames(names, MailAttachment::numberedName, &tries);
    for (qsizetype i = 0; i < attachments.size(); ++i)
        if (unique.at(i) != names.at(i)) attachments[i].setFileName(unique.at(i));
    return tries;
}

ParsedMessage parseHeaders(const QByteArray& headerBlock) {
    GPtr<GMimeMessage> m = construct(headerBlock);
    if (!m) return unusable(QStringLiteral("El mensaje no tiene encabezados legibles."));
    ParsedMessage out;
    out.usable = true;
    readHeaders(m.get(), out);
    return out;
}

}  // namespace MimeParser
