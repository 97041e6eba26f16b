/*
 * Builds the reception window from three centred labels and a bar, then forwards a transfer's
 * range, values and progress text to them.
 */
#include "ftp/FrmNotificacionRecepcioon.h"

#include <QLabel>

#include "core_ui/Skins.h"
#include "ftp/BarraProgreso.h"
#include "windows/Twips.h"

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon()
    : QDialog(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmNotificacionRecepcioon"));
    setWindowTitle(QStringLiteral("Recepcionando..."));
    setFixedSize(Twips::px(6285), Twips::px(1830));
    // Each label is a child of the window, which deletes it. The object name is set so that the
    // label can be found by name.
    const auto etiqueta = [this](const char* nombre, const QString& texto, QRect lugar) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(lugar);
        return l;
    };
    LblTitulo = etiqueta("LblTitulo", QStringLiteral("Recepcionando información de Puntos de Venta"),
                         Twips::rect(0, 0, 6255, 255));
    // This label wraps its text, so it gets 495 twips of height where the others have 255.
    LblInfo = etiqueta("LblInfo", QStringLiteral("..."), Twips::rect(0, 360, 6255, 495));
    LblInfo->setWordWrap(true);
    LblProgreso = etiqueta("LblProgreso", QStringLiteral("."), Twips::rect(0, 960, 6255, 255));
    pb = new BarraProgreso(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setGeometry(Twips::rect(0, 1200, 6255, 615));
    CargarSkin(this);
}

// The leading :: reaches the global function; without it the method would call itself without end.
void FrmNotificacionRecepcioon::CargarSkin(QWidget* formulario) { ::CargarSkin(formulario); }

void FrmNotificacionRecepcioon::setRango(qint64 minimo, qint64 maximo) { pb->setRango(minimo, maximo); }
void FrmNotificacionRecepcioon::setValor(qint64 valor) { pb->setValor(valor); }
// setText only schedules the painting, so the new text appears when the event loop next runs.
void FrmNotificacionRecepcioon::setTextoProgreso(const QString& texto) { LblProgreso->setText(texto); }
