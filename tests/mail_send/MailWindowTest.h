#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "fixtures/ProcesoNuevo.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/Workstation.h"

// A fresh process (tests/fixtures/ProcesoNuevo.h) and database with the session's main
// connection on it, the user "ana" logged in, and helpers to drive a window as a person does.
// Every window left open is closed at the end.
class MailWindowTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        sesion.UsuarioLogeado = QStringLiteral("ana");
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        ReiniciarProceso();
        SesionDatabaseTest::TearDown();
    }

    template <typename T = QWidget>
    static T* find(QWidget* window, const QString& name) {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
        return w;
    }
    static void activate(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Replaces a box's text by typing, as a person selects all and types over it.
    static void typeInto(QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
    // Types at the cursor; letters beyond ASCII (ñ, é) arrive as a keyboard sends them.
    static void typeText(QWidget* box, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // Near the left edge: on check and option boxes that is where the box is drawn.
    static void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }
    static bool closed(QPointer<QWidget> window) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull() || !window->isVisible();
    }

    // A stored setting, read back from the table.
    QVariant valor(const QString& clave, const QString& columna = QStringLiteral("VALOR")) {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT %1 FROM TA_CONFIGURACION WHERE CLAVE = ?").arg(columna), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {clave});
        return rs.Eof() ? QVariant(QStringLiteral("(sin fila)")) : rs.Fields(0).Value();
    }
    void guardar(const QString& clave, const QString& v, const QString& aux = QString()) {
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES (?, 'DATOS', ?, ?)"),
               {clave.toUpper(), v, aux.isEmpty() ? QVariant() : QVariant(aux)});
    }
    static QString estacion() { return Workstation::MachineName().trimmed(); }
};
