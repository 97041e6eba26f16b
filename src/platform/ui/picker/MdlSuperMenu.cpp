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

// While the picker is open: the focused control's keys steer it, and the owner's own activity
// dismisses it. Dismissing is the opener's hide, which leaves elegido() false.
class Vigia : public QObject {
public:
    Vigia(FrmSuperMenu* menu, QWidget* owner, QWidget* foco) : menu_(menu), owner_(owner), foco_(foco) {
        if (owner_) owner_->installEventFilter(this);
        if (foco_ && foco_ != owner_) foco_->installEventFilter(this);
    }
    ~Vigia() override {
        if (owner_) owner_->removeEventFilter(this);
        if (foco_) foco_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (!menu_ || !menu_->isVisible()) return false;
        switch (evento->type()) {
            case QEvent::KeyPress: {
                switch (static_cast<QKeyEvent*>(evento)->key()) {
                    case Qt::Key_Down: menu_->SelectIndex(1); break;
                    case Qt::Key_Up: menu_->SelectIndex(-1); break;
                    case Qt::Key_Return:
                    case Qt::Key_Enter: menu_->Acept(); break;
                    case Qt::Key_Escape: menu_->hide(); break;
                    default: break;
                }
                return true;  // every other key is swallowed while the picker is open
            }
            case QEvent::KeyRelease: return true;
            case QEvent::FocusOut:
                if (objeto == foco_ && !haciaElMenu()) menu_->hide();
                return false;
            case QEvent::Close:
                // Closing the owner closes the picker instead.
                menu_->hide();
                evento->ignore();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Hide:
                if (objeto == owner_) menu_->hide();
                return false;
            case QEvent::WindowDeactivate:
                if (objeto == owner_ && !haciaElMenu()) menu_->hide();
                return false;
            default: return false;
        }
    }

private:
    // A platform that activates the drop-down as it shows (it should not) is no dismissal.
    bool haciaElMenu() const { return QApplication::activeWindow() == menu_.data(); }

    QPointer<FrmSuperMenu> menu_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> foco_;
};

// Opens the picker of `tipo`, waits until it hides and gives it (deleted by the caller's
// unique_ptr); nullptr when a picker is open already.
std::unique_ptr<FrmSuperMenu> abrirYEsperar(int tipo, QWidget* owner, const QPoint& debajo) {
    if (actual()) return nullptr;
    auto menu = std::make_unique<FrmSuperMenu>(owner);
    actual() = menu.get();
    // The control the person types in: the owner window's own focus, also while another window
    // is the active one.
    QWidget* foco = owner ? owner->window()->focusWidget() : QApplication::focusWidget();
    const QPoint origen = owner ? owner->mapToGlobal(debajo) : debajo;
    {
        Vigia vigia(menu.get(), owner, foco);
        QEventLoop espera;
        QObject::connect(menu.get(), &FrmSuperMenu::oculto, &espera, &QEventLoop::quit);
        menu->ShowPopMenu(tipo, origen);
        if (menu->isVisible()) espera.exec();
    }
    actual() = nullptr;
    return menu;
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
