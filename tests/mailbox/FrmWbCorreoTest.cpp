// Reading mail as a user does: the list loaded, a row clicked in a split layout (the preview)
// or double-clicked (the message window), the read mark, the attachments strip and the page's
// links, with the desktop's opener replaced by a recorder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core_ui/AbrirVentana.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "fixtures/TiempoCpu.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/AperturaArchivos.h"
#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/RegistrarMailbox.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "motorweb/EngineHost.h"
#include "richtext/LazyTextView.h"
#include "workstation/Workstation.h"

namespace {

class LecturaTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        raiz = dir.filePath(QStringLiteral("adjuntos")) + QLatin1Char('/');
        QDir().mkpath(raiz);
        Costuras::instance().abrirConEscritorio = [this](const QString& ruta) {
            abiertos << ruta;
            return true;
        };
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), raiz);
    }

    void archivo(const QString& relativo, const QByteArray& contenido = "x") {
        QDir().mkpath(QFileInfo(raiz + relativo).path());
        QFile f(raiz + relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QByteArray leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The mailbox opened, "Recibidos" loaded.
    int filaDe(FrmHistorico* w, const char* uidl) {
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (w->modelo().fila(i).uidl() == uidl) return i;
        ADD_FAILURE() << "sin fila " << uidl;
        return -1;
    }
    QPoint centro(FrmHistorico* w, int fila) {
        const QModelIndex i = w->modelo().index(fila, ModeloMensajes::ColAsunto);
        w->LstTareas->scrollTo(i);
        return w->LstTareas->visualRect(i).center();
    }
    void clic(FrmHistorico* w, const char* uidl) {
        QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, centro(w, filaDe(w, uidl)));
    }
    void dobleClic(FrmHistorico* w, const char* uidl) {
        const QPoint p = centro(w, filaDe(w, uidl));
        QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
    }
    // "Leido/LeidoPor" of each row with the key, by ID.
    QString leidoPor(const char* uidl) {
        return scalar(
                   QStringLiteral("SELECT GROUP_CONCAT(CONCAT(IFNULL(Leido, 0), '/', IFNULL(LeidoPor, '')), '|') FROM "
                                  "(SELECT * FROM V_MA_EMAILMOV WHERE UIDL = '%1' ORDER BY ID)")
                       .arg(QString::fromUtf8(uidl)))
            .toString();
    }

    // A click on the name of the strip's file i, where the user sees it.
    static void clicEnAdjunto(TiraAdjuntos* tira, int i) {
        const QRect nombre = tira->rectNombre(i);
        EXPECT_FALSE(nombre.isEmpty()) << "el adjunto " << i << " no está a la vista";
        QTest::mouseClick(tira->viewport(), Qt::LeftButton, {}, tira->viewport()->mapFrom(tira, nombre.center()));
    }

    QString raiz;
    QStringList abiertos;
};

TEST_F(LecturaTest, DobleClicAbreLaVentanaDelMensajeLoMarcaLeidoYSusAdjuntosYEnlacesSeAbrenSegunLasReglas) {
    seed(QString::fromUtf8(
        "INSERT INTO V_MA_EMAILMOV (ID, UIDL, De, Para, CC, Asunto, Mensaje, CuentaEmail, Tipo, FechaHora, Status, "
        "Leido, MARCADO) VALUES (7, 'u-1', ' cli@x ', 'v@x', 'jefe@x', ' Pedido 1 ', "
        "'<p onclick=\"x()\">Hola <b>Ana</b></p><p><a href=\"xþadjuntoýfinal.pdf\">ver</a> "
        "<a href=\"xþprograma.sh\">correr</a> <a href=\"xþ../fuera.pdf\">salir</a></p>"
        "<meta http-equiv=\"refresh\" content=\"0; url=xþadjuntoýfinal.pdf\">', "
        "'v@x', 'R', '2024-06-09 12:00:00', NULL, 0, 1),"
        " (8, 'u-2', 'cli@x', 'otra@x', NULL, 'copia', 'x', 'otra@x', 'R', '2024-06-09 11:00:00', 'TXT', 1, 0)"));
    archivo(QStringLiteral("u-1/adjunto final.pdf"));
    archivo(QStringLiteral("u-1/foto.JPG"));
    archivo(QStringLiteral("u-1/informe.final.PDF"));
    archivo(QStringLiteral("u-1/programa.sh"), "#!/bin/sh\necho hola\n");
    archivo(QStringLiteral("u-1/datos.xyz"));
    archivo(QStringLiteral("u-1/CRM_999.html"));
    archivo(QStringLiteral("fuera.pdf"));
    QFile::link(dir.filePath(QStringLiteral("secreto.pdf")), raiz + QStringLiteral("u-1/enlace.pdf"));
    archivo(QStringLiteral("../secreto.pdf"));

    FrmHistorico* w = buzon();
    ASSERT_EQ(w->modelo().filas(), 2);
    EXPECT_TRUE(w->modelo().fila(filaDe(w, "u-1")).noLeido);
    dobleClic(w, "u-1");

    ASSERT_TRUE(FrmWbCorreo::cargada());
    FrmWbCorreo* v = FrmWbCorreo::instance();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Mensaje"));
    // The header as stored, untrimmed.
    EXPECT_EQ(v->LblAsunto->text(), QStringLiteral(" Pedido 1 "));
    EXPECT_EQ(v->LblDe->text(), QStringLiteral(" cli@x "));
    EXPECT_EQ(v->LblCC->text(), QStringLiteral("jefe@x"));
    EXPECT_EQ(v->LblUID->text(), QStringLiteral("u-1"));
    EXPECT_TRUE(v->wbExplorer->isVisible());
    EXPECT_TRUE(v->RTxtMsj->isHidden());
    // No Status: shown by its body, as HTML.
    ASSERT_TRUE(esperarPagina(v->wbExplorer));
    EXPECT_TRUE(textoDe(v->wbExplorer).contains(QStringLiteral("Hola Ana")));
    // The page and the style sheet in the message's folder; the page holds the cleaned body.
    const QString pagina = raiz + QStringLiteral("u-1/CRM_150000.html");
    EXPECT_EQ(FrmWbCorreoEstado::instance().ArchTmp2, pagina);
    const QByteArray escrita = leer(pagina);
    EXPECT_TRUE(escrita.contains("Hola <b>Ana</b>")) << escrita.constData();
    EXPECT_FALSE(escrita.contains("onclick"));
    EXPECT_FALSE(escrita.contains("refresh"));
    EXPECT_EQ(leer(raiz + QStringLiteral("u-1/Style_VavoVUZU.css")), PaginaMensaje::hojaEstilo());
    // Read by the application user; the row loses its bold.
    EXPECT_EQ(leidoPor("u-1"), QStringLiteral("1/ana"));
    EXPECT_FALSE(w->modelo().fila(filaDe(w, "u-1")).noLeido);
    EXPECT_TRUE(w->cmdView->isEnabled());

    // The strip: the files by name with their icons, pages left out.
    QStringList nombres;
    QList<int> iconos;
    for (int i = 0; i < v->Adjuntos->cantidad(); ++i) {
        nombres << v->Adjuntos->nombre(i);
        iconos << v->Adjuntos->icono(i);
        EXPECT_FALSE(v->Adjuntos->rectNombre(i).isEmpty()) << i;
    }
    EXPECT_EQ(nombres, QStringList({"adjunto final.pdf", "datos.xyz", "enlace.pdf", "foto.JPG", "informe.final.PDF",
                                    "programa.sh"}));
    EXPECT_EQ(iconos, QList<int>({4, 5, 4, 3, 5, 5}));
    EXPECT_TRUE(v->Adjuntos->isVisible());
    EXPECT_TRUE(v->Adjuntos->barra()->isHidden());
    EXPECT_GT(v->Adjuntos->rectNombre(0).left(), v->Adjuntos->rectIcono(0).right());
    EXPECT_GT(v->Adjuntos->rectIcono(1).left(), v->Adjuntos->rectNombre(0).right());
    // Rendering the page started nothing by itself (its meta refresh named a file of the folder).
    QCoreApplication::processEvents();
    EXPECT_TRUE(abiertos.isEmpty());

    // An attachment of a document type opens at once; a program never; an unknown type asks.
    clicEnAdjunto(v->Adjuntos, 0);
    EXPECT_EQ(abiertos, QStringList({QFileInfo(raiz + QStringLiteral("u-1/adjunto final.pdf")).canonicalFilePath()}));
    answers.answer(Dialogs::OK);
    clicEnAdjunto(v->Adjuntos, 5);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("\"programa.sh\": es un programa")));
    answers.answer(Dialogs::No);
    clicEnAdjunto(v->Adjuntos, 1);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("\"datos.xyz\"")));
    EXPECT_EQ(answers.last().style & 7, Dialogs::YesNo);
    // A link inside the folder that leads out of it is refused.
    answers.answer(Dialogs::OK);
    clicEnAdjunto(v->Adjuntos, 2);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("fuera de la carpeta")));
    EXPECT_EQ(abiertos.size(), 1);
    // The folder.
    QTest::mouseClick(v->lblAbrirCarpeta, Qt::LeftButton);
    EXPECT_EQ(abiertos.last(), QFileInfo(raiz + QStringLiteral("u-1")).canonicalFilePath());

    // The page's links, clicked: ý is a blank; a script and a ".." path are refused.
    abiertos.clear();
    ASSERT_TRUE(clicEnEnlace(v->wbExplorer, QStringLiteral("ver")));
    EXPECT_EQ(abiertos, QStringList({QFileInfo(raiz + QStringLiteral("u-1/adjunto final.pdf")).canonicalFilePath()}));
    answers.answer(Dialogs::OK);
    ASSERT_TRUE(clicEnEnlace(v->wbExplorer, QStringLiteral("correr")));
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("es un programa")));
    answers.answer(Dialogs::OK);
    ASSERT_TRUE(clicEnEnlace(v->wbExplorer, QStringLiteral("salir")));
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("fuera de la carpeta")));
    EXPECT_EQ(abiertos.size(), 1);
    // The page stays where it was.
    EXPECT_TRUE(textoDe(v->wbExplorer).contains(QStringLiteral("Hola Ana")));

    // "Ver Mensaje" on the other row replaces the message shown; the old page goes.
    clic(w, "u-2");
    w->cmdView->click();
    EXPECT_EQ(v->LblAsunto->text(), QStringLiteral("copia"));
    EXPECT_FALSE(QFileInfo::exists(pagina));
    ASSERT_TRUE(esperarPagina(v->wbExplorer));
    EXPECT_TRUE(QFileInfo::exists(raiz + QStringLiteral("u-2/CRM_150000.html")));
    EXPECT_EQ(v->Adjuntos->cantidad(), 0);
}

TEST_F(LecturaTest, SinProgramaDelEscritorioElAdjuntoLaCarpetaYLaPlanillaLoDicenConDondeEstan) {
    // The desktop's own opener: on this platform, as on a desktop without a program for the
    // type, it opens nothing and says so only by its answer.
    Costuras::instance().abrirConEscritorio = [](const QString& ruta) { return Workstation::ShellOpen(ruta); };
    Costuras::instance().abrirExcel = [](const QString& ruta) { return Workstation::ShellOpen(ruta); };
    const QString planilla = dir.filePath(QStringLiteral("lista.xlsx"));
    Costuras::instance().destinoExcel = [planilla] { return planilla; };
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (ID, UIDL, De, Para, Asunto, Mensaje, CuentaEmail, Tipo, FechaHora) "
                       "VALUES (7, 'u-1', 'cli@x', 'v@x', 'Pedido', 'x', 'v@x', 'R', '2024-06-09 12:00:00')"));
    archivo(QStringLiteral("u-1/informe.pdf"));
    FrmHistorico* w = buzon();
    dobleClic(w, "u-1");
    FrmWbCorreo* v = FrmWbCorreo::instance();
    ASSERT_EQ(v->Adjuntos->cantidad(), 1);

    answers.answer(Dialogs::OK);
    clicEnAdjunto(v->Adjuntos, 0);
    EXPECT_EQ(answers.last().title, QStringLiteral("Abrir adjunto"));
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("No se pudo abrir \"informe.pdf\"")));
    EXPECT_TRUE(answers.last().text.endsWith(QFileInfo(raiz + QStringLiteral("u-1/informe.pdf")).absoluteFilePath()));
    EXPECT_EQ(answers.last().style & 0x70, Dialogs::Exclamation);

    answers.answer(Dialogs::OK);
    QTest::mouseClick(v->lblAbrirCarpeta, Qt::LeftButton);
    EXPECT_EQ(answers.last().title, QStringLiteral("Abrir Carpeta"));
    EXPECT_TRUE(answers.last().text.endsWith(QFileInfo(raiz + QStringLiteral("u-1")).canonicalFilePath()));
    // A folder that is gone is said too.
    ASSERT_TRUE(QDir(raiz + QStringLiteral("u-1")).removeRecursively());
    answers.answer(Dialogs::OK);
    QTest::mouseClick(v->lblAbrirCarpeta, Qt::LeftButton);
    EXPECT_EQ(answers.last().text, QStringLiteral("El mensaje no tiene archivos guardados: su carpeta %1 no existe.")
                                       .arg(PaginaMensaje::carpetaMensaje(raiz, QStringLiteral("u-1"))));

    // The workbook is written all the same; the box says where.
    answers.answer(Dialogs::OK);
    w->cmdExportar->click();
    Costuras::instance().destinoExcel = nullptr;
    EXPECT_TRUE(QFileInfo::exists(planilla));
    EXPECT_TRUE(
        answers.last().text.startsWith(QStringLiteral("La lista se exportó, pero no se pudo abrir la planilla")));
    EXPECT_TRUE(answers.last().text.endsWith(planilla));
    EXPECT_EQ(answers.shown().size(), 4u);
}

TEST_F(LecturaTest, LaVistaPreviaMuestraCadaStatusMarcaLeidoSoloEnLosDisenosDivididos) {
    seed(QStringLiteral(
        "INSERT INTO V_MA_EMAILMOV (ID, UIDL, De, Para, Asunto, Mensaje, CuentaEmail, Tipo, FechaHora, Status, Leido, "
        "MARCADO) VALUES"
        " (1, 'u-html', 'a@x', 'v@x', ' html ', '<p>pagina <img src=\"foto.png\"><img "
        "src=\"http://127.0.0.1:9/x.png\"></p>', 'v@x', 'R', '2024-06-09 10:00:00', 'HTML', 0, 1),"
        " (2, 'u-txt', 'b@x', 'v@x', 'txt', 'linea 1\nlinea <2>', 'v@x', 'R', '2024-06-09 09:00:00', 'TXT', 1, 0),"
        " (3, 'u-ok', 'c@x', 'v@x', 'ok', 'no se muestra', 'v@x', 'R', '2024-06-09 08:00:00', 'OK', 1, 0),"
        " (4, 'u-rtf', 'd@x', 'v@x', 'rtf', '{\\rtf1\\ansi Hola {\\b negrita}\\par}', 'v@x', 'R', '2024-06-09 "
        "07:00:00', 'RTF', 1, 0),"
        " (5, 'u-nulo', 'e@x', 'v@x', 'nulo', '<div>desde html</div>', 'v@x', 'R', '2024-06-09 06:00:00', NULL, 1, 0),"
        " (6, 'u-texto', 'f@x', 'v@x', 'texto', 'a < b y c > d', 'v@x', 'R', '2024-06-09 05:00:00', '', 0, 0)"));
    archivo(QStringLiteral("u-html/foto.png"),
            QByteArray::fromBase64(
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    FrmHistorico* w = buzon();
    ASSERT_EQ(w->modelo().filas(), 6);

    // The normal layout: buttons and the indicator only; nothing read, no page.
    EXPECT_FALSE(w->cmdView->isEnabled());
    clic(w, "u-html");
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->CmdGenerarOT->isEnabled());
    EXPECT_EQ(leidoPor("u-html"), QStringLiteral("0/"));
    EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("u-html/CRM_150000.html")));

    w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    clic(w, "u-txt");
    clic(w, "u-html");
    EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("html"));
    EXPECT_EQ(w->LblUID->text(), QStringLiteral("u-html"));
    EXPECT_TRUE(w->Wb1->isVisible());
    EXPECT_TRUE(w->RTxtMsj->isHidden());
    ASSERT_TRUE(esperarPagina(w->Wb1));
    EXPECT_TRUE(textoDe(w->Wb1).contains(QStringLiteral("pagina")));
    // The message's own picture is answered; nothing else is ever asked for.
    EXPECT_EQ(w->Wb1->rechazados(), 0) << w->Wb1->ejemplosRechazados().join(' ').toStdString();
    const QString pagina = raiz + QStringLiteral("u-html/CRM_150000.html");
    EXPECT_EQ(w->estado().ArchTemp, pagina);
    EXPECT_TRUE(QFileInfo::exists(pagina));
    EXPECT_EQ(leer(raiz + QStringLiteral("u-html/Style_VavoVUZU.css")), PaginaMensaje::hojaEstilo());
    EXPECT_EQ(leidoPor("u-html"), QStringLiteral("1/ana"));
    ASSERT_EQ(w->Adjuntos->cantidad(), 1);
    EXPECT_EQ(w->Adjuntos->nombre(0), QStringLiteral("foto.png"));
    clicEnAdjunto(w->Adjuntos, 0);
    EXPECT_EQ(abiertos, QStringList({QFileInfo(raiz + QStringLiteral("u-html/foto.png")).canonicalFilePath()}));

    // TXT after HTML: the text shown as a page too, the previous page goes.
    clic(w, "u-txt");
    EXPECT_TRUE(w->Wb1->isVisible());
    EXPECT_TRUE(w->RTxtMsj->isHidden());
    ASSERT_TRUE(esperarPagina(w->Wb1));
    EXPECT_EQ(textoDe(w->Wb1).trimmed(), QStringLiteral("linea 1\nlinea <2>"));
    EXPECT_FALSE(QFileInfo::exists(pagina));
    EXPECT_EQ(w->Adjuntos->cantidad(), 0);
    EXPECT_TRUE(w->Adjuntos->isHidden());
    // "OK": the header changes, the body stays.
    clic(w, "u-ok");
    EXPECT_EQ(w->LblAsunto->text(), QStringLiteral("ok"));
    EXPECT_EQ(textoDe(w->Wb1).trimmed(), QStringLiteral("linea 1\nlinea <2>"));
    // RTF through the rich-text reader.
    clic(w, "u-rtf");
    ASSERT_TRUE(esperarPagina(w->Wb1));
    EXPECT_EQ(textoDe(w->Wb1).trimmed(), QStringLiteral("Hola negrita"));
    // No Status: by the body.
    clic(w, "u-nulo");
    EXPECT_TRUE(w->Wb1->isVisible());
    ASSERT_TRUE(esperarPagina(w->Wb1));
    EXPECT_TRUE(textoDe(w->Wb1).contains(QStringLiteral("desde html")));
    clic(w, "u-texto");
    ASSERT_TRUE(esperarPagina(w->Wb1));
    EXPECT_EQ(textoDe(w->Wb1).trimmed(), QStringLiteral("a < b y c > d"));
    EXPECT_EQ(leidoPor("u-texto"), QStringLiteral("1/ana"));
    EXPECT_TRUE(w->ExisteEnList(QStringLiteral("4")));
    EXPECT_FALSE(w->ExisteEnList(QStringLiteral("99")));
}

TEST_F(LecturaTest, VerMailOriginalYElRegistroAbrenLaVentanaDelMensaje) {
    seed(
        QStringLiteral("INSERT INTO V_MA_EMAILMOV (ID, UIDL, Asunto, Mensaje, CuentaEmail, Tipo, Status, Leido) VALUES"
                       " (3, 'orig', 'original', 'cuerpo', 'v@x', 'R', 'TXT', 1)"));
    FrmHistorico* w = FrmHistorico::instance();
    w->LblTempMail->setText(QStringLiteral(" orig "));
    w->LblVerMailOrg_Click();
    ASSERT_TRUE(FrmWbCorreo::cargada());
    EXPECT_EQ(FrmWbCorreo::instance()->LblAsunto->text(), QStringLiteral("original"));
    // A key that finds nothing shows the window as it was.
    w->LblTempMail->setText(QStringLiteral("nada"));
    w->LblVerMailOrg_Click();
    EXPECT_EQ(FrmWbCorreo::instance()->LblAsunto->text(), QStringLiteral("original"));
    // Closing unloads it; the registry opens it again, empty.
    FrmWbCorreo::instance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmWbCorreo::cargada());
    RegistrarMailbox();
    QWidget* v = Registro::abrirVentana(QStringLiteral("FrmWbCorreo"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, FrmWbCorreo::instance());
    EXPECT_EQ(v->findChild<QWidget*>(QStringLiteral("lblNoDisponible")), nullptr);
    EXPECT_TRUE(FrmWbCorreo::instance()->LblAsunto->text().isEmpty());
    EXPECT_TRUE(FrmWbCorreo::instance()->RTxtMsj->isVisible());
}

// The strip costs the window what it shows, not what the folder holds: a message of 20,000
// attachments (the intake saves every part) and one whose body names 10,000 pictures of its
// folder, chosen in the preview and opened in the message window, cost the window's thread (its
// CPU, not the wall clock, which a loaded machine stretches) at most 1 s or, when more, 10 times
// what an ordinary "Hola" costs in the same run; so does "Hola" chosen right after each. Every
// file is still reached through the strip.
TEST_F(LecturaTest, MilesDeAdjuntosCuestanALaVentanaLoQueMuestraYElUltimoSeAbreDesdeLaTira) {
    constexpr double kCpuMaximaMs = 1000 * kLentitud;
    constexpr double kVecesHola = 10 * kLentitud;
    constexpr int kAdjuntos = 20000;
    constexpr int kImagenes = 10000;
    const auto insertar = [&](const char* uidl, const QString& cuerpo) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, Asunto, Mensaje, CuentaEmail, Tipo, "
                              "FechaHora, Status, Leido) VALUES (?, 'cli@x', 'v@x', ?, ?, 'v@x', 'R', "
                              "'2024-06-09 12:00:00', 'HTML', 1)"),
               {QString::fromLatin1(uidl), QString::fromLatin1(uidl), cuerpo});
        QDir().mkpath(raiz + QString::fromLatin1(uidl));
    };
    insertar("hola", QStringLiteral("<p>Hola</p>"));
    insertar("hola-2", QStringLiteral("<p>Hola</p>"));
    // Small files of every type the icons tell apart.
    insertar("adjuntos", QStringLiteral("<p>Adjuntos</p>"));
    const QStringList tipos = {".pdf", ".docx", ".xls", ".png", ".txt", ".zip", ".dat"};
    for (int i = 0; i < kAdjuntos; ++i)
        archivo(QStringLiteral("adjuntos/parte %1%2").arg(i, 5, 10, QLatin1Char('0')).arg(tipos[i % tipos.size()]));
    QString cuerpo;
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    for (int i = 0; i < kImagenes; ++i) {
        const QString nombre = QStringLiteral("foto%1.png").arg(i);
        cuerpo += QStringLiteral("<img src=\"%1\">").arg(nombre);
        archivo(QStringLiteral("imagenes/") + nombre, png);
    }
    insertar("imagenes", cuerpo);
    FrmHistorico* w = buzon();
    w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    FrmWbCorreo* v = nullptr;

    // The CPU of the window's thread, in ms, until the message showed in the preview and then in
    // the message window.
    const auto mostrar = [&](const char* uidl) {
        const auto cpuMs = [](const std::function<void()>& trabajo) {
            const qint64 antes = cpuUsuarioHiloNs();
            trabajo();
            return (cpuUsuarioHiloNs() - antes) / 1e6;
        };
        const double previa = cpuMs([&] {
            clic(w, uidl);
            EXPECT_TRUE(esperarPagina(w->Wb1)) << uidl;
        });
        const double ventana = cpuMs([&] {
            dobleClic(w, uidl);
            v = FrmWbCorreo::instance();
            EXPECT_TRUE(esperarPagina(v->wbExplorer)) << uidl;
        });
        std::fprintf(stderr, "%-10s vista previa %7.1f ms, ventana %7.1f ms de CPU\n", uidl, previa, ventana);
        return std::max(previa, ventana);
    };
    mostrar("hola-2");  // the engine started
    std::vector<double> hola;
    for (const char* uidl : {"hola", "hola-2", "hola"}) hola.push_back(mostrar(uidl));
    std::sort(hola.begin(), hola.end());
    const double tope = std::max(kCpuMaximaMs, kVecesHola * hola[1]);
    // A busy spell of the machine only adds CPU: a message that seems to cost too much is shown
    // again and keeps its least.
    const auto cuesta = [&](const char* uidl, const char* antes) {
        double cpu = mostrar(uidl);
        for (int vez = 0; vez < 2 && cpu > tope; ++vez) {
            mostrar(antes);
            cpu = std::min(cpu, mostrar(uidl));
        }
        return cpu;
    };
    for (const char* uidl : {"adjuntos", "imagenes"}) {
        EXPECT_LE(cuesta(uidl, "hola"), tope) << uidl;
        EXPECT_LE(cuesta("hola", uidl), tope) << "Hola tras " << uidl;
    }
    // The page names the folder's first files, each a request on the window's thread: they show.
    clic(w, "imagenes");
    dobleClic(w, "imagenes");
    ASSERT_TRUE(esperarPagina(w->Wb1) && esperarPagina(v->wbExplorer));
    const QString vistas = QStringLiteral("[...document.images].filter(i => i.naturalWidth > 0).length");
    EXPECT_EQ(ejecutarEn(w->Wb1, vistas).toInt(), CotasPagina::kArchivosPagina);
    EXPECT_EQ(ejecutarEn(v->wbExplorer, vistas).toInt(), CotasPagina::kArchivosPagina);

    // Every file is reached: the scroll bar at the line's end, dragged to its right end, brings
    // the last file to the line, and a click on it opens it.
    clic(w, "adjuntos");
    dobleClic(w, "adjuntos");
    const QString ultimo = raiz + QStringLiteral("adjuntos/parte %1.pdf").arg(kAdjuntos - 1);
    for (TiraAdjuntos* tira : {w->Adjuntos, v->Adjuntos}) {
        ASSERT_EQ(tira->cantidad(), kAdjuntos);
        EXPECT_EQ(tira->nombre(kAdjuntos - 1), QFileInfo(ultimo).fileName());
        EXPECT_TRUE(tira->rectNombre(kAdjuntos - 1).isEmpty());
        QScrollBar* barra = tira->barra();
        ASSERT_TRUE(barra->isVisible());
        QStyleOptionSlider opcion;
        opcion.initFrom(barra);
        opcion.subControls = QStyle::SC_All;
        opcion.orientation = Qt::Horizontal;
        opcion.state |= QStyle::State_Horizontal;
        opcion.minimum = barra->minimum();
        opcion.maximum = barra->maximum();
        opcion.sliderPosition = opcion.sliderValue = barra->value();
        opcion.singleStep = barra->singleStep();
        opcion.pageStep = barra->pageStep();
        const QRect asa =
            barra->style()->subControlRect(QStyle::CC_ScrollBar, &opcion, QStyle::SC_ScrollBarSlider, barra);
        QTest::mousePress(barra, Qt::LeftButton, {}, asa.center());
        QTest::mouseMove(barra, QPoint(barra->width() + 50, asa.center().y()));
        QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(barra->width() + 50, asa.center().y()));
        EXPECT_EQ(barra->value(), barra->maximum());
        abiertos.clear();
        clicEnAdjunto(tira, kAdjuntos - 1);
        EXPECT_EQ(abiertos, QStringList{QFileInfo(ultimo).canonicalFilePath()});
    }
}

// As root Chromium refuses to run without the tests' switch: the panes show a message's text in
// the view that lays out only what it shows, under a line that says why, read in the encoding its
// page was written in. An unreadable message is kept as it arrived, its headers naming a charset
// among its words: those are text, and every accent reads as stored. In a process of its own, as
// the program starts (a process that loaded the engine keeps it); where the tests do not run as
// root, the engine's plugin is missing instead, which shows the same view.
TEST_F(LecturaTest, SinMotorElTextoDeUnMensajeIlegibleSeLeeComoSeGuardo) {
    if (qEnvironmentVariableIsEmpty("BUZON_PRUEBA_SIN_MOTOR")) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("BUZON_PRUEBA_SIN_MOTOR"), QStringLiteral("1"));
        if (geteuid() == 0) {
            entorno.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
            entorno.insert(QStringLiteral("BUZON_PRUEBA_CON_SANDBOX"), QStringLiteral("1"));
        } else {
            entorno.insert(QStringLiteral("BUZON_MOTOR_WEB"), dir.filePath(QStringLiteral("no/buzon_motorweb.so")));
        }
        QProcess hijo;
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=LecturaTest.SinMotorElTextoDeUnMensajeIlegibleSeLeeComoSeGuardo")});
        ASSERT_TRUE(hijo.waitForFinished(300000));
        const QByteArray salida = hijo.readAll();
        EXPECT_EQ(hijo.exitCode(), 0) << salida.constData();
        EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.constData();
        return;
    }
    const QString guardado = IngresoCorreo::TextoIlegible(
        QStringLiteral("Content-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: 8bit\n\n"
                       "Env\u00edo el presupuesto: \u00f1and\u00fa, 12 \u20ac"));
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (ID, UIDL, De, Para, Asunto, Mensaje, CuentaEmail, Tipo, "
                          "FechaHora, Status, Leido) VALUES (1, 'u-1', 'a@x', 'v@x', 'ilegible', ?, 'v@x', 'R', "
                          "'2024-06-09 10:00:00', 'TXT', 1)"),
           {guardado});
    FrmHistorico* w = buzon();
    w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    clic(w, "u-1");
    dobleClic(w, "u-1");
    ASSERT_TRUE(FrmWbCorreo::cargada());
    for (NavegadorMensaje* pane : {w->Wb1, FrmWbCorreo::instance()->wbExplorer}) {
        SCOPED_TRACE(pane == w->Wb1 ? "la vista previa" : "la ventana del mensaje");
        ASSERT_TRUE(esperarQue([&] { return pane->anfitrion()->vistaTexto() != nullptr; }, kEsperaVistaMs));
        EXPECT_EQ(pane->anfitrion()->vistaTexto()->text(), guardado);
        auto* linea = pane->findChild<QLabel*>(QStringLiteral("fallaMotorWeb"));
        ASSERT_NE(linea, nullptr);
        EXPECT_TRUE(linea->isVisible());
    }
    EXPECT_TRUE(guardado.contains(QStringLiteral("tal como lleg\u00f3.")));
}

}  // namespace
