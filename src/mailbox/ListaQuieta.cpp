/*
 * Keeps the rows of a tree view steady across a reload by comparing where each row stood with
 * where it stands now. tomar records the visible rows and may pick one to hold, sujetar scrolls
 * that row back as pages arrive, and terminar decides whether a grace period starts. During that
 * period filtrar shifts mouse events by the distance their row moved, and trasladar resends them.
 * Rows are matched by id and the conversacion flag, since row numbers can change with the reload.
 */
#include "mailbox/ListaQuieta.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

#include "mailbox/lista/CargaMensajes.h"
#include "mailbox/lista/ModeloMensajes.h"
#include "workstation/Clock.h"

namespace {

// The shift of a press whose row left the list: the press and what follows it are dropped.
constexpr int kSoltada = -1000000;

}  // namespace

void ListaQuieta::tomar() {
    olvidar();
    QWidget* vista = lista_.viewport();
    const QRect area = vista->rect();
    const QModelIndex primera = lista_.indexAt(QPoint(1, 1));
    if (!primera.isValid()) return;
    for (int fila = primera.row(); fila < modelo_.filas(); ++fila) {
        const QRect r = lista_.visualRect(modelo_.index(fila, 0));
        if (r.height() <= 0 || r.top() > area.bottom()) break;
        const FilaMensaje& f = modelo_.fila(fila);
        // The rectangle spans the viewport's width, so a later press matches its row whatever
        // column it falls in.
        vistas_.push_back({QRect(area.left(), r.top(), area.width(), r.height()), f.id, f.conversacion});
    }
    if (vistas_.empty()) return;
    // At the top of a list nobody points at, new rows show where the newest belong.
    const QPoint puntero = vista->mapFromGlobal(QCursor::pos());
    const auto bajo = std::find_if(vistas_.begin(), vistas_.end(), [&](const FilaVista& v) {
        return area.contains(puntero) && v.rect.contains(puntero);
    });
    if (bajo != vistas_.end()) {
        ancla_ = *bajo;
    } else if (lista_.verticalScrollBar()->value() > 0) {
        ancla_ = vistas_.front();
    } else {
        // No row is held here, so sujetar has nothing to place, but the noted rows stay for
        // terminar to compare.
        return;
    }
    anclaAntes_ = primera.row() + int(bajo != vistas_.end() ? bajo - vistas_.begin() : 0);
    colocada_ = false;
}

void ListaQuieta::olvidar() {
    vistas_.clear();
    graciaHasta_ = QDateTime();
    anclaAntes_ = -1;
    colocada_ = true;
    siguiendo_ = false;
}

int ListaQuieta::filaActual(const FilaVista& f) const { return modelo_.buscar(f.id, f.conversacion); }

bool ListaQuieta::sujetar() {
    if (colocada_) return true;
    const int fila = filaActual(ancla_);
    if (fila < 0) {
        // Gone from the list, or not read yet: given up a page after its old place.
        colocada_ = modelo_.filas() > anclaAntes_ + CargaMensajes::kPagina;
        return colocada_;
    }
    colocada_ = true;
    const QModelIndex indice = modelo_.index(fila, 0);
    const int alto = lista_.visualRect(indice).height();
    if (alto <= 0) return true;
    const int y = ancla_.rect.top();
    // Rows are taken as equally tall: with y 50 and alto 20, the row two above goes to the top and
    // the held row lands at 40. The remainder of -10 then lowers the scroll value, which brings it
    // down to 50.
    lista_.scrollTo(modelo_.index(std::max(0, fila - y / alto), 0), QAbstractItemView::PositionAtTop);
    // Scrolled by pixels, the row may still stand a part of a row off.
    const int resto = lista_.visualRect(indice).top() - y;
    if (resto != 0 && lista_.verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        lista_.verticalScrollBar()->setValue(lista_.verticalScrollBar()->value() + resto);
    return true;
}

void ListaQuieta::terminar() {
    sujetar();
    colocada_ = true;
    // A row that is gone counts as moved, so that a press on its old place can be dropped.
    const bool movida = std::any_of(vistas_.begin(), vistas_.end(), [&](const FilaVista& v) {
        const int fila = filaActual(v);
        return fila < 0 || lista_.visualRect(modelo_.index(fila, 0)).top() != v.rect.top();
    });
    if (!movida) {
        vistas_.clear();
        return;
    }
    graciaHasta_ = Clock::now().addMSecs(kGraciaMs);
}

bool ListaQuieta::filtrar(QEvent* evento) {
    // The copy sent by trasladar can come back through here and must reach the view without being
    // shifted again.
    if (enviando_) return false;
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick && tipo != QEvent::MouseButtonRelease &&
        tipo != QEvent::MouseMove)
        return false;
    auto* raton = static_cast<QMouseEvent*>(evento);
    if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick) {
        siguiendo_ = false;
        if (vistas_.empty()) return false;
        // An unset deadline compares as earlier than now, so a press before terminar also drops
        // the notes and the hold.
        if (!(Clock::now() <= graciaHasta_)) {
            olvidar();
            return false;
        }
        const QPoint p = raton->position().toPoint();
        const auto vista =
            std::find_if(vistas_.begin(), vistas_.end(), [&](const FilaVista& v) { return v.rect.contains(p); });
        if (vista == vistas_.end()) return false;
        // Set before the row is looked up, so that the moves and the release after a dropped press
        // are dropped too.
        siguiendo_ = true;
        const int fila = filaActual(*vista);
        if (fila < 0) {
            desplazamiento_ = kSoltada;
            return true;
        }
        const QModelIndex indice = modelo_.index(fila, 0);
        lista_.scrollTo(indice);
        // Measured after the scroll above: a row seen at 40 and now at 100 gives 60, so a press at
        // 47 is resent at 107.
        desplazamiento_ = lista_.visualRect(indice).top() - vista->rect.top();
    } else if (!siguiendo_) {
        return false;
    } else if (tipo == QEvent::MouseButtonRelease) {
        siguiendo_ = false;
    }
    if (desplazamiento_ == kSoltada) return true;
    if (desplazamiento_ == 0) return false;
    return trasladar(raton);
}

bool ListaQuieta::trasladar(QMouseEvent* evento) {
    const QPointF donde = evento->position() + QPointF(0, desplazamiento_);
    QMouseEvent copia(evento->type(), donde, lista_.viewport()->mapToGlobal(donde), evento->button(), evento->buttons(),
                      evento->modifiers(), evento->pointingDevice());
    enviando_ = true;
    QCoreApplication::sendEvent(lista_.viewport(), &copia);
    enviando_ = false;
    return true;
}
