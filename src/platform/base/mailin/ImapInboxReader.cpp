#include "mailin/ImapInboxReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <utility>

#include "mailin/ImapConnection.h"
#include "mailin/ImapValue.h"
#include "mailin/MailIdentifiers.h"
#include "mailin/MimeParser.h"

namespace {

const QString kInboxSource = QStringLiteral("Correo entrante");

// The header fields a listing needs; the rest of the message waits until it is asked for.
// DATE is not shown but tells a real message from a file with no header at all.
const QByteArray kListedFields =
    "BODY.PEEK[HEADER.FIELDS (DATE FROM SENDER REPLY-TO RETURN-PATH TO CC SUBJECT MESSAGE-ID IN-REPLY-TO REFERENCES)]";
constexpr int kUidsPerFetch = 500;

ErrorInfo error(const QString& text) { return ErrorInfo{ImapConnection::ErrorNumber, text, kInboxSource}; }

bool isInboxName(const QString& folder) {
    const QString f = folder.trimmed();
    return f.compare(QLatin1String("Bandeja de entrada"), Qt::CaseInsensitive) == 0 ||
           f.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0;
}

// IMAP dates are written with English month names whatever the locale.
QByteArray imapDate(const QDate& d) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QByteArray::number(d.day()) + '-' + months[d.month() - 1] + '-' + QByteArray::number(d.year());
}

// "17-Jul-1996 02:44:25 -0700", the day possibly padded with a blank.
QDateTime parseInternalDate(const QByteArray& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})-([A-Za-z]{3})-(\d{4}) (\d{2}):(\d{2}):(\d{2}) ([+-])(\d{2})(\d{2})\s*$)"));
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const auto m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch()) return {};
    const int month = months.indexOf(m.captured(2).toLower()) + 1;
    const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (month == 0 || !date.isValid() || !time.isValid()) return {};
    const int offset = (m.captured(8).toInt() * 3600 + m.captured(9).toInt() * 60) * (m.captured(7) == u'-' ? -1 : 1);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

// "1:5,8,10:12" from sorted UIDs.
QByteArray uidSet(const QList<quint32>& uids) {
    QByteArray set;
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype j = i;
        while (j + 1 < uids.size() && uids[j + 1] == uids[j] + 1) ++j;
        if (!set.isEmpty()) set += ',';
        set += QByteArray::number(uids[i]);
        if (j > i) set += ':' + QByteArray::number(uids[j]);
        i = j + 1;
    }
    return set;
}

// The FETCH data list of "* n FETCH (...)", or nullptr for any other response.
const ImapValue* fetchData(const QList<ImapValue>& values) {
    if (values.size() < 4 || values[2].text.compare("FETCH", Qt::CaseInsensitive) != 0 || !values[3].isList()) return nullptr;
    return &values[3];
}

// dovecot answers NIL for a message removed since the listing: it is gone, and is told so,
// never taken for a message that says nothing (nor is an empty answer for one listed with bytes).
bool gone(const ImapValue* body, qint64 listedSize) {
    return !body || body->type == ImapValue::Type::Nil || (body->text.isEmpty() && listedSize > 0);
}

quint32 uidOf(const ImapValue& data) {
    const ImapValue* uid = data.find("UID");
    return uid ? uid->text.toUInt() : 0;
}

// How many times a message's size GMime holds at the peak of its parse, beside the message (a
// 58 MB message took 153 MB more while it was parsed).
constexpr qint64 kParsePeak = 3;

// Parses `raw` into `item`, with the parse's peak declared in `memory` while it runs and what the
// item holds once parsed declared in its place. Returns that.
qint64 parseInto(const MailItem& item, const QByteArray& raw, MemoriaAjena::Reserva& memory) {
    const qint64 peak = kParsePeak * raw.size();
    memory.sumar(peak);
    item.setContent(raw);
    // What the parse freed goes back to the system as its declaration ends.
    const qint64 held = item.contentBytes();
    memory.sumar(held - peak);
    return held;
}

// Gives one response of a FETCH of whole messages to its item of `wanted` (taken out of it) and
// lets the response go. The response is declared in `memory` (as what came); reading it declares
// the copy its values take while both exist, and the parse (parseInto); once the values go, the
// response's bytes are no longer declared. Returns what the item then holds (0 for none).
qint64 deliver(QByteArray& response, QHash<quint32, MailItem>& wanted, MemoriaAjena::Reserva& memory) {
    const qint64 bytes = response.size();
    // Runs once the values below are gone (declared first, so destroyed last).
    const auto released = qScopeGuard([&] { memory.sumar(-bytes); });
    QList<ImapValue> values;
    memory.sumar(bytes);
    const bool parsed = ImapValue::parse(response, values);
    response = QByteArray();  // its copy in the values is enough
    memory.sumar(-bytes);
    if (!parsed) return 0;
    const ImapValue* data = fetchData(values);
    if (!data) return 0;
    const auto it = wanted.find(uidOf(*data));
    const ImapValue* body = data->find("BODY[");
    if (it == wanted.end() || gone(body, it->size())) return 0;
    const MailItem item = *it;
    wanted.erase(it);
    return parseInto(item, body->text, memory);
}

}  // namespace

// The connection and the state of the opened inbox, shared by the reader and its items.
class ImapInboxReader::Session {
public:
    explicit Session(ImapAccountSettings s) : settings_(std::move(s)) {}

    ImapAccountSettings settings_;
    ImapConnection connection_;
    quint32 uidValidity_ = 0;
    bool used_ = false;  // the connection has served a command since it was opened
    struct Listed {
        quint32 uid = 0;
        quint32 validity = 0;
    };
    QHash<QString, Listed> listed_;  // entry identifier of each item listed -> where it is

    // The inbox's UIDs of a listing no longer name its messages.
    ErrorInfo changed() const {
        return error(QStringLiteral("La bandeja de entrada de la cuenta %1 cambió en el servidor; vuelva a leerla.")
                         .arg(settings_.account));
    }

    ErrorInfo openInbox() {
        connection_.close();
        used_ = false;
        if (ErrorInfo e = connection_.open(settings_); e.number) return e;
        QList<QByteArray> untagged;
        if (ErrorInfo e = connection_.run("EXAMINE INBOX", &untagged); e.number) return e;
        static const QRegularExpression validity(QStringLiteral(R"(\[UIDVALIDITY (\d+)\])"),
                                                 QRegularExpression::CaseInsensitiveOption);
        quint32 found = 0;
        for (const QByteArray& line : untagged) {
            const auto m = validity.match(QString::fromLatin1(line));
            if (m.hasMatch()) found = m.captured(1).toUInt();
        }
        if (found == 0) {
            connection_.close();
            return error(QStringLiteral("El servidor de correo %1 no informó la validez de los mensajes de la cuenta %2.")
                             .arg(settings_.server, settings_.account));
        }
        uidValidity_ = found;
        return {};
    }

    // Runs a command, reopening the inbox once when a connection that had been idle turned out
    // to be gone (servers drop idle clients; the items fetch long after the listing).
    ErrorInfo run(const QByteArray& command, QList<QByteArray>& untagged, quint32 expectedValidity = 0) {
        for (int attempt = 0;; ++attempt) {
            const bool reused = connection_.isOpen() && used_;
            if (!connection_.isOpen())
                if (ErrorInfo e = openInbox(); e.number) return e;
            if (expectedValidity != 0 && expectedValidity != uidValidity_) return changed();
            untagged.clear();
            ErrorInfo e = connection_.run(command, &untagged);
            used_ = true;
            if (e.number == 0 || connection_.isOpen() || !reused || attempt > 0 || connection_.stopRequested())
                return e;
        }
    }

    // Fetches `uids` one by one, each into its item of `wanted`; the ones the server does not
    // return go to `notReturned`. Fails only when the server cannot be reached (or the fetch was
    // stopped): each message is asked for on an inbox that opened.
    // Each message's listed size stays declared in `memory` until it was read, and what its item
    // then holds is added to `held`.
    ErrorInfo fetchEach(const QList<quint32>& uids, quint32 validity, const QHash<quint32, MailItem>& wanted,
                        QList<MailItem>& notReturned, MemoriaAjena::Reserva& memory, qint64& held) {
        for (const quint32 uid : uids) {
            const MailItem item = wanted.value(uid);
            if (!connection_.isOpen())
                if (ErrorInfo e = openInbox(); e.number) return e;
            if (uidValidity_ != validity) return changed();
            QByteArray raw;
            if (ErrorInfo e = fetchMessage(uid, validity, item.size(), raw); e.number) {
                if (connection_.stopRequested()) return e;
                notReturned << item;
                memory.sumar(-item.size());
                continue;
            }
            held += parseInto(item, raw, memory);
            raw = QByteArray();
            memory.sumar(-item.size());
        }
        return {};
    }

    ErrorInfo fetchMessage(quint32 uid, quint32 validity, qint64 listedSize, QByteArray& raw) {
        QList<QByteArray> untagged;
        if (ErrorInfo e = run("UID FETCH " + QByteArray::number(uid) + " (UID BODY.PEEK[])", untagged, validity); e.number)
            return e;
        for (const QByteArray& response : untagged) {
            QList<ImapValue> values;
            if (!ImapValue::parse(response, values)) continue;
            const ImapValue* data = fetchData(values);
            if (!data || uidOf(*data) != uid) continue;
            const ImapValue* body = data->find("BODY[");
            if (!gone(body, listedSize)) {
                raw = body->text;
                return {};
            }
        }
        return error(QStringLiteral("El mensaje ya no está en la bandeja de entrada de la cuenta %1.").arg(settings_.account));
    }
};

ImapInboxReader::ImapInboxReader(ImapAccountSettings settings) : session_(std::make_shared<Session>(std::move(settings))) {}

ImapInboxReader::~ImapInboxReader() = default;

quint32 ImapInboxReader::uidValidity() const { return session_->uidValidity_; }

void ImapInboxReader::close() { session_->connection_.close(); }

void ImapInboxReader::setTimeoutSeconds(int seconds) { session_->connection_.setTimeoutSeconds(seconds); }

void ImapInboxReader::setStopRequested(std::function<bool()> stop) {
    session_->connection_.setStopRequested(std::move(stop));
}

ErrorInfo ImapInboxReader::open(const QString& folder) {
    if (!isInboxName(folder))
        return error(QStringLiteral("La cuenta %1 no tiene la carpeta %2.").arg(session_->settings_.account, folder));
    return session_->openInbox();
}

ErrorInfo ImapInboxReader::list(const QDateTime& from, const QDateTime& to, QList<MailItem>& items) {
    items.clear();
    Session& s = *session_;

    // The server compares whole days in a time zone of its own; a day more on each side finds
    // every candidate, and the exact times are checked here.
    QByteArray search = "UID SEARCH";
    if (from.isValid()) search += " SINCE " + imapDate(from.toUTC().date().addDays(-1));
    if (to.isValid()) search += " BEFORE " + imapDate(to.toUTC().date().addDays(2));
    if (!from.isValid() && !to.isValid()) search += " ALL";

    QList<QByteArray> untagged;
    if (ErrorInfo e = s.run(search, untagged); e.number) return e;
    QList<quint32> uids;
    for (const QByteArray& line : untagged) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() < 2 || words[1].compare("SEARCH", Qt::CaseInsensitive) != 0) continue;
        for (qsizetype i = 2; i < words.size(); ++i)
            if (const quint32 uid = words[i].toUInt()) uids << uid;
    }
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());

    const quint32 validity = s.uidValidity_;
    for (qsizetype first = 0; first < uids.size(); first += kUidsPerFetch) {
        const QList<quint32> chunk = uids.mid(first, kUidsPerFetch);
        if (ErrorInfo e = s.run("UID FETCH " + uidSet(chunk) + " (UID INTERNALDATE RFC822.SIZE " + kListedFields + ")", untagged,
                                validity);
            e.number)
            return e;
        for (const QByteArray& response : untagged) {
            QList<ImapValue> values;
            if (!ImapValue::parse(response, values)) continue;
            const ImapValue* data = fetchData(values);
            if (!data) continue;
            const quint32 uid = uidOf(*data);
            const ImapValue* date = data->find("INTERNALDATE");
            const ImapValue* header = data->find("BODY[");
            if (uid == 0 || !date || !std::binary_search(chunk.begin(), chunk.end(), uid)) continue;
            const QDateTime received = parseInternalDate(date->text);
            if (!received.isValid() || (from.isValid() && received < from) || (to.isValid() && received > to)) continue;

            const ParsedMessage headers = MimeParser::parseHeaders(header ? header->text : QByteArray());
            const QString entryId = MailIdentifiers::entryId(s.settings_.account, validity, uid);
            const QString conversation =
                MailIdentifiers::conversationId(headers.references, headers.inReplyTo, headers.messageId, entryId);
            const ImapValue* sizeValue = data->find("RFC822.SIZE");
            const qint64 size = sizeValue ? sizeValue->text.toLongLong() : 0;
            std::shared_ptr<Session> session = session_;
            s.listed_.insert(entryId, Session::Listed{uid, validity});
            items << MailItem(
                received, entryId, conversation, headers,
                [session, uid, validity, size](QByteArray& raw) {
                    return session->fetchMessage(uid, validity, size, raw);
                },
                size);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const MailItem& a, const MailItem& b) {
        return a.receivedTime() < b.receivedTime();
    });
    return {};
}

ErrorInfo ImapInboxReader::fetchContents(const QList<MailItem>& items, QList<MailItem>* notReturned,
                                         MemoriaAjena::Reserva* memory) {
    Session& s = *session_;
    QHash<quint32, MailItem> wanted;
    QList<quint32> uids;
    quint32 validity = 0;
    for (const MailItem& item : items) {
        if (item.contentFetched()) continue;
        const auto it = s.listed_.constFind(item.entryId());
        if (it == s.listed_.constEnd()) continue;
        // One command speaks of one UIDVALIDITY; items of an older listing go by themselves.
        if (validity != 0 && it->validity != validity) continue;
        validity = it->validity;
        wanted.insert(it->uid, item);
        uids << it->uid;
    }
    if (uids.isEmpty()) return {};
    std::sort(uids.begin(), uids.end());

    // Declared for the caller, or for this fetch alone.
    MemoriaAjena::Reserva own;
    MemoriaAjena::Reserva& declared = memory ? *memory : own;
    const qint64 before = declared.bytes();
    qint64 held = 0;  // what the items fetched hold
    QList<QByteArray> untagged;
    // Whatever way the fetch ends, what it read is let go and what the items hold stays declared.
    const auto atEnd = qScopeGuard([&] {
        untagged = QList<QByteArray>();
        declared.sumar(before + held - declared.bytes());
    });
    qint64 listed = 0;
    for (const MailItem& item : std::as_const(wanted)) listed += item.size();
    declared.sumar(listed);
    if (ErrorInfo e = s.run("UID FETCH " + uidSet(uids) + " (UID BODY.PEEK[])", untagged, validity); e.number) {
        // A message the server cannot read fails the whole command (dovecot refuses it and
        // hangs up): asked for one at a time, each of the others comes all the same.
        if (!notReturned || s.connection_.stopRequested()) return e;
        untagged = QList<QByteArray>();
        return s.fetchEach(uids, validity, wanted, *notReturned, declared, held);
    }
    qint64 came = 0;
    for (const QByteArray& response : std::as_const(untagged)) came += response.size();
    declared.sumar(came - listed);
    // One message at a time: each response goes once its item has what it brought.
    for (QByteArray& response : untagged) held += deliver(response, wanted, declared);
    if (wanted.isEmpty()) return {};
    if (notReturned) {
        for (const quint32 uid : std::as_const(uids))
            if (const auto it = wanted.constFind(uid); it != wanted.constEnd()) *notReturned << *it;
        return {};
    }
    QStringList missing;
    for (const MailItem& item : std::as_const(wanted)) missing << item.subject().trimmed();
    return error(QStringLiteral("%1 mensaje(s) ya no están en la bandeja de entrada de la cuenta %2: %3")
                     .arg(wanted.size())
                     .arg(s.settings_.account, missing.join(QStringLiteral("; "))));
}
