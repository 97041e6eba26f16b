#pragma once
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

// The notification-area icon of a minimised window, with its menu. The program's is a
// QSystemTrayIcon; tests install a fake through fabrica().
class IconoBandeja {
public:
    virtual ~IconoBandeja() = default;

    // Shows the icon with its tooltip; the window's menu entries go to these callbacks.
    virtual void poner(const QIcon& icono, const QString& tooltip) = 0;
    // Removes it; an icon that is not there is left alone.
    virtual void quitar() = 0;
    virtual bool puesto() const = 0;

    // What the icon's double click and menu entries do ("Restaurar", "Salir").
    std::function<void()> alRestaurar;
    std::function<void()> alSalir;

    using Fabrica = std::function<std::unique_ptr<IconoBandeja>()>;
    // Makes the icons of the program; replaced by tests.
    static Fabrica& fabrica();
};
