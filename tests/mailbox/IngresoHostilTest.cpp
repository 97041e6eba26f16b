// Mail read by the real intake from the IMAP server and then shown: a subject made of markup
// stays plain text on the mail station's status line while the intake runs; an HTML body's
// inline pictures (cid:) are shown in the message window from the message's own saved parts.
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/TiempoCpu.h"
#include "mailbox/CorreoEntranteTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/TickEstacion.h"
#include "mailbox/TiraAdjuntos.h"
#include "mailbox/ingreso/EstacionCorreo.h"
#include "mailbox/ingreso/ReferenciasCid.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "workstation/Workstation.h"

namespace {

const QString kAsunto = QStringLiteral("Factura <img src=/dev/zero width=900 height=900> vencida");

class IngresoHostilTest : public CorreoEntranteTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        CorreoEntranteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QDir().mkpath(raiz());
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), raiz());
        Costuras::instance().alDescargarBuzon = [] {};
        ventasConocida();
    }
    void TearDown() override {
        ReiniciarProceso();
        CorreoEntranteTest::TearDown();
    }

    FrmHistorico* buzon() {
        FrmHistorico* w = FrmHistorico::instance();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1400, 900);
        w->show();
        return w;
    }
};

TEST_F(IngresoHostilTest, LaEstacionMuestraUnAsuntoDeMarcadoComoTextoPlanoMientrasLee) {
    GrabaDfg(QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed(), QStringLiteral("SI"));
    server.deliver(QStringLiteral("ventas"),
                   (QStringLiteral("From: cobros@banco.example\r\nTo: ventas@empresa.com.ar\r\nSubject: ") + kAsunto +
                    QStringLiteral("\r\nMessage-ID: <hostil@banco.example>\r\n\r\nTexto.\r\n"))
                       .toUtf8(),
                   QDateTime(hoy, QTime(9, 0)));
    FrmHistorico* w = buzon();
    ASSERT_TRUE(w->estacion().Timer2().isActive());
    // What the status line showed while the subject was on it, drawn as the screen would.
    bool visto = false;
    qint64 dibujoMs = 0;
    auto conexion = QObject::connect(&w->progreso(), &ProgresoCorreo::estadoCambiado, [&](const QString& texto) {
        if (texto != kAsunto) return;
        visto = true;
        EXPECT_EQ(w->LblStatus->text(), kAsunto);
        EXPECT_EQ(w->LblStatus->textFormat(), Qt::PlainText);
        QElapsedTimer reloj;
        reloj.start();
        QImage imagen(w->LblStatus->size(), QImage::Format_ARGB32);
        w->LblStatus->render(&imagen);
        dibujoMs = reloj.elapsed();
    });
    EXPECT_TRUE(tickCompleto(w->estacion()));
    QObject::disconnect(conexion);
    EXPECT_TRUE(visto);
    // Once the intake is over the line no longer shows the last subject it read.
    EXPECT_EQ(w->LblStatus->text(), QString());
    EXPECT_LT(dibujoMs, 1000);
    EXPECT_EQ(filas(QStringLiteral("Tipo = 'R'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Asunto FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toString(), kAsunto);
}

TEST_F(IngresoHostilTest, LasImagenesEnLineaSeVenEnLaVentanaDelMensajeDesdeSusPartesGuardadas) {
    // Its HTML names the picture "cid:logo@proveedor.com"; the part is saved as logo.png.
    entregar("html_inline_image_and_pdf.eml", QDateTime(hoy, QTime(10, 0)));
    leer(kVentas);
    ASSERT_EQ(filas(QStringLiteral("Tipo = 'R'")), 1);
    const QString cuerpo = scalar(QStringLiteral("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toString();
    EXPECT_TRUE(cuerpo.contains(QStringLiteral("<img src=\"logo.png\">"))) << cuerpo.toStdString();

    FrmHistorico* w = buzon();
    w->OptRecibidos->click();
    w->CmdCargar->click();
    ASSERT_EQ(w->modelo().filas(), 1);
    const QModelIndex i = w->modelo().index(0, ModeloMensajes::ColAsunto);
    const QPoint p = w->LstTareas->visualRect(i).center();
    QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
    ASSERT_TRUE(FrmWbCorreo::cargada());
    NavegadorMensaje* n = FrmWbCorreo::instance()->wbExplorer;
    ASSERT_TRUE(esperarPagina(n));
    // The picture came from the message's folder: nothing was refused, and the page holds the
    // 1x1 image of the part (a refused picture has no width).
    EXPECT_EQ(n->rechazados(), 0) << n->ejemplosRechazados().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ejecutarEn(n, QStringLiteral("document.images[0].naturalWidth")).toInt(), 1);
    // It is listed among the attachments too, as every saved part is.
    EXPECT_EQ(FrmWbCorreo::instance()->Adjuntos->cantidad(), 2);
}

TEST(ReferenciasCidTest, CadaIdentificadorEnteroSeVuelveElNombreDeSuParteYLosDemasQuedan) {
    const QList<QPair<QString, QString>> partes = {
        {QStringLiteral("a1"), QStringLiteral("uno.png")},
        {QStringLiteral("a12"), QStringLiteral("doce con blanco.png")},
        {QStringLiteral("x@y.z"), QStringLiteral("logo.png")},
        {QString(), QStringLiteral("sin-id.pdf")},
    };
    const QString html = QStringLiteral(
        "<img src=\"cid:a1\"><img src='CID:a12'><img src=cid:x@y.z><p style=\"background:url(cid:a1)\">"
        "<img src=\"cid:a123\"><img src=\"cid:otro\"><p>cid:a1 en el texto.</p>");
    EXPECT_EQ(ReferenciasCid::nombrarPartes(html, partes),
              QStringLiteral("<img src=\"uno.png\"><img src='doce%20con%20blanco.png'><img src=logo.png>"
                             "<p style=\"background:url(uno.png)\"><img src=\"cid:a123\"><img src=\"cid:otro\">"
                             "<p>cid:a1 en el texto.</p>"));
}

TEST(ReferenciasCidTest, UnValorQueEmpiezaPorCidSeNombraEnteroOQuedaComoEsta) {
    const QList<QPair<QString, QString>> partes = {
        {QStringLiteral(" Logo@Y "), QStringLiteral("logo.png")},
        {QStringLiteral("logo@y"), QStringLiteral("otro.png")},       // the same identifier: the first is named
        {QStringLiteral("con blanco"), QStringLiteral("nunca.png")},  // never a whole value
        {QStringLiteral("b"), QStringLiteral("b.png")},
    };
    EXPECT_EQ(ReferenciasCid::nombrarPartes(QStringLiteral("<img src=\"cid:LOGO@y\"><img src=\"cid:con blanco\">"
                                                           "<a href=x=cid:logo@y=cid:b>cid:b</a><img src=(cid:b"),
                                            partes),
              QStringLiteral("<img src=\"logo.png\"><img src=\"cid:con blanco\"><a href=x=cid:logo@y=b.png>cid:b</a>"
                             "<img src=(b.png"));
}

// Naming the parts is one pass over the body, whatever the number of parts: its CPU grows by
// the growth tests' rule (creceDeMas), not as a square.
TEST(ReferenciasCidTest, NombrarLasPartesCuestaTiempoLinealEnPartesYCuerpo) {
    struct Forma {
        const char* nombre;
        QString referencia;  // %1: the part's number
    };
    const std::vector<Forma> formas = {
        {"una referencia por parte", QStringLiteral("<p>Texto de relleno <img src=\"cid:parte%1@ejemplo.com\"></p>\n")},
        {"referencias sin cierre", QStringLiteral("=cid:parte%1@ejemplo.com=cid:x")},
        {"valores que no son partes", QStringLiteral("<img src=\"cid:otra%1\"> cid:parte%1@ejemplo.com ")},
    };
    const auto medir = [](const Forma& forma, int partes) {
        QList<QPair<QString, QString>> lista;
        QString cuerpo;
        for (int i = 0; i < partes; ++i) {
            lista.append({QStringLiteral("parte%1@ejemplo.com").arg(i), QStringLiteral("parte %1.png").arg(i)});
            for (int k = 0; k < 10; ++k) cuerpo += forma.referencia.arg((i * 7 + k) % partes);
        }
        qint64 mejor = std::numeric_limits<qint64>::max();
        for (int vez = 0; vez < 3; ++vez) {
            const qint64 inicio = cpuUsuarioHiloNs();
            const QString nombrado = ReferenciasCid::nombrarPartes(cuerpo, lista);
            mejor = std::min(mejor, cpuUsuarioHiloNs() - inicio);
            EXPECT_FALSE(nombrado.isEmpty());
        }
        return mejor;
    };
    for (const Forma& forma : formas) {
        const qint64 chico = medir(forma, 500);
        const qint64 grande = medir(forma, 500 * kVecesTamano);
        EXPECT_FALSE(creceDeMas(chico, grande))
            << forma.nombre << ": " << chico / 1000000.0 << " ms, " << grande / 1000000.0 << " ms";
    }
}

}  // namespace
