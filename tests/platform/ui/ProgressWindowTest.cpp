#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "fixtures/ScriptedAnswerer.h"
#include "progress/ProgressWindow.h"

namespace {

using ProgressWindowTest = AnsweredTest;

QString etiqueta(const char* nombre) { return ProgressWindow::instancia()->findChild<QLabel*>(nombre)->text(); }

TEST_F(ProgressWindowTest, MuestraLosTextosDelInicioSinEsperarYSeOculta) {
    ProgressWindow& w = *ProgressWindow::instancia();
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
    EXPECT_EQ(ProgressWindow::instancia(), &w);
}

}  // namespace
