#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/QtDialogs.h"
#include "fixtures/ScriptedAnswerer.h"
#include "progress/ProgressWindow.h"

namespace {

using ProgressWindowTest = AnsweredTest;

QString etiqueta(const char* nombre) { return ProgressWindow::instance()->findChild<QLabel*>(nombre)->text(); }

TEST_F(ProgressWindowTest, MuestraLosTextosDelInicioSinEsperarYSeOculta) {
    ProgressWindow& w = *ProgressWindow::instance();
    w.SetText("Conectando Base de Datos", false);
    w.Show(false, "Iniciando Aplicacion", "buzon", "Espere por favor");  // returns at once
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowModality(), Qt::NonModal);
    EXPECT_EQ(etiqueta("lblTitulo"), "Iniciando Aplicacion");
    EXPECT_EQ(etiqueta("lblPrograma"), "buzon");
    EXPECT_EQ(etiqueta("lblMensaje"), "Espere por favor");
    EXPECT_EQ(etiqueta("lblTexto"), "Conectando Base de Datos");

    w.SetText("Cargando configuracion");
    EXPECT_EQ(etiqueta("lblTexto"), "Cargando configuracion");
    w.Close();
    EXPECT_FALSE(w.isVisible());
    w.Close();  // closing a hidden window does nothing
    EXPECT_EQ(ProgressWindow::instance(), &w);
}

TEST_F(ProgressWindowTest, SeApartaMientrasHayUnaCajaOUnDialogoYVuelveDespues) {
    ProgressWindow& w = *ProgressWindow::instance();
    w.Show(false, "Iniciando Aplicacion", "buzon", "Espere por favor");
    ASSERT_TRUE(w.isVisible());

    // A window that takes no answer leaves it in front.
    QWidget otra;
    otra.show();
    EXPECT_TRUE(w.isVisible());
    otra.hide();

    // A real box of the dialog layer, answered by a click as a person would; the wait window,
    // even when the operator clicked on it, is not the box's owner.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Dialogs::installQtDialogs();
    bool ocultaBajoLaCaja = false;
    bool cajaConTitulo = false;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        ocultaBajoLaCaja = !w.isVisible() && caja->parentWidget() != &w;
        cajaConTitulo = !(caja->windowFlags() & Qt::FramelessWindowHint) && (caja->windowFlags() & Qt::WindowTitleHint);
        caja->buttons().first()->click();
    });
    EXPECT_EQ(Dialogs::MsgBox("Usuario o contraseña incorrectos", Dialogs::Critical, "Atencion!"), Dialogs::OK);
    Dialogs::setBackend(&answers);
    EXPECT_TRUE(ocultaBajoLaCaja);
    EXPECT_TRUE(cajaConTitulo);
    EXPECT_TRUE(w.isVisible());

    // A modal dialog, with a box over it: the wait window comes back only after the last one,
    // and a new Show meanwhile waits for them too.
    QDialog dialogo;
    dialogo.setModal(true);
    dialogo.show();
    EXPECT_FALSE(w.isVisible());
    QMessageBox encima(&dialogo);
    encima.setModal(true);
    encima.show();
    encima.hide();
    EXPECT_FALSE(w.isVisible());
    w.Show(false, "Iniciando Aplicacion", "buzon", "Espere por favor");
    EXPECT_FALSE(w.isVisible());
    dialogo.hide();
    EXPECT_TRUE(w.isVisible());

    // Closed while a dialog is up, it stays closed after it.
    dialogo.show();
    w.Close();
    dialogo.hide();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
