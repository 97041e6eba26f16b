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

// The pages' label is as wide as its text for a long run of pages, so that turning pages
// never needs the bar placed again.
void reservarPaginas(QLabel* paginas) {
    const int ancho = paginas->fontMetrics().horizontalAdvance(QStringLiteral("        Página        9999 de 9999")) + 8;
    if (paginas->width() < ancho) paginas->resize(ancho, paginas->height());
}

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

// The room a bar needs with every control it may show (loading shows some, the sheet's
// options others).
int anchoDeFila(const QList<QWidget*>& controles) {
    int ancho = 0;
    for (const QWidget* w : controles) ancho += FilaControles::tamanoNecesario(w).width() + kSeparacion;
    return ancho;
}

}  // namespace

QList<QWidget*> KvDbGrid::filaFiltros() const {
    // The cancel button, the message and the progress follow the tool bar (resizeEvent).
    return {Label1, CboRegistros, Image1, txtBuscar, CboFiltroCampo, Toolbar1, CmdCancel, PicMsg};
}

QList<QWidget*> KvDbGrid::filaComandos() const {
    return {cmdPrimero, cmdAnterior, lblPaginas, cmdSiguiente, cmdUltimo, lblPagSelect, cboPagSelect, Toolbar2,
            ImgOrdenAsc, ImgOrdenDesc, ImgOrdenN, cmdColumnas, LblTotalReg};
}

void KvDbGrid::acomodarBarras() {
    reservarPaginas(lblPaginas);
    QList<QWidget*> filtros = filaFiltros();
    filtros.removeLast();  // PicMsg: placed after the cancel button, in the bar's remaining width
    filtros.removeLast();  // CmdCancel
    centrarEnFila(filtros, FrmFiltros);
    centrarEnFila(filaComandos(), FrmComandos);
}

QSize KvDbGrid::minimumSizeHint() const {
    reservarPaginas(lblPaginas);
    const int ancho = qMax(anchoDeFila(filaFiltros()), anchoDeFila(filaComandos()));
    return {ancho + 2 * kSeparacion, QWidget::minimumSizeHint().height()};
}
