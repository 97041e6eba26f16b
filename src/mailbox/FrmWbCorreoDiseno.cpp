// The message window's header sized from its captions: the work order's strip at the top, then
// the subject, the sender, the date and the addresses line under line at each one's font, the
// attachments' row and strip, and the body filling the rest (the page over the rich-text area).
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "windows/FilaControles.h"

namespace {

constexpr int kMargenCorreo = 8;      // the window's edge (120 twips)
constexpr int kSeparacionCorreo = 6;  // between controls of a row

int altoDeLinea(const QWidget* w) { return w->fontMetrics().height() + 2; }

// A row of labels at their own line height; returns the row's bottom.
int filaDeEtiquetas(const QList<QWidget*>& etiquetas, int izquierda, int arriba) {
    int fondo = arriba;
    for (QWidget* w : etiquetas) w->resize(w->width(), qMax(w->height(), altoDeLinea(w)));
    FilaControles::enFila(etiquetas, {izquierda, arriba}, kSeparacionCorreo);
    for (QWidget* w : etiquetas)
        if (!w->isHidden()) fondo = qMax(fondo, w->y() + w->height());
    return fondo;
}

}  // namespace

void FrmWbCorreo::ajustar() {
    const int W = width();
    // The strip of the work order: the command buttons at their designed place, the order's
    // lines to their right, the progress of "Generar OT" under them.
    int derechaBotones = 0;
    for (QPushButton* b : {CmdGenOT, CmdAgregarContacto}) {
        const QSize t = FilaControles::tamanoNecesario(b);
        b->resize(t);
        if (!b->isHidden()) derechaBotones = qMax(derechaBotones, b->x() + t.width());
    }
    const int izquierdaOT = qMax(3720 / TwipsPorPixel, derechaBotones + kSeparacionCorreo);
    int arriba = 4;
    for (const QList<QWidget*>& fila : {QList<QWidget*>{Label2, LblOTNro},
                                        QList<QWidget*>{Label4, LblOTFecha, Label9, LblOTColorEstado, LblOTEstado},
                                        QList<QWidget*>{Label5, LblOTUsuario}})
        arriba = filaDeEtiquetas(fila, izquierdaOT, arriba);
    const int bajoBotones = CmdAgregarContacto->isHidden() && CmdGenOT->isHidden()
                                ? 0
                                : qMax(CmdAgregarContacto->y() + CmdAgregarContacto->height(),
                                       CmdGenOT->isHidden() ? 0 : CmdGenOT->y() + CmdGenOT->height());
    arriba = qMax(arriba, bajoBotones) + 1;
    PbOT->move(0, arriba + (altoDeLinea(LblPbOT) - PbOT->height()) / 2);
    arriba = filaDeEtiquetas({LblPbOT}, qMax(izquierdaOT, PbOT->width() + kSeparacionCorreo), arriba) + 4;

    // The message's header.
    const int ancho = qMax(1, W - 2 * kMargenCorreo);
    Image1->move(kMargenCorreo, arriba + (altoDeLinea(LblAsunto) - Image1->height()) / 2);
    const int izquierdaAsunto = Image1->x() + Image1->width() + kSeparacionCorreo;
    LblAsunto->setGeometry(izquierdaAsunto, arriba, qMax(1, W - kMargenCorreo - izquierdaAsunto),
                           altoDeLinea(LblAsunto));
    arriba += LblAsunto->height();
    LblDe->setGeometry(kMargenCorreo, arriba, ancho, altoDeLinea(LblDe));
    arriba += LblDe->height() + 4;
    int columna = 0;
    for (QLabel* titulo : {Label6, Label7, Label8, Label1})
        columna = qMax(columna, FilaControles::tamanoNecesario(titulo).width());
    for (auto [titulo, valor] : {std::pair{Label6, LblFecha}, std::pair{Label7, LblPara}, std::pair{Label8, LblCC}}) {
        const int alto = qMax(altoDeLinea(titulo), altoDeLinea(valor));
        titulo->setGeometry(kMargenCorreo, arriba, columna, alto);
        valor->setGeometry(kMargenCorreo + columna + kSeparacionCorreo, arriba,
                           qMax(1, ancho - columna - kSeparacionCorreo), alto);
        arriba += alto;
    }
    // "Adjuntos:" with the folder's link, "Responder" at the right; the files under them.
    const QSize responder = FilaControles::tamanoNecesario(CmdResponder);
    const int altoFila = qMax(responder.height(), altoDeLinea(Label1));
    Label1->setGeometry(kMargenCorreo, arriba + (altoFila - altoDeLinea(Label1)) / 2, columna, altoDeLinea(Label1));
    Image2->move(kMargenCorreo + columna + kSeparacionCorreo, Label1->y() + (Label1->height() - Image2->height()) / 2);
    lblAbrirCarpeta->adjustSize();
    lblAbrirCarpeta->move(Image2->x() + Image2->width() + kSeparacionCorreo, Label1->y());
    CmdResponder->setGeometry(qMax(lblAbrirCarpeta->x() + lblAbrirCarpeta->width() + kSeparacionCorreo,
                                   W - kMargenCorreo - responder.width()),
                              arriba, responder.width(), responder.height());
    arriba += altoFila + 2;
    Adjuntos->setGeometry(kMargenCorreo, arriba, ancho, Adjuntos->altoLinea());
    arriba += qMax(altoDeLinea(Label1), Adjuntos->height()) + 4;

    const QRect area(0, arriba, qMax(0, W), qMax(0, height() - arriba));
    RTxtMsj->setGeometry(area);
    wbExplorer->setGeometry(area);
}
