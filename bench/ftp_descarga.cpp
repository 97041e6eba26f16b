// A 20 MB download and upload through the FTP window, with its progress bars and progress
// window shown, against the same transfers by curl's own command line (its time_total: the
// transfer with its connection and login), same server and same run. Rounds alternate the
// two; prints each round, the fastest rounds, and the median of the rounds' ratios (goal: at
// most 1.5). Run it also pinned to two cores on a busy machine: taskset -c 0,1 (curl and the
// server inherit the pinning).
// Run by hand: build/bench/ftp_descarga [megabytes] [rounds]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "dialogs/Dialogs.h"
#include "fixtures/FtpServer.h"
#include "ftp/cFTP.h"
#include "ftp/frmMainFTP.h"
#include "util/FrmMsgBox.h"
#include "util/RegistrarUtil.h"
#include "workstation/Locale.h"

#include "BenchSupport.h"

namespace {

const QString kUsuario = QStringLiteral("bench");
const QString kClave = QStringLiteral("clave-bench");

// Answers the window's boxes as a person would: the file to save, yes to the plain server, OK.
class Respuestas : public Dialogs::Backend {
public:
    QString archivo;
    int messageBox(const Dialogs::MessageRequest&) override { return Dialogs::Yes; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> fileName(const Dialogs::FileRequest&) override { return archivo; }
    std::optional<QDate> pickDate(const QDate&) override { return std::nullopt; }
    std::optional<QList<int>> lookup(const Dialogs::LookupRequest&) override { return std::nullopt; }
};

qint64 tamano(const QString& ruta) { return QFileInfo(ruta).size(); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", (dir.path() + QStringLiteral("/datos")).toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/datos"));
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int megas = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    FtpServer server;
    if (!server.start(kUsuario, kClave)) {
        std::fprintf(stderr, "pyftpdlib did not start: %s\n", qPrintable(server.failure()));
        return 1;
    }
    const qint64 total = qint64(megas) * 1024 * 1024;
    {
        QFile f(QDir(server.root()).filePath(QStringLiteral("grande.bin")));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        QByteArray bloque(1024 * 1024, '\0');
        for (int i = 0; i < bloque.size(); ++i) bloque[i] = static_cast<char>((i * 13 + 5) % 251);
        for (int m = 0; m < megas; ++m) f.write(bloque);
    }
    Respuestas respuestas;
    Dialogs::setBackend(&respuestas);
    RegistrarUtil();

    // The window, connected once (the plain server allowed), as a person leaves it open.
    frmMainFTP* w = frmMainFTP::mostrar();
    w->Puerto = server.port();
    w->txtServer->setText(QStringLiteral("127.0.0.1"));
    w->txtUser->setText(kUsuario);
    w->txtPassword->setText(kClave);
    w->cmdConnect->click();
    if (!w->sesion().conectado()) {
        std::fprintf(stderr, "the window did not connect: %s\n", qPrintable(w->sesion().GetLastErrorMessage()));
        return 1;
    }
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    const QString credenciales = kUsuario + QLatin1Char(':') + kClave;
    // curl's transfer time in ms, or -1 when it failed.
    const auto curl = [&](const QStringList& argumentos) -> double {
        QProcess p;
        p.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("-u"), credenciales,
                                                    QStringLiteral("-w"), QStringLiteral("%{time_total}")} +
                                            argumentos);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", p.readAllStandardError().constData());
            return -1;
        }
        return p.readAllStandardOutput().trimmed().toDouble() * 1000.0;
    };
    const auto seleccionar = [&](const QString& nombre) {
        const auto filas = w->lv->findItems(nombre, Qt::MatchExactly, 0);
        if (!filas.isEmpty()) w->lv->setCurrentItem(filas.first());
        return !filas.isEmpty();
    };
    const auto cerrarAviso = [] {
        if (FrmMsgBox::cargada()) FrmMsgBox::instance()->CmdAceptar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    struct Lado {
        explicit Lado(const char* n) : nombre(n) {}
        const char* nombre;
        std::vector<double> ratios;
        double mejorVentana = 1e18, mejorCurl = 1e18;
        void add(double ventana, double referencia) {
            ratios.push_back(ventana / std::max(1.0, referencia));
            mejorVentana = std::min(mejorVentana, ventana);
            mejorCurl = std::min(mejorCurl, referencia);
        }
    } bajada("download"), subida("upload");
    for (int round = 0; round < rounds; ++round) {
        const QString destinoCurl = dir.filePath(QStringLiteral("curl.bin"));
        QFile::remove(destinoCurl);
        const double msCurl = curl({QStringLiteral("-o"), destinoCurl, url + QStringLiteral("grande.bin")});

        respuestas.archivo = dir.filePath(QStringLiteral("ventana.bin"));
        QFile::remove(respuestas.archivo);
        if (!seleccionar(QStringLiteral("grande.bin"))) {
            std::fprintf(stderr, "the window does not list the file\n");
            return 1;
        }
        const double msVentana = elapsedMs([&] { w->cmdDownload->click(); });
        cerrarAviso();
        if (msCurl < 0 || tamano(destinoCurl) != total || tamano(respuestas.archivo) != total) {
            std::fprintf(stderr, "a download came incomplete\n");
            return 1;
        }
        bajada.add(msVentana, msCurl);

        // The upload sends the window's downloaded copy under its own name; curl sends the same.
        const double msCurlSubida = curl({QStringLiteral("-T"), respuestas.archivo, url + QStringLiteral("curl-subida.bin")});
        const double msVentanaSubida = elapsedMs([&] { w->cmdUpload->click(); });
        cerrarAviso();
        if (msCurlSubida < 0 || tamano(QDir(server.root()).filePath(QStringLiteral("ventana.bin"))) != total ||
            tamano(QDir(server.root()).filePath(QStringLiteral("curl-subida.bin"))) != total) {
            std::fprintf(stderr, "an upload came incomplete\n");
            return 1;
        }
        subida.add(msVentanaSubida, msCurlSubida);
        std::printf("round %d: download window %.0f ms, curl %.0f ms; upload window %.0f ms, curl %.0f ms\n", round + 1,
                    msVentana, msCurl, msVentanaSubida, msCurlSubida);
    }
    for (Lado* l : {&bajada, &subida}) {
        // curl's own runs stall now and then (a round of hundreds of ms): the fastest rounds'
        // ratio is the steadier figure, the rounds' ratios say how the rest went.
        std::printf("%d MB %s: window %.0f ms, curl %.0f ms (fastest rounds), ratio %.2f; rounds' ratios min %.2f, "
                    "median %.2f\n",
                    megas, l->nombre, l->mejorVentana, l->mejorCurl, l->mejorVentana / l->mejorCurl,
                    *std::min_element(l->ratios.begin(), l->ratios.end()), median(l->ratios));
    }
    w->close();
    Dialogs::setBackend(nullptr);
    return 0;
}
