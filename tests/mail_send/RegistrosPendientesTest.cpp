// What a send could not record once the server took the message outlives the program: kept as
// the send's own data in a file of its own, written once (by its key) by this run or the next,
// with the user and time of the send, its pictures where the settings say then; a file that
// fails its checks is set aside and told, never written.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <optional>

#include "dataaccess/KeptWrites.h"
#include "errors/ErrorLog.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/MovimientoEnvio.h"
#include "mail_send/RegistrosPendientes.h"

namespace {

const QDateTime kEnviado{QDate(2024, 3, 5), QTime(10, 20, 30)};

class RegistrosPendientesTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        QDir(KeptWrites::folder()).removeRecursively();
        ASSERT_TRUE(raiz.isValid());
        sesion.UsuarioLogeado = QStringLiteral("ana");
        RegistrosPendientes::ponerRaizAdjuntos([this] { return raizAdjuntos; });
        raizAdjuntos = raiz.path();
        keeper().firstPauseMs = 50;
        seed(
            "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('U-1', 'R', 'TXT', "
            "'a@taller.com.ar')");
    }
    void TearDown() override {
        ReiniciarProceso();
        QDir(KeptWrites::folder()).removeRecursively();
        SesionDatabaseTest::TearDown();
    }
    static KeptWrites& keeper() { return KeptWrites::instance(); }
    QString carpeta() { return KeptWrites::folderOf(sesion.ConexionPrincipal()); }
    QStringList archivos(const QString& filtro = QStringLiteral("*.json")) {
        return QDir(carpeta()).entryList({filtro}, QDir::Files, QDir::Name);
    }
    static QString log() {
        QFile f(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The record of a reply to U-1 sent by "ana" at kEnviado, with one picture, its key chosen.
    static DatosEnvio respuesta(const QByteArray& foto = "\x89PNG bytes que salieron") {
        InlineImage imagen;
        imagen.data = foto;
        imagen.contentId = QStringLiteral("foto1@buzon");
        imagen.mimeType = QStringLiteral("image/png");
        imagen.fileName = QStringLiteral("foto.png");
        DatosEnvio d;
        d.de = QStringLiteral("ventas@taller.com.ar");
        d.para = QStringLiteral("o'brien@example.com");
        d.asunto = QStringLiteral("Presupuesto ñandú");
        d.mensaje = QStringLiteral("<p>Hola <img src=\"cid:foto1@buzon\"></p>");
        d.imagenes = {imagen};
        d.uidlContestado = QStringLiteral("U-1");
        d.cuentaEmail = QStringLiteral("a@taller.com.ar");
        d.usuario = QStringLiteral("ana");
        d.fechaHora = kEnviado;
        d.uidl = RegistrosPendientes::uidlGuardado(d.uidlContestado, kEnviado);
        return d;
    }
    // A reply's answered mark and its row, kept as a send keeps them.
    static void guardarRespuesta(const DatosEnvio& d, const QString& envio = QStringLiteral("e1")) {
        EXPECT_TRUE(RegistrosPendientes::guardar(RegistrosPendientes::marcaDeContestado(
                                                     QStringLiteral("ana"), QStringLiteral("U-1"), d.para, d.asunto),
                                                 envio)
                        .inFile);
        // The row's file is written off the window's thread: told from the event loop once it reads
        // back whole, never inside the call.
        std::optional<KeptWrites::Kept> hecho;
        RegistrosPendientes::guardar(RegistrosPendientes::registroDelEnvio(d, false, QString()), envio,
                                     [&hecho](const KeptWrites::Kept& k) { hecho = k; });
        EXPECT_FALSE(hecho.has_value());
        ASSERT_TRUE(esperarQue([&hecho] { return hecho.has_value(); }, 10000));
        EXPECT_TRUE(hecho->inFile);
    }
    int enviadas() { return scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toInt(); }
    QVariant enviada(const char* columna) {
        return scalar(QStringLiteral("SELECT %1 FROM V_MA_EMAILMOV WHERE Tipo = 'E'").arg(QLatin1String(columna)));
    }

    QTemporaryDir raiz;
    QString raizAdjuntos;
};

// A reply's answered mark and its row kept while another workstation holds the database, the
// program then ended: their files stay (private), the next run tries them off the window's
// thread and its last try at the close still finds the lock; the run after it, with another user
// logged in, a later clock and the settings' attachments root moved, writes both as the send left
// them: its user, its time, its key, the picture by the bytes that went out in the row's folder
// under the root of that moment.
TEST_F(RegistrosPendientesTest, LoQueEsperaLoGrabaLaCorridaSiguienteConElUsuarioYLaHoraDelEnvio) {
    const DatosEnvio d = respuesta();
    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());
    guardarRespuesta(d);
    EXPECT_EQ(keeper().waiting(), QStringList{"el mensaje enviado a o'brien@example.com («Presupuesto ñandú»)"});
    const QStringList guardados = archivos();
    ASSERT_EQ(guardados.size(), 2);
    for (const QString& a : guardados) {
        const QFileInfo info(QDir(carpeta()).filePath(a));
        EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions())
            << "readable by its owner only";
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(raiz.path().toUtf8())) << "a kept file names no folder";
    }

    // The program ends; the next run still finds the lock at its close.
    keeper().forget();
    EXPECT_EQ(archivos(), guardados);
    keeper().firstPauseMs = 60000;
    RegistrosPendientes::recuperar();
    ASSERT_TRUE(esperarQue([] { return keeper().count() == 2; }, 60000));
    // Their try waits for the lock off the window's thread: the window's loop goes on turning
    // (a wait on it would hold it the connection's whole 90 s).
    PausaDelHilo pausa;
    esperarMs(1000);
    EXPECT_LT(pausa.mayorMs(), 30000);
    const KeptWrites::Left quedan = keeper().tryAtExit();
    EXPECT_EQ(quedan.inFiles, QStringList{"el mensaje enviado a o'brien@example.com («Presupuesto ñandú»)"});
    EXPECT_TRUE(quedan.lost.isEmpty());
    EXPECT_EQ(archivos(), guardados);
    EXPECT_EQ(enviadas(), 0) << "nothing written under the lock";
    keeper().forget();

    // The run after it: another user, another day, the pictures' root moved in the settings.
    ASSERT_TRUE(otro.soltar());
    QTemporaryDir otraRaiz;
    ASSERT_TRUE(otraRaiz.isValid());
    raizAdjuntos = otraRaiz.path();
    sesion.UsuarioLogeado = QStringLiteral("beto");
    Clock::setFixed(kEnviado.addDays(3));
    RegistrosPendientes::recuperar();
    ASSERT_TRUE(esperarQue([this] { return keeper().count() == 0 && archivos().isEmpty(); }, 60000));
    EXPECT_TRUE(archivos(QStringLiteral("*")).isEmpty()) << "no file and no lock left";
    EXPECT_EQ(scalar("SELECT Status FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), "HTML");
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), "ana");
    ASSERT_EQ(enviadas(), 1);
    EXPECT_EQ(enviada("Usuario").toString(), "ana");
    EXPECT_EQ(enviada("FechaHora").toDateTime(), kEnviado);
    EXPECT_EQ(enviada("UIDL").toString(), d.uidl);
    EXPECT_EQ(enviada("Asunto").toString(), d.asunto);
    EXPECT_EQ(enviada("Para").toString(), d.para);
    const QStringList fuentes = CuerpoEnvio::FuentesDeImagenes(enviada("Mensaje").toString());
    ASSERT_EQ(fuentes.size(), 1);
    QFile guardada(QDir(otraRaiz.filePath(d.uidl)).filePath(fuentes.first()));
    ASSERT_TRUE(guardada.open(QIODevice::ReadOnly)) << guardada.fileName().toStdString();
    EXPECT_EQ(guardada.readAll(), QByteArray("\x89PNG bytes que salieron"));
    EXPECT_TRUE(QDir(raiz.path()).isEmpty()) << "nothing where the root was when it was kept";

    // A further run finds nothing to write again.
    keeper().forget();
    RegistrosPendientes::recuperar();
    esperarMs(200);
    EXPECT_EQ(keeper().count(), 0);
    EXPECT_EQ(enviadas(), 1);
}

// The program ended between the row's commit and its file's removal: the next run finds the row
// by the key the file carries, writes nothing twice and removes the file.
TEST_F(RegistrosPendientesTest, UnArchivoCuyaFilaYaSeGraboNoSeGrabaDosVeces) {
    const DatosEnvio d = respuesta();
    {
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        guardarRespuesta(d);
        keeper().forget();
        ASSERT_TRUE(otro.soltar());
    }
    const QStringList guardados = archivos();
    ASSERT_EQ(guardados.size(), 2);
    QMap<QString, QByteArray> copias;
    for (const QString& a : guardados) {
        QFile f(QDir(carpeta()).filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        copias.insert(a, f.readAll());
    }
    RegistrosPendientes::recuperar();
    ASSERT_TRUE(esperarQue([this] { return keeper().count() == 0 && archivos().isEmpty(); }, 60000));
    ASSERT_EQ(enviadas(), 1);

    // As if the program had ended right after the commit: the files are back.
    keeper().forget();
    for (auto it = copias.cbegin(); it != copias.cend(); ++it) {
        QFile f(QDir(carpeta()).filePath(it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    QSignalSpy escritos(&keeper(), &KeptWrites::written);
    RegistrosPendientes::recuperar();
    ASSERT_TRUE(esperarQue([this] { return keeper().count() == 0 && archivos().isEmpty(); }, 60000));
    EXPECT_EQ(escritos.size(), 2);
    EXPECT_EQ(enviadas(), 1) << "written once";
    EXPECT_EQ(enviada("UIDL").toString(), d.uidl);
    EXPECT_EQ(QDir(raiz.filePath(d.uidl)).entryList(QDir::Files).size(), 1) << "its picture once";
}

// A file that fails its checks (cut short, another program's, an unknown kind, another
// database's, one that names a folder or a picture path, a key that is a path) is set aside
// (renamed, left out of later reads), logged and told once, and nothing of it is written: no
// picture reaches the folder it names. The sound one beside them is written.
TEST_F(RegistrosPendientesTest, UnArchivoQueNoPasaSusComprobacionesSeApartaYSeDiceSinGrabarse) {
    QTemporaryDir ajena;
    ASSERT_TRUE(ajena.isValid());
    const DatosEnvio d = respuesta();
    {
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        EXPECT_TRUE(RegistrosPendientes::guardar(RegistrosPendientes::registroDelEnvio(d, false, QString()),
                                                 QStringLiteral("e1"))
                        .inFile);
        keeper().forget();
        ASSERT_TRUE(otro.soltar());
    }
    ASSERT_EQ(archivos().size(), 1);
    const QString sano = archivos().first();
    QFile f(QDir(carpeta()).filePath(sano));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject modelo = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    const auto cambiado = [&modelo](const std::function<void(QJsonObject & archivo, QJsonObject & datos)>& cambio) {
        QJsonObject archivo = modelo;
        QJsonObject datos = archivo.value(QLatin1String("datos")).toObject();
        cambio(archivo, datos);
        archivo.insert(QStringLiteral("datos"), datos);
        return QJsonDocument(archivo).toJson();
    };
    const auto conImagen = [&](const QString& campo, const QString& valor) {
        return cambiado([&](QJsonObject&, QJsonObject& datos) {
            QJsonArray imagenes = datos.value(QLatin1String("imagenes")).toArray();
            QJsonObject imagen = imagenes.at(0).toObject();
            imagen.insert(campo, valor);
            imagenes.replace(0, imagen);
            datos.insert(QStringLiteral("imagenes"), imagenes);
        });
    };
    struct Caso {
        const char* nombre;
        QByteArray contenido;
    };
    const Caso casos[] = {
        {"0-cortado.json", QJsonDocument(modelo).toJson().left(40)},
        {"0-ajeno.json", R"(["no", "es", "un", "registro"])"},
        {"0-desconocido.json", cambiado([](QJsonObject& a, QJsonObject&) { a.insert("tipo", "otra cosa"); })},
        {"0-otra-base.json", cambiado([](QJsonObject& a, QJsonObject&) { a.insert("base", "otra_base"); })},
        {"0-con-carpeta.json",
         cambiado([&](QJsonObject&, QJsonObject& datos) { datos.insert("dirAdjuntos", ajena.path()); })},
        {"0-imagen-con-ruta.json", conImagen(QStringLiteral("fileName"), ajena.filePath(QStringLiteral("x.png")))},
        {"0-imagen-que-sube.json", conImagen(QStringLiteral("fileName"), QStringLiteral(".."))},
        {"0-clave-ruta.json", cambiado([&](QJsonObject&, QJsonObject& datos) { datos.insert("uidl", "../../fuera"); })},
        {"0-sin-usuario.json", cambiado([](QJsonObject&, QJsonObject& datos) { datos.remove("usuario"); })},
    };
    for (const Caso& c : casos) {
        QFile nuevo(QDir(carpeta()).filePath(QString::fromLatin1(c.nombre)));
        ASSERT_TRUE(nuevo.open(QIODevice::WriteOnly));
        nuevo.write(c.contenido);
    }

    // Another run of the program that still lives keeps the sound one: not this one's to write.
    QSignalSpy avisos(&keeper(), &KeptWrites::notice);
    {
        QLockFile otraCorrida(QDir(carpeta()).filePath(sano) + QStringLiteral(".lock"));
        ASSERT_TRUE(otraCorrida.tryLock(0));
        RegistrosPendientes::recuperar();
        ASSERT_TRUE(esperarQue([&] { return avisos.size() == qsizetype(std::size(casos)); }, 60000));
        esperarMs(100);
        EXPECT_EQ(keeper().count(), 0);
    }
    RegistrosPendientes::recuperar();
    RegistrosPendientes::recuperar();  // the mailbox opened again in the same run
    ASSERT_TRUE(esperarQue([this] { return keeper().count() == 0 && archivos().isEmpty(); }, 60000));
    EXPECT_EQ(enviadas(), 1) << "the sound one, once";
    EXPECT_EQ(avisos.size(), qsizetype(std::size(casos))) << "each told once";
    EXPECT_TRUE(QDir(ajena.path()).isEmpty()) << "nothing written where a file said";
    const QString anotado = log();
    const QStringList apartados = archivos(QStringLiteral("*") + KeptWrites::kSetAsideSuffix);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString apartado = QString::fromLatin1(c.nombre) + KeptWrites::kSetAsideSuffix;
        EXPECT_TRUE(apartados.contains(apartado));
        EXPECT_EQ(anotado.count(QDir(carpeta()).filePath(apartado)), 1) << anotado.toStdString();
        bool dicho = false;
        for (const QList<QVariant>& aviso : avisos) dicho = dicho || aviso.at(0).toString().contains(apartado);
        EXPECT_TRUE(dicho);
    }
}

// A record the database never takes (the settings' attachments root is a file, so its picture
// cannot be written): tried again after pauses that grow up to their bound, told once, never
// written half, and still kept in its file for the next start.
TEST_F(RegistrosPendientesTest, UnRegistroQueSigueFallandoEsperaCadaVezMasYSeDiceUnaVez) {
    QFile noCarpeta(raiz.filePath(QStringLiteral("no-es-carpeta")));
    ASSERT_TRUE(noCarpeta.open(QIODevice::WriteOnly));
    noCarpeta.close();
    raizAdjuntos = noCarpeta.fileName();
    keeper().firstPauseMs = 40;
    keeper().maxPauseMs = 320;
    keeper().failuresBeforeTelling = 3;
    QSignalSpy fallas(&keeper(), &KeptWrites::failed);
    QSignalSpy avisos(&keeper(), &KeptWrites::notice);
    QList<qint64> momentos;
    QElapsedTimer reloj;
    reloj.start();
    QObject enEsteTest;  // the connection goes with the test
    QObject::connect(&keeper(), &KeptWrites::failed, &enEsteTest, [&] { momentos << reloj.elapsed(); });
    EXPECT_TRUE(RegistrosPendientes::guardar(RegistrosPendientes::registroDelEnvio(respuesta(), false, QString()),
                                             QStringLiteral("e1"))
                    .inFile);
    ASSERT_TRUE(esperarQue([&] { return fallas.size() >= 7; }, 60000));
    QList<int> pausas;
    for (const QList<QVariant>& f : fallas) pausas << f.at(2).toInt();
    EXPECT_EQ(pausas.mid(0, 7), (QList<int>{40, 80, 160, 320, 320, 320, 320}));
    // Each try came no sooner than the pause announced before it (a loaded machine only
    // stretches them).
    for (int i = 1; i < 7; ++i) EXPECT_GE(momentos.at(i) - momentos.at(i - 1), pausas.at(i - 1)) << i;
    ASSERT_EQ(avisos.size(), 1) << "told once";
    EXPECT_TRUE(avisos.first().at(0).toString().contains("o'brien@example.com («Presupuesto ñandú»)"))
        << avisos.first().at(0).toString().toStdString();
    EXPECT_TRUE(avisos.first().at(0).toString().contains("al volver a iniciar el programa"));
    EXPECT_EQ(enviadas(), 0);
    EXPECT_EQ(archivos().size(), 1) << "kept for the next start";
    EXPECT_EQ(keeper().tryAtExit().inFiles.size(), 1);
}

}  // namespace
