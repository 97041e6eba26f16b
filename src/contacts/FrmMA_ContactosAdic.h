#pragma once
#include <QString>
#include <QWidget>

#include "windows/VentanaUnica.h"

class QLabel;
class QLineEdit;
class QListWidget;

// The contacts' additional-data window (caption "..."): a text box, the buttons "&Quitar" and
// "&Cerrar", a list and a label. The contacts window's "Otros" buttons set its kind (the
// button's two letters: TE, FX, CE, E@, WB) and its contact; no window of the program shows it,
// and its buttons do nothing. One instance per process.
class FrmMA_ContactosAdic : public QWidget, public VentanaUnica<FrmMA_ContactosAdic> {
    Q_OBJECT
    friend class VentanaUnica<FrmMA_ContactosAdic>;

public:
    QString pTipo;
    qint64 IdContacto = 0;

private:
    FrmMA_ContactosAdic();
};
