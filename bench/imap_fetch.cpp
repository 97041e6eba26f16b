// Lists and fetches 2,000 messages of a local dovecot through the inbox reader, then has
// mbsync (isync) copy the same inbox into a Maildir, and prints both times and their ratio.
// Run by hand: build-dir/bench/imap_fetch [message count]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchMessages.h"
#include "fixtures/DovecotServer.h"
#include "mailin/ImapInboxReader.h"

namespace {

// True only when the file opened and at least one byte went in, so an empty text counts as a
// failure. The file is flushed and closed when f goes out of scope.
bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max raises that to one message.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first, while the folder it works in still exists.
    DovecotServer server(dir.path() + QStringLiteral("/imap"));
    server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-bench"));
    if (!server.start()) {
        std::fprintf(stderr, "dovecot did not start: %s\n", qPrintable(server.failure()));
        return 1;
    }
    // Messages are dated five minutes apart from ten days ago. With 2,000 the last falls 1999 *
    // 300 = 599,700 seconds later, about 6.9 days, still in the past; n = 2880 would reach the
    // present.
    const QDateTime start = QDateTime::currentDateTime().addDays(-10);
    qint64 bytes = 0;
    for (int n = 0; n < count; ++n) {
        const QByteArray m = benchMessage(n);
        bytes += m.size();
        server.deliver(QStringLiteral("ventas"), m, start.addSecs(n * 300));
    }
    std::printf("%d messages, %.1f MB delivered\n", count, bytes / 1048576.0);

    // The reader: list everything, then every body and attachment, as the intake does.
    QElapsedTimer timer;
    timer.start();
    ImapInboxReader reader(server.account(QStringLiteral("ventas@empresa.com.ar"), QStringLiteral("ventas")));
    QList<MailItem> items;
    // Both dates are null, and the check after the loop expects every delivered message back.
    const ErrorInfo e = reader.list(QDateTime(), QDateTime(), items);
    // Only a split reading: the timer runs on, so readerMs below includes the listing.
    const qint64 listMs = timer.elapsed();
    int attachments = 0;
    for (const MailItem& item : items) {
        // The content is fetched before the attachments are counted, and the first error ends the
        // run, since a partial time could not be compared.
        if (const ErrorInfo f = item.fetchContent(); f.number) {
            std::fprintf(stderr, "fetch failed: %s\n", qPrintable(f.description));
            return 1;
        }
        attachments += item.attachments().size();
    }
    const qint64 readerMs = timer.elapsed();
    if (e.number || items.size() != count) {
        std::fprintf(stderr, "listing failed (%lld items): %s\n", static_cast<long long>(items.size()), qPrintable(e.description));
        return 1;
    }
    std::printf("reader: list %lld ms, list + fetch %lld ms (%d attachments)\n", static_cast<long long>(listMs),
                static_cast<long long>(readerMs), attachments);

    // mbsync copying the same inbox into a Maildir.
    const QString target = dir.path() + QStringLiteral("/copia");
    QDir().mkpath(target);
    const QString config = dir.path() + QStringLiteral("/mbsyncrc");
    // The user and password must match those given to addUser. Pull copies only from the server to
    // the Maildir, and SyncState * keeps the state beside the copied mail, so it goes with the
    // temporary folder and each run copies from nothing. The second arg fills both places of %2.
    writeText(config, QStringLiteral("IMAPAccount bench\nHost 127.0.0.1\nPort %1\nUser ventas\nPass clave-bench\n"
                                     "SSLType None\nAuthMechs PLAIN\n\n"
                                     "IMAPStore remote\nAccount bench\n\n"
                                     "MaildirStore local\nPath %2/\nInbox %2/INBOX\n\n"
                                     "Channel bench\nFar :remote:\nNear :local:\nPatterns INBOX\nCreate Near\n"
                                     "Sync Pull\nSyncState *\n")
                          .arg(server.port())
                          .arg(target));
    QProcess mbsync;
    // Errors join the normal output, so the single readAll below shows them.
    mbsync.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    mbsync.start(QStringLiteral("mbsync"), {QStringLiteral("-c"), config, QStringLiteral("-q"), QStringLiteral("bench")});
    const bool finished = mbsync.waitForFinished(600000);
    const qint64 mbsyncMs = timer.elapsed();
    // A Maildir holds fresh messages in new and those already taken up or flagged in cur, so only
    // the sum of both gives the number copied.
    const int copied = QDir(target + QStringLiteral("/INBOX/cur")).entryList(QDir::Files).size() +
                       QDir(target + QStringLiteral("/INBOX/new")).entryList(QDir::Files).size();
    if (!finished || mbsync.exitCode() != 0 || copied != count) {
        std::fprintf(stderr, "mbsync failed (%d copied): %s\n", copied, mbsync.readAll().constData());
        return 1;
    }
    std::printf("mbsync: %lld ms (%d messages copied)\n", static_cast<long long>(mbsyncMs), copied);
    // Above 1 the reader was slower: 3000 ms against 2000 ms prints 1.50. A time of 0 ms prints
    // 0.00 instead of dividing by zero.
    std::printf("ratio reader/mbsync: %.2f\n", mbsyncMs > 0 ? double(readerMs) / double(mbsyncMs) : 0.0);
    return 0;
}
