// One received message of many attachments of one long name (52 characters), read by the mail
// intake from dovecot: the time naming the names takes alone, the whole intake of the message
// (fetch, parse, files written, row stored), and the longest time the event loop waited
// meanwhile (a timer asks for a turn every 10 ms).
// Run by hand: build/bench/ingreso_adjuntos [attachment count] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/NombresAdjuntos.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "workstation/Locale.h"

#include "BenchIngreso.h"
#include "BenchSupport.h"

namespace {

const QByteArray kNombre = "Informe de mantenimiento preventivo de la sucursal A.pdf";  // 52 before ".pdf"

QByteArray mensaje(int adjuntos) {
    QByteArray m =
        "From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: muchos adjuntos\r\n"
        "Message-ID: <muchos@cliente.com.ar>\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nAdjuntos.\r\n";
    for (int i = 0; i < adjuntos; ++i)
        m += "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"" + kNombre +
             "\"\r\n\r\n%PDF-1.4 " + QByteArray::number(i) + "\r\n";
    return m + "--b--\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 4000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    // The names alone, as the intake gets them from the parser.
    const QStringList nombres(count, QString::fromUtf8(kNombre));
    std::vector<double> naming;
    for (int round = 0; round < rounds; ++round)
        naming.push_back(elapsedMs([&] { NombresAdjuntos::nombrar(nombres); }));
    std::printf("naming %d names: median %.1f ms\n", count, median(naming));

    BancoIngreso banco;
    if (!banco.listo) return 1;
    banco.server.deliver(QStringLiteral("ventas"), mensaje(count), QDateTime(banco.hoy, QTime(9, 0)));

    std::vector<double> intake, waits;
    for (int round = 0; round < rounds; ++round) {
        (void)banco.db.Execute(QStringLiteral("DELETE FROM V_MA_EMAILMOV"));
        const QString adjuntos = banco.dir.path() + QStringLiteral("/adjuntos");
        QDir(adjuntos).removeRecursively();
        ProgresoCorreo progreso;
        IngresoCorreo ingreso(progreso);
        ingreso.setDirAdjuntos(adjuntos);
        QElapsedTimer turn;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, turn.elapsed());
            turn.restart();
        });
        tick.start();
        turn.start();
        QString desde, hasta;
        intake.push_back(elapsedMs([&] { ingreso.LeerOutlook(banco.cuenta, desde, hasta); }));
        longest = std::max(longest, turn.elapsed());
        waits.push_back(double(longest));
        const int files = QDir(adjuntos).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()
                              ? 0
                              : QDir(adjuntos + QLatin1Char('/') +
                                     QDir(adjuntos).entryList(QDir::Dirs | QDir::NoDotAndDotDot).front())
                                    .entryList(QDir::Files)
                                    .size();
        if (files != count || !ingreso.resultado().completo) {
            std::fprintf(stderr, "the intake saved %d of %d attachments: %s\n", files, count,
                         qPrintable(ingreso.resultado().motivo));
            return 1;
        }
        std::printf("round %d: intake %.0f ms, longest wait of the event loop %lld ms\n", round + 1, intake.back(),
                    static_cast<long long>(longest));
        std::fflush(stdout);
    }
    std::printf("%d attachments of one name: intake median %.0f ms, longest wait median %.0f ms\n", count,
                median(intake), median(waits));
    return 0;
}
