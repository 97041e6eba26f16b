// The grid's two bars sized from their captions: each control in its designed order, one after
// the other at the size its caption needs, centred on the bar's height; a bar grows to its
// tallest control. What follows the search tool bar (the cancel button, the message and the
// progress) keeps its place relative to the tool bar.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "grid/KvDbGrid.h"
#include "windows/FilaControles.h"

namespace {

constexpr int kSeparacion = 4;

void centrarEnFila(const QList<QWidget*>& controles, QFrame* barra) {
    int alto = 0;
    for (QWidget* w : controles) {
        w->resize(FilaControles::tamanoNecesario(w));
        if (!w->isHidden()) alto = qMax(alto, w->height());
    }
    if (barra->height() < alto + 4) barra->resize(barra->width(), alto + 4);
    FilaControles::enFila(controles, {0, 0}, kSeparacion);
    for (QWidget* w : controles) w->move(w->x(), (barra->height() - w->height()) / 2);
}

}  // namespace

void KvDbGrid::acomodarBarras() {
    centrarEnFila({Label1, CboRegistros, Image1, txtBuscar, CboFiltroCampo, Toolbar1}, FrmFiltros);
    centrarEnFila({cmdPrimero, cmdAnterior, lblPaginas, cmdSiguiente, cmdUltimo, lblPagSelect, cboPagSelect, Toolbar2,
                   ImgOrdenAsc, ImgOrdenDesc, ImgOrdenN, cmdColumnas, LblTotalReg},
                  FrmComandos);
}
