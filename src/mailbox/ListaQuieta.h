#pragma once
#include <QDateTime>
#include <QRect>
#include <vector>

class ModeloMensajes;
class QEvent;
class QMouseEvent;
class QTreeView;

// Holds the mailbox's list still under the user while it is read again with rows an intake
// stored. Before the reload it notes the rows on screen; while the new rows come in it scrolls
// so that the row under the pointer (else the top row, when the list is scrolled) stands where
// it stood; and where the list could not hold them (a short list has no room to scroll), a press
// made on a row that moved, within `kGraciaMs` of the move, is taken to that row where it now
// stands: a click or a tick meant for the row the user saw lands on it, never on a row that has
// just come in under the pointer. A press on a row that left the list then does nothing.
class ListaQuieta {
public:
    static constexpr int kGraciaMs = 1500;

    ListaQuieta(QTreeView& lista, const ModeloMensajes& modelo) : lista_(lista), modelo_(modelo) {}

    // Before the model is emptied: what the user sees.
    void tomar();
    // Nothing held (a load the user asked for opens at its top).
    void olvidar();
    // After each page: scrolls the held row to its place once it has come; true once placed or
    // given up (a page past its old row), so that the window may let events in again.
    bool sujetar();
    // The load is over: the rows that did not keep their place are remembered for the grace.
    void terminar();
    // The list's viewport's mouse events: true when the event was taken to its row (or dropped).
    bool filtrar(QEvent* evento);

private:
    struct FilaVista {
        QRect rect;
        qint64 id = 0;
        bool conversacion = false;
    };
    int filaActual(const FilaVista& f) const;
    bool trasladar(QMouseEvent* evento);

    QTreeView& lista_;
    const ModeloMensajes& modelo_;
    FilaVista ancla_;
    int anclaAntes_ = -1;  // the held row's row before the reload; -1: nothing held
    bool colocada_ = true;
    std::vector<FilaVista> vistas_;  // the rows on screen before the reload
    QDateTime graciaHasta_;
    int desplazamiento_ = 0;  // of a press taken to its row: its release and double click follow
    bool siguiendo_ = false;
    bool enviando_ = false;
};
