// buzon: the parameter line of the suite comes as the program's arguments (joined by blanks),
// e.g. buzon "@Server=;@DbName=demo;@Usuario=ana;@Password=...;"
#include <QApplication>

#include "app/RegistrarSubsistemas.h"
#include "core_ui/Main.h"
#include "dialogs/QtDialogs.h"
#include "workstation/Locale.h"

int main(int argc, char** argv) {
    if (const auto estado = OpcionesInformativas(argc, argv, PROJECT_VERSION_TEXT)) return *estado;
    // The browser engine that shows received mail is loaded later, as a plugin: it asks for
    // this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("buzon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Buzón"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    ProgramLocale::apply();
    // Without a display nobody could answer a box: the dialog layer's default logs it and
    // answers as nobody being there would, and the reason still reaches the standard error.
    if (HayPantalla(QGuiApplication::platformName())) Dialogs::installQtDialogs();
    RegistrarSubsistemas();
    return Main(app);
}
