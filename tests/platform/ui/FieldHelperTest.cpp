/*
 * Checks the helpers that treat a window's text boxes as one indexed set tied to database columns.
 * A small form registers its four boxes in a TextBoxArray, and the database tests pass that array
 * with a table or a row to set lengths, show values and clear them. The key tests need no
 * database: they filter characters by tag, then connect the array's signals so that typed keys are
 * filtered and navigation keys move the focus. The last one watches keys at window level.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "fields/FieldHelper.h"
#include "fields/KeyPreview.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "fixtures/TestDatabase.h"

namespace {

// A small data-entry window: code, name and date boxes and a notes box, as the suite lays them.
struct Form {
    // Declared before the array, which takes its address, so it is built first and destroyed last.
    QWidget window;
    TextBoxArray fields{QStringLiteral("TxtFields"), &window};
    // The boxes start without a parent; adding them to the window's layout makes the window their
    // owner, so nothing here deletes them.
    QLineEdit* code = new QLineEdit;
    QLineEdit* name = new QLineEdit;
    QLineEdit* date = new QLineEdit;
    QPlainTextEdit* notes = new QPlainTextEdit;

    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(name), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(notes)})
            layout->addWidget(w);
        // The order of these calls gives each box its index: code 0, name 1, date 2, notes 3. The
        // tests rely on those numbers.
        fields.add(code, "Codigo", "MA_CUENTAS");
        fields.add(name, "Nombre");
        fields.add(date, "Fecha", "fecha");
        fields.add(notes, "Notas");
        TextBox::setMaxLength(name, 150);
        TextBox::setMaxLength(notes, 250);
    }
    void show() {
        // Focus and typed keys depend on the window being active, so the key tests call this
        // first. ASSERT_TRUE needs a function returning void, so it could not stand in the
        // constructor.
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

class FieldHelperTest : public DatabaseTest {};

TEST_F(FieldHelperTest, EncuentraCajasPorCampoYTomaLasLongitudesDeLaTabla) {
    seed("CREATE TABLE FICHA_PRUEBA (CODIGO NVARCHAR(4) COLLATE SQLSERVER, NOMBRE NVARCHAR(40) COLLATE SQLSERVER,"
         " FECHA DATETIME, NOTAS NTEXT COLLATE SQLSERVER)");
    Form f;
    EXPECT_EQ(f.code->objectName(), "TxtFields_0");
    // Names match whatever their case and outer spaces; -1 means that no box has the field.
    EXPECT_EQ(FieldHelper::FieldIndex("NOMBRE", f.fields), 1);
    EXPECT_EQ(FieldHelper::FieldIndex(" fecha ", f.fields), 2);
    EXPECT_EQ(FieldHelper::FieldIndex("NoExiste", f.fields), -1);

    ASSERT_TRUE(FieldHelper::SetMaxLengths(f.fields, "FICHA_PRUEBA", db));
    EXPECT_EQ(f.code->maxLength(), 4);
    // The column's 40 replaces the 150 set by the form.
    EXPECT_EQ(f.name->maxLength(), 40);
    EXPECT_EQ(TextBox::maxLength(f.date), 0);    // not a text column: as designed
    EXPECT_EQ(TextBox::maxLength(f.notes), 250);  // a long text: as designed
    // A table the boxes are not bound to, or none at all, changes nothing.
    EXPECT_FALSE(FieldHelper::SetMaxLengths(f.fields, "NO_EXISTE", db));
    EXPECT_FALSE(FieldHelper::SetMaxLengths(f.fields, "x; drop table y", db));
    EXPECT_EQ(f.name->maxLength(), 40);

    // QPlainTextEdit has no length limit of its own, so this shows that the one set through
    // TextBox also cuts text set by code: 300 characters become 250.
    f.notes->setPlainText(QString(300, QChar('x')));
    EXPECT_EQ(f.notes->toPlainText().size(), 250);
}

TEST_F(FieldHelperTest, MuestraUnaFilaYLimpiaLasCajas) {
    seed("CREATE TABLE FICHA_PRUEBA (CODIGO NVARCHAR(4) COLLATE SQLSERVER, NOMBRE NVARCHAR(40) COLLATE SQLSERVER, NOTAS NTEXT);"
         "INSERT INTO FICHA_PRUEBA VALUES ('   7', '  Ana  ', NULL)");
    Form f;
    // Filled beforehand, since the row has no FECHA column and must leave this text alone.
    f.date->setText("01/02/2024");
    Recordset rs;
    db.OpenRecordset("SELECT * FROM FICHA_PRUEBA", rs);
    FieldHelper::ShowRecord(f.fields, rs);
    EXPECT_EQ(f.code->text(), "7");
    EXPECT_EQ(f.name->text(), "Ana");
    EXPECT_EQ(f.notes->toPlainText(), "");
    EXPECT_EQ(f.date->text(), "01/02/2024");  // bound to no column of the row
    // The table has a single row, so this moves past it; showing a record there throws.
    rs.MoveNext();
    EXPECT_THROW(FieldHelper::ShowRecord(f.fields, rs), BuzonError);

    // Called with 1, the code box keeps its text while the date box is emptied; the call on the
    // array empties the code box too.
    FieldHelper::ClearFields(&f.window, 1);
    EXPECT_EQ(f.code->text(), "7");
    EXPECT_EQ(f.date->text(), "");
    FieldHelper::ClearFields(f.fields);
    EXPECT_EQ(f.code->text(), "");
}

TEST(FieldHelperTeclas, FiltraPorTag) {
    struct Case {
        const char* tag;
        QString typed;
        QString kept;
    };
    // Tags match in any case, and one without a filter lets everything through. ENTERO drops the
    // comma, so "-12,5" becomes "-125", while IMPORTE keeps both point and comma.
    const std::vector<Case> cases = {
        {"", "a1/-", "a1/-"},
        {"FECHA", "12/ab-3", "12/3"},
        {"fecha", "x9", "9"},
        {"HORA", "10:3a0", "10:30"},
        {"ENTERO", "-12,5", "-125"},
        {"IMPORTE", "1.234,5x", "1.234,5"},
        {"FMTPATENTE", "ab-123 c", "AB123C"},
        {"MAYUSCULAS", "ñandú 1", "ÑANDÚ 1"},
        {"v_ma_email", "libre 'texto'", "libre 'texto'"},
    };
    for (const auto& c : cases) {
        QLineEdit box;
        box.setProperty("Tag", QString::fromLatin1(c.tag));
        QString kept;
        // The loop variable is a copy because FilterKey rewrites it in place: it may change the
        // character, as in upper case, or set it to null to drop it.
        for (QChar ch : c.typed) {
            FieldHelper::FilterKey(&box, ch);
            if (!ch.isNull()) kept += ch;
        }
        EXPECT_EQ(kept, c.kept) << c.tag;
    }
    QLineEdit line;
    QPlainTextEdit multi;
    EXPECT_TRUE(FieldHelper::IsNavigationKey(Qt::Key_Return, &line));
    EXPECT_TRUE(FieldHelper::IsNavigationKey(Qt::Key_Up));
    EXPECT_FALSE(FieldHelper::IsNavigationKey(Qt::Key_Return, &multi));
    EXPECT_FALSE(FieldHelper::IsNavigationKey(Qt::Key_Tab, &line));
}

TEST(FieldHelperTeclas, LoTecleadoPasaPorElArregloYEnterAvanza) {
    Form f;
    f.show();
    // The window of the suite: filter every typed key, validate and move on with a navigation key.
    QStringList seen;
    QObject::connect(&f.fields, &TextBoxArray::gotFocus, [&](int i) { seen << QStringLiteral("focus %1").arg(i); });
    QObject::connect(&f.fields, &TextBoxArray::keyPress, [&](int i, QChar* ch) { FieldHelper::FilterKey(f.fields.box(i), *ch); });
    QObject::connect(&f.fields, &TextBoxArray::keyDown, [&](int i, int* key, Qt::KeyboardModifiers) {
        if (FieldHelper::IsNavigationKey(*key, f.fields.box(i))) {
            // Noted before the focus moves, so each "leave" comes ahead of the "focus" it causes.
            seen << QStringLiteral("leave %1").arg(i);
            FieldHelper::NextField(*key, f.fields.box(i));
        }
    });
    f.date->setFocus();
    QTest::keyClicks(f.date, "3x1/1z2");
    EXPECT_EQ(f.date->text(), "31/12");
    QTest::keyClick(f.date, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.notes);
    QTest::keyClick(f.notes, Qt::Key_Return);  // a new line in the notes, not a move
    EXPECT_EQ(QApplication::focusWidget(), f.notes);
    EXPECT_EQ(f.notes->toPlainText(), "\n");
    f.name->setFocus();
    QTest::keyClick(f.name, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.code);
    // The code box has the focus by now, so disabling this one moves nothing; Down then goes from
    // 0 to 2.
    f.name->setEnabled(false);
    QTest::keyClick(f.code, Qt::Key_Down);  // a disabled box is passed over
    EXPECT_EQ(QApplication::focusWidget(), f.date);
    // Return in the notes adds no entry, as it is no navigation key there.
    EXPECT_EQ(seen, (QStringList{"focus 2", "leave 2", "focus 3", "focus 1", "leave 1", "focus 0", "leave 0", "focus 2"}));
}

TEST(FieldHelperTeclas, KeyPreviewVeLasTeclasPrimeroYUnaSolaVez) {
    Form f;
    f.show();
    KeyPreview preview(&f.window);
    QList<int> keys;
    QObject::connect(&preview, &KeyPreview::keyDown, [&](int* key, Qt::KeyboardModifiers) {
        keys << *key;
        // Writing 0 through the pointer consumes the key; the others are left as they are, so "ab"
        // still reaches the box.
        if (*key == Qt::Key_F5) *key = 0;  // taken by the window
    });
    f.name->setFocus();
    QTest::keyClick(f.name, Qt::Key_F5);  // not taken by the box: it travels up to the window
    QTest::keyClick(f.name, Qt::Key_F9);
    QTest::keyClicks(f.name, "ab");
    // One entry per key, even for F9, which nobody takes. Letters arrive as key codes, hence Key_A
    // for a typed "a".
    EXPECT_EQ(keys, (QList<int>{Qt::Key_F5, Qt::Key_F9, Qt::Key_A, Qt::Key_B}));
    EXPECT_EQ(f.name->text(), "ab");
}

}  // namespace
