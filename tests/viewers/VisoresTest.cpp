// The viewer windows driven offscreen against the sample documents: the road from the detail
// page through the links, the shared entry window, the windows' own keys and buttons, the
// article program, and printing to PDF.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "app/EjemplosDocumentos.h"
#include "commontools/Credentials.h"
#include "commontools/FixedWidth.h"
#include "dataaccess/Transaction.h"
#include "docpages/AbridorVisores.h"
#include "docpages/FrmConsCpteVtasDetalle.h"
#include "fixtures/DocumentosRelacionados.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/VentanaDeLista.h"
#include "viewers/FrmRiveravOruduvavareCBTECTABLE.h"
#include "viewers/FrmRiveravOruduvavareCBTEDetalle.h"
#include "viewers/FrmRiveravOruduvavareRECIBODetalle.h"
#include "viewers/FrmRiveravOruduvavareTCSTOCK.h"
#include "viewers/RegistrarVisores.h"

namespace {

// Fixture for driving the real windows: it seeds the documents and a session user, and gives the
// tests helpers to find, click and print. Tests may leave behind windows made with new, as
// TearDown collects them.
class VisoresTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 15)));
        Transaction guard(db);
        AgregarEjemplosDocumentos(db);
        AgregarDocumentosRelacionados(db);
        guard.commit();
        db.Run("UPDATE TA_CONFIGURACION SET VALOR = 'Redes del Litoral S.R.L.' WHERE CLAVE = 'NOMBRE'");
        // The user of the session, whom every load of a window checks again.
        db.Run("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES ('ana', 'qx000pr', ?)",
               {CommonTools::EncodeText("Secreta1")});
        // The session keeps the password as typed while TA_USUARIOS holds it through EncodeText.
        // User and password must agree with that row, or the check made when a window loads would
        // fail.
        sesion.UsuarioLogeado = "ana";
        sesion.ClaveUsuario = "Secreta1";
    }
    // The registered openers are replaced first, since a test's opener may hold references to its
    // locals. Windows are then marked for deletion, hidden ones too, and the posted deletions are
    // run by hand because no event loop is running to do it. This has to end before the base class
    // takes its part down, while what the windows use is still there.
    void TearDown() override {
        Registro::registrar(Registro::Visores{});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VentanaPagina*>(w)) w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SesionDatabaseTest::TearDown();
    }

    // Rows in the access log; tests compare the count before and after an action to see how many
    // window loads it made.
    int accesos() { return scalar("SELECT COUNT(*) FROM Control_Acceso").toInt(); }

    // Finds open windows by type among the top-level widgets. Hidden ones are left out, so a
    // closed window still waiting for its deletion does not count.
    template <typename W>
    QList<W*> ventanas() {
        QList<W*> lista;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<W*>(w); v && v->isVisible()) lista << v;
        return lista;
    }

    static QAction* boton(VentanaPagina* w, const char* clave) {
        return w->Toolbar1->findChild<QAction*>(QString::fromLatin1(clave));
    }

    // Clicks the first link of the page shown whose address holds `parte`, as a person does.
    static bool pulsarEnlace(VentanaPagina* w, const QString& parte) {
        // Walks the document's fragments and not the screen, so a link outside the visible part is
        // found too. True means a link was found and clicked, not that a window opened; the tests
        // check that themselves.
        QTextDocument* doc = w->wbExplorer->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().isAnchor() || !f.charFormat().anchorHref().contains(parte)) continue;
                QTextCursor c(doc);
                // One character in, the cursor lies inside the link text and not at its edge.
                // Scrolling must come before cursorRect, whose viewport coordinates change with
                // it, and the click goes to the viewport, which receives the mouse events.
                c.setPosition(f.position() + 1);
                w->wbExplorer->setTextCursor(c);
                w->wbExplorer->ensureCursorVisible();
                const QPoint punto = w->wbExplorer->cursorRect(c).center();
                QTest::mouseClick(w->wbExplorer->viewport(), Qt::LeftButton, {}, punto);
                return true;
            }
        }
        return false;
    }

    // Prints the window to a PDF in a temporary folder and returns its text as pdftotext extracts
    // it, so that program must be on the path. If it cannot start or takes over 30 seconds the
    // result is empty, which fails the callers' checks.
    static QString imprimir(VentanaPagina* w) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("pagina.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w->ImprimirEn(&printer);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {pdf, "-"});
        if (!pdftotext.waitForFinished(30000)) return QString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

TEST_F(VisoresTest, DeLaFacturaAlReciboYDelReciboAlAsiento) {
    // The links open windows through what is registered here, so this comes before the first
    // click.
    RegistrarVisores();
    FrmConsCpteVtasDetalle* detalle = FrmConsCpteVtasDetalle::mostrar();
    detalle->Mostrar("FC", "0001", "00000001", "A", true);
    EXPECT_EQ(accesos(), 1);

    // The invoice's page links the receipt that settles it.
    ASSERT_TRUE(pulsarEnlace(detalle, "_TC_CB_"));
    const auto recibos = ventanas<FrmRiveravOruduvavareRECIBODetalle>();
    ASSERT_EQ(recibos.size(), 1);
    FrmRiveravOruduvavareRECIBODetalle* recibo = recibos[0];
    EXPECT_EQ(recibo->windowTitle(), "Detalle de CB 000100000001X");
    EXPECT_EQ(accesos(), 2) << "every viewer that loads checks the user and records the access";
    const QString paginaRecibo = recibo->wbExplorer->toPlainText();
    EXPECT_TRUE(paginaRecibo.contains("DETALLES DEL PAGO")) << paginaRecibo.toStdString();
    EXPECT_TRUE(paginaRecibo.contains("Banco de la Nación Argentina"));
    EXPECT_TRUE(detalle->isVisible()) << "the detail window stays on its page";

    // The receipt's entry, in the shared entry window.
    ASSERT_TRUE(pulsarEnlace(recibo, "_VER_ASIENTOTC_"));
    // Asked before instance(), which can make the window itself and would then hide a click that
    // opened nothing.
    ASSERT_TRUE(FrmRiveravOruduvavareCBTECTABLE::cargada());
    FrmRiveravOruduvavareCBTECTABLE* asiento = FrmRiveravOruduvavareCBTECTABLE::instance();
    EXPECT_TRUE(asiento->isVisible());
    EXPECT_EQ(asiento->windowTitle(), "Detalle del Comprobante Contable CB 000100000001X");
    EXPECT_EQ(accesos(), 3);

    const QString pdfRecibo = imprimir(recibo);
    EXPECT_TRUE(pdfRecibo.contains("Redes del Litoral S.R.L.")) << pdfRecibo.toStdString();
    EXPECT_TRUE(pdfRecibo.contains("COMPROBANTES AFECTADOS"));
    EXPECT_TRUE(pdfRecibo.contains("MIL"));
    const QString pdfAsiento = imprimir(asiento);
    EXPECT_TRUE(pdfAsiento.contains("Cobranza recibo 0001-00000001")) << pdfAsiento.toStdString();
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(VisoresTest, ComprobanteYStockSeAbrenDesdeSusEnlacesEImprimen) {
    RegistrarVisores();
    auto* recibo = new FrmRiveravOruduvavareRECIBODetalle;
    recibo->Mostrar("CB", "0001", "00000001", "X", true);
    recibo->show();
    // The settled invoice opens in a new voucher window, modeless.
    ASSERT_TRUE(pulsarEnlace(recibo, "_TC_FC_"));
    const auto comprobantes = ventanas<FrmRiveravOruduvavareCBTEDetalle>();
    ASSERT_EQ(comprobantes.size(), 1);
    EXPECT_EQ(comprobantes[0]->windowTitle(), "Detalle del Comprobante FC 000100000001A");
    // From a receipt the invoice opens modeless; the same link from the detail window opens it
    // modal, as UnaVentaDesdeElDetalleSeAbreModalYElDetalleEspera checks.
    EXPECT_FALSE(comprobantes[0]->isModal());
    const QString pdf = imprimir(comprobantes[0]);
    EXPECT_TRUE(pdf.contains("Cliente de demostración")) << pdf.toStdString();

    // The purchase order's voucher links its reception report: the stock window.
    auto* orden = new FrmRiveravOruduvavareCBTEDetalle;
    orden->Mostrar("OC", "0002", "00000010", "A", false, "P0001");
    orden->show();
    ASSERT_TRUE(pulsarEnlace(orden, "_TC_IR_"));
    const auto stocks = ventanas<FrmRiveravOruduvavareTCSTOCK>();
    ASSERT_EQ(stocks.size(), 1);
    EXPECT_EQ(stocks[0]->windowTitle(), "Detalle del Comprobante IR 000100000002X");
    EXPECT_TRUE(imprimir(stocks[0]).contains("INSUMOS"));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(VisoresTest, ElAsientoCompartidoSeReusaYSeRehaceAlCerrarse) {
    RegistrarVisores();
    auto* stock = new FrmRiveravOruduvavareTCSTOCK;
    stock->Mostrar("IR", "0001", "00000002", "X", false);
    // Taken after the stock window has loaded, so the differences below count the loads of the
    // entry window.
    const int antes = accesos();
    bool cancelar = false;
    // The handler is called directly, as a click would reach it. cancelar comes back true because
    // the link was served by a window and the browser must not load it as a page.
    stock->wbExplorer_BeforeNavigate2("_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", cancelar);
    EXPECT_TRUE(cancelar);
    // A QPointer turns null when the window is destroyed, which the check after closing relies on.
    QPointer<FrmRiveravOruduvavareCBTECTABLE> primera = FrmRiveravOruduvavareCBTECTABLE::instance();
    EXPECT_EQ(primera->windowTitle(), "Detalle del Comprobante Contable FC 000100000001A");
    // A plain _TC_NCPE_ link goes to the entry window as well; the same object takes the new
    // document and title without loading again.
    stock->wbExplorer_BeforeNavigate2("_TC_NCPE_SUCURSAL_0001_NUMERO_00000007_LETRA_X", cancelar);
    EXPECT_EQ(FrmRiveravOruduvavareCBTECTABLE::instance(), primera.data()) << "reused while open";
    EXPECT_EQ(primera->windowTitle(), "Detalle del Comprobante Contable NCPE 000100000007X");
    EXPECT_EQ(accesos(), antes + 1) << "one load, one access-log row";

    // Closing works in two steps: cargada() turns false at once, while the object itself goes when
    // the posted deletion is run.
    boton(primera, "SALIR")->trigger();
    EXPECT_FALSE(FrmRiveravOruduvavareCBTECTABLE::cargada());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primera.isNull());
    stock->wbExplorer_BeforeNavigate2("_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", cancelar);
    ASSERT_TRUE(FrmRiveravOruduvavareCBTECTABLE::cargada());
    EXPECT_TRUE(FrmRiveravOruduvavareCBTECTABLE::instance()->isVisible());
    EXPECT_EQ(accesos(), antes + 2) << "made again after closing";
    delete stock;
}

TEST_F(VisoresTest, TitulosTeclasYBotonesDeLosVisores) {
    auto* stock = new FrmRiveravOruduvavareTCSTOCK;
    // Titles are built from the key given to Mostrar: 0001, 00000025 and X join as 000100000025X.
    // With an empty key the spaces around the type remain, hence the two at the end of the last
    // title.
    stock->Mostrar("IR", "0001", "00000025", "X", false);
    EXPECT_EQ(stock->windowTitle(), "Detalle del Comprobante IR 000100000025X");
    auto* recibo = new FrmRiveravOruduvavareRECIBODetalle;
    recibo->Mostrar("CB", "0001", "00000001", "A", true);
    EXPECT_EQ(recibo->windowTitle(), "Detalle de CB 000100000001A");
    FrmRiveravOruduvavareCBTECTABLE::instance()->Mostrar("IR", "0001", "00000025", "X");
    EXPECT_EQ(FrmRiveravOruduvavareCBTECTABLE::instance()->windowTitle(),
              "Detalle del Comprobante Contable IR 000100000025X");
    auto* comprobante = new FrmRiveravOruduvavareCBTEDetalle;
    comprobante->Mostrar("", "", "", "", true);
    EXPECT_EQ(comprobante->windowTitle(), "Detalle del Comprobante  ");

    for (VentanaPagina* w : {static_cast<VentanaPagina*>(stock), static_cast<VentanaPagina*>(recibo),
                             static_cast<VentanaPagina*>(comprobante)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        QPointer<VentanaPagina> guardia(w);
        boton(w, "MAIL")->trigger();
        boton(w, "CONSULTAR")->trigger();
        QTest::keyClick(w->wbExplorer, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w->wbExplorer, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(w->BarraBuscar->isVisible());
        // The cancel key hides the window and lets it go.
        QTest::keyClick(w->wbExplorer, Qt::Key_Pause, Qt::ControlModifier);
        // The window is hidden at once but destroyed when the posted deletion runs, so guardia can
        // still be read here.
        EXPECT_FALSE(guardia->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guardia.isNull());
    }
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(VisoresTest, ElProgramaDeArticulosRecibeElCodigoDe25Caracteres) {
    // A stand-in for the suite's article program in the program folder: it writes down its
    // arguments, one a line.
    QTemporaryDir salida;
    const QString registro = salida.filePath("argumentos.txt");
    // The window looks for the program beside the running executable, so the script has to be put
    // there under this name.
    const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath("articulos");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes under a .tmp name and then renames, so the final name appears when all
        // the arguments are in it; the wait below tests for that name alone.
        f.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(registro).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto* recibo = new FrmRiveravOruduvavareRECIBODetalle;
    recibo->Mostrar("CB", "0001", "00000001", "X", true);
    bool cancelar = false;
    recibo->wbExplorer_BeforeNavigate2("ARTICULO_12345", cancelar);
    EXPECT_TRUE(cancelar);
    const QDeadlineTimer limite(20000);
    while (!QFile::exists(registro) && !limite.hasExpired()) QThread::msleep(10);
    // Removed before the assertions, which leave the test at once on failure and would keep the
    // script in the program folder.
    QFile::remove(programa);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the article program did not start";
    const QStringList argumentos = QString::fromUtf8(f.readAll()).split('\n');
    ASSERT_FALSE(argumentos.isEmpty());
    EXPECT_EQ(argumentos[0], "@idarticulo=" + CommonTools::PadCode("12345", 25));
    // The size is checked on its own, without PadCode: 12 characters of name plus 25 of code make
    // 37.
    EXPECT_EQ(argumentos[0].size(), QString("@idarticulo=").size() + 25);
    EXPECT_TRUE(answers.shown().empty());
    delete recibo;
}

TEST_F(VisoresTest, UnaVentaDesdeElDetalleSeAbreModalYElDetalleEspera) {
    RegistrarVisores();
    FrmConsCpteVtasDetalle* detalle = FrmConsCpteVtasDetalle::mostrar();
    detalle->Mostrar("FC", "0001", "00000001", "A", true);
    QString visto;
    bool modal = false;
    // While the detail window waits, the voucher window is the modal one; Salir lets it go.
    QTimer vigia;
    vigia.setInterval(10);
    const QDeadlineTimer limite(20000);
    // The opener does not return until the modal window closes, so the look at that window must
    // run from a timer inside its event loop. At the deadline the visible voucher windows are
    // unloaded, so that a failure ends the test instead of hanging it.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (limite.hasExpired()) {
            // No modal window came: let the opener go on, and the checks below fail.
            vigia.stop();
            for (auto* w : ventanas<FrmRiveravOruduvavareCBTEDetalle>()) w->Form_Unload();
            return;
        }
        if (auto* w = qobject_cast<FrmRiveravOruduvavareCBTEDetalle*>(QApplication::activeModalWidget())) {
            // Stopped before SALIR so that no later tick acts on a window being closed; the title
            // is copied while the window still exists.
            vigia.stop();
            modal = true;
            visto = w->windowTitle();
            boton(w, "SALIR")->trigger();
        }
    });
    // Has to be started before the link is opened, since that call blocks.
    vigia.start();
    bool cancelar = false;
    detalle->wbExplorer_BeforeNavigate2("_TC_FC_SUCURSAL_0001_NUMERO_00000001_LETRA_A", cancelar);
    EXPECT_TRUE(cancelar);
    EXPECT_TRUE(modal);
    EXPECT_EQ(visto, "Detalle del Comprobante FC 000100000001A");
    EXPECT_TRUE(ventanas<FrmRiveravOruduvavareCBTEDetalle>().isEmpty());
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace

#include "viewers/clsVavoVuzu_HTM.h"

namespace {

TEST_F(VisoresTest, LaListaDeAsientosPendientesSeAbreEnSuVentanaYAbreElAsiento) {
    QList<PedidoVisor> pedidos;
    // In place of the real windows this opener writes the requests down. It holds pedidos by
    // reference, one reason why TearDown registers an empty set afterwards.
    Registro::registrar(Registro::Visores{[&](const PedidoVisor& p) { pedidos << p; }});
    VentanaDeLista w(DespachoEnlaces::Manejador::Comprobante);
    clsVavoVuzu_HTM escritor;
    w.Abrir([&](const QString& carpeta, const QString& ruta) {
        escritor.writeStyleCSS(carpeta);
        escritor.writeHTML(ruta, "Pendientes", "", "", "", "", "", "", "", "", "", "", {});
    });
    const QString visto = w.wbExplorer->toPlainText();
    EXPECT_TRUE(visto.contains("Pendientes")) << visto.toStdString();
    EXPECT_TRUE(visto.contains("Cambiar Estado"));

    // A person clicks the entry's number: the entry window is asked for; the list stays.
    QTextDocument* doc = w.wbExplorer->document();
    bool pulsado = false;
    // The list also carries state-change links, so the address is tested by its start. pulsado
    // ends both loops after one click, which the single request expected below depends on.
    for (QTextBlock b = doc->begin(); b.isValid() && !pulsado; b = b.next())
        for (auto it = b.begin(); !it.atEnd() && !pulsado; ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().anchorHref().startsWith(QLatin1String("_VER_ASIENTOTC_"))) continue;
            QTextCursor c(doc);
            c.setPosition(f.position() + 1);
            w.wbExplorer->setTextCursor(c);
            w.wbExplorer->ensureCursorVisible();
            QTest::mouseClick(w.wbExplorer->viewport(), Qt::LeftButton, {}, w.wbExplorer->cursorRect(c).center());
            pulsado = true;
        }
    EXPECT_TRUE(pulsado);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].visor, PedidoVisor::Asiento);
    EXPECT_EQ(pedidos[0].tipo, "NCPE");
    EXPECT_EQ(pedidos[0].letra, "X");
    EXPECT_TRUE(w.wbExplorer->toPlainText().contains("Cambiar Estado"));
}

}  // namespace
