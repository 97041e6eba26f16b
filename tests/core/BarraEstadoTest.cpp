/*
 * Checks how the status bar's panels are created, filled and refreshed, and how the first fill
 * settles the cash box. CrearPanelesBarraEstado has to run on a bar before MostrarBarraEstado, and
 * the panels are then found by key through PanelBarraEstado. Session data reaches a bar on its
 * first fill only; later calls change just the message.
 */
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "core_ui/BarraEstado.h"
#include "core/Programa.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

class BarraEstadoTest : public SesionDatabaseTest {
protected:
    QString panel(QStatusBar& barra, const QString& clave) {
        // A missing panel yields a marker text, so the comparison fails with a readable value
        // instead of dereferencing null.
        QLabel* p = PanelBarraEstado(&barra, clave);
        return p ? p->text() : QStringLiteral("<sin panel>");
    }
    int cajas() { return scalar("SELECT COUNT(*) FROM V_TA_Cajas").toInt(); }
};

TEST_F(BarraEstadoTest, ElPrimerLlenadoMuestraLaSesionLosSiguientesSoloElMensaje) {
    sesion.UsuarioLogeado = "ANA";
    QStatusBar barra;
    CrearPanelesBarraEstado(&barra);
    MostrarBarraEstado(&barra, "");
    EXPECT_EQ(panel(barra, "MENSAJE"), "");
    EXPECT_EQ(panel(barra, "SERVER"), "Srv: ");
    EXPECT_EQ(panel(barra, "USUARIO"), "Uid: ANA");
    EXPECT_EQ(panel(barra, "BASEDEDATOS"), "Db: " + name);
    EXPECT_EQ(PanelBarraEstado(&barra, "BASEDEDATOS")->toolTip(), "Db: " + name);
    EXPECT_EQ(panel(barra, "VERSION"), "V." + VersionPrograma());
    // No cash box on the parameter line: box 1, added to the table once.
    EXPECT_EQ(sesion.CajaActual, "1");
    EXPECT_EQ(panel(barra, "CAJA"), "1 CAJA 1");
    // The table key is right-aligned to four characters, while the session and the panel use the
    // plain "1".
    EXPECT_EQ(scalar("SELECT IdCajas FROM V_TA_Cajas").toString(), "   1");

    // The user changes between two fills of the same bar: the message follows, the user panel
    // still says ANA.
    sesion.UsuarioLogeado = "LUIS";
    MostrarBarraEstado(&barra, "Guardando");
    EXPECT_EQ(panel(barra, "MENSAJE"), "Guardando");
    EXPECT_EQ(panel(barra, "USUARIO"), "Uid: ANA");

    // The first-fill rule belongs to each bar, so a new one picks up LUIS. The box is already in
    // the table by now and isn't added again.
    QStatusBar otra;
    CrearPanelesBarraEstado(&otra);
    MostrarBarraEstado(&otra, "Listo");
    EXPECT_EQ(panel(otra, "MENSAJE"), "Listo");
    EXPECT_EQ(panel(otra, "USUARIO"), "Uid: LUIS");
    EXPECT_EQ(cajas(), 1);
    EXPECT_EQ(sesion.ConexionPrincipal().Connection().Errors().Count(), 0);
}

TEST_F(BarraEstadoTest, UnaCajaConocidaMuestraSuDescripcionYLaDisposicionTieneSietePaneles) {
    seed("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   2', 'Caja mostrador');");
    // The session's "2" has to match the stored "   2"; otherwise a second row would appear and
    // the count below would be 2.
    sesion.CajaActual = "2";
    QStatusBar barra;
    CrearPanelesBarraEstado(&barra);
    EXPECT_EQ(barra.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 7);
    MostrarBarraEstado(&barra, "Hola");
    EXPECT_EQ(panel(barra, "CAJA"), "2 Caja mostrador");
    EXPECT_EQ(cajas(), 1);
    EXPECT_EQ(panel(barra, "MENSAJE"), "Hola");
}

}  // namespace
