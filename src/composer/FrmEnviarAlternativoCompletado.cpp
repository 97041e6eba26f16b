// Address completion of the composer: the contacts whose name begins as typed into "Para",
// in a list under the box.
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <optional>

#include "commontools/WildcardPattern.h"
#include "composer/FrmEnviarAlternativo.h"
#include "fields/TextBoxArray.h"
#include "htmleditor/HtmlEditor.h"

namespace {

constexpr int kPara = 1;
const QString kVerdeClaro = QStringLiteral("background-color: #C0FFC0;");

// The box's design colour; set only when something changed it, since a new style sheet costs
// a re-polish at every keystroke.
void ponerVerdeClaro(QWidget* w) {
    if (w && w->styleSheet() != kVerdeClaro) w->setStyleSheet(kVerdeClaro);
}

}  // namespace

void FrmEnviarAlternativo::TxtFields_Change(int Index) {
    QWidget* para = TxtFields->box(kPara);
    const QString tecleado = TxtFields->text(kPara);
    if (Index != kPara || tecleado.isEmpty()) {
        List3->clear();
        List3->hide();
        return;
    }
    ponerVerdeClaro(para);
    List3->hide();
    List3->clear();
    if (contactos_.isEmpty()) return;
    // The whole box is the pattern; one the comparison refuses (a "[" left open while typing)
    // matches nobody, and the box stays as typed.
    const std::optional<CommonTools::WildcardPattern> patron = CommonTools::WildcardPattern::compile(tecleado);
    if (!patron) return;
    const qsizetype n = tecleado.size();
    List3->setUpdatesEnabled(false);
    for (const Contacto& c : std::as_const(contactos_)) {
        if (c.nombreNulo || !patron->matches(QStringView(c.nombre).left(n))) continue;
        // The entry shows the name; the address travels as its data.
        auto* item = new QListWidgetItem(c.nombre);
        item->setData(Qt::UserRole, c.email);
        List3->addItem(item);
    }
    List3->setUpdatesEnabled(true);
    if (List3->count() > 0) mostrarLista3();
}

void FrmEnviarAlternativo::mostrarLista3() {
    QWidget* para = TxtFields->box(kPara);
    const QPoint abajo = para->mapTo(this, QPoint(0, para->height()));
    const int alto = std::max(60, std::min(200, height() - abajo.y()));
    List3->setGeometry(abajo.x(), abajo.y(), para->width(), alto);
    List3->raise();
    List3->show();
}

void FrmEnviarAlternativo::TxtFields_KeyDown(int, int KeyCode, Qt::KeyboardModifiers) {
    // An empty or hidden list leaves the key to the box.
    if (KeyCode != Qt::Key_Down || List3->isHidden() || List3->count() == 0) return;
    List3->setCurrentRow(0);
    List3->setFocus();
}

void FrmEnviarAlternativo::List3_KeyDown(int KeyCode, Qt::KeyboardModifiers) {
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter) return;
    const QListWidgetItem* elegido = List3->currentItem();
    if (!elegido) return;
    // Setting the text runs the completion again; the list is hidden after it.
    TxtFields->setText(kPara, elegido->data(Qt::UserRole).toString().trimmed());
    ponerVerdeClaro(TxtFields->box(kPara));
    List3->hide();
    WebBrowser1->setFocus();
}
