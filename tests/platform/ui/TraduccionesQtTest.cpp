// Qt's own texts in Spanish, as the program's start-up leaves them: the standard dialogs and the
// context menu of a text box, the ones a user meets in every window.
#include <gtest/gtest.h>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include "fixtures/TextoLegible.h"

namespace {

QStringList botones(QFileDialog& d) {
    QStringList r;
    const auto* caja = d.findChild<QDialogButtonBox*>();
    if (!caja) return r;
    for (QAbstractButton* b : caja->buttons()) r << b->text();
    return r;
}

TEST(TraduccionesQt, LosCuadrosEstandarYLosMenusDeTextoHablanCastellano) {
    // Qt's own dialog, as every desktop without a native one shows it.
    QFileDialog abrir(nullptr, QString(), QString(), QString());
    abrir.setOption(QFileDialog::DontUseNativeDialog);
    abrir.setAcceptMode(QFileDialog::AcceptOpen);
    EXPECT_EQ(botones(abrir), QStringList({"&Abrir", "Cancelar"}));
    QFileDialog guardar(nullptr, QString(), QString(), QString());
    guardar.setOption(QFileDialog::DontUseNativeDialog);
    guardar.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(botones(guardar), QStringList({"&Guardar", "Cancelar"}));

    QLineEdit texto;
    texto.setText(QStringLiteral("hola"));
    const std::unique_ptr<QMenu> menu(texto.createStandardContextMenu());
    QStringList acciones;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) acciones << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(acciones.contains(QStringLiteral("&Deshacer"))) << acciones.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(acciones.contains(QStringLiteral("&Pegar"))) << acciones.join(QLatin1Char('|')).toStdString();
}

}  // namespace
