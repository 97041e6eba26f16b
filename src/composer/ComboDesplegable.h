#pragma once
#include <QComboBox>

// A drop-down list that holds no items of its own: opening it (a click, F4, Alt+Down) asks
// its window for a choice, and the list shows the last one chosen.
class ComboDesplegable : public QComboBox {
    Q_OBJECT
public:
    explicit ComboDesplegable(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override { Q_EMIT DropDown(); }
    // The text shown: the one chosen last.
    void ponerTexto(const QString& texto) {
        clear();
        addItem(texto);
    }

Q_SIGNALS:
    void DropDown();
};
