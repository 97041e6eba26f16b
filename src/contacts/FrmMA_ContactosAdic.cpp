/*
 * Builds the window in its constructor: the child widgets take the form as parent, so Qt deletes
 * them with it, and a grid stacks label, text box and list across two columns with the two buttons
 * side by side below.
 */
#include "contacts/FrmMA_ContactosAdic.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core_ui/IniciarFormulario.h"
#include "windows/SetupForm.h"

FrmMA_ContactosAdic::FrmMA_ContactosAdic()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmMA_ContactosAdic"));
    setWindowTitle(QStringLiteral("..."));
    auto* texto = new QLineEdit(this);
    texto->setObjectName(QStringLiteral("Text1"));
    auto* quitar = new QPushButton(QStringLiteral("&Quitar"), this);
    quitar->setObjectName(QStringLiteral("cmdQuitar"));
    auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("cmdCerrar"));
    auto* lista = new QListWidget(this);
    lista->setObjectName(QStringLiteral("List1"));
    lista->setFont(QFont(QStringLiteral("Times New Roman"), 8));
    auto* etiqueta = new QLabel(this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    auto* g = new QGridLayout(this);
    g->addWidget(etiqueta, 0, 0, 1, 2);
    g->addWidget(texto, 1, 0, 1, 2);
    g->addWidget(lista, 2, 0, 1, 2);
    g->addWidget(quitar, 3, 0);
    g->addWidget(cerrar, 3, 1);
    CommonTools::SetupForm(this, false);
    IniciarFormulario(this);
    adjustSize();
    // The size hint comes from the grid, so the size is frozen last; a widget added after this
    // line would have to fit into the same space.
    setFixedSize(sizeHint());
}
