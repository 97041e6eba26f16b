/*
 * Shows a window's notification-area icon through Qt and turns clicks on it or its menu into the
 * two callbacks of the interface. The callbacks are read when a signal arrives, so the owner may
 * set them after the factory has made the object. Building the object only wires the menu; the
 * icon appears when it is put.
 */
#include "workorders/IconoBandeja.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

class IconoBandejaQt : public IconoBandeja {
public:
    IconoBandejaQt() {
        QAction* restaurar = menu_.addAction(QStringLiteral("Restaurar"));
        restaurar->setObjectName(QStringLiteral("MnuMostrar"));
        menu_.addSeparator();
        QAction* salir = menu_.addAction(QStringLiteral("Salir"));
        salir->setObjectName(QStringLiteral("MnuSalir"));
        QObject::connect(restaurar, &QAction::triggered, [this] {
            if (alRestaurar) alRestaurar();
        });
        QObject::connect(salir, &QAction::triggered, [this] {
            if (alSalir) alSalir();
        });
        QObject::connect(&icono_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick && alRestaurar) alRestaurar();
        });
        icono_.setContextMenu(&menu_);
    }
    void poner(const QIcon& icono, const QString& tooltip) override {
        icono_.setIcon(icono);
        icono_.setToolTip(tooltip);
        icono_.show();
    }
    void quitar() override { icono_.hide(); }
    bool puesto() const override { return icono_.isVisible(); }

private:
    // Declared before the icon, so destroyed after it: setContextMenu does not take ownership.
    QMenu menu_;
    QSystemTrayIcon icono_;
};

}  // namespace

IconoBandeja::Fabrica& IconoBandeja::fabrica() {
    static Fabrica f = [] { return std::make_unique<IconoBandejaQt>(); };
    return f;
}
