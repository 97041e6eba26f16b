#include "picker/MdlSuperMenu.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <memory>

#include "dialogs/Dialogs.h"
#include "picker/FrmSuperMenu.h"

namespace MdlSuperMenu {

namespace {

QPointer<FrmSuperMenu>& actual() {
    static QPointer<FrmSuperMenu> p;
    return p;
}

// While the picker is open it behaves as a menu of the owner's window: the keys typed there
// steer it and reach neither the control, nor the window's own key handling, nor a shortcut;
// a click anywhere else in that window, or a move, resize, hide or close of the owner, only
// dismisses it (the click does not act). Dismissing is the opener's hide, which leaves
// elegido() false. It watches the application's events, because the window's controls take
// their clicks and the windows preview their keys before any filter on the owner would see
// them; it is removed when the wait ends, so nothing of it outlives the picker.
class Vigia : public QObject {
public:
    Vigia(FrmSuperMenu* menu, QWidget* owner, QWidget* foco)
        : menu_(menu), owner_(owner), ventana_(owner ? owner->window() : nullptr), foco_(foco) {
        qApp->installEventFilter(this);
    }
    ~Vigia() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Every event of the program passes here: only the kinds below look at their object.
        // The others also reach the browser engine's internal objects, whose type the
        // sanitizers cannot read, and a cast of one was reported as a fault.
        if (!atendido(evento->type())) return false;
        FrmSuperMenu* const menu = picker();
        if (!menu || !menu->isVisible()) return false;
        if (evento->type() == QEvent::Shortcut) return true;  // no command of any window acts
        auto* w = qobject_cast<QWidget*>(objeto);
        if (!w || w->window() == menu) return false;
        const bool enElDuenio = ventana_ && w->window() == ventana_;
        switch (evento->type()) {
            case QEvent::ShortcutOverride:
                // Taken here, the key comes back as a key press instead of a shortcut.
                if (!enElDuenio && w != foco_) return false;
                evento->accept();
                return true;
            case QEvent::KeyPress: {
                if (!enElDuenio && w != foco_) return false;
                switch (static_cast<QKeyEvent*>(evento)->key()) {
                    case Qt::Key_Down: menu->SelectIndex(1); break;
                    case Qt::Key_Up: menu->SelectIndex(-1); break;
                    case Qt::Key_Return:
                    case Qt::Key_Enter: menu->Acept(); break;
                    case Qt::Key_Escape: menu->hide(); break;
                    default: break;
                }
                return true;  // every other key is swallowed while the picker is open
            }
            case QEvent::KeyRelease: return enElDuenio || w == foco_;
            case QEvent::FocusOut:
                if (w == foco_ && !haciaElMenu()) menu->hide();
                return false;
            case QEvent::Close:
                if (w != owner_ && w != ventana_) return false;
                // Closing the owner closes the picker instead.
                menu->hide();
                evento->ignore();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (!enElDuenio) return false;
                menu->hide();
                return true;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Hide:
                if (w == owner_ || w == ventana_) menu->hide();
                return false;
            case QEvent::WindowDeactivate:
                if (w == ventana_ && !haciaElMenu()) menu->hide();
                return false;
            default: return false;
        }
    }

private:
    static bool atendido(QEvent::Type tipo) {
        switch (tipo) {
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::FocusOut:
            case QEvent::Close:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Hide:
            case QEvent::WindowDeactivate: return true;
            default: return false;
        }
    }

    // A platform that activates the drop-down as it shows (it should not) is no dismissal.
    bool haciaElMenu() const { return QApplication::activeWindow() == menu_.data(); }

    // The picker while it is one: its events go on while its QWidget base is being destroyed,
    // and by then it is no FrmSuperMenu any more.
    FrmSuperMenu* picker() const { return qobject_cast<FrmSuperMenu*>(menu_.data()); }

    QPointer<QWidget> menu_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> ventana_;
    QPointer<QWidget> foco_;
};

// Opens the picker of `tipo`, waits until it hides and gives it (deleted by the caller's
// unique_ptr); nullptr when a picker is open already or the owner went away meanwhile.
std::unique_ptr<FrmSuperMenu> abrirYEsperar(int tipo, QWidget* owner, const QPoint& debajo) {
    if (actual()) return nullptr;
    // Owned by the owner's window while it is open, so it stacks over it; an owner deleted
    // during the wait takes the picker with it and ends the wait.
    QPointer<FrmSuperMenu> menu = new FrmSuperMenu(owner);
    actual() = menu.data();
    // The control the person types in: the owner window's own focus, also while another window
    // is the active one.
    QWidget* foco = owner ? owner->window()->focusWidget() : QApplication::focusWidget();
    const QPoint origen = owner ? owner->mapToGlobal(debajo) : debajo;
    {
        Vigia vigia(menu.data(), owner, foco);
        QEventLoop espera;
        QObject::connect(menu.data(), &FrmSuperMenu::oculto, &espera, &QEventLoop::quit);
        QObject::connect(menu.data(), &QObject::destroyed, &espera, &QEventLoop::quit);
        menu->ShowPopMenu(tipo, origen);
        if (menu->isVisible()) espera.exec();
    }
    actual() = nullptr;
    if (!menu) return nullptr;
    return std::unique_ptr<FrmSuperMenu>(menu.data());
}

}  // namespace

FrmSuperMenu* abierto() { return actual(); }

bool MenuTabla(QWidget* owner, const QPoint& debajo, int& columnas, int& filas) {
    const auto menu = abrirYEsperar(FrmSuperMenu::Tabla, owner, debajo);
    if (!menu || !menu->elegido() || (menu->TablaX == 0 && menu->TablaY == 0)) return false;
    columnas = static_cast<int>(menu->TablaX);
    filas = static_cast<int>(menu->TablaY);
    return true;
}

long MenuColor(QWidget* owner, const QPoint& debajo) {
    const auto menu = abrirYEsperar(FrmSuperMenu::Color, owner, debajo);
    if (!menu || !menu->elegido()) return -1;
    if (menu->MoreColor) {
        const std::optional<QColor> c = Dialogs::PickColor(QColor(0, 0, 0));
        if (!c) return -1;
        return static_cast<long>((c->blue() << 16) | (c->green() << 8) | c->red());
    }
    return menu->ResultColor;
}

QString MenuFuente(QWidget* owner, const QPoint& debajo) {
    const auto menu = abrirYEsperar(FrmSuperMenu::Fuente, owner, debajo);
    if (!menu || !menu->elegido()) return {};
    return menu->ResultFontName;
}

long MenuTamanio(QWidget* owner, const QPoint& debajo) {
    const auto menu = abrirYEsperar(FrmSuperMenu::Tamanio, owner, debajo);
    if (!menu || !menu->elegido()) return 0;
    return menu->ResultSize;
}

}  // namespace MdlSuperMenu
