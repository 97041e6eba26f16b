/*
 * Checks the code-search list that opens over a field when a key is released. Plain tests cover
 * the two functions that place the list and decide which keys open it; the fixture then drives
 * real widgets against seeded tables. There the key press changes the field's text first, the
 * key-up handler then opens the list for the table named by the field's Tag, and the chosen code
 * comes back through the Seleccion signal.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "contacts/BusquedaCodigoKeyUp.h"
#include "fixtures/SesionDatabaseTest.h"
#include "lookup/BusquedaCodigo.h"

namespace {

TEST(ColocarBusqueda, AnchoAltoYLugarSobreElCampo) {
    struct Caso {
        double ancho;
        const char* tag;
        double anchoLista;
    } anchos[] = {{5000, "V_TA_ZONAS", 5000},
                  {2000, "fecha", 2295},
                  {2000, "V_TA_ZONAS", 3900},
                  {3900, "FECHA", 2295},
                  {3901, "FECHA", 3901}};
    // A field up to 3900 wide gets a list of fixed width: 2295 for the tag FECHA in either letter
    // case, 3900 for the other tag tried. At 3901 the field's own width wins, even for FECHA.
    for (const Caso& c : anchos)
        EXPECT_EQ(ColocarBusqueda(0, 0, c.ancho, 285, c.tag, "0", {}).width, c.anchoLista) << c.ancho << c.tag;
    for (int alto : {0, 15, 100, 240, 285, 300, 315, 360, 500, 1000})
        EXPECT_EQ(ColocarBusqueda(0, 0, 1000, alto, "X", "0", {}).height, alto * 10) << alto;

    // A field in a frame: the frame's offset is added, the window's own place is not.
    const QList<QPointF> marco{{120, 1000}, {9000, 7000}};
    // Left and top are compared as one point, so a failure prints both.
    auto lugar = [](const ColocacionBusqueda& c) { return QPointF(c.left, c.top); };
    // The last entry of marco is the window and is skipped: 300 + 120 = 420 across, 600 + 1000 -
    // 20 = 1580 down. The 20 lifts the list slightly over the field.
    EXPECT_EQ(lugar(ColocarBusqueda(300, 600, 1000, 285, "X", "0", marco)), QPointF(420, 1580));
    // With a single entry, that entry is the window itself, so nothing is added.
    EXPECT_EQ(lugar(ColocarBusqueda(300, 600, 1000, 285, "X", "0", {{9000, 7000}})), QPointF(300, 580));
    EXPECT_EQ(lugar(ColocarBusqueda(300, 600, 1000, 285, "X", "0", {})), QPointF(300, 580));
    // Mode "1" ignores the frames altogether, and mode "2" puts the list in the corner whatever
    // the field's place.
    EXPECT_EQ(lugar(ColocarBusqueda(300, 600, 1000, 285, "X", "1", marco)), QPointF(300, 580));
    EXPECT_EQ(lugar(ColocarBusqueda(300, 600, 1000, 285, "X", "2", marco)), QPointF(0, 0));
}

// Space, Delete and Backspace open the list too, since they change the text; F12 is the first
// function key that does not.
TEST(TeclaAbreBusqueda, LetrasDigitosYTeclasDeFuncionHastaF11) {
    for (int k : {int(Qt::Key_A), int(Qt::Key_Z), int(Qt::Key_0), int(Qt::Key_9), int(Qt::Key_Space), int(Qt::Key_F1),
                  int(Qt::Key_F5), int(Qt::Key_F11), int(Qt::Key_Delete), int(Qt::Key_Backspace)})
        EXPECT_TRUE(TeclaAbreBusqueda(k, Qt::NoModifier)) << k;
    EXPECT_TRUE(TeclaAbreBusqueda(Qt::Key_7, Qt::KeypadModifier));
    EXPECT_TRUE(TeclaAbreBusqueda(Qt::Key_Plus, Qt::KeypadModifier));
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab), int(Qt::Key_Left), int(Qt::Key_Up),
                  int(Qt::Key_Right), int(Qt::Key_Down), int(Qt::Key_F12), int(Qt::Key_Escape)})
        EXPECT_FALSE(TeclaAbreBusqueda(k, Qt::NoModifier)) << k;
}

// A window with a frame holding a field, and the code-search list on the window.
class BusquedaCodigoTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        // The base must come first, because seed and the session's connection depend on it.
        SesionDatabaseTest::SetUp();
        seed(
            "CREATE TABLE V_TA_ZONAS (Codigo NVARCHAR(4) COLLATE SQLSERVER, Descripcion NVARCHAR(50) COLLATE "
            "SQLSERVER);"
            "INSERT INTO V_TA_ZONAS VALUES ('N1', 'Norte');INSERT INTO V_TA_ZONAS VALUES ('S1', 'Sur');"
            "INSERT INTO V_TA_ZONAS VALUES ('N2', 'Noreste');"
            "CREATE TABLE V_TA_OTRA (Codigo NVARCHAR(4), Descripcion NVARCHAR(50));INSERT INTO V_TA_OTRA VALUES ('O1', "
            "'Otra')");
        ventana.resize(900, 600);
        marco = new QFrame(&ventana);
        marco->setGeometry(8, 66, 600, 400);
        campo = new QLineEdit(marco);
        campo->setGeometry(20, 40, 100, 19);
        campo->setProperty("Tag", "V_TA_ZONAS");
        lista = new BusquedaCodigo(&ventana);
        lista->setConnection(&sesion.ConexionPrincipal());
        ventana.show();
    }
    // Types a key into the field and releases it, as the window's key-up handler does.
    void tecla(Qt::Key k, const QString& tag, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The order matters: keyClick lets the field take the character before the handler runs,
        // so the search sees the new text.
        campo->setProperty("Tag", tag);
        campo->setFocus();
        QTest::keyClick(campo, k, m);
        BusquedaCodigoKeyUp(*lista, campo, k, m, "0");
    }

    // Owns the frame and the list, and through the frame the field, so the raw pointers below are
    // never deleted by hand.
    QWidget ventana;
    QFrame* marco = nullptr;
    QLineEdit* campo = nullptr;
    BusquedaCodigo* lista = nullptr;
};

TEST_F(BusquedaCodigoTest, AbreSobreElCampoBuscaYEntregaElCodigo) {
    // Keys that never open it, and tags without a code search.
    tecla(Qt::Key_Return, "V_TA_ZONAS");
    tecla(Qt::Key_F12, "V_TA_ZONAS");
    tecla(Qt::Key_N, " ZONA ");
    tecla(Qt::Key_N, "ma_cuentassuc");
    EXPECT_FALSE(lista->isVisible());
    // The two refused N keys still typed "nn" into the field; without clearing, the next search
    // would not be for "n" alone.
    campo->clear();

    tecla(Qt::Key_N, "V_TA_ZONAS");
    ASSERT_TRUE(lista->isVisible());
    // At 15 twips a pixel, the field sits at 8 + 20 = 28 and 66 + 40 = 106. The top is 106 * 15 -
    // 20 = 1570 twips, about 105 pixels; the width is 3900 / 15 = 260 and the height 19 * 10 =
    // 190.
    EXPECT_EQ(lista->geometry(), QRect(28, 105, 260, 190));  // twips: 3900 wide, ten field heights
    EXPECT_EQ(lista->Tabla, "V_TA_ZONAS");
    EXPECT_EQ(lista->count(), 2);  // N1 Norte, N2 Noreste
    EXPECT_EQ(campo->text(), "n");
    EXPECT_EQ(campo->property("Tag").toString(), "V_TA_ZONAS");

    // Open: more typing neither moves it nor searches again.
    lista->move(0, 0);
    tecla(Qt::Key_X, "V_TA_ZONAS");
    EXPECT_EQ(lista->pos(), QPoint(0, 0));
    EXPECT_EQ(lista->count(), 2);

    // The spy must be in place before Return, which emits the signal and hides the list.
    QSignalSpy elegido(lista, &BusquedaCodigo::Seleccion);
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    ASSERT_EQ(elegido.count(), 1);
    EXPECT_EQ(elegido.at(0).at(0).toString(), "N2");
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(lista->Tabla.isEmpty());  // the next field searches its own table

    campo->clear();
    tecla(Qt::Key_O, "V_TA_OTRA");
    EXPECT_EQ(lista->Tabla, "V_TA_OTRA");
    EXPECT_EQ(lista->count(), 1);
}

TEST_F(BusquedaCodigoTest, ElTagQuedaComoEstabaYElTextoNoCambiaLaConsulta) {
    // "Vt_TA_Cpte" is asked as "V_TA_Cpte" and reads as before afterwards.
    tecla(Qt::Key_A, "Vt_TA_Cpte");
    EXPECT_EQ(campo->property("Tag").toString(), "Vt_TA_Cpte");
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->Tabla, "V_TA_Cpte");
    lista->hide();

    // A typed apostrophe is a value, never SQL.
    campo->setText("N'");
    // F5 opens the list without adding a character, so the search uses exactly "N'". It matches no
    // row, yet the list still opens, empty.
    tecla(Qt::Key_F5, "V_TA_ZONAS");
    ASSERT_TRUE(lista->isVisible());
    EXPECT_EQ(lista->count(), 0);
    EXPECT_EQ(campo->text(), "N'");
}

}  // namespace
