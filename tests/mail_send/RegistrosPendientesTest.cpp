// What a send could not record once the server took the message outlives the program: kept in a
// file of its own, written by the next run once the database takes it, and its file then gone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

#include "errors/ErrorInfo.h"
#include "errors/ErrorLog.h"
#include "fixtures/Espera.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/MovimientoEnvio.h"
#include "mail_send/RegistrosPendientes.h"

namespace {

class RegistrosPendientesTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        QDir(RegistrosPendientes::carpeta()).removeRecursively();
        SesionDatabaseTest::SetUp();
        sesion.UsuarioLogeado = QStringLiteral("ana");
        keeper().intervaloMs = 50;
    }
    void TearDown() override {
        ReiniciarProceso();
        QDir(RegistrosPendientes::carpeta()).removeRecursively();
        SesionDatabaseTest::TearDown();
    }
    static RegistrosPendientes& keeper() { return RegistrosPendientes::instance(); }
    // The kept write of a run that ends before it tries it: never run.
    static void terminoAntes() { ADD_FAILURE() << "the run that kept it ended before writing it"; }
    static QStringList archivos() {
        return QDir(RegistrosPendientes::carpeta()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }
    static QString log() {
        QFile f(ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// A reply's answered mark and its row kept while another workstation holds the database, the
// program then ended: their files stay (private), the next run's last try at the close still
// finds the lock, and once it is let go the next run writes both, the picture by the bytes that
// went out although its file is gone, and removes the files.
TEST_F(RegistrosPendientesTest, LoQueEsperaSobreviveAlFinDelProgramaYLoGrabaLaCorridaSiguiente) {
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail) VALUES ('U-1', 'R', 'TXT', 'a@taller.com.ar')");
    QTemporaryDir raiz;
    std::optional<QTemporaryDir> origen(std::in_place);
    ASSERT_TRUE(raiz.isValid() && origen->isValid());
    QFile foto(origen->filePath(QStringLiteral("foto.png")));
    ASSERT_TRUE(foto.open(QIODevice::WriteOnly));
    foto.write("\x89PNG bytes que salieron");
    foto.close();
    std::optional<InlineImage> imagen = CuerpoEnvio::ImagenEnLinea(QUrl::fromLocalFile(foto.fileName()).toString(), 0);
    ASSERT_TRUE(imagen);
    imagen->mimeType = QStringLiteral("image/png");
    DatosEnvio d;
    d.de = QStringLiteral("ventas@taller.com.ar");
    d.para = QStringLiteral("o'brien@example.com");
    d.asunto = QStringLiteral("Presupuesto ñandú");
    d.mensaje = QStringLiteral("<p>Hola <img src=\"cid:%1\"></p>").arg(imagen->contentId);
    d.imagenes = {*imagen};
    d.dirAdjuntos = raiz.path();
    d.uidlContestado = QStringLiteral("U-1");
    d.cuentaEmail = QStringLiteral("a@taller.com.ar");

    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());
    const ErrorInfo por{1222, QStringLiteral("ocupada"), QStringLiteral("buzon")};
    keeper().guardar(QStringLiteral("la marca de contestado del mensaje"), por, terminoAntes,
                     RegistrosPendientes::marcaDeContestado(QStringLiteral("ana"), QStringLiteral("U-1")),
                     QStringLiteral("e1"));
    keeper().guardar(QStringLiteral("el registro del mensaje enviado"), por, terminoAntes,
                     RegistrosPendientes::registroDelEnvio(d, false, QString()), QStringLiteral("e1"));
    EXPECT_EQ(keeper().mensajes(), 1) << "one send";
    const QStringList guardados = archivos();
    ASSERT_EQ(guardados.size(), 2);
    for (const QString& a : guardados) {
        const QFileInfo info(QDir(RegistrosPendientes::carpeta()).filePath(a));
        EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions())
            << "readable by its owner only";
    }

    // The program ends; the picture's file goes with the send's page.
    keeper().olvidar();
    origen.reset();
    EXPECT_EQ(archivos(), guardados);

    // The next run, the lock still held: read, and the close's last try leaves them for later.
    keeper().intervaloMs = 60000;
    keeper().recuperar();
    EXPECT_EQ(keeper().cuantos(), 2);
    EXPECT_EQ(keeper().intentarAlSalir(), 1);
    EXPECT_EQ(archivos(), guardados);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV").toInt(), 1) << "nothing written under the lock";
    keeper().olvidar();

    // And the run after it, with the database free.
    ASSERT_TRUE(otro.soltar());
    keeper().intervaloMs = 50;
    keeper().recuperar();
    ASSERT_TRUE(esperarQue([] { return keeper().cuantos() == 0; }, 60000));
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(scalar("SELECT Status FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), "HTML");
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), "ana");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Asunto FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), d.asunto);
    EXPECT_EQ(scalar("SELECT Para FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString(), d.para);
    const QString uidl = scalar("SELECT UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString();
    const QStringList fuentes =
        CuerpoEnvio::FuentesDeImagenes(scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString());
    ASSERT_EQ(fuentes.size(), 1);
    QFile guardada(QDir(raiz.filePath(uidl)).filePath(fuentes.first()));
    ASSERT_TRUE(guardada.open(QIODevice::ReadOnly)) << guardada.fileName().toStdString();
    EXPECT_EQ(guardada.readAll(), QByteArray("\x89PNG bytes que salieron"));

    // A further run finds nothing to write again.
    keeper().olvidar();
    keeper().recuperar();
    EXPECT_EQ(keeper().cuantos(), 0);
}

// A file the program cannot read (cut short, another program's, a kind no module writes, one of
// another database) is never deleted: it may be the only record of a message that went. It is
// told in DUZUD.LOG, once a run; the readable one beside it is written all the same, once the
// run that kept it is gone.
TEST_F(RegistrosPendientesTest, UnArchivoIlegibleQuedaEnSuLugarYSeAnotaEnElLog) {
    QDir().mkpath(RegistrosPendientes::carpeta());
    const QDir carpeta(RegistrosPendientes::carpeta());
    struct Caso {
        const char* nombre;
        QByteArray contenido;
    };
    const Caso casos[] = {
        {"0-cortado.json", R"({"formato":1,"servidor":"","base":")"},
        {"0-ajeno.json", R"(["no", "es", "un", "registro"])"},
        {"0-desconocido.json", R"({"formato":1,"tipo":"otra cosa","datos":{}})"},
    };
    for (const Caso& c : casos) {
        QFile f(carpeta.filePath(QString::fromLatin1(c.nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contenido);
    }
    const ErrorInfo por{1222, QStringLiteral("ocupada"), QStringLiteral("buzon")};
    {
        OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
        ASSERT_TRUE(otro.tomar());
        keeper().guardar(QStringLiteral("la marca"), por, terminoAntes,
                         RegistrosPendientes::marcaDeContestado(QStringLiteral("ana"), QStringLiteral("U-9")),
                         QStringLiteral("e9"));
        keeper().olvidar();
        ASSERT_TRUE(otro.soltar());
    }
    const QStringList todos = archivos();
    ASSERT_EQ(todos.size(), 4);
    const QString propio = todos.last();
    // The same kept mark as another database's: not this run's to write, nor to call unreadable.
    QFile ajeno(carpeta.filePath(QStringLiteral("1-otra-base.json")));
    {
        QFile f(carpeta.filePath(propio));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray texto = f.readAll();
        texto.replace(QByteArray("\"base\":\"") + name.toUtf8(), "\"base\":\"otra_base");
        ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
        ajeno.write(texto);
        ajeno.close();
    }
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status) VALUES ('U-9', 'R', 'TXT')");

    // Another run of the program that still lives keeps it: not this one's to write.
    {
        QLockFile otraCorrida(carpeta.filePath(propio) + QStringLiteral(".lock"));
        ASSERT_TRUE(otraCorrida.tryLock(0));
        keeper().recuperar();
        EXPECT_EQ(keeper().cuantos(), 0);
    }
    keeper().recuperar();
    keeper().recuperar();  // the mailbox opened again in the same run
    ASSERT_TRUE(esperarQue([] { return keeper().cuantos() == 0; }, 60000));
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-9'").toString(), "ana");
    QStringList quedan = archivos();
    EXPECT_EQ(quedan.size(), 4) << quedan.join(u' ').toStdString();
    EXPECT_FALSE(quedan.contains(propio));
    EXPECT_TRUE(quedan.contains(QStringLiteral("1-otra-base.json")));
    const QString anotado = log();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_TRUE(quedan.contains(QString::fromLatin1(c.nombre)));
        EXPECT_EQ(anotado.count(carpeta.filePath(QString::fromLatin1(c.nombre))), 1) << anotado.toStdString();
    }
    EXPECT_FALSE(anotado.contains(QStringLiteral("1-otra-base.json")));
}

}  // namespace
