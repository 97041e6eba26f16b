/*
 * Drives the data entry toolbar through its public calls and watches the one signal that reports a
 * key. Mouse clicks and function keys must both end in that signal, carrying the key's name. Which
 * keys respond depends on two independent switches, editing and lookup, so each test sets both
 * before checking.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "toolbar/DataEntryToolbar.h"

namespace {

// Follows the order of keys(), so the lists compared below depend on that order as well as on the
// states.
QStringList enabledKeys(const DataEntryToolbar& bar) {
    QStringList on;
    for (const QString& k : DataEntryToolbar::keys()) {
        if (bar.isKeyEnabled(k)) on << k;
    }
    return on;
}

TEST(DataEntryToolbarTest, LosBotonesLlevanSusClavesYLosEstadosCambianLosGrupos) {
    DataEntryToolbar bar;
    QSignalSpy clicked(&bar, &DataEntryToolbar::keyClicked);
    for (const QString& k : DataEntryToolbar::keys()) {
        QToolButton* b = bar.findChild<QToolButton*>(k);
        ASSERT_NE(b, nullptr) << k.toStdString();
        // A disabled button ignores clicks, so each one is enabled first, whatever state the bar
        // starts in.
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(clicked.count(), 8);
    EXPECT_EQ(clicked.at(2).at(0).toString(), "GRABAR");

    bar.setLookupAvailable(false);
    bar.setEditing(false);
    // GRABAR, REPORTE and CERRAR stay on in both states; NUEVO and PLANILLA give way to BORRAR and
    // CANCELAR when editing starts.
    EXPECT_EQ(enabledKeys(bar), (QStringList{"NUEVO", "GRABAR", "PLANILLA", "REPORTE", "CERRAR"}));
    bar.setEditing(true);
    bar.setLookupAvailable(true);
    EXPECT_EQ(enabledKeys(bar), (QStringList{"BORRAR", "GRABAR", "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"}));
    EXPECT_TRUE(bar.property("LookupSwitch").toBool());
    bar.setProperty("StyleBar", 0);
    EXPECT_FALSE(bar.button("grabar")->autoRaise());
}

TEST(DataEntryToolbarTest, LasTeclasDeFuncionActuanSoloParaClavesActivas) {
    DataEntryToolbar bar;
    QSignalSpy clicked(&bar, &DataEntryToolbar::keyClicked);
    bar.setEditing(false);
    bar.setLookupAvailable(false);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString emitted;  // empty: the key stays for the box
    };
    const std::vector<Case> cases = {
        {Qt::Key_F10, Qt::NoModifier, "GRABAR"},
        {Qt::Key_F2, Qt::NoModifier, "NUEVO"},
        {Qt::Key_F5, Qt::NoModifier, ""},       // no lookup for this box
        {Qt::Key_F3, Qt::NoModifier, ""},       // BORRAR is off while waiting
        {Qt::Key_Escape, Qt::NoModifier, ""},   // so is CANCELAR
        {Qt::Key_F10, Qt::ControlModifier, ""},
        {Qt::Key_A, Qt::NoModifier, ""},
    };
    for (const auto& c : cases) {
        clicked.clear();
        int code = c.key;
        bar.HandleKey(code, c.modifiers);
        // HandleKey takes the code by reference and zeroes it when it acts: F10 becomes 0, whereas
        // F5 without a lookup keeps its value for the focused box.
        EXPECT_EQ(code, c.emitted.isEmpty() ? c.key : 0) << c.key;
        EXPECT_EQ(clicked.isEmpty() ? QString() : clicked.at(0).at(0).toString(), c.emitted) << c.key;
    }
    // The same Escape that was left alone above is now consumed, because editing turns CANCELAR
    // on.
    bar.setEditing(true);
    int escape = Qt::Key_Escape;
    bar.HandleKey(escape);
    EXPECT_EQ(escape, 0);
}

}  // namespace
