// The spelling box of the Qt program: the word, a replacement to type or pick among the
// suggestions, and Cambiar / Omitir / Cancelar.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/SpellDialog.h"

namespace Dialogs {
namespace {

// Three outcomes reach the caller: std::nullopt when the box is cancelled, a default SpellAnswer
// when the word is skipped, and one built with true and the new text when it is to be changed.
class QtSpellBackend : public SpellBackend {
public:
    std::optional<SpellAnswer> spelling(const SpellRequest& r) override {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(QStringLiteral("Corrector ortográfico"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("No está en el diccionario: ") + r.word, &dialog));
        // Starts with the first suggestion, or with the word itself when there are none.
        auto* reemplazo = new QLineEdit(r.suggestions.value(0, r.word), &dialog);
        auto* lista = new QListWidget(&dialog);
        lista->addItems(r.suggestions);
        layout->addWidget(reemplazo);
        layout->addWidget(lista);
        // The link runs one way: picking a suggestion overwrites what was typed, while typing
        // leaves the list's selection alone.
        QObject::connect(lista, &QListWidget::currentTextChanged, reemplazo, &QLineEdit::setText);
        auto* botones = new QDialogButtonBox(&dialog);
        QPushButton* cambiar = botones->addButton(QStringLiteral("Cambiar"), QDialogButtonBox::AcceptRole);
        QPushButton* omitir = botones->addButton(QStringLiteral("Omitir"), QDialogButtonBox::ActionRole);
        botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        layout->addWidget(botones);
        // Cambiar and Omitir both accept the dialog, so this flag tells them apart afterwards. The
        // lambda may hold it by reference because exec() returns before this function's locals go.
        bool omitida = false;
        QObject::connect(cambiar, &QPushButton::clicked, &dialog, &QDialog::accept);
        // A button with ActionRole triggers neither accepted nor rejected of the button box, so
        // its own click has to close the dialog.
        QObject::connect(omitir, &QPushButton::clicked, &dialog, [&] {
            omitida = true;
            dialog.accept();
        });
        QObject::connect(botones, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // Cambiar with the word left as it was counts as skipping, so the caller is not told to
        // replace a word with itself. An emptied replacement differs from the word and is returned
        // as a change to "".
        if (omitida || reemplazo->text() == r.word) return SpellAnswer{};
        return SpellAnswer{true, reemplazo->text()};
    }
};

}  // namespace

// A static object, so the reference stays good for as long as the dialog layer keeps it.
SpellBackend& qtSpellBackend() {
    static QtSpellBackend b;
    return b;
}

}  // namespace Dialogs
