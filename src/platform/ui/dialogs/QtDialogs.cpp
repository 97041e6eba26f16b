/*
 * Implements the dialog layer with real Qt boxes. Each override of the backend opens a modal box
 * over the active window, waits for it and turns the outcome into a plain value: std::nullopt
 * stands for a cancelled picker, while messageBox returns one of the answer codes.
 * installQtDialogs hands this backend and the spelling one to the layer, and must run before the
 * program asks anything that needs a real box.
 */
#include "dialogs/QtDialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/Dialogs.h"
#include "dialogs/SpellDialog.h"
#include "lookup/LookupDialog.h"
#include "progress/ProgressWindow.h"
#include "windows/FilaControles.h"

namespace Dialogs {
namespace {

// The window the box belongs to; never the wait window, which steps aside while a box is up.
QWidget* activeParent() {
    // With no active window the result is null as well, and the box opens without a parent.
    QWidget* activa = QApplication::activeWindow();
    return qobject_cast<ProgressWindow*>(activa) ? nullptr : activa;
}

class QtBackend : public Backend {
public:
    std::optional<QList<int>> lookup(const LookupRequest& request) override {
        LookupDialog dialog(request, activeParent());
        // Accepting with no row chosen counts as cancelling, so a caller that gets a list can rely
        // on at least one row in it.
        if (dialog.exec() != QDialog::Accepted || dialog.chosenRows().isEmpty()) return std::nullopt;
        return dialog.chosenRows();
    }

public:
    // The style word is split into icon, button set and default button. The buttons are made from
    // a table of caption and answer, and the clicked one is traced back to its answer by its
    // position in that table.
    int messageBox(const MessageRequest& r) override {
        QMessageBox box(activeParent());
        box.setWindowTitle(r.title.isEmpty() ? defaultTitle() : r.title);
        // Boxes quote subjects, names and server texts: shown as plain text, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        // Qt sizes a box to its text, not its title: a short text under a longer title would
        // cut the title. A spacer across the box's grid keeps it as wide as its title needs.
        if (auto* grilla = qobject_cast<QGridLayout*>(box.layout()))
            grilla->addItem(new QSpacerItem(FilaControles::anchoParaTitulo(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                            grilla->rowCount(), 0, 1, grilla->columnCount());
        switch (r.icon()) {
        case Critical: box.setIcon(QMessageBox::Critical); break;
        case Question: box.setIcon(QMessageBox::Question); break;
        case Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { const char* text; int answer; };
        // The order of each row matters: the default button is an index into it, and its last
        // entry can serve as the answer when no button matches.
        std::vector<B> buttons;
        switch (r.buttons()) {
        case OKCancel: buttons = {{"Aceptar", OK}, {"Cancelar", Cancel}}; break;
        case AbortRetryIgnore: buttons = {{"Anular", Abort}, {"Reintentar", Retry}, {"Omitir", Ignore}}; break;
        case YesNoCancel: buttons = {{"Sí", Yes}, {"No", No}, {"Cancelar", Cancel}}; break;
        case YesNo: buttons = {{"Sí", Yes}, {"No", No}}; break;
        case RetryCancel: buttons = {{"Reintentar", Retry}, {"Cancelar", Cancel}}; break;
        default: buttons = {{"Aceptar", OK}}; break;
        }
        // Zero-based index of the default button. YesNo with DefaultButton2 gives 1, which is
        // "No"; the third-button flag is tested first and wins if both are set.
        const int def = (r.style & DefaultButton3) ? 2 : (r.style & DefaultButton2) ? 1 : 0;
        std::vector<QPushButton*> made;
        for (const auto& b : buttons) {
            made.push_back(box.addButton(QString::fromUtf8(b.text), QMessageBox::AcceptRole));
        }
        // A style may ask for a button its set lacks: DefaultButton3 with YesNo gives index 2 for
        // two buttons. The request is then dropped and Qt picks the default.
        if (def < static_cast<int>(made.size())) box.setDefaultButton(made[def]);
        box.exec();
        // `made` and `buttons` run in parallel, so index i names the same button in both; adding a
        // button to only one of them would shift the answers.
        for (size_t i = 0; i < made.size(); ++i) {
            if (box.clickedButton() == made[i]) return buttons[i].answer;
        }
        // Closed with Escape or the window's close button.
        for (const auto& b : buttons) {
            if (b.answer == Cancel) return Cancel;
        }
        // Reached when no button matched and the set has no Cancel. A lone Aceptar answers OK;
        // otherwise the last entry stands in, No for YesNo and Ignore for AbortRetryIgnore.
        return buttons.size() == 1 ? OK : buttons.back().answer;
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override {
        bool ok = false;
        QString text = QInputDialog::getText(activeParent(), title.isEmpty() ? defaultTitle() : title, prompt,
                                             QLineEdit::Normal, defaultText, &ok);
        // Only `ok` tells cancelling from accepting an empty text; the latter returns an empty
        // string, not std::nullopt.
        if (!ok) return std::nullopt;
        return text;
    }

    std::optional<QString> fileName(const FileRequest& r) override {
        // Qt's save picker accepts a name that does not exist yet and asks before replacing a
        // file; the open picker takes existing files only.
        const QString name = r.save ? QFileDialog::getSaveFileName(activeParent(), r.title, r.folder, r.filter)
                                    : QFileDialog::getOpenFileName(activeParent(), r.title, r.folder, r.filter);
        if (name.isEmpty()) return std::nullopt;
        return name;
    }

    std::optional<QColor> pickColor(const QColor& initial) override {
        const QColor c = QColorDialog::getColor(initial, activeParent());
        // QColorDialog reports a cancel as an invalid colour.
        if (!c.isValid()) return std::nullopt;
        return c;
    }

    std::optional<QFont> pickFont(const QFont& initial) override {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, activeParent(), QStringLiteral("Fuente"));
        // On a cancel QFontDialog returns the initial font, so the font itself cannot show that
        // nothing was chosen; `ok` must be tested.
        if (!ok) return std::nullopt;
        return f;
    }

    // Picks several existing files at once; `r.save` plays no part here.
    std::optional<QStringList> fileNames(const FileRequest& r) override {
        const QStringList names = QFileDialog::getOpenFileNames(activeParent(), r.title, r.folder, r.filter);
        if (names.isEmpty()) return std::nullopt;
        return names;
    }

    std::optional<QDate> pickDate(const QDate& initial) override {
        QDialog dialog(activeParent());
        dialog.setWindowTitle(QStringLiteral("Fecha"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* calendar = new QCalendarWidget(&dialog);
        // Without a valid initial date the calendar stays on its own default, today.
        if (initial.isValid()) calendar->setSelectedDate(initial);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(calendar);
        layout->addWidget(box);
        QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Activating a day (a double click or Enter) accepts the dialog without a press on OK.
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return calendar->selectedDate();
    }
};

// The backend is a static object, so the pointer handed to setBackend stays valid after
// installQtDialogs returns and nobody has to delete it.
QtBackend& qtBackend() {
    static QtBackend b;
    return b;
}
}  // namespace

// Declared by hand instead of through a header, so the signature here must match the definition
// exactly or the program will not link.
SpellBackend& qtSpellBackend();  // QtSpellDialog.cpp

void installQtDialogs() {
    setBackend(&qtBackend());
    setSpellBackend(&qtSpellBackend());
}

}  // namespace Dialogs
