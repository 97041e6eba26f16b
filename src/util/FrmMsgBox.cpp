/*
 * Shows a notice and, when asked, hides it by timer. Mostrar stores the texts and the seconds
 * before showing the window; showEvent then centres it, writes the texts again and starts the
 * wait. Activation starts the wait over, and hiding stops it, so no timeout is left pending for a
 * later notice.
 */
#include "util/FrmMsgBox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "windows/Twips.h"

FrmMsgBox::FrmMsgBox() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmMsgBox"));
    setFixedSize(Twips::px(6720), Twips::px(2010));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::rect(120, 240, 1020, 900));
    Image1->setScaledContents(true);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
    LblMensaje = new QLabel(this);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setGeometry(Twips::rect(1440, 120, 4935, 1095));
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setWordWrap(true);
    // Notices may quote a subject or a name: shown as plain text.
    LblMensaje->setTextFormat(Qt::PlainText);
    auto* Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(Twips::rect(1320, 1320, 5160, 15));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(Twips::rect(2040, 1440, 3375, 495));
    CmdAceptar->setDefault(true);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmMsgBox::CmdAceptar_Click);
    espera_.setSingleShot(true);
    // QTimer measures on the monotonic clock: a wait across midnight or a clock change ends on time.
    connect(&espera_, &QTimer::timeout, this, [this] { hide(); });
}

FrmMsgBox* FrmMsgBox::Mostrar(const QString& titulo, const QString& mensaje, int espera) {
    FrmMsgBox* w = instance();
    w->Titulo = titulo;
    w->Mensaje = mensaje;
    // Clamped because Espera has 16 bits: 40000 becomes 32767, where a plain cast would wrap to
    // -25536 and start no wait.
    w->Espera = static_cast<qint16>(std::clamp(espera, -32768, 32767));
    w->ActualizarLeyenda();
    return mostrar();
}

void FrmMsgBox::ActualizarLeyenda() {
    setWindowTitle(Titulo);
    LblMensaje->setText(Mensaje);
    // Paints at once, so the new text appears even while the caller keeps the event loop busy.
    LblMensaje->repaint();
}

void FrmMsgBox::showEvent(QShowEvent* e) {
    // The load step: centred on the screen, with the caller's texts.
    if (const QScreen* pantalla = screen() ? screen() : QApplication::primaryScreen()) {
        // The screen's own origin matters on a second monitor: one starting at x 1920 and 1920
        // wide puts a 448-pixel window at 2656.
        const QRect r = pantalla->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    ActualizarLeyenda();
    QDialog::showEvent(e);
    iniciarEspera();
}

void FrmMsgBox::changeEvent(QEvent* e) {
    // Losing activation sends this event too, hence isActiveWindow. With Espera 5, a return after
    // 3 seconds hides the notice 8 seconds after it was shown.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) iniciarEspera();
    QDialog::changeEvent(e);
}

void FrmMsgBox::hideEvent(QHideEvent* e) {
    espera_.stop();
    QDialog::hideEvent(e);
}

void FrmMsgBox::iniciarEspera() {
    if (Espera <= 0) return;
    // Starting a running timer restarts it; the largest Espera gives 32767000 ms, well within an
    // int.
    espera_.start(static_cast<int>(Espera) * 1000);
}

void FrmMsgBox::CmdAceptar_Click() {
    espera_.stop();
    descargar();
}
