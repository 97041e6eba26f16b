/*
 * Looks a name up in the registry, builds its window or a notice in its place, fits it to the
 * screen and brings it to the front.
 */
#include "core_ui/AbrirVentana.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/Registro.h"
#include "windows/ScreenFit.h"

namespace Registro {

namespace {

QWidget* sustituta(const QString& nombre, const QString& caption) {
    auto* w = new QWidget;
    // The notice has no parent, so closing it is what frees it; a pointer the caller keeps dangles
    // after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(nombre);
    w->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(w);
    auto* aviso = new QLabel(QStringLiteral("La ventana \"%1\" todavía no está disponible en esta versión del programa.").arg(caption), w);
    aviso->setObjectName(QStringLiteral("lblNoDisponible"));
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    w->resize(480, 160);
    return w;
}

}  // namespace

QWidget* abrirVentana(const QString& nombre) {
    const Ventana* v = ventana(nombre);
    QWidget* w = v && v->abrir ? v->abrir() : sustituta(nombre, v && !v->caption.isEmpty() ? v->caption : nombre);
    // Only a registered `abrir` can lead here with null; the notice is always built.
    if (!w) return nullptr;
    ScreenFit::keepOnScreen(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace Registro
