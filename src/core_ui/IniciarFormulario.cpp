/*
 * Gives a window its icon, its common look and the session's toolbar style, in that order, and
 * then lets pending events run.
 */
#include "core_ui/IniciarFormulario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include "core/Sesion.h"
#include "windows/SetupForm.h"

void IniciarFormulario(QWidget* formulario) {
    if (!formulario) return;

    QIcon icono = QGuiApplication::windowIcon();
    if (icono.isNull()) {
        const QString archivo = QDir::current().filePath(QStringLiteral("kelvora.ico"));
        if (QFile::exists(archivo)) icono = QIcon(archivo);
    }
    if (!icono.isNull()) formulario->setWindowIcon(icono);

    // The name comes from the meta-object, so a subclass without Q_OBJECT still counts as its base
    // class.
    if (QString::fromLatin1(formulario->metaObject()->className()).compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0) {
        return;
    }

    CommonTools::SetupForm(formulario);
    const int estilo = Sesion::instance().BarrasPlanas;
    for (const char* nombre : {"Tesmira1", "TBarRep1", "Util0011"}) {
        if (QObject* barra = formulario->findChild<QObject*>(QString::fromLatin1(nombre))) barra->setProperty("StyleBar", estilo);
    }
    // Slots and paint events can run here, before the caller has finished loading the window.
    QCoreApplication::processEvents();
}
