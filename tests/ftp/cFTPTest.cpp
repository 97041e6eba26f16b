/*
 * Drives cFTP against an FTP server on this machine and compares the files on both sides byte by
 * byte. Each test connects through the fixture, runs transfers or directory commands, and then
 * reads the server's folder directly instead of trusting the client's answer. Progress reaches the
 * tests by two ways, the FileTransferProgress signal and the indicator windows, and local file
 * errors may also reach a scripted dialog. The later tests cover links at the destination, failed
 * logins, calls made from inside a transfer and line ends in ASCII mode.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <utility>
#include <vector>

#include "DatosFtp.h"
#include "fixtures/ArchivosDePrueba.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/FtpServer.h"
#include "fixtures/ScriptedAnswerer.h"
#include "ftp/IndicadorTransferencia.h"
#include "ftp/cFTP.h"

namespace {

using Eventos = std::vector<std::pair<qint64, qint64>>;

// One event per full block of 255 bytes, then the final one with the size twice.
Eventos esperados(qint64 total) {
    // For 600 this gives (255, 600), (510, 600), (600, 600). The final event is added even when
    // the last block was full, so 510 ends with (510, 510) twice, and 0 gives just (0, 0).
    Eventos e;
    for (qint64 c = 255; c <= total; c += 255) e.emplace_back(c, total);
    e.emplace_back(total, total);
    return e;
}

// Keeps the last value of each call so that a test can read it after the transfer. The -1 defaults
// tell a window that was never used from one that was set to 0.
class VentanaFalsa : public IndicadorTransferencia {
public:
    void setRango(qint64 minimo, qint64 maximo) override { rango = {minimo, maximo}; }
    void setValor(qint64 v) override {
        // The range has to be set before the first value: with the initial maximum of -1 even a 0
        // would fail here.
        EXPECT_LE(v, rango.second);
        valor = v;
    }
    void setTextoProgreso(const QString& t) override { texto = t; }
    void setMensajeServidor(const QString& t) override { mensaje = t; }
    std::pair<qint64, qint64> rango{-1, -1};
    qint64 valor = -1;
    QString texto;
    QString mensaje;
};

// Gives each test its own server, local folder and client, along with the scripted dialog answers
// of AnsweredTest. eventos_ gathers the progress of every transfer in a test, so one that compares
// it transfer by transfer has to clear it in between.
class FtpSesionTest : public AnsweredTest {
protected:
    void SetUp() override {
        const bool started = server_.start(kUsuario, kClave);
        BUZON_REQUIRE_SERVER(started, server_);
        ftp_.setPermitirSinTLS(true);  // the plain server of these tests
        QObject::connect(&ftp_, &cFTP::FileTransferProgress,
                         [this](qint64 hechos, qint64 total) { eventos_.emplace_back(hechos, total); });
    }
    // The mode is chosen before the connection is opened, and the port is asked of the server on
    // each call.
    bool conectar(bool pasivo = true) {
        if (pasivo) ftp_.SetModePassive();
        else ftp_.SetModeActive();
        return ftp_.OpenConnection(QStringLiteral("127.0.0.1"), kUsuario, kClave, server_.port());
    }
    // ruta must have no leading slash: QDir::filePath returns an absolute path unchanged, which
    // would point outside the server's root.
    QString enServidor(const QString& ruta) const { return QDir(server_.root()).filePath(ruta); }
    QString local(const QString& nombre) const { return QDir(tmp_.path()).filePath(nombre); }

    FtpServer server_;
    QTemporaryDir tmp_;
    cFTP ftp_;
    Eventos eventos_;
};

TEST_F(FtpSesionTest, SubeYBajaArchivosIgualesByteAByteEnModoPasivoYActivo) {
    for (const bool pasivo : {true, false}) {
        SCOPED_TRACE(pasivo ? "pasivo" : "activo");
        ASSERT_TRUE(conectar(pasivo)) << ftp_.GetLastErrorMessage().toStdString();
        ftp_.SetTransferBinary();
        const QByteArray datos = binario(1000);
        escribirArchivo(local("origen.bin"), datos);
        QString origen = QStringLiteral("  ") + local("origen.bin") + QStringLiteral(" ");
        QString remoto = QStringLiteral(" copia.bin ");
        ASSERT_TRUE(ftp_.FTPUploadFile(origen, remoto)) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(remoto, QStringLiteral("copia.bin"));  // the caller's texts come back trimmed
        EXPECT_EQ(leerArchivo(enServidor("copia.bin")), datos);
        EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("copia.bin")), 1000);

        QString destino = local("bajada.bin");
        ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto)) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(leerArchivo(destino), datos);

        // The leading slash names the file from the server's root, which is also the current
        // directory here, so both forms reach the same copy.
        ASSERT_TRUE(ftp_.SimpleFTPGetFile(local("simple.bin"), QStringLiteral("/copia.bin")));
        EXPECT_EQ(leerArchivo(local("simple.bin")), datos);
        ASSERT_TRUE(ftp_.SimpleFTPPutFile(local("simple.bin"), QStringLiteral("otra.bin")));
        EXPECT_EQ(leerArchivo(enServidor("otra.bin")), datos);
        // Closing here lets the second round open its own connection in active mode; it then
        // overwrites the files of the first round.
        ftp_.CloseConnection();
        EXPECT_FALSE(ftp_.conectado());
    }
}

TEST_F(FtpSesionTest, LasTransferenciasEmitenUnEventoPorBloqueDe255Bytes) {
    ASSERT_TRUE(conectar());
    ftp_.SetTransferBinary();
    VentanaFalsa mensajes;
    VentanaFalsa recepcion;
    ftp_.setVentanaMensajes(&mensajes);
    ftp_.setVentanaRecepcion(&recepcion);
    // The sizes stand around the block limit: nothing, less than one block, exactly one, exactly
    // two, and two with a remainder of 90.
    for (const int largo : {0, 100, 255, 510, 600}) {
        SCOPED_TRACE(largo);
        const QByteArray datos = binario(largo);
        escribirArchivo(local("f.bin"), datos);
        QString origen = local("f.bin");
        QString remoto = QStringLiteral("f%1.bin").arg(largo);
        eventos_.clear();
        ASSERT_TRUE(ftp_.FTPUploadFile(origen, remoto)) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(eventos_, esperados(largo));
        EXPECT_EQ(leerArchivo(enServidor(remoto)), datos);
        EXPECT_EQ(mensajes.rango, std::make_pair(qint64(0), qint64(largo)));
        // Only full blocks move the bar, so 600 bytes leave it at 510. The first size, 0, must
        // leave it at 0 and not at the initial -1, so the bar is also set when no block fills.
        EXPECT_EQ(mensajes.valor, largo - largo % 255);

        eventos_.clear();
        QString destino = local("g.bin");
        if (largo == 0) {
            // An empty server file is not downloaded, and that is no failure to report.
            const QString antes = ftp_.GetLastErrorMessage();
            EXPECT_FALSE(ftp_.FTPDownloadFile(destino, remoto));
            EXPECT_EQ(ftp_.GetLastErrorMessage(), antes);
            EXPECT_TRUE(eventos_.empty());
            continue;
        }
        ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto)) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(eventos_, esperados(largo));
        EXPECT_EQ(leerArchivo(destino), datos);
    }
    // While messages are shown, progress goes to the message window and the reception window gets
    // no text.
    EXPECT_TRUE(recepcion.texto.isEmpty());

    // With messages hidden the reception window follows, with the megabytes as text.
    ftp_.setOcultarMsg(true);
    escribirArchivo(local("f.bin"), binario(600));
    QString origen = local("f.bin");
    QString remoto = QStringLiteral("oculto.bin");
    ASSERT_TRUE(ftp_.FTPUploadFile(origen, remoto));
    EXPECT_EQ(recepcion.rango, std::make_pair(qint64(0), qint64(600)));
    EXPECT_EQ(recepcion.texto, cFTP::MuestraMB(600, 600));
}

TEST_F(FtpSesionTest, ListaLaCarpetaActualConPatrones) {
    escribirArchivo(enServidor("a.txt"), "hola");
    escribirArchivo(enServidor("B.TXT"), "chau chau");
    escribirArchivo(enServidor("c.dat"), "x");
    ASSERT_TRUE(QDir(server_.root()).mkpath("sub/vacia"));
    ASSERT_TRUE(conectar());

    const cDirList* todo = ftp_.GetDirectoryListing(QStringLiteral("*.*"));
    ASSERT_NE(todo, nullptr) << ftp_.GetLastErrorMessage().toStdString();
    // Three files and sub make four; vacia lies one level down and is not listed.
    EXPECT_EQ(todo->Count(), 4);
    EXPECT_EQ(todo->Item(QStringLiteral("b.txt")).FileSize, 9);
    EXPECT_FALSE(todo->Item(QStringLiteral("b.txt")).Directory);
    EXPECT_TRUE(todo->Item(QStringLiteral("SUB")).Directory);
    EXPECT_TRUE(todo->Item(QStringLiteral("a.txt")).LastWriteTime.isValid());
    EXPECT_EQ(&ftp_.Directory(), todo);

    const cDirList* textos = ftp_.GetDirectoryListing(QStringLiteral("*.TXT"));
    ASSERT_NE(textos, nullptr);
    EXPECT_EQ(textos->Count(), 2);
    EXPECT_FALSE(textos->Contains(QStringLiteral("c.dat")));
    // A pattern works here too: c.dat is the one match and holds one byte.
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("*.dat")), 1);

    // Nothing that matches, or an empty directory: no listing, and no error either.
    ftp_.DeleteFTPFile(QStringLiteral("nada"));
    // The failed delete just before puts a known text in the last error. Comparing with it later
    // shows that the empty results neither replaced nor cleared it.
    const QString antes = ftp_.GetLastErrorMessage();
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("nada.txt")), -1);
    ASSERT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("sub/vacia")));
    EXPECT_EQ(ftp_.GetDirectoryListing(QStringLiteral("*.*")), nullptr);
    EXPECT_EQ(ftp_.Directory().Count(), 0);
    EXPECT_EQ(ftp_.GetLastErrorMessage(), antes);

    // A directory that is not there is a failure, reported.
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("/no/existe/x")), -2);
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("5"))) << ftp_.GetLastErrorMessage().toStdString();
}

TEST_F(FtpSesionTest, RenombraBorraYRecorreCarpetas) {
    ASSERT_TRUE(conectar(false));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/"));
    ASSERT_TRUE(ftp_.CreateFTPDirectory(QStringLiteral("d1")));
    ASSERT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("d1")));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/d1"));
    escribirArchivo(local("x"), "contenido");
    ASSERT_TRUE(ftp_.SimpleFTPPutFile(local("x"), QStringLiteral("x.bin")));
    EXPECT_EQ(leerArchivo(enServidor("d1/x.bin")), QByteArray("contenido"));
    // The old name is relative to the current directory, /d1, and the new one is absolute; both
    // must resolve to the same folder.
    ASSERT_TRUE(ftp_.RenameFTPFile(QStringLiteral("x.bin"), QStringLiteral("/d1/y.bin")));
    EXPECT_FALSE(QFile::exists(enServidor("d1/x.bin")));
    EXPECT_TRUE(QFile::exists(enServidor("d1/y.bin")));
    ASSERT_TRUE(ftp_.DeleteFTPFile(QStringLiteral("y.bin")));
    EXPECT_FALSE(QFile::exists(enServidor("d1/y.bin")));

    // Refusals carry the server's own answer, and leave the directory where it was.
    EXPECT_FALSE(ftp_.DeleteFTPFile(QStringLiteral("y.bin")));
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp_.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(ftp_.SetFTPDirectory(QStringLiteral("no-existe")));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/d1"));

    ASSERT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/"));
    // Removal works because y.bin was deleted before and the session has already gone back up to
    // the root.
    ASSERT_TRUE(ftp_.RemoveFTPDirectory(QStringLiteral("d1")));
    EXPECT_FALSE(QFileInfo::exists(enServidor("d1")));

    // Blanks and stray slashes build the same absolute levels as the clean path.
    ftp_.FtpCreaArbolDirectorios(QStringLiteral(" a/ b//c/ "));
    EXPECT_TRUE(QFileInfo(enServidor("a/b/c")).isDir());
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/a/b/c"));
    // Going back to the root first makes the next check count: the levels of a/b exist by now, and
    // the call must still enter them and end in the deepest.
    ASSERT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("/")));
    ftp_.FtpCreaArbolDirectorios(QStringLiteral("a/b"));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/a/b"));
}

TEST_F(FtpSesionTest, NombresConSaltosDeLineaNuncaLleganAlServidor) {
    escribirArchivo(enServidor("b"), "queda");
    ASSERT_TRUE(conectar());
    // Sent as it stands, the line break would end the first command and the server would take
    // "DELE /b" as a second one, deleting the file created above.
    EXPECT_FALSE(ftp_.DeleteFTPFile(QStringLiteral("a\r\nDELE /b")));
    EXPECT_FALSE(ftp_.RenameFTPFile(QStringLiteral("b"), QStringLiteral("c\nDELE /b")));
    EXPECT_TRUE(QFile::exists(enServidor("b")));
    // The message starts with the method's label and not with a three-digit reply, so the refusal
    // came from the client.
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("RenameFTPFile error code: ")));
}

TEST_F(FtpSesionTest, LaDescargaReemplazaEnteroUnArchivoLocalMasLargo) {
    escribirArchivo(enServidor("corto.txt"), "0123456789");
    // The old file is 2000 bytes and the new one 10, so writing over it without cutting it would
    // leave 1990 z's behind.
    escribirArchivo(local("largo.txt"), QByteArray(2000, 'z'));
    ASSERT_TRUE(conectar());
    ftp_.SetTransferBinary();
    QString destino = local("largo.txt");
    QString remoto = QStringLiteral("corto.txt");
    ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto));
    EXPECT_EQ(leerArchivo(destino), QByteArray("0123456789"));
}

namespace {

// Where each link of a test's folder points, to show that a download moved none of them.
std::map<QString, QString> enlaces(const QString& carpeta) {
    std::map<QString, QString> destinos;
    // System is needed for links that point to nothing, which QDir leaves out otherwise; some of
    // these tests create such links on purpose.
    for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (f.isSymLink()) destinos[f.fileName()] = f.symLinkTarget();
    return destinos;
}

}  // namespace

TEST_F(FtpSesionTest, UnDestinoQueNoSePuedeEscribirVaAlOperadorEnCastellanoSinTocarNada) {
    escribirArchivo(enServidor("r.txt"), "datos");
    QDir(tmp_.path()).mkdir(QStringLiteral("carpeta"));
    escribirArchivo(local("carpeta/dentro.txt"), "queda");
    // QFile::link takes the target first and the link's name second, so ciclo-a points to ciclo-b
    // and the next line closes the circle. Relative targets are stored as given and read from the
    // link's own folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("ciclo-b"), local("ciclo-a")));
    ASSERT_TRUE(QFile::link(QStringLiteral("ciclo-a"), local("ciclo-b")));
    ASSERT_TRUE(QFile::link(QStringLiteral("carpeta"), local("enlace-a-carpeta")));
    const std::map<QString, QString> antes = enlaces(tmp_.path());
    ASSERT_TRUE(conectar());
    const struct {
        const char* destino;
        const char* motivo;
    } casos[] = {
        {"no/existe/r.txt", "la carpeta no existe"},
        {"carpeta", "es una carpeta, no un archivo"},
        {"enlace-a-carpeta", "es una carpeta, no un archivo"},
        {"ciclo-a", "los enlaces simbólicos de la ruta forman un ciclo"},
    };
    std::size_t cajas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        // One answer is queued for each case before the download that raises the box.
        answers.answer(Dialogs::Abort);
        QString destino = local(QString::fromUtf8(c.destino));
        QString remoto = QStringLiteral("r.txt");
        EXPECT_FALSE(ftp_.FTPDownloadFile(destino, remoto));
        // The running count demands exactly one new box per case, and as an ASSERT it also guards
        // the back() below against an empty list.
        ASSERT_EQ(answers.shown().size(), ++cajas);
        const ScriptedAnswerer::Shown& caja = answers.shown().back();
        EXPECT_TRUE(caja.title.contains(QStringLiteral("ftpdownloadfile"))) << caja.title.toStdString();
        const QString texto =
            QStringLiteral("No se pudo crear el archivo %1: %2").arg(destino, QString::fromUtf8(c.motivo));
        EXPECT_TRUE(caja.text.contains(texto)) << caja.text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(local("no")));
    EXPECT_EQ(QDir(local("carpeta")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dentro.txt")});
    EXPECT_EQ(leerArchivo(local("carpeta/dentro.txt")), QByteArray("queda"));
    EXPECT_EQ(enlaces(tmp_.path()), antes);
    // The four are carpeta, enlace-a-carpeta and the two links of the circle. Hidden entries count
    // as well, so a partial file left by any of the failed downloads would make five.
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
              4);
}

// A download onto a link writes the file at the end of its chain; every link stays as it was.
TEST_F(FtpSesionTest, UnaBajadaSobreUnaCadenaDeEnlacesEscribeSuFinal) {
    escribirArchivo(enServidor("r.txt"), "nuevo");
    QDir(tmp_.path()).mkdir(QStringLiteral("sub"));
    escribirArchivo(local("sub/real.txt"), "viejo");
    // Relative targets are read from their own link's folder, absolute ones as they stand.
    ASSERT_TRUE(QFile::link(QStringLiteral("real.txt"), local("sub/medio")));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/medio"), local("cadena")));
    ASSERT_TRUE(QFile::link(local("cadena"), local("absoluto")));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/falta.txt"), local("colgado")));
    ASSERT_TRUE(QFile::link(QStringLiteral("colgado"), local("a-colgado")));
    ASSERT_TRUE(conectar());
    // cadena goes through sub/medio to sub/real.txt, and absoluto adds one more step in front of
    // it. a-colgado goes through colgado to sub/falta.txt, which does not exist until the download
    // writes it.
    const struct {
        const char* destino;
        const char* escrito;
    } casos[] = {
        {"cadena", "sub/real.txt"},
        {"absoluto", "sub/real.txt"},
        {"a-colgado", "sub/falta.txt"},  // a chain that ends on nothing creates its end
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        // Every case starts from the same state: without this reset the "nuevo" left by cadena
        // would let absoluto pass without writing a byte.
        escribirArchivo(local("sub/real.txt"), "viejo");
        QFile::remove(local("sub/falta.txt"));
        // Both folders are recorded because the chains cross from one into the other, and
        // enlaces() does not go into subfolders.
        const std::map<QString, QString> antes = enlaces(tmp_.path());
        const std::map<QString, QString> antesSub = enlaces(local("sub"));
        QString destino = local(QString::fromUtf8(c.destino));
        QString remoto = QStringLiteral("r.txt");
        ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto)) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(leerArchivo(local(QString::fromUtf8(c.escrito))), QByteArray("nuevo"));
        EXPECT_EQ(enlaces(tmp_.path()), antes);
        EXPECT_EQ(enlaces(local("sub")), antesSub);
        EXPECT_EQ(leerArchivo(destino), QByteArray("nuevo"));
    }
}

TEST_F(FtpSesionTest, UnaClaveErroneaDaLaRespuestaDelServidorYNingunaConexion) {
    ASSERT_TRUE(conectar());
    // The second attempt drops the first connection even though it fails.
    EXPECT_FALSE(ftp_.OpenConnection(QStringLiteral("127.0.0.1"), kUsuario, QStringLiteral("mala-clave"), server_.port()));
    EXPECT_FALSE(ftp_.conectado());
    const QString error = ftp_.GetLastErrorMessage();
    EXPECT_TRUE(error.startsWith(QStringLiteral("530"))) << error.toStdString();
    // The last error may be shown or logged, so the password must not be part of it.
    EXPECT_FALSE(error.contains(QStringLiteral("mala-clave")));

    // With no connection left there is no server to answer, so the message takes the labelled form
    // instead of a reply code.
    EXPECT_FALSE(ftp_.DeleteFTPFile(QStringLiteral("x")));
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("DeleteFTPFile error code: ")));

    // Nobody listening: libcurl's code and text, under the connection's label.
    const ClosedPort cerrado;
    ASSERT_NE(cerrado.port(), 0);
    EXPECT_FALSE(ftp_.OpenConnection(QStringLiteral("127.0.0.1"), kUsuario, kClave, cerrado.port()));
    // 7 is libcurl's code for a connection that could not be made.
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: 7 Message: ")))
        << ftp_.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(ftp_.GetLastErrorMessage().contains(kClave));
}

}  // namespace

namespace {

// The window answers during a transfer, and the loop turns by time, not at every block: a
// zero timer fires on each turn. Each progress event takes a quarter of a millisecond (a busy
// machine), so a transfer of 400 blocks lasts at least 100 ms in both directions.
TEST_F(FtpSesionTest, LasTransferenciasDejanCorrerLaVentanaPorTiempoYNoPorBloque) {
    ASSERT_TRUE(conectar());
    ftp_.SetTransferBinary();
    const QByteArray datos = binario(255 * 400);
    escribirArchivo(local("lento.bin"), datos);
    QObject::connect(&ftp_, &cFTP::FileTransferProgress, [] {
        // The wait spins on purpose: it does not turn the event loop, so the ticks counted below
        // come from the transfer's own turns.
        QElapsedTimer t;
        t.start();
        while (t.nsecsElapsed() < 250000) {
        }
    });
    int turnos = 0;
    QTimer reloj;
    reloj.setInterval(0);
    QObject::connect(&reloj, &QTimer::timeout, [&turnos] { ++turnos; });
    for (const bool subida : {true, false}) {
        SCOPED_TRACE(subida ? "subida" : "bajada");
        QString origen = local("lento.bin");
        QString destino = local("lento-bajado.bin");
        QString remoto = QStringLiteral("lento.bin");
        // Each direction is counted apart; turns left from the upload would hide a download that
        // never lets the loop run.
        turnos = 0;
        reloj.start();
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(subida ? ftp_.FTPUploadFile(origen, remoto) : ftp_.FTPDownloadFile(destino, remoto))
            << ftp_.GetLastErrorMessage().toStdString();
        const qint64 ms = t.elapsed();
        reloj.stop();
        EXPECT_GE(turnos, 1);
        // At one turn per 20 ms, with 2 to spare, a transfer of 100 ms may turn at most 7 times; a
        // turn at every block would give about 400.
        EXPECT_LE(turnos, ms / 20 + 2) << ms << " ms";
    }
    EXPECT_EQ(leerArchivo(local("lento-bajado.bin")), datos);
}

TEST_F(FtpSesionTest, LosComandosDesdeUnManejadorDeProgresoEsperanLaTransferencia) {
    ASSERT_TRUE(conectar());
    ftp_.SetTransferBinary();
    escribirArchivo(local("f.bin"), binario(600));
    bool probado = false;
    QObject::connect(&ftp_, &cFTP::FileTransferProgress, [this, &probado](qint64 hechos, qint64) {
        // Acts once, at the first of the two full blocks, when 345 of the 600 bytes are still to
        // come. The flag is set before the calls below, so an event raised by them could not enter
        // again.
        if (probado || hechos != 255) return;
        probado = true;
        EXPECT_FALSE(ftp_.DeleteFTPFile(QStringLiteral("f.bin")));
        EXPECT_TRUE(ftp_.GetLastErrorMessage().contains(QStringLiteral("ocupada"))) << ftp_.GetLastErrorMessage().toStdString();
        // Closing in the middle of the transfer must wait for its end: the upload still returns
        // true, the server gets all 600 bytes, and only then is the connection gone.
        ftp_.CloseConnection();
    });
    QString origen = local("f.bin");
    QString remoto = QStringLiteral("f.bin");
    EXPECT_TRUE(ftp_.FTPUploadFile(origen, remoto));
    // Shows that the handler did run; otherwise its checks would be skipped without a sign.
    EXPECT_TRUE(probado);
    EXPECT_EQ(leerArchivo(enServidor("f.bin")), binario(600));
    EXPECT_FALSE(ftp_.conectado());
}

}  // namespace

namespace {

TEST_F(FtpSesionTest, SubirUnArchivoLocalQueNoSePuedeLeerNoDejaNadaEnElServidorYDiceElMotivoEnCastellano) {
    QDir(tmp_.path()).mkdir(QStringLiteral("carpeta"));
    ASSERT_TRUE(conectar());
    const struct {
        const char* origen;
        const char* motivo;
    } casos[] = {
        {"no-existe.bin", "el archivo no existe"},
        {"carpeta", "es una carpeta, no un archivo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.origen);
        QString origen = local(QString::fromUtf8(c.origen));
        QString remoto = QStringLiteral("nuevo.bin");
        EXPECT_FALSE(ftp_.FTPUploadFile(origen, remoto));
        // Not even an empty file may appear, so the local file has to prove readable before the
        // server is told to store anything.
        EXPECT_FALSE(QFile::exists(enServidor("nuevo.bin")));
        EXPECT_EQ(ftp_.GetLastErrorMessage(),
                  QStringLiteral("FtpOpenFile:PutFile error code: 0 Message: No se pudo leer el archivo %1: %2")
                      .arg(origen, QString::fromUtf8(c.motivo)));
    }
    // A refused upload sends no progress at all, not even the final event that an empty file
    // gives.
    EXPECT_TRUE(eventos_.empty());
}

// ASCII mode: lines travel as CRLF on the wire and come back in the local form, LF here.
TEST_F(FtpSesionTest, ElModoAsciiDaFinesDeLineaLocalesAlDescargar) {
    escribirArchivo(enServidor("t.txt"), "uno\r\ndos\r\n");
    ASSERT_TRUE(conectar());
    ftp_.SetTransferASCII();
    QString destino = local("u.txt");
    QString remoto = QStringLiteral("t.txt");
    ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto));
    // The server's file has 10 bytes and the local one 8, since each of the two lines loses its
    // CR.
    EXPECT_EQ(leerArchivo(destino), QByteArray("uno\ndos\n"));
    // The count follows the server's size and still ends with it, though fewer bytes landed.
    ASSERT_FALSE(eventos_.empty());
    EXPECT_EQ(eventos_.back(), std::make_pair(qint64(10), qint64(10)));

    // The round trip must give back the same text: a CR added on the way up and not removed on the
    // way down would show in w.txt.
    escribirArchivo(local("v.txt"), "tres\ncuatro\n");
    QString origen = local("v.txt");
    remoto = QStringLiteral("v.txt");
    ASSERT_TRUE(ftp_.FTPUploadFile(origen, remoto));
    destino = local("w.txt");
    ASSERT_TRUE(ftp_.FTPDownloadFile(destino, remoto));
    EXPECT_EQ(leerArchivo(destino), QByteArray("tres\ncuatro\n"));
}

}  // namespace
