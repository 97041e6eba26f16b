// Lists and fetches 2,000 messages of a local dovecot through the inbox reader, then has
// mbsync (isync) copy the same inbox into a Maildir, and prints both times and their ratio.
// Run by hand: build-dir/bench/imap_fetch [message count]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "fixtures/DovecotServer.h"
#include "mailin/ImapInboxReader.h"

namespace {

// A mix like a sales inbox: mostly short text, some HTML with a small attachment.
QByteArray message(int n) {
    QByteArray m = "From: Cliente " + QByteArray::number(n) + " <cliente" + QByteArray::number(n % 97) +
                   "@cliente.com.ar>\r\nTo: ventas@empresa.com.ar\r\nSubject: Consulta n\xc2\xba " + QByteArray::number(n) +
                   "\r\nMessage-ID: <bench-" + QByteArray::number(n) + "@cliente.com.ar>\r\n";
    if (n % 3 == 1) m += "In-Reply-To: <bench-" + QByteArray::number(n - 1) + "@cliente.com.ar>\r\n";
    const QByteArray paragraph = "Buenos d\xc3\xad" "as, les escribo por el pedido pendiente de entrega.\r\n";
    if (n % 4 != 0) return m + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                           paragraph.repeated(1 + n % 20);
    const QByteArray attachment = QByteArray(12000 + n % 5000, char('A' + n % 26)).toBase64(QByteArray::Base64Encoding);
    QByteArray lines;
    for (qsizetype i = 0; i < attachment.size(); i += 76) lines += attachment.mid(i, 76) + "\r\n";
    return m + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
               "--b\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<html><body><p>" +
           paragraph.repeated(5) + "</p></body></html>\r\n--b\r\nContent-Type: application/pdf\r\n"
                                   "Content-Disposition: attachment; filename=\"pedido-" +
           QByteArray::number(n) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + lines + "--b--\r\n";
}

bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    DovecotServer server(dir.path() + QStringLiteral("/imap"));
    server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-bench"));
    if (!server.start()) {
        std::fprintf(stderr, "dovecot did not start: %s\n", qPrintable(server.failure()));
        return 1;
    }
    const QDateTime start = QDateTime::currentDateTime().addDays(-10);
    qint64 bytes = 0;
    for (int n = 0; n < count; ++n) {
        const QByteArray m = message(n);
        bytes += m.size();
        server.deliver(QStringLiteral("ventas"), m, start.addSecs(n * 300));
    }
    std::printf("%d messages, %.1f MB delivered\n", count, bytes / 1048576.0);

    // The reader: list everything, then every body and attachment, as the intake does.
    QElapsedTimer timer;
    timer.start();
    ImapInboxReader reader(server.account(QStringLiteral("ventas@empresa.com.ar"), QStringLiteral("ventas")));
    QList<MailItem> items;
    const ErrorInfo e = reader.list(QDateTime(), QDateTime(), items);
    const qint64 listMs = timer.elapsed();
    int attachments = 0;
    for (const MailItem& item : items) {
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
    writeText(config, QStringLiteral("IMAPAccount bench\nHost 127.0.0.1\nPort %1\nUser ventas\nPass clave-bench\n"
                                     "SSLType None\nAuthMechs PLAIN\n\n"
                                     "IMAPStore remote\nAccount bench\n\n"
                                     "MaildirStore local\nPath %2/\nInbox %2/INBOX\n\n"
                                     "Channel bench\nFar :remote:\nNear :local:\nPatterns INBOX\nCreate Near\n"
                                     "Sync Pull\nSyncState *\n")
                          .arg(server.port())
                          .arg(target));
    QProcess mbsync;
    mbsync.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    mbsync.start(QStringLiteral("mbsync"), {QStringLiteral("-c"), config, QStringLiteral("-q"), QStringLiteral("bench")});
    const bool finished = mbsync.waitForFinished(600000);
    const qint64 mbsyncMs = timer.elapsed();
    const int copied = QDir(target + QStringLiteral("/INBOX/cur")).entryList(QDir::Files).size() +
                       QDir(target + QStringLiteral("/INBOX/new")).entryList(QDir::Files).size();
    if (!finished || mbsync.exitCode() != 0 || copied != count) {
        std::fprintf(stderr, "mbsync failed (%d copied): %s\n", copied, mbsync.readAll().constData());
        return 1;
    }
    std::printf("mbsync: %lld ms (%d messages copied)\n", static_cast<long long>(mbsyncMs), copied);
    std::printf("ratio reader/mbsync: %.2f\n", mbsyncMs > 0 ? double(readerMs) / double(mbsyncMs) : 0.0);
    return 0;
}
