#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/AccesoDirecto.h"
#include "core/BasesRegistradas.h"
#include "core_ui/frmAcceso.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedAnswerer.h"

namespace {

// A home of its own whose desktop folder is named in the user's XDG folders file, as the
// desktops set it up.
class AccesoDirectoTest : public AnsweredTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        QDir().mkpath(home.path() + "/.config");
        QFile dirs(home.path() + "/.config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
        dirs.close();
        QFile::remove(RutaBasesRegistradas());
        frmAcceso::descargar();
    }
    void TearDown() override {
        frmAcceso::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AnsweredTest::TearDown();
    }
    QString lanzador() const { return home.path() + "/Escritorio/" + QCoreApplication::applicationName() + ".desktop"; }
    static QString leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static void escribir(QLineEdit* caja, const QString& texto) {
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, texto);
    }

    QTemporaryDir home;
    ScopedEnvironment env;
};

TEST_F(AccesoDirectoTest, ElLanzadorAbreElProgramaConLaConexionEscritaYSeCreaUnaVez) {
    frmAcceso& f = *frmAcceso::instance();
    escribir(f.TxtServidor, "SRV\\INST");
    escribir(f.TxtDbName, "Ventas");
    escribir(f.TxtUserId, "o'hara%1");
    answers.answer(Dialogs::OK);
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, "Acceso directo creado correctamente en el escritorio.");
    EXPECT_EQ(answers.last().style, Dialogs::Information);
    EXPECT_EQ(answers.last().title, "Acceso Directo");

    // The argument in double quotes (it holds blanks and ";"), "\" escaped for the quoting and
    // again for the file's string value, "%" doubled.
    const QString esperado = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=" + QCoreApplication::applicationName() + "\n"
                             "Exec=" + QCoreApplication::applicationFilePath() +
                             " \" ; @server=SRV\\\\\\\\INST; @dbname=Ventas; @usuario=o'hara%%1; @Password=; "
                             "@ParametroAdicional=; @QX00 ; @UsuarioLogeado = ; @Caja=;\"\n"
                             "Icon=" + IconoAccesoDirecto() + "\n"
                             "Terminal=false\n";
    EXPECT_EQ(leer(lanzador()), esperado);
    EXPECT_EQ(QFile::permissions(lanzador()) & 0x7077,  // owner, group, other: 0755
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::ExeOther);

    // The second time the first launcher stays as it was.
    escribir(f.TxtDbName, "Compras");
    answers.answer(Dialogs::OK);
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, "El acceso directo ya existe.");
    EXPECT_EQ(answers.last().style, Dialogs::Information);
    EXPECT_EQ(answers.last().title, "Acceso Directo");
    EXPECT_EQ(leer(lanzador()), esperado);
    EXPECT_EQ(answers.shown().size(), 2u);
}

TEST_F(AccesoDirectoTest, UnaBaseEmbebidaNoLlevaLaIndicacionComoServidorYElIconoExiste) {
    // The server box keeps its prompt ("ingrese el nombre del servidor e instancia"): the
    // launcher of an embedded database has an empty server.
    frmAcceso& f = *frmAcceso::instance();
    ASSERT_EQ(f.TxtServidor->text(), "ingrese el nombre del servidor e instancia");
    escribir(f.TxtDbName, "demo");
    escribir(f.TxtUserId, "ana");
    answers.answer(Dialogs::OK);
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, "Acceso directo creado correctamente en el escritorio.");
    const QString contenido = leer(lanzador());
    EXPECT_TRUE(contenido.contains(" @server=; @dbname=demo; @usuario=ana; ")) << contenido.toStdString();
    EXPECT_FALSE(contenido.contains("ingrese")) << contenido.toStdString();

    // The icon is the project's SVG, named by its full path, and it is there.
    const QString icono = IconoAccesoDirecto();
    EXPECT_TRUE(contenido.contains("\nIcon=" + icono + "\n"));
    ASSERT_TRUE(QDir::isAbsolutePath(icono)) << icono.toStdString();
    EXPECT_TRUE(icono.endsWith("/share/icons/hicolor/scalable/apps/buzon.svg"));
    EXPECT_TRUE(leer(icono).contains("<svg")) << icono.toStdString();
}

TEST_F(AccesoDirectoTest, ExecEntrecomillaSoloLoQueElEscritorioPartiriaOInterpretaria) {
    struct Case {
        QString argumento;
        QString exec;  // as written in the file
    };
    const std::vector<Case> cases = {
        {"simple", "/p simple"},
        {"", "/p \"\""},
        {"a b", "/p \"a b\""},
        {"$HOME", "/p \"\\\\$HOME\""},
        {"`x`", "/p \"\\\\`x\\\\`\""},
        {"di\"jo", "/p \"di\\\\\"jo\""},
        {"100%", "/p 100%%"},
        {"a\nb", "/p \"a\\nb\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineaExecEscritorio("/p", {c.argumento}), c.exec) << c.argumento.toStdString();
    }
}

TEST_F(AccesoDirectoTest, UnEscritorioQueNoSePuedeEscribirSeInformaComoError) {
    // The desktop folder's name is taken by a file.
    QFile estorbo(home.path() + "/Escritorio");
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    frmAcceso& f = *frmAcceso::instance();
    answers.answer(Dialogs::OK);
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    ASSERT_EQ(answers.shown().size(), 1u);  // no success message after the error
    EXPECT_TRUE(answers.last().text.startsWith("Se ha producido un error: "));
    EXPECT_GT(answers.last().text.size(), QString("Se ha producido un error: ").size());
    EXPECT_EQ(answers.last().style, Dialogs::Critical);
    EXPECT_EQ(answers.last().title, "Error");
}

}  // namespace
