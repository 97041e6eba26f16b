// The mailbox's controls sized from their captions: the rows above the message list, the
// technician's row above the task board and the preview's header. The layouts place the list,
// the preview and the board in twips by their relations; what lies above them takes the room
// its captions need at the desktop's font, so the list starts below the last of its rows.
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "windows/FilaControles.h"

namespace {

constexpr int kMargen = 8;      // the window's edge (120 twips)
constexpr int kSeparacion = 6;  // between controls of a row (about 100 twips)
constexpr int kListaArribaPx = 1500 / FrmHistorico::TwipsPorPixel;  // the list's designed top

}  // namespace

void FrmHistorico::prepararDiseno() {
    // The three radio buttons of "Tipo" side by side, each as wide as its caption.
    auto* tipo = new QHBoxLayout(OptRecibidos->parentWidget());
    tipo->setContentsMargins(kSeparacion, 0, kSeparacion, 2);
    for (QRadioButton* o : {OptRecibidos, OptEnviados, OptTodos}) tipo->addWidget(o);
    Toolbar2->adjustSize();
    // The row marker is drawn over the list, beside the row it marks; the unread mail's icon
    // over the blanks that open its notice.
    Picture2->setProperty("superpuesto", true);
    Image4->setProperty("superpuesto", true);
}

int FrmHistorico::acomodarCabecera(int anchoListaPx) {
    const int W = width();
    // The command and layout buttons: a row of their own across the window.
    Toolbar2->setGeometry(0, 0, qMin(W, Toolbar2->sizeHint().width()), Toolbar2->sizeHint().height());
    const int arriba = Toolbar2->height() + 4;

    // The technician and the board's buttons: above the board, which starts right of the list;
    // in the horizontal split (no board) at the window's right. The combo gives way to the
    // buttons when the room is short.
    // "Borrar" follows the place of "Consultar", shown or not.
    int anchoBotones = 0;
    for (QWidget* b : {CmdGuardarOT, CmdconsultarOT, CmdBorrarOT}) {
        b->resize(FilaControles::tamanoNecesario(b));
        anchoBotones += b->width() + kSeparacion + 1;  // the layouts put 100 twips between them
    }
    const int derechaLista = LstTareas->x() + anchoListaPx;
    const int izquierdaTablero = horizontal_ ? W : derechaLista + kSeparacion + 1;
    const int anchoCombo = qBound(80, W - kMargen - izquierdaTablero - anchoBotones, 200);
    const int izquierdaTecnicos = horizontal_ ? W - kMargen - anchoBotones - anchoCombo : izquierdaTablero;
    CmbTecnicos->setGeometry(izquierdaTecnicos, arriba, anchoCombo, FilaControles::tamanoNecesario(CmbTecnicos).height());
    const int fondoTecnicos = arriba + qMax(CmbTecnicos->height(), CmdGuardarOT->height());

    // The list's commands and filters, in rows over the list's width (left of the technician's
    // row while beside it); the status line takes a row of its own, as wide as the list.
    const auto derecha = [&](int y) {
        return y < fondoTecnicos ? qMin(derechaLista, izquierdaTecnicos - kSeparacion) : derechaLista;
    };
    const int fondo = FilaControles::fluir(
        {OptRecibidos->parentWidget(), Label2, CmbCuentas, TxtFD, TxtFH, CmdCargar, CmdCancelar, cmdConnect, cmdView,
         cmdDelete, CmdGenerarOT, TxtBuscar, cmdExportar, ChkSoloMarcados, ChkFinalizados, PbMail, Label7},
        {LstTareas->x(), arriba}, derecha, kSeparacion);
    // The unread mail's icon sits in the blanks that open its notice.
    Image4->setGeometry(Label7->x(), Label7->y() + (Label7->height() - 16) / 2, 16, 16);
    const int altoEstado = LblStatus->fontMetrics().height() + 4;
    LblStatus->setGeometry(LstTareas->x(), fondo + 2, qMax(1, derechaLista - LstTareas->x()), altoEstado);
    const int arribaLista = qMax(LblStatus->y() + altoEstado + 4, kListaArribaPx);
    // The row marker goes with the list, beside the row it marks.
    Picture2->move(Picture2->x(), Picture2->y() + arribaLista - LstTareas->y());
    LstTareas->move(LstTareas->x(), arribaLista);
    return arribaLista - kListaArribaPx;
}

void FrmHistorico::acomodarPrevia() {
    // The header of the preview, line under line at each label's font; the buttons and the
    // attachments' strip in one row under it, then the body.
    // The layouts give the body the frame's height less the header's lines and 100 twips: the
    // gaps here stay within those.
    const int ancho = Frame3->width() - 2 * kSeparacion;
    int arriba = 2;
    const int anchoMarca = ImgMarca->width();
    LblAsunto->setGeometry(kSeparacion, arriba, qMax(1, ancho - anchoMarca - kSeparacion),
                           LblAsunto->fontMetrics().height() + 2);
    ImgMarca->move(Frame3->width() - kSeparacion - anchoMarca, arriba);
    arriba += LblAsunto->height();
    LblDe->setGeometry(kSeparacion, arriba, ancho, LblDe->fontMetrics().height() + 2);
    arriba += LblDe->height();
    int columna = 0;
    for (QLabel* titulo : {Label12, Label11, Label10}) columna = qMax(columna, FilaControles::tamanoNecesario(titulo).width());
    for (auto [titulo, valor] : {std::pair{Label12, LblFecha}, std::pair{Label11, LblPara}, std::pair{Label10, LblCC}}) {
        const int alto = valor->fontMetrics().height() + 2;
        titulo->setGeometry(kSeparacion, arriba, columna, alto);
        valor->setGeometry(kSeparacion + columna + kSeparacion, arriba, qMax(1, ancho - columna - kSeparacion), alto);
        arriba += alto;
    }
    arriba += 2;
    const int derecha = FilaControles::enFila({CmdResponder, CmdAgregarContacto, Label1_1, Image2, lblAbrirCarpeta},
                                              {kSeparacion, arriba}, kSeparacion);
    for (QWidget* w : {static_cast<QWidget*>(Label1_1), static_cast<QWidget*>(Image2),
                       static_cast<QWidget*>(lblAbrirCarpeta)})
        w->move(w->x(), arriba + (CmdResponder->height() - w->height()) / 2);
    // The strip takes the rest of the row.
    const int izquierdaAdjuntos = derecha + 2 * kSeparacion;
    Adjuntos->setGeometry(izquierdaAdjuntos, lblAbrirCarpeta->y(),
                          qMax(1, Frame3->width() - kSeparacion - izquierdaAdjuntos), Adjuntos->altoLinea());
    arriba += CmdResponder->height();
    RTxtMsj->move(RTxtMsj->x(), arriba);
}
