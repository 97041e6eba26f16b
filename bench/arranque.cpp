// Start-up to the mailbox: the program started with a parameter line, until the mailbox window
// is first drawn, against a trivial Qt window (one empty widget, Qt Widgets alone) started and
// drawn the same way, rounds alternated. Both run on the offscreen platform with Qt's painting
// log on: the first "Flushing top level" after the named window appears is its first frame.
// Each process is ended once it has drawn; the bench then closes the program's two databases as
// its normal end would (a process that is killed leaves their write-ahead logs behind, and the
// next start would spend its time reading them back, which no start after a normal end does).
// Prints min and median of each and their ratio (goal: at most 2, and the program under 300 ms).
// Run by hand: build/bench/arranque [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "dataaccess/DataAccess.h"

#include "BenchSupport.h"

namespace {

const QString kClave = QStringLiteral("clave-bench");

// Opens and closes `base` as the program's last connection does at its end: SQLite then folds
// the write-ahead log into the file and removes it.
bool cerrarComoAlSalir(const QString& base) {
    DataAccess db;
    db.Database = base;
    db.CreateIfMissing = false;
    if (!db.Connect()) return false;
    db.Disconnect();
    return true;
}

// Milliseconds from the start of `programa` to the first frame of the window named `ventana`;
// -1 when it was never drawn.
double primerDibujo(const QString& programa, const QStringList& argumentos, const QString& ventana,
                    const QProcessEnvironment& entorno) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardError);  // what waitForReadyRead waits for: the log
    const QByteArray nombre = "name=\"" + ventana.toUtf8() + '"';
    QElapsedTimer t;
    t.start();
    p.start(programa, argumentos);
    bool vista = false;
    QByteArray pendiente;
    double ms = -1;
    while (ms < 0 && t.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        pendiente += p.readAllStandardError();
        qsizetype fin;
        while (ms < 0 && (fin = pendiente.indexOf('\n')) >= 0) {
            const QByteArray linea = pendiente.left(fin);
            pendiente.remove(0, fin + 1);
            if (!vista && linea.contains(nombre)) vista = true;
            if (vista && linea.contains("Flushing top level")) ms = t.nsecsElapsed() / 1e6;
        }
    }
    p.kill();
    p.waitForFinished();
    return ms;
}

struct Serie {
    std::vector<double> v;
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double mediana() const { return median(v); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString bin = QStringLiteral(BUZON_BIN_DIR);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("BUZON_DATOS"), dir.path());
    entorno.insert(QStringLiteral("BUZON_CLAVE"), kClave);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    entorno.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));  // not to the journal: read here

    // A database made by the README's commands, with a mail account so the mailbox opens.
    const auto admin = [&](const QStringList& args, const QByteArray& entrada = {}) {
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(bin + QStringLiteral("/buzon-admin"), args);
        p.write(entrada);
        p.closeWriteChannel();
        return p.waitForFinished(60000) && p.exitCode() == 0;
    };
    if (!admin({QStringLiteral("crear-base"), QStringLiteral("demo")}) ||
        !admin({QStringLiteral("usuario"), QStringLiteral("demo"), QStringLiteral("ana")}, kClave.toUtf8() + '\n') ||
        !admin({QStringLiteral("ejemplos"), QStringLiteral("demo")})) {
        std::fprintf(stderr, "buzon-admin could not prepare the database\n");
        return 1;
    }
    qputenv("BUZON_DATOS", dir.path().toUtf8());
    {
        DataAccess db;
        db.Database = QStringLiteral("demo");
        if (!db.Connect()) return 1;
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('email_de', 'DATOS', ?)"),
               {QStringLiteral("ventas@empresa.com.ar")});
    }

    const QString programa = bin + QStringLiteral("/buzon");
    const QStringList linea{QStringLiteral("@Server=;@DbName=demo;@Usuario=ana;")};
    Serie buzon, trivial, cocientes;
    for (int i = 0; i < rondas; ++i) {
        const double r = primerDibujo(QStringLiteral(BUZON_VENTANA_TRIVIAL), {}, QStringLiteral("VentanaTrivial"), entorno);
        const double b = primerDibujo(programa, linea, QStringLiteral("FrmHistorico"), entorno);
        if (r < 0 || b < 0) {
            std::fprintf(stderr, "a window was never drawn (trivial %.0f, mailbox %.0f)\n", r, b);
            return 1;
        }
        if (!cerrarComoAlSalir(QStringLiteral("demo")) || !cerrarComoAlSalir(QStringLiteral("ESTADISTICAS"))) {
            std::fprintf(stderr, "the databases could not be closed after round %d\n", i + 1);
            return 1;
        }
        trivial.v.push_back(r);
        buzon.v.push_back(b);
        cocientes.v.push_back(b / r);
        std::printf("round %d: mailbox %.1f ms, trivial window %.1f ms\n", i + 1, b, r);
    }
    std::printf("start-up to the first frame: mailbox min %.1f ms median %.1f ms; trivial window min %.1f ms median %.1f ms\n",
                buzon.min(), buzon.mediana(), trivial.min(), trivial.mediana());
    std::printf("  ratio of the fastest %.2f; rounds' ratios min %.2f median %.2f\n", buzon.min() / trivial.min(),
                cocientes.min(), cocientes.mediana());
    return 0;
}
