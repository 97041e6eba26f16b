/*
 * Lays out the message window at a fixed size and passes range and values on to its bar, which
 * decides when to redraw.
 */
#include "ftp/FrmMsg.h"

#include <QLabel>

#include "core_ui/Skins.h"
#include "ftp/BarraProgreso.h"
#include "windows/Twips.h"

// It has no parent, so it is a window of its own, and its hints ask for a title bar without a
// close button.
FrmMsg::FrmMsg() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmMsg"));
    setWindowTitle(QStringLiteral("Transferencia FTP"));
    setFixedSize(Twips::px(6585), Twips::px(1740));
    lbllinea1 = new QLabel(QStringLiteral("..."), this);
    lbllinea1->setObjectName(QStringLiteral("lbllinea1"));
    lbllinea1->setAlignment(Qt::AlignCenter);
    lbllinea1->setGeometry(Twips::rect(120, 120, 6375, 255));
    Label1 = new QLabel(QStringLiteral("..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(Twips::rect(120, 480, 6375, 255));
    pb = new BarraProgreso(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(Twips::rect(120, 1080, 6375, 495));
    CargarSkin(this);
}

void FrmMsg::setRango(qint64 minimo, qint64 maximo) { pb->setRango(minimo, maximo); }
void FrmMsg::setValor(qint64 valor) { pb->setValor(valor); }

void FrmMsg::setMensajeServidor(const QString& texto) {
    Label1->setText(texto);
    // Paints at once instead of waiting for the event loop, so the answer shows even while the
    // caller keeps this thread busy.
    repaint();
}
