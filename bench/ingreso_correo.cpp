// The mail intake of a whole inbox into V_MA_EMAILMOV (list, fetch, parse, attachments saved,
// rows stored) against mbsync (isync) copying the same inbox from the same dovecot into a
// Maildir. Rounds alternate the two, each from an empty store; prints both times and the ratio
// of the fastest rounds and the median of the rounds' ratios.
// Run by hand: build/bench/ingreso_correo [message count] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchIngreso.h"
#include "BenchMessages.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "workstation/Locale.h"

#include "BenchSupport.h"

namespace {

// True only when the file opened and at least one byte went in, so an empty text counts as a
// failure. Opening write-only truncates what was there, and the file is closed on return, so a
// process started later reads it whole.
bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    // A zero, negative or non-numeric argument becomes 1, which keeps the division by count below
    // valid and gives the ratios at least one entry.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    BancoIngreso banco;
    if (!banco.listo) return 1;
    QTemporaryDir& dir = banco.dir;
    DovecotServer& server = banco.server;
    DataAccess& db = banco.db;
    const QString& cuenta = banco.cuenta;
    // Every message received today, as the intake reads today's mail unless told otherwise.
    qint64 bytes = 0;
    for (int n = 0; n < count; ++n) {
        const QByteArray m = benchMessage(n);
        bytes += m.size();
        // Spreads the messages evenly over the first 80,000 seconds of the day, in order: with
        // 2000 messages the last one (n = 1999) gets 79,960 s, that is 22:12:40, still today. The
        // LL makes the product 64-bit, as an int would overflow past n = 26,843.
        server.deliver(QStringLiteral("ventas"), m, QDateTime(banco.hoy, QTime(0, 0)).addSecs(n * 80000LL / count));
    }
    std::printf("%d messages, %.1f MB delivered\n", count, bytes / 1048576.0);

    const QString target = dir.path() + QStringLiteral("/copia");
    const QString config = dir.path() + QStringLiteral("/mbsyncrc");
    // The first arg fills the port and the second fills both uses of %2. With "SyncState *" mbsync
    // keeps its record of copied messages inside the local mailbox, so removing the target folder
    // also forgets them and each round copies the whole inbox again.
    writeText(config, QStringLiteral("IMAPAccount bench\nHost 127.0.0.1\nPort %1\nUser ventas\nPass clave-bench\n"
                                     "SSLType None\nAuthMechs PLAIN\n\n"
                                     "IMAPStore remote\nAccount bench\n\n"
                                     "MaildirStore local\nPath %2/\nInbox %2/INBOX\n\n"
                                     "Channel bench\nFar :remote:\nNear :local:\nPatterns INBOX\nCreate Near\n"
                                     "Sync Pull\nSyncState *\n")
                          .arg(server.port())
                          .arg(target));

    std::vector<double> ratios;
    qint64 bestIntake = -1, bestMbsync = -1;
    for (int round = 0; round < rounds; ++round) {
        // The intake, from an empty store and no attachments.
        (void)db.Execute(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
        const QString adjuntos = dir.path() + QStringLiteral("/adjuntos");
        QDir(adjuntos).removeRecursively();
        ProgresoCorreo progreso;
        IngresoCorreo ingreso(progreso);
        ingreso.setDirAdjuntos(adjuntos);
        // Started after the store and folder are emptied and the objects are built, so only the
        // reading itself is timed.
        QElapsedTimer timer;
        timer.start();
        QString desde, hasta;
        ingreso.LeerOutlook(cuenta, desde, hasta);
        // Taken before the counting query, which therefore adds nothing to the intake's time.
        const qint64 intakeMs = timer.elapsed();
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT UIDL) FROM V_MA_EMAILMOV"), rs);
        const int stored = rs.Fields(0).Value().toInt();
        // Fewer distinct UIDL values than rows is only reported; what ends the run is a row count
        // other than the number delivered.
        if (rs.Fields(1).Value().toInt() != stored) std::fprintf(stderr, "a message was stored twice\n");
        if (stored != count) {
            std::fprintf(stderr, "the intake stored %d of %d messages\n", stored, count);
            return 1;
        }

        // mbsync, from an empty Maildir.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QProcess mbsync;
        // Joins the error stream to the output, so the readAll in the failure message below also
        // shows what mbsync wrote as errors.
        mbsync.setProcessChannelMode(QProcess::MergedChannels);
        timer.restart();
        mbsync.start(QStringLiteral("mbsync"), {QStringLiteral("-c"), config, QStringLiteral("-q"), QStringLiteral("bench")});
        // Waits at most ten minutes. The result is also false when the program could not be
        // started, so a machine without mbsync ends in the failure branch.
        const bool finished = mbsync.waitForFinished(600000);
        const qint64 mbsyncMs = timer.elapsed();
        // A Maildir keeps a message under new or cur depending on its state, so the copy is
        // complete only by the sum of both.
        const int copied = QDir(target + QStringLiteral("/INBOX/cur")).entryList(QDir::Files).size() +
                           QDir(target + QStringLiteral("/INBOX/new")).entryList(QDir::Files).size();
        if (!finished || mbsync.exitCode() != 0 || copied != count) {
            std::fprintf(stderr, "mbsync failed (%d copied): %s\n", copied, mbsync.readAll().constData());
            return 1;
        }
        std::printf("round %d: intake %lld ms, mbsync %lld ms, ratio %.2f\n", round + 1, static_cast<long long>(intakeMs),
                    static_cast<long long>(mbsyncMs), double(intakeMs) / double(mbsyncMs));
        std::fflush(stdout);
        ratios.push_back(double(intakeMs) / double(mbsyncMs));
        // -1 means no round yet; a plain minimum against it would stay at -1.
        bestIntake = bestIntake < 0 ? intakeMs : std::min(bestIntake, intakeMs);
        bestMbsync = bestMbsync < 0 ? mbsyncMs : std::min(bestMbsync, mbsyncMs);
    }
    // The minimum is the lowest ratio within one round, not the quotient of the two fastest times,
    // which may come from different rounds: 900/1000 and 800/500 give a minimum of 0.90, while the
    // fastest times are 800 and 500.
    std::printf("%d messages: intake %lld ms, mbsync %lld ms (fastest rounds); ratio min %.2f median %.2f\n", count,
                static_cast<long long>(bestIntake), static_cast<long long>(bestMbsync),
                *std::min_element(ratios.begin(), ratios.end()), median(ratios));
    return 0;
}
