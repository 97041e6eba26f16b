/*
 * Opens windows by name through a table of factories, so the code that asks for a window needn't
 * know its class. A registered name runs its factory; any other name gets a small notice window.
 */
#include "core/VentanasPrograma.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Built on first use, so a registration made during static initialization already finds the table.
QHash<QString, VentanasPrograma::Fabrica>& fabricas() {
    static QHash<QString, VentanasPrograma::Fabrica> f;
    return f;
}

QString titulo(const QString& nombre) {
    if (nombre == QLatin1String("FrmHistorico")) return QStringLiteral("Administración de Email");
    if (nombre == QLatin1String("FrmConfig")) return QStringLiteral("Configuracion envio eMail - Datos de la Cuenta");
    return nombre;
}

}  // namespace

namespace VentanasPrograma {

// Names are lowered here and in the search, so case doesn't matter; registering a name again
// replaces its factory.
void registrar(const QString& nombre, Fabrica fabrica) { fabricas().insert(nombre.toLower(), std::move(fabrica)); }

QWidget* mostrar(const QString& nombre) {
    QWidget* w = nullptr;
    const auto it = fabricas().constFind(nombre.toLower());
    if (it != fabricas().constEnd()) {
        w = (*it)();
    } else {
        w = new QWidget;
        // The notice deletes itself when closed, so the returned pointer mustn't be used after
        // that.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(nombre);
        w->setWindowTitle(titulo(nombre));
        auto* layout = new QVBoxLayout(w);
        auto* aviso = new QLabel(QStringLiteral("La ventana \"%1\" todavía no está disponible en esta versión del programa.").arg(titulo(nombre)), w);
        aviso->setObjectName(QStringLiteral("lblNoDisponible"));
        aviso->setWordWrap(true);
        layout->addWidget(aviso);
        w->resize(480, 160);
    }
    if (w) w->show();
    return w;
}

}  // namespace VentanasPrograma
