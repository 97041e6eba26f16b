/*
 * Builds a row of tool buttons from one table and reports each accepted use through keyClicked
 * with the button's key name. Mouse clicks, function keys passed to HandleKey and calls to click
 * all end in that signal; the last two first check that the button is enabled. The enabled state
 * lives in the buttons themselves, where setLookupAvailable and setEditing change it by name.
 */
#include "toolbar/DataEntryToolbar.h"

#include <QFont>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct KeyLook {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap icon;
    // Zero means no shortcut: the button gets no tooltip and HandleKey skips the row.
    int functionKey;
};

// Row order is both the order of the buttons and that of keys(). Names must be upper case, since
// button() upper-cases what it looks up.
const KeyLook kKeys[] = {
    {"NUEVO", "Nuevo", QStyle::SP_FileIcon, Qt::Key_F2},
    {"BORRAR", "Borrar", QStyle::SP_TrashIcon, Qt::Key_F3},
    {"GRABAR", "Grabar", QStyle::SP_DialogSaveButton, Qt::Key_F10},
    {"PLANILLA", "Planilla", QStyle::SP_FileDialogDetailedView, Qt::Key_F6},
    {"CONSULTAR", "Consultar", QStyle::SP_FileDialogContentsView, Qt::Key_F5},
    {"REPORTE", "Reporte", QStyle::SP_FileDialogInfoView, Qt::Key_F7},
    {"CERRAR", "Cerrar", QStyle::SP_DialogCloseButton, 0},
    {"CANCELAR", "Cancelar", QStyle::SP_DialogCancelButton, Qt::Key_Escape},
};

// Relies on Qt numbering the F keys consecutively: Key_F10 is Key_F1 + 9, which gives "F10".
QString keyName(int functionKey) {
    if (functionKey == Qt::Key_Escape) return QStringLiteral("Esc");
    return QStringLiteral("F%1").arg(functionKey - Qt::Key_F1 + 1);
}

}  // namespace

const QStringList& DataEntryToolbar::keys() {
    static const QStringList list = [] {
        QStringList l;
        for (const auto& k : kKeys) l << QString::fromLatin1(k.key);
        return l;
    }();
    return list;
}

DataEntryToolbar::DataEntryToolbar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (const auto& k : kKeys) {
        const QString key = QString::fromLatin1(k.key);
        auto* b = new QToolButton(this);
        b->setObjectName(key);
        b->setText(QString::fromLatin1(k.caption));
        b->setIcon(style()->standardIcon(k.icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);  // the boxes keep the focus while the keys are used
        if (k.functionKey) b->setToolTip(QStringLiteral("%1 (%2)").arg(b->text(), keyName(k.functionKey)));
        connect(b, &QToolButton::clicked, this, [this, key] { Q_EMIT keyClicked(key); });
        layout->addWidget(b);
        buttons_.insert(key, b);
    }
    layout->addStretch();
    // These calls act on the buttons already in buttons_, so they come after the loop.
    setStyleBar(style_);
    setLookupAvailable(false);
    setEditing(false);
}

// Gives null for an unknown name, which the callers check.
QToolButton* DataEntryToolbar::button(const QString& key) const { return buttons_.value(key.trimmed().toUpper()); }

void DataEntryToolbar::setKeyEnabled(const QString& key, bool enabled) {
    if (QToolButton* b = button(key)) b->setEnabled(enabled);
}

bool DataEntryToolbar::isKeyEnabled(const QString& key) const {
    const QToolButton* b = button(key);
    // Qt also reports a button as disabled while its parent is, so disabling the whole bar stops
    // HandleKey and click too.
    return b && b->isEnabled();
}

void DataEntryToolbar::setLookupAvailable(bool available) {
    lookup_ = available;
    setKeyEnabled(QStringLiteral("CONSULTAR"), available);
}

void DataEntryToolbar::setEditing(bool editing) {
    editing_ = editing;
    setKeyEnabled(QStringLiteral("BORRAR"), editing);
    setKeyEnabled(QStringLiteral("CANCELAR"), editing);
    setKeyEnabled(QStringLiteral("NUEVO"), !editing);
    setKeyEnabled(QStringLiteral("PLANILLA"), !editing);
}

void DataEntryToolbar::setReady(bool ready) {
    ready_ = ready;
    if (QToolButton* b = button(QStringLiteral("GRABAR"))) {
        QFont f = b->font();
        f.setBold(ready);
        b->setFont(f);
    }
}

void DataEntryToolbar::setStyleBar(int style) {
    style_ = style;
    for (QToolButton* b : std::as_const(buttons_)) b->setAutoRaise(style != 0);
}

// Zeroes keyCode when the key is used, before emitting. A disabled button's key stays unchanged
// for the caller, such as Esc while not editing.
void DataEntryToolbar::HandleKey(int& keyCode, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return;
    for (const auto& k : kKeys) {
        if (k.functionKey == 0 || k.functionKey != keyCode) continue;
        const QString key = QString::fromLatin1(k.key);
        if (!isKeyEnabled(key)) return;
        keyCode = 0;
        Q_EMIT keyClicked(key);
        return;
    }
}

void DataEntryToolbar::click(const QString& key) {
    if (isKeyEnabled(key)) Q_EMIT keyClicked(key.trimmed().toUpper());
}
