// The composer's drop-down pickers: the font-name and font-size lists and Toolbar1's colour and
// table buttons open the picker under themselves and apply the choice to the HTML editor.
#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include "composer/ComboDesplegable.h"
#include "composer/FrmEnviarAlternativo.h"
#include "htmleditor/HtmlEditor.h"
#include "picker/MdlSuperMenu.h"

namespace {

// Where a picker opens under `control`: its left edge, `margen` pixels below it, in the
// window's pixels, taken when it opens (the window may have been resized since).
QPoint bajo(const QWidget* control, const QWidget* ventana, int margen = 0) {
    return control->mapTo(ventana, QPoint(0, control->height() + margen));
}

}  // namespace

void FrmEnviarAlternativo::CmbFuente_DropDown() {
    // Two pixels between the list and the picker, as the list's drop-down would leave.
    const QString nombre = MdlSuperMenu::MenuFuente(this, bajo(CmbFuente, this, 2));
    if (nombre.isEmpty()) return;
    if (auto* c = qobject_cast<ComboDesplegable*>(CmbFuente)) c->ponerTexto(nombre);
    WebBrowser1->execCommand(QStringLiteral("FontName"), nombre);
    WebBrowser1->setFocus();
}

void FrmEnviarAlternativo::CmbTamanio_DropDown() {
    const long tamanio = MdlSuperMenu::MenuTamanio(this, bajo(CmbTamanio, this, 2));
    if (tamanio == 0) return;
    if (auto* c = qobject_cast<ComboDesplegable*>(CmbTamanio)) c->ponerTexto(QString::number(tamanio));
    WebBrowser1->execCommand(QStringLiteral("FontSize"), static_cast<int>(tamanio));
    WebBrowser1->setFocus();
}

void FrmEnviarAlternativo::BotonConSelector(int Index, const QString& comando) {
    // The button of that position: the pickers open under it and it stays pressed meanwhile.
    QAction* accion = nullptr;
    int posicion = 0;
    for (QAction* a : Toolbar1->actions()) {
        if (++posicion == Index) {
            accion = a;
            break;
        }
    }
    auto* boton = accion ? qobject_cast<QToolButton*>(Toolbar1->widgetForAction(accion)) : nullptr;
    const QPoint donde = boton ? bajo(boton, this) : bajo(Toolbar1, this);
    if (boton) boton->setDown(true);
    if (comando == QLatin1String("InsertTable")) {
        int columnas = 0, filas = 0;
        if (MdlSuperMenu::MenuTabla(this, donde, columnas, filas)) InsertarTabla(columnas, filas);
    } else {
        const long color = MdlSuperMenu::MenuColor(this, donde);
        // -1 is no choice; 0 is black.
        if (color >= 0) WebBrowser1->execCommand(comando, static_cast<qlonglong>(color));
    }
    if (boton) boton->setDown(false);
}
