// A 20 MB download through the FTP window, with its progress bars and progress window shown,
// against the same download by the FTP session alone (no window, no progress shown), same
// server and same run. Rounds alternate the two; prints each round, and the ratio of the
// fastest rounds and the median of the rounds' ratios (goal: at most 1.2).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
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
#include "util/RegistroUtil.h"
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
    cFTP sola;
    sola.setPermitirSinTLS(true);
    sola.SetModePassive();
    sola.SetTransferBinary();
    if (!sola.OpenConnection(QStringLiteral("127.0.0.1"), kUsuario, kClave, server.port())) {
        std::fprintf(stderr, "the session did not connect: %s\n", qPrintable(sola.GetLastErrorMessage()));
        return 1;
    }

    qint64 mejorVentana = -1;
    qint64 mejorSesion = -1;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const QString destinoSesion = dir.filePath(QStringLiteral("sesion.bin"));
        QString local = destinoSesion;
        QString remoto = QStringLiteral("grande.bin");
        QFile::remove(destinoSesion);
        QElapsedTimer t;
        t.start();
        const bool okSesion = sola.FTPDownloadFile(local, remoto);
        const qint64 msSesion = t.elapsed();

        respuestas.archivo = dir.filePath(QStringLiteral("ventana.bin"));
        QFile::remove(respuestas.archivo);
        const auto filas = w->lv->findItems(QStringLiteral("grande.bin"), Qt::MatchExactly, 0);
        if (filas.isEmpty()) {
            std::fprintf(stderr, "the window does not list the file\n");
            return 1;
        }
        w->lv->setCurrentItem(filas.first());
        t.restart();
        w->cmdDownload->click();
        const qint64 msVentana = t.elapsed();
        if (FrmMsgBox::cargada()) FrmMsgBox::instancia()->CmdAceptar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!okSesion || tamano(destinoSesion) != total || tamano(respuestas.archivo) != total) {
            std::fprintf(stderr, "a download came incomplete\n");
            return 1;
        }
        const double ratio = double(msVentana) / double(std::max<qint64>(1, msSesion));
        std::printf("round %d: window %lld ms, session %lld ms, ratio %.2f\n", round + 1, static_cast<long long>(msVentana),
                    static_cast<long long>(msSesion), ratio);
        ratios.push_back(ratio);
        if (mejorVentana < 0 || msVentana < mejorVentana) mejorVentana = msVentana;
        if (mejorSesion < 0 || msSesion < mejorSesion) mejorSesion = msSesion;
    }
    std::printf("%d MB download: window %lld ms, session %lld ms (fastest rounds); ratio %.2f, median of rounds %.2f\n",
                megas, static_cast<long long>(mejorVentana), static_cast<long long>(mejorSesion),
                double(mejorVentana) / double(std::max<qint64>(1, mejorSesion)), median(ratios));
    w->close();
    Dialogs::setBackend(nullptr);
    return 0;
}
