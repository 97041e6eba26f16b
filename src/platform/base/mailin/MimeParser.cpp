#include "mailin/MimeParser.h"

#include <gmime/gmime.h>
#include <QMimeDatabase>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "mailin/MailText.h"
#include "mailin/RawParts.h"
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
    // Without a From, the address the message has of who sent it, as mail programs show it:
    // the Sender, else where replies go, else the envelope's sender.
    for (const char* field : {"From", "Sender", "Reply-To", "Return-Path"}) {
        const GPtr<InternetAddressList> list = addresses(message, field);
        InternetAddressMailbox* from = firstMailbox(list.get());
        if (!from || fromC(internet_address_mailbox_get_addr(from)).trimmed().isEmpty()) continue;
        out.senderAddress = fromC(internet_address_mailbox_get_addr(from)).trimmed();
        out.senderName = MailText::oneLine(fromC(internet_address_get_name(INTERNET_ADDRESS(from)))).trimmed();
        break;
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
    QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    // Text of a kind the desktop does not know (a delivery report's status) still opens as text.
    if (suffix.isEmpty() &&
        (mimeType.startsWith(QLatin1String("text/")) || mimeType.startsWith(QLatin1String("message/"))))
        suffix = QStringLiteral("txt");
    return suffix.isEmpty() ? QStringLiteral("adjunto") : QStringLiteral("adjunto.") + suffix;
}

// Whether a part is text the reader reads in the body: plain text (also a bare "text" type, which
// mail programs read as plain) or HTML.
enum class TextKind { None, Plain, Html };

TextKind textKind(GMimeObject* object) {
    // A type without a subtype ("text", or no type at all) is no valid type, read as plain
    // text as RFC 2045 has it; GMime would make it a file of bytes.
    const QByteArrayList declared = rawHeaders(object, "Content-Type");
    if (!declared.isEmpty() && !declared.last().split(';').front().contains('/')) return TextKind::Plain;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    const char* media = type ? g_mime_content_type_get_media_type(type) : nullptr;
    if (!media || g_ascii_strcasecmp(media, "text") != 0) return TextKind::None;
    const char* subtype = g_mime_content_type_get_media_subtype(type);
    if (!subtype || !*subtype || g_ascii_strcasecmp(subtype, "plain") == 0) return TextKind::Plain;
    return g_ascii_strcasecmp(subtype, "html") == 0 ? TextKind::Html : TextKind::None;
}

// A form of an alternative that says the shown form's text again in another markup; any other
// form (a calendar's meeting, a picture) is kept as a file.
bool restatesText(GMimeObject* object) {
    return isType(object, "text", "enriched") || isType(object, "text", "richtext") || isType(object, "text", "rtf") ||
           isType(object, "application", "rtf");
}

// A Content-ID that can stand inside the page's src="cid:..." as it is: no quote, blank,
// bracket or ampersand a sender could use to write markup of ours.
bool plainContentId(const QString& id) {
    if (id.isEmpty()) return false;
    for (const QChar c : id)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("\"'<>&()\\").contains(c)) return false;
    return true;
}

// The "cid:" values a page names, case-folded: a picture one of them shows is not shown again.
// Each search starts where the last value ended: one pass, whatever the page repeats.
QSet<QString> namedContentIds(const QString& html) {
    QSet<QString> ids;
    for (qsizetype at = html.indexOf(QLatin1String("cid:"), 0, Qt::CaseInsensitive); at >= 0;) {
        qsizetype end = at + 4;
        while (end < html.size() && !QStringLiteral("\"'<>) \t\r\n").contains(html.at(end))) ++end;
        ids.insert(html.sliced(at + 4, end - at - 4).toCaseFolded());
        at = html.indexOf(QLatin1String("cid:"), end, Qt::CaseInsensitive);
    }
    return ids;
}

// Whether the tag starting at `lt` ("<") is one that frames a whole page: <html>, <head>,
// <body>, their ends, or <!DOCTYPE>.
bool pageFrameTag(const QString& html, qsizetype lt) {
    qsizetype i = lt + 1;
    if (i < html.size() && html.at(i) == u'!')
        return QStringView(html).sliced(i + 1).startsWith(QLatin1String("doctype"), Qt::CaseInsensitive);
    if (i < html.size() && html.at(i) == u'/') ++i;
    for (const char* name : {"html", "head", "body"}) {
        const QLatin1String n(name);
        if (!QStringView(html).sliced(i).startsWith(n, Qt::CaseInsensitive)) continue;
        const qsizetype after = i + n.size();
        if (after >= html.size() || html.at(after) == u'>' || html.at(after) == u'/' || html.at(after).isSpace())
            return true;
    }
    return false;
}

// A page's content without the tags that frame it, so that several pages read as one: what
// their heads hold (styles) stays, in place. One pass.
QString withoutPageFrame(const QString& html) {
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0) {
            out += QStringView(html).sliced(i);
            break;
        }
        out += QStringView(html).sliced(i, lt - i);
        if (!pageFrameTag(html, lt)) {
            out += u'<';
            i = lt + 1;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', lt);
        if (gt < 0) break;  // a frame tag left open at the end holds nothing to read
        i = gt + 1;
    }
    return out;
}

// Walks a message's parts as a mail program shows them. What the reader sees is kept in order
// (text, pages and the pictures among them); every part that is not only text of the body is
// a file of its own, and a named text part is both. Of a multipart/alternative only the form a
// mail program shows (the last it can: a page, text or a multipart) is in the body; the other
// forms give their plain text to the text body and their named parts to the files.
class BodyWalker {
public:
    static constexpr int kMaxPartDepth = 64;

    explicit BodyWalker(ParsedMessage& out) : out_(out) {}

    // `raw` is the part as the message has it (its header fields and its content), or null
    // where that could not be told apart from its neighbours.
    void visit(GMimeObject* object, GMimeObject* parent, bool shown, QByteArrayView raw, int depth = 0) {
        // Real mail nests a few levels; a hostile message nesting thousands must not exhaust
        // the stack. What lies below the limit is kept unread, as a file of its own.
        if (depth > kMaxPartDepth) return addTooDeep(object, raw);
        if (GMIME_IS_MESSAGE_PART(object)) return addMessage(GMIME_MESSAGE_PART(object), raw);
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            const int count = g_mime_multipart_get_count(multipart);
            const QList<QByteArrayView> parts = RawParts::split(raw, g_mime_multipart_get_boundary(multipart), count);
            const auto child = [&](int i, bool show) {
                visit(g_mime_multipart_get_part(multipart, i), object, show, parts.value(i), depth + 1);
            };
            if (isType(object, "multipart", "alternative")) {
                const int chosen = shown ? preferredAlternative(multipart) : -1;
                for (int i = 0; i < count; ++i) child(i, shown && (chosen < 0 || i == chosen));
                return;
            }
            // A signature, a report's status, a digest's messages: every part in its order, the
            // root of a multipart/related first.
            const int root = isType(object, "multipart", "related") ? rootOf(multipart) : 0;
            if (root > 0) child(root, shown);
            for (int i = 0; i < count; ++i)
                if (i != root || root == 0) child(i, shown);
            return;
        }
        if (GMIME_IS_PART(object)) addPart(GMIME_PART(object), parent, shown);
    }

    // The page of what was shown, when it is more than plain text: one page alone as the sender
    // wrote it; else the pages' contents, the text made safe as HTML and the pictures, in order.
    void finish() {
        QSet<QString> named;
        bool page = false;
        for (const Shown& s : std::as_const(shown_)) {
            if (s.kind == Shown::Html) named.unite(namedContentIds(s.text));
            page = page || s.kind != Shown::Text;
        }
        if (!page) return;
        QList<const Shown*> kept;
        for (const Shown& s : std::as_const(shown_))
            if (s.kind != Shown::Picture || !named.contains(s.text.toCaseFolded())) kept << &s;
        if (kept.size() == 1 && kept.front()->kind == Shown::Html) {
            out_.htmlBody = kept.front()->text;
            return;
        }
        QString html = QStringLiteral("<html><body>\n");
        const Shown* before = nullptr;
        for (const Shown* s : std::as_const(kept)) {
            // Two texts in a row are two parts: a rule between them, as mail programs draw it.
            if (before && before->kind == Shown::Text && s->kind == Shown::Text) html += QStringLiteral("<hr>\n");
            before = s;
            if (s->kind == Shown::Html)
                html += withoutPageFrame(s->text);
            else if (s->kind == Shown::Text)
                html += QStringLiteral("<pre style=\"white-space:pre-wrap\">") + s->text.toHtmlEscaped() +
                        QStringLiteral("</pre>");
            else
                html += QStringLiteral("<div><img src=\"cid:%1\"></div>").arg(s->text);
            html += u'\n';
        }
        out_.htmlBody = html + QStringLiteral("</body></html>\n");
    }

private:
    struct Shown {
        enum Kind { Text, Html, Picture } kind;
        QString text;  // a picture's Content-ID
    };

    static bool displayable(GMimeObject* object) {
        return GMIME_IS_MULTIPART(object) ||
               (GMIME_IS_PART(object) && textKind(object) != TextKind::None && !hasAttachmentDisposition(object));
    }

    // The last form of an alternative a mail program can show; -1 when none can be.
    static int preferredAlternative(GMimeMultipart* multipart) {
        for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
            if (displayable(g_mime_multipart_get_part(multipart, i))) return i;
        return -1;
    }

    // The part the "start" parameter names by its Content-ID, else the first.
    static int rootOf(GMimeMultipart* multipart) {
        QString start = fromC(g_mime_object_get_content_type_parameter(GMIME_OBJECT(multipart), "start")).trimmed();
        if (start.startsWith(u'<') && start.endsWith(u'>')) start = start.mid(1, start.size() - 2);
        if (start.isEmpty()) return 0;
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
            const char* id = g_mime_object_get_content_id(g_mime_multipart_get_part(multipart, i));
            if (id && fromC(id).trimmed() == start) return i;
        }
        return 0;
    }

    void addPart(GMimePart* part, GMimeObject* parent, bool shown) {
        GMimeObject* object = GMIME_OBJECT(part);
        const TextKind kind = textKind(object);
        const bool attachment = hasAttachmentDisposition(object);
        const QString name = fileNameOf(object);
        if (kind != TextKind::None && !attachment) {
            const QString text = unixLineEnds(
                MailText::decode(decodedContent(part), g_mime_object_get_content_type_parameter(object, "charset")));
            // Every plain part (a list's footer, a second note, the plain form of a page)
            // belongs to the text body.
            if (kind == TextKind::Plain) addText(text);
            if (shown) shown_.append(Shown{kind == TextKind::Html ? Shown::Html : Shown::Text, text});
            if (name.isEmpty()) return;
        } else if (!shown && !attachment && name.isEmpty() && restatesText(object)) {
            return;  // the shown form's text in another markup (enriched, rich text)
        }
        const QString type = mimeType(object);
        QString contentId = fromC(g_mime_object_get_content_id(object)).trimmed();
        const char* disposition = g_mime_object_get_disposition(object);
        const bool inRelated = parent && isType(parent, "multipart", "related");
        bool isInline = disposition ? g_ascii_strcasecmp(disposition, GMIME_DISPOSITION_INLINE) == 0
                                    : (inRelated && !contentId.isEmpty());
        // A picture among the text is shown where it is, unless a page already shows it.
        if (shown && kind == TextKind::None && !attachment && type.startsWith(QLatin1String("image/"))) {
            if (!plainContentId(contentId))
                contentId = QStringLiteral("parte-%1@buzon.invalid").arg(out_.attachments.size() + 1);
            shown_.append(Shown{Shown::Picture, contentId});
            isInline = true;
        }
        out_.attachments << MailAttachment(MailAttachment::Kind::ByValue, name.isEmpty() ? defaultName(type) : name,
                                           type, contentId, isInline, decodedContent(part));
    }

    // A plain part joins the text body, set apart from the part before it by a blank line.
    void addText(const QString& text) {
        if (!out_.textBody.isEmpty())
            out_.textBody += out_.textBody.endsWith(u'\n') ? QStringLiteral("\n") : QStringLiteral("\n\n");
        out_.textBody += text;
    }

    // An attached message is saved as it came (its content, undecoded): what GMime reads of a
    // content that is no message would lose it. Read by GMime only where the message does not
    // tell it apart.
    void addMessage(GMimeMessagePart* part, QByteArrayView raw) {
        GMimeObject* object = GMIME_OBJECT(part);
        GMimeMessage* inner = g_mime_message_part_get_message(part);
        QString name = fileNameOf(object);
        if (name.isEmpty() && inner) {
            const QString subject = subjectOf(inner);
            if (!subject.isEmpty()) name = subject + QStringLiteral(".eml");
        }
        if (name.isEmpty()) name = QStringLiteral("mensaje.eml");
        const QByteArray data = !raw.isNull() ? RawParts::content(raw).toByteArray()
                                : inner       ? serialized(GMIME_OBJECT(inner))
                                              : QByteArray();
        out_.attachments << MailAttachment(MailAttachment::Kind::EmbeddedItem, name, mimeType(object),
                                           fromC(g_mime_object_get_content_id(object)).trimmed(), false, data);
    }

    // Parts nested deeper than the reader goes: kept whole as a file, and the body says so.
    void addTooDeep(GMimeObject* object, QByteArrayView raw) {
        if (tooDeep_) return;  // the first such part holds every deeper one
        tooDeep_ = true;
        const QString line = QStringLiteral(
                                 "[Este mensaje anida sus partes a más de %1 niveles: las más profundas se "
                                 "guardaron sin leer en el archivo \"partes anidadas.eml\".]")
                                 .arg(kMaxPartDepth);
        addText(line);
        shown_.append(Shown{Shown::Text, line});
        out_.attachments << MailAttachment(MailAttachment::Kind::ByValue, QStringLiteral("partes anidadas.eml"),
                                           QStringLiteral("message/rfc822"), QString(), false,
                                           !raw.isNull() ? raw.toByteArray() : serialized(object));
    }

    ParsedMessage& out_;
    QList<Shown> shown_;
    bool tooDeep_ = false;
};

// Where text starts among a message's header fields: RFC 5322 ends the fields at the first line
// that is neither a field nor a continuation, and mail readers (Python's email package among
// them) take the text from there as the body, where GMime would drop it. -1 when every line up
// to the blank one is a field, or when the very first is not one (a message without fields).
qsizetype textAmongHeaders(const QByteArray& message) {
    bool fields = false;
    for (qsizetype at = 0; at < message.size();) {
        qsizetype end = message.indexOf('\n', at);
        if (end < 0) end = message.size();
        QByteArrayView line(message.constData() + at, end - at);
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) return -1;
        if (line.front() != ' ' && line.front() != '\t' && !line.startsWith("From ")) {
            const qsizetype colon = line.indexOf(':');
            const bool field = colon >= 0 && std::all_of(line.begin(), line.begin() + colon,
                                                         [](char c) { return c > ' ' && c < 0x7f; });
            if (!field) return fields ? at : -1;
        }
        fields = true;
        at = end + 1;
    }
    return -1;
}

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
    const qsizetype text = textAmongHeaders(message);
    const QByteArray bytes = text < 0 ? message : message.left(text) + "\r\n" + message.mid(text);
    GPtr<GMimeMessage> m = construct(bytes);
    if (!m) return unusable(QStringLiteral("El mensaje no tiene un formato válido: no se encontraron sus encabezados."));
    ParsedMessage out;
    out.usable = true;
    readHeaders(m.get(), out);
    if (GMimeObject* body = g_mime_message_get_mime_part(m.get())) {
        BodyWalker walker(out);
        walker.visit(body, nullptr, true, QByteArrayView(bytes));
        walker.finish();
    }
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
    // A message that has none of the fields asked for gives an empty block: it is no less a
    // message, and GMime would read nothing in it at all.
    if (headerBlock.trimmed().isEmpty()) {
        ParsedMessage none;
        none.usable = true;
        return none;
    }
    GPtr<GMimeMessage> m = construct(headerBlock);
    if (!m) return unusable(QStringLiteral("El mensaje no tiene encabezados legibles."));
    ParsedMessage out;
    out.usable = true;
    readHeaders(m.get(), out);
    return out;
}

}  // namespace MimeParser
