// The detail window driven through its own interface, offscreen, against the sample documents
// and a real SMTP server.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "app/EjemplosDocumentos.h"
#include "dataaccess/Transaction.h"
#include "docpages/AbridorVisores.h"
#include "docpages/FrmConsCpteVtasDetalle.h"
#include "mail_send/EnvioCorreoTest.h"
#include "mail_send/EsperaEnvio.h"
#include "workstation/Windows1252.h"
#include "workstation/Workstation.h"

namespace {

// Drives one window as a user would, with keys, clicks and toolbar actions, and checks what it
// shows, writes to disk, prints, mails and asks other viewers to open. The fixture fills the
// database with sample documents and a session user; a test then gets the window from instance()
// or mostrar() and loads a document with Mostrar(), which the other steps rely on. The window is
// shared through static functions, so TearDown unloads it to keep one test from leaking into the
// next. Link requests are caught by putting a recorder in Registro. The last test uses a plain
// list window with the same link handler.
class FrmConsCpteVtasDetalleTest : public EnvioCorreoTest {
protected:
    void SetUp() override {
        // The base goes first because the lines below write to the database it provides.
        EnvioCorreoTest::SetUp();
        // A fixed date and time keep the results from depending on the day the tests run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 15)));
        Transaction guard(db);
        AgregarEjemplosDocumentos(db);
        guard.commit();
        db.Run("UPDATE TA_CONFIGURACION SET VALOR = 'Redes del Litoral S.R.L.' WHERE CLAVE = 'NOMBRE'");
        // The user of the session, whom every load of the window checks again.
        db.Run("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password) VALUES ('ana', 'qx000pr', ?)",
               {CommonTools::EncodeText("Secreta1")});
        // The session holds the password in plain form and the table holds it encoded; both must
        // come from the same text, or the check made on loading the window would not find a match.
        sesion.UsuarioLogeado = "ana";
        sesion.ClaveUsuario = "Secreta1";
    }
    // Unloads the window while the database is still there, and only then lets the base take its
    // fixture down.
    void TearDown() override {
        FrmConsCpteVtasDetalle::descargar();
        descargar();
        // Deletions asked for with deleteLater() wait for an event loop, and none is running here,
        // so they are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EnvioCorreoTest::TearDown();
    }
    // Counts the access records; the tests read it as the number of times the window was loaded.
    int accesos() { return scalar("SELECT COUNT(*) FROM Control_Acceso").toInt(); }
    // Finds a toolbar action by its object name. findChild gives null for an unknown key and the
    // callers trigger the result directly, so the key must match exactly.
    QAction* boton(FrmConsCpteVtasDetalle* w, const char* clave) {
        return w->Toolbar1->findChild<QAction*>(QString::fromLatin1(clave));
    }
};

TEST_F(FrmConsCpteVtasDetalleTest, MostrarLaFacturaDeEjemploEscribeLaPaginaYLaMuestra) {
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::instance();
    // The record is already there before Mostrar() is called: loading the window writes it, not
    // showing a document.
    EXPECT_EQ(accesos(), 1) << "the load checks the user and records the access";
    w->Mostrar("FC", "0001", "00000001", "A", true);
    w->show();
    // After the type and a blank, the branch, number and letter are joined with nothing between
    // them: 0001, 00000001 and A give 000100000001A.
    EXPECT_EQ(w->windowTitle(), "Detalle del Comprobante FC 000100000001A");
    const QString carpeta = Workstation::TempFolder();
    EXPECT_EQ(w->RutaPagina(), carpeta + "FrmConsCpteVtasDetalle.htm");
    EXPECT_TRUE(QFile::exists(carpeta + "Style_VavoVUZU.css"));
    const QString visto = w->wbExplorer->toPlainText();
    EXPECT_TRUE(visto.contains("Redes del Litoral S.R.L."));
    EXPECT_TRUE(visto.contains("Cliente de demostración")) << "Windows-1252 read as such";
    EXPECT_TRUE(visto.contains("Cable UTP categoría 6 (metro)"));
    EXPECT_TRUE(visto.contains("TOTAL Pesos"));

    // Empty arguments: the caption ends in one blank.
    w->Mostrar("", "", "", "", true);
    // The two blanks in the text are the one before the type and the one after it, with nothing in
    // between.
    EXPECT_EQ(w->windowTitle(), "Detalle del Comprobante  ");
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(FrmConsCpteVtasDetalleTest, CtrlBreakOcultaYDescargaEscapeNoHaceNada) {
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::instance();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    w->show();
    // A QPointer turns null when its object is destroyed, which the raw pointer could not tell; w
    // must not be used once the window has gone.
    QPointer<FrmConsCpteVtasDetalle> guardia(w);
    QTest::keyClick(w->wbExplorer, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    boton(w, "CONSULTAR")->trigger();
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->wbExplorer, Qt::Key_Pause, Qt::ControlModifier);
    // The window counts as unloaded straight after the key, before the object itself is deleted by
    // the next line.
    EXPECT_FALSE(FrmConsCpteVtasDetalle::cargada());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardia.isNull()) << "hidden and deleted, not left loaded";

    // The next use loads a new window, which records the access again.
    FrmConsCpteVtasDetalle::instance();
    // One record for the first load and one for this one; had the old window been reused, the
    // count would still be 1.
    EXPECT_EQ(accesos(), 2);
}

TEST_F(FrmConsCpteVtasDetalleTest, BuscarTextoAbreLaBarraYEncuentra) {
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    EXPECT_FALSE(w->BarraBuscar->isVisible());
    QTest::keyClick(w->wbExplorer, Qt::Key_F, Qt::ControlModifier);
    // isVisible() is true only if the parents are on show as well, so this needs the window itself
    // to be visible, not just the bar switched on.
    ASSERT_TRUE(w->BarraBuscar->isVisible());
    QTest::keyClicks(w->txtBuscar, "RJ45");
    QTest::keyClick(w->txtBuscar, Qt::Key_Return);
    EXPECT_EQ(w->wbExplorer->textCursor().selectedText(), "RJ45");
}

TEST_F(FrmConsCpteVtasDetalleTest, LaVistaPreliminarYElPdfMuestranEmpresaYTotales) {
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    bool vista = false;
    // Queued before the action is triggered because the preview is modal and blocks until it is
    // closed. The timer fires inside the dialog's own event loop, notes that it is a preview and
    // rejects it, which lets trigger() return.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            vista = true;
            d->reject();
        }
    });
    boton(w, "VISTA_PRELIMINAR")->trigger();
    EXPECT_TRUE(vista);

    // Removes the folder and the PDF in it when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pagina.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Prints to a printer prepared here, so the result goes to a PDF file that can be read back.
    w->ImprimirEn(&printer);
    QProcess pdftotext;
    // Needs the pdftotext program on the path; the "-" sends the text to standard output instead
    // of a file.
    pdftotext.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("Redes del Litoral S.R.L.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL Pesos"));
    EXPECT_TRUE(texto.contains("1210"));
}

// Golden: the page drawn as the window shows it has its grey heading band behind "CODIGO" and
// the company name in blue, with no colour refused on the way; the page on disk keeps its bytes.
TEST_F(FrmConsCpteVtasDetalleTest, LasBandasYElNombreSeVenConSusColores) {
    // Static because the message handler is a plain function pointer and its lambda can capture
    // nothing. It outlives the test, hence the clear() before use.
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains("color", Qt::CaseInsensitive)) avisos << m;
    });
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    // The former handler goes back before anything is asserted, so a failure cannot leave this one
    // installed. While it is in place, messages that do not mention a colour are dropped.
    qInstallMessageHandler(anterior);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();

    QFile pagina(w->RutaPagina());
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    const QByteArray bytes = pagina.readAll();
    // The file keeps its colours without a leading "#", yet the checks below want them shown in
    // the window, so any conversion must happen on the way to the view and not in the file.
    EXPECT_TRUE(bytes.contains("BGCOLOR=aeaaea") && bytes.contains("COLOR=0000FF")) << "the saved page is written as it always was";

    QTextDocument* doc = w->wbExplorer->document();
    const QTextCursor nombre = doc->find("Redes del Litoral S.R.L.");
    ASSERT_FALSE(nombre.isNull());
    EXPECT_EQ(nombre.charFormat().foreground().color(), QColor(0x00, 0x00, 0xFF));

    // The page drawn whole, and a pixel of the band of the items' heading row, right of its text.
    const QSizeF tamano = doc->size();
    QImage imagen(tamano.toSize(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so without the fill leftover pixels could be counted as
    // band.
    imagen.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&imagen);
        doc->drawContents(&p);
    }
    const QTextCursor codigo = doc->find("CODIGO");
    ASSERT_FALSE(codigo.isNull());
    // The heading cell's place on the page: most of it is the band's grey (the rest its text).
    const QRect celda = doc->documentLayout()->blockBoundingRect(codigo.block()).toRect() & imagen.rect();
    ASSERT_FALSE(celda.isEmpty());
    int grises = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so both loops
    // include them. Each exact match adds 1; pixels of the text or its blended edges add nothing.
    for (int y = celda.top(); y <= celda.bottom(); ++y)
        for (int x = celda.left(); x <= celda.right(); ++x) grises += imagen.pixelColor(x, y) == QColor(0xae, 0xaa, 0xea);
    // More than a third must match, which leaves room for the heading's letters: a cell of 60 by
    // 18 has 1080 pixels and needs over 360.
    EXPECT_GT(grises, celda.width() * celda.height() / 3) << grises << " of " << celda.width() * celda.height();
}

TEST_F(FrmConsCpteVtasDetalleTest, MailLlegaAlServidorConLaPaginaComoCuerpoYAdjunto) {
    // The account is set up before the mail window is opened by the MAIL action.
    configurarCuenta(servidor_->starttlsPort());
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    boton(w, "MAIL")->trigger();
    ASSERT_TRUE(FrmEnviar::cargada());
    FrmEnviar* envio = FrmEnviar::instance();
    QLineEdit* para = envio->findChild<QLineEdit*>("TxtFields_1");
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->text(), "") << "a blank account has no recipient";
    // The attachment box ends each path with a semicolon, even when there is only one.
    EXPECT_EQ(envio->txtAttach->text(), w->RutaPagina() + ";");
    para->setFocus();
    QTest::keyClicks(para, "cliente@example.com");
    QLineEdit* de = envio->findChild<QLineEdit*>("TxtFields_0");
    de->setFocus();
    QTest::keyClicks(de, kUsuarioSmtp);
    // The answer is prepared before the click, so that it is ready when sending asks for it.
    answers.answer(Dialogs::OK);
    QTest::mouseClick(envio->cmdSend, Qt::LeftButton);
    ASSERT_TRUE(esperarEnvio(envio));

    const QList<ReceivedMail> mails = recibidos();
    // Stops the test if nothing arrived, since the next line reads the first mail.
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = leer(mails[0]);
    EXPECT_TRUE(m.htmlBody.contains("Cable UTP categoría 6 (metro)")) << m.htmlBody.toStdString();
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_TRUE(m.attachments[0].fileName().endsWith("FrmConsCpteVtasDetalle.htm"));
    // The literal is split because a hex escape takes in every hex digit that follows: "\xeda"
    // would be read as one number. Byte ED is the accented i in Windows-1252, so this compares raw
    // bytes, while the body above is compared as decoded text.
    EXPECT_TRUE(m.attachments[0].data().contains("Cable UTP categor\xed" "a 6")) << "the page as written, in Windows-1252";
}

TEST_F(FrmConsCpteVtasDetalleTest, SusEnlacesPidenElVisorYLaPaginaQueda) {
    QList<PedidoVisor> pedidos;
    // Replaces the viewers with a recorder. It refers to a local list, so it must be taken out
    // again before the test returns.
    Registro::registrar(Registro::Visores{[&](const PedidoVisor& p) { pedidos << p; }});
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    w->Mostrar("FC", "0001", "00000001", "A", true);
    const QString antes = w->wbExplorer->toHtml();

    // A person clicks the receipt that settles the invoice, then the invoice's entry.
    for (const char* parte : {"_TC_CB_", "_VER_ASIENTOTC_"}) {
        QTextDocument* doc = w->wbExplorer->document();
        bool pulsado = false;
        // Walks the text fragments for the first link containing the marker; both loops stop once
        // it has been clicked.
        for (QTextBlock b = doc->begin(); b.isValid() && !pulsado; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd() && !pulsado; ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().anchorHref().contains(QLatin1String(parte))) continue;
                QTextCursor c(doc);
                // One position into the fragment, so that the click lands within the link's text
                // and not on its edge.
                c.setPosition(f.position() + 1);
                w->wbExplorer->setTextCursor(c);
                w->wbExplorer->ensureCursorVisible();
                // cursorRect() is in viewport coordinates, so the click goes to the viewport. The
                // cursor was scrolled into view first, as a point outside the visible area would
                // miss the link.
                QTest::mouseClick(w->wbExplorer->viewport(), Qt::LeftButton, {}, w->wbExplorer->cursorRect(c).center());
                pulsado = true;
            }
        }
        EXPECT_TRUE(pulsado) << parte;
    }
    // Done before the assertion below, which may leave the test early and would otherwise leave a
    // recorder pointing at a dead list.
    Registro::registrar(Registro::Visores{});
    ASSERT_EQ(pedidos.size(), 2);
    // The fields not set here keep their defaults, and the comparison takes in the whole request,
    // so an unexpected account or modal flag should not slip in.
    PedidoVisor recibo;
    recibo.visor = PedidoVisor::Recibo;
    recibo.tipo = "CB";
    recibo.sucursal = "0001";
    recibo.numero = "00000001";
    recibo.letra = "X";
    EXPECT_TRUE(pedidos[0] == recibo);
    // Copied from the receipt because branch and number are the same; only the viewer, the type
    // and the letter change.
    PedidoVisor asiento = recibo;
    asiento.visor = PedidoVisor::Asiento;
    asiento.tipo = "FC";
    asiento.letra = "A";
    EXPECT_TRUE(pedidos[1] == asiento);
    EXPECT_EQ(w->wbExplorer->toHtml(), antes) << "the window stays on its page";
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(FrmConsCpteVtasDetalleTest, ConEsSPNLMuestraLaSolicitudDeCompra) {
    db.Run("INSERT INTO SOLICITUDPNL (NroSolicitud, Usuario, ProveedorSug, Finalizada) VALUES ('000100000004X', 'compras', "
           "'Proveedor sugerido', 0)");
    FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::mostrar();
    // Set before Mostrar(), which is the call that builds the page. The request's key in the table
    // is the joined form of its arguments: 0001, 00000004 and X.
    w->EsSPNL = true;
    w->Mostrar("SPNL", "0001", "00000004", "X", false);
    const QString visto = w->wbExplorer->toPlainText();
    EXPECT_TRUE(visto.contains("Proveedor sugerido")) << visto.toStdString();
    EXPECT_TRUE(visto.contains("Comprometido"));
    // Follows from Finalizada being 0 in the row inserted above.
    EXPECT_FALSE(visto.contains("FINALIZADO"));
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace

#include "fixtures/VentanaDeLista.h"

namespace {


TEST_F(FrmConsCpteVtasDetalleTest, LaListaDeComprobantesSeAbreEnSuVentana) {
    QList<PedidoVisor> pedidos;
    Registro::registrar(Registro::Visores{[&](const PedidoVisor& p) { pedidos << p; }});
    VentanaDeLista w(DespachoEnlaces::Manejador::Detalle);
    clsConsCptesVtas escritor;
    // Abrir hands over the folder and the page path, and the callback writes both the style sheet
    // and the list there for the window to show.
    w.Abrir([&](const QString& carpeta, const QString& ruta) {
        escritor.writeStyleCSS(carpeta);
        escritor.writeHTML(ruta, "Facturas del cliente", "", "", "", "", "", "", "FC", "", "", "", {}, "", true);
    });
    const QString visto = w.wbExplorer->toPlainText();
    EXPECT_TRUE(visto.contains("Facturas del cliente")) << visto.toStdString();
    EXPECT_TRUE(visto.contains("000100000001A"));
    EXPECT_TRUE(visto.contains("Cable UTP categoría 6")) << "the invoice's item line";
    EXPECT_TRUE(visto.contains("Se resaltan los comprobantes anulado"));
    // The type filter "FC" must keep out the sample receipt, whose number ends in X.
    EXPECT_FALSE(visto.contains("00000001X")) << "only invoices";

    // Its links name a document in a form no window's handler opens: the window stays.
    QString enlace;
    for (QTextBlock b = w.wbExplorer->document()->begin(); b.isValid() && enlace.isEmpty(); b = b.next())
        for (auto it = b.begin(); !it.atEnd() && enlace.isEmpty(); ++it)
            if (it.fragment().charFormat().isAnchor()) enlace = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(enlace, "_TCorigen_FC_CpteOrigen_000100000001A");
    // Starts as false so that the true expected below can only come from the handler.
    bool cancelar = false;
    // Called directly with the link instead of through a click. "_TCorigen_" lacks the underscore
    // right after "_TC", so it is not the document marker, and the navigation is cancelled without
    // a request.
    w.wbExplorer_BeforeNavigate2(enlace, cancelar);
    EXPECT_TRUE(cancelar);
    Registro::registrar(Registro::Visores{});
    EXPECT_TRUE(pedidos.isEmpty());
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
