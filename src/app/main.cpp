// buzon: the parameter line of the suite comes as the program's arguments (joined by blanks),
// e.g. buzon "@Server=;@DbName=demo;@Usuario=ana;@Password=...;"
#include <QApplication>

#include "core/Main.h"
#include "app/Registro.h"
#include "dialogs/QtDialogs.h"
#include "workstation/Locale.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("buzon"));
    QApplication::setApplicationDisplayName(QStringLiteral("Buzón"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    ProgramLocale::apply();
    Dialogs::installQtDialogs();
    RegistrarSubsistemas();
    return Main(app);
}
