// The attachments strip is a one-row list: reached by Tab, moved along by the arrow keys, a file
// opened by Enter as by a click, each file named to accessibility tools, a long name cut with
// the whole name as its tooltip.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "mailbox/TiraAdjuntos.h"

namespace {

class TiraAdjuntosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ventana.resize(500, 60);
        antes = new QLineEdit(&ventana);
        antes->setGeometry(0, 0, 100, 24);
        tira = new TiraAdjuntos(&ventana, 0, 30);
    }
    void archivos(const QStringList& nombres) {
        for (const QString& n : nombres) {
            QFile f(dir.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        tira->cargar(dir.path() + QLatin1Char('/'));
    }

    QTemporaryDir dir;
    QWidget ventana;
    QLineEdit* antes;
    TiraAdjuntos* tira;
};

TEST_F(TiraAdjuntosTest, TabLlegaALaTiraLasFlechasLaRecorrenYEnterAbreComoUnClic) {
    archivos({QStringLiteral("a.pdf"), QStringLiteral("b.txt"), QStringLiteral("c.zip")});
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QApplication::setActiveWindow(&ventana);
    antes->setFocus(Qt::OtherFocusReason);
    QSignalSpy abiertos(tira, &TiraAdjuntos::adjuntoPulsado);
    QTest::keyClick(antes, Qt::Key_Tab);
    ASSERT_TRUE(tira->hasFocus());
    EXPECT_EQ(tira->currentIndex().row(), 0);
    QTest::keyClick(tira, Qt::Key_Right);
    QTest::keyClick(tira, Qt::Key_Right);
    QTest::keyClick(tira, Qt::Key_Left);
    EXPECT_EQ(tira->currentIndex().row(), 1);
    QTest::keyClick(tira, Qt::Key_Return);
    QTest::keyClick(tira, Qt::Key_Right);
    QTest::keyClick(tira, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(abiertos.at(0).at(0).toInt(), 1);
    EXPECT_EQ(abiertos.at(1).at(0).toInt(), 2);
    // A click on a name opens it too.
    const QRect nombre = tira->rectNombre(0);
    ASSERT_FALSE(nombre.isEmpty());
    QTest::mouseClick(tira->viewport(), Qt::LeftButton, {}, tira->viewport()->mapFrom(tira, nombre.center()));
    ASSERT_EQ(abiertos.size(), 3);
    EXPECT_EQ(abiertos.at(2).at(0).toInt(), 0);
}

TEST_F(TiraAdjuntosTest, CadaArchivoSeNombraParaLasHerramientasDeAccesibilidad) {
    // By name, as the folder lists them.
    const QStringList nombres = {QStringLiteral("foto.JPG"), QStringLiteral("informe final.pdf"),
                                 QStringLiteral("z.txt")};
    archivos(nombres);
    ventana.show();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(tira);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::List);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Adjuntos"));
    QStringList vistos, enLaTira;
    for (int i = 0; i < a->childCount(); ++i) vistos << a->child(i)->text(QAccessible::Name);
    for (int i = 0; i < tira->cantidad(); ++i) enLaTira << tira->nombre(i);
    EXPECT_EQ(vistos, enLaTira);
    vistos.sort(Qt::CaseInsensitive);
    EXPECT_EQ(vistos, nombres);
}

TEST_F(TiraAdjuntosTest, UnNombreLargoSeCortaYSuNombreEnteroEsSuAyuda) {
    const QString largo = QStringLiteral("presupuesto ") + QString(200, u'x') + QStringLiteral(".pdf");
    archivos({largo, QStringLiteral("corto.txt")});
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    const int i = tira->nombre(0) == largo ? 0 : 1;
    ASSERT_EQ(tira->nombre(i), largo);
    const QRect nombre = tira->rectNombre(i);
    ASSERT_FALSE(nombre.isEmpty());
    EXPECT_LE(nombre.right(), tira->width());
    // The whole name shows as the tooltip of the name cut.
    QWidget* vista = tira->viewport();
    const QPoint donde = vista->mapFrom(tira, nombre.center());
    QHelpEvent ayuda(QEvent::ToolTip, donde, vista->mapToGlobal(donde));
    QApplication::sendEvent(vista, &ayuda);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), largo);
    QToolTip::hideText();
    // The line holds both: the bar is only for what does not fit.
    EXPECT_FALSE(tira->rectNombre(1 - i).isEmpty());
}

TEST_F(TiraAdjuntosTest, UnNombreQueCabeSeMuestraEntero) {
    const QStringList nombres = {QStringLiteral("foto.png"), QStringLiteral("presupuesto final.pdf"),
                                 QStringLiteral("a.txt"), QStringLiteral("Informe técnico (2).docx")};
    archivos(nombres);
    ventana.resize(900, 60);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    ASSERT_FALSE(tira->barra()->isVisible()) << "all the names fit on the line";
    // The style draws a name inside its place less a margin on each side, and cuts it when
    // it is wider than that.
    const int margen = tira->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tira) + 1;
    for (int i = 0; i < tira->cantidad(); ++i) {
        SCOPED_TRACE(tira->nombre(i).toStdString());
        EXPECT_GE(tira->rectNombre(i).width() - 2 * margen, tira->fontMetrics().horizontalAdvance(tira->nombre(i)));
    }
}

// Past the files measured one by one, all share one width: the last is reached by the bar.
TEST_F(TiraAdjuntosTest, MuchosArchivosCompartenUnAnchoYLaBarraLlevaAlUltimo) {
    QStringList nombres;
    for (int i = 0; i < 3 * TiraAdjuntos::kMedidos; ++i)
        nombres << QStringLiteral("parte %1.pdf").arg(i, 4, 10, QLatin1Char('0'));
    archivos(nombres);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    EXPECT_EQ(tira->cantidad(), nombres.size());
    EXPECT_EQ(tira->rectNombre(0).width(), tira->rectNombre(1).width());
    EXPECT_TRUE(tira->rectNombre(nombres.size() - 1).isEmpty());
    ASSERT_TRUE(tira->barra()->isVisible());
    tira->barra()->setValue(tira->barra()->maximum());
    const QRect ultimo = tira->rectNombre(nombres.size() - 1);
    ASSERT_FALSE(ultimo.isEmpty());
    EXPECT_LT(ultimo.right(), tira->barra()->x());
}

}  // namespace
