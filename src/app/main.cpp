#include <QApplication>
#include "dialogs/Dialogs.h"

#include "workstation/Locale.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramLocale::apply();
    Dialogs::MsgBox(QStringLiteral("El inicio de sesión todavía no está disponible en esta versión."),
                    Dialogs::Information, QStringLiteral("buzon"));
    return 0;
}
