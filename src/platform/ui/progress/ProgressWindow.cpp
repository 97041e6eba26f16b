#include "progress/ProgressWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "windows/WriteWait.h"

ProgressWindow::ProgressWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ProgressWindow"));
    // The start-up shows it while the operator may be typing in another program: never steal focus.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto label = [frame](const char* name, bool bold) {
        auto* l = new QLabel(frame);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    titulo_ = label("lblTitulo", true);
    programa_ = label("lblPrograma", false);
    mensaje_ = label("lblMensaje", false);
    texto_ = label("lblTexto", true);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    for (QLabel* l : {titulo_, programa_, mensaje_, texto_}) layout->addWidget(l);
    setMinimumWidth(320);

    // Every window of the program passes here on its way up and down.
    qApp->installEventFilter(this);
}

bool ProgressWindow::hayModales() {
    modales_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
    return !modales_.isEmpty();
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type tipo = event->type();
    // A write of the start-up waiting for its turn (windows/WriteWait) lays its line across the
    // foot of this window: the window grows to hold it whole under the step's text, and shrinks
    // back once the write is over.
    if ((tipo == QEvent::Show || tipo == QEvent::Hide) && watched->parent() == this &&
        qobject_cast<WriteWait*>(watched)) {
        adjustSize();
        if (tipo == QEvent::Show) {
            const QSize linea = static_cast<QWidget*>(watched)->sizeHint();
            resize(qMax(width(), linea.width()), height() + linea.height());
        }
        return false;
    }
    if ((tipo != QEvent::Show && tipo != QEvent::Hide) || !watched->isWidgetType() || watched == this) return false;
    auto* ventana = static_cast<QWidget*>(watched);
    if (!ventana->isWindow()) return false;
    if (tipo == QEvent::Show && ventana->isModal()) {
        if (!modales_.contains(ventana)) modales_.append(ventana);
        if (isVisible()) hide();
    } else if (tipo == QEvent::Hide && modales_.contains(ventana)) {
        modales_.removeAll(ventana);
        if (!hayModales() && mostrada_ && !isVisible()) {
            show();
            refresh();
        }
    }
    return false;
}

void ProgressWindow::SetText(const QString& text, bool) {
    texto_->setText(text);
    refresh();
}

void ProgressWindow::Show(bool modal, const QString& title, const QString& programName, const QString& message) {
    titulo_->setText(title);
    programa_->setText(programName);
    mensaje_->setText(message);
    if (!isVisible()) setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    setWindowTitle(title);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    mostrada_ = true;
    if (hayModales()) return;  // it comes back when the box or dialog is gone
    show();
    refresh();
}

void ProgressWindow::Close() {
    mostrada_ = false;
    hide();
}

void ProgressWindow::refresh() {
    // A synchronous paint: the caller is busy and the event loop may not run for a while.
    if (isVisible()) repaint();
}
