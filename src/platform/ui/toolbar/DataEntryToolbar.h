#pragma once
#include <QHash>
#include <QStringList>
#include <QWidget>

class QToolButton;

// The suite's data-entry toolbar: one button per key (NUEVO, BORRAR, GRABAR, PLANILLA,
// CONSULTAR, REPORTE, CERRAR, CANCELAR), each with its key as object name; a click, or the
// key's function key handed over by the window, emits keyClicked with the key.
//
// The window switches it between two states: while a record is being edited, BORRAR and
// CANCELAR are on and NUEVO and PLANILLA off; while the window waits for a key, the reverse.
// GRABAR, REPORTE and CERRAR stay on; CONSULTAR follows the lookup switch of the focused box.
class DataEntryToolbar : public QWidget {
    Q_OBJECT
    // Names the suite's window set-up and windows use on the control.
    Q_PROPERTY(int StyleBar READ styleBar WRITE setStyleBar)
    Q_PROPERTY(bool LookupSwitch READ lookupAvailable WRITE setLookupAvailable)

public:
    static const QStringList& keys();

    explicit DataEntryToolbar(QWidget* parent = nullptr);

    QToolButton* button(const QString& key) const;
    void setKeyEnabled(const QString& key, bool enabled);
    bool isKeyEnabled(const QString& key) const;

    // Whether the focused box has a lookup: CONSULTAR (and its function key) on or off.
    void setLookupAvailable(bool available);
    bool lookupAvailable() const { return lookup_; }

    // The edit state (true) or the waiting state (false), see above.
    void setEditing(bool editing);
    bool editing() const { return editing_; }

    // Whether the window has its data ready for a save: GRABAR is drawn as the default key.
    void setReady(bool ready);
    bool ready() const { return ready_; }

    // 0 draws raised buttons; any other value flat ones.
    void setStyleBar(int style);
    int styleBar() const { return style_; }

    // The function keys: F2 NUEVO, F3 BORRAR, F5 CONSULTAR, F6 PLANILLA, F7 REPORTE, F10 GRABAR,
    // Escape CANCELAR. A key that acts (its button enabled) emits keyClicked and becomes 0.
    void HandleKey(int& keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Emits keyClicked for `key` as a click would (nothing when the key is off).
    void click(const QString& key);

Q_SIGNALS:
    void keyClicked(const QString& key);

private:
    QHash<QString, QToolButton*> buttons_;
    bool lookup_ = false;
    bool editing_ = false;
    bool ready_ = false;
    int style_ = 1;
};
