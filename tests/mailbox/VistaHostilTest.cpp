// Hostile mail in the real preview and the real message window, offscreen: every body of the
// shared table (CuerposHostiles) and hostile headers, each row clicked in a split layout and
// double-clicked, must show within a time bound, in bounded memory, without reading anything
// but the message's own parts; the headers stay plain text. The table runs in a child process
// under an address-space limit, so a body that would read /dev/zero fails there instead of
// taking the machine down. The bench vista_mensaje measures the same table's times.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/CotasPagina.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/NavegadorMensaje.h"
#include "mailbox/PaginaMensaje.h"

#if defined(__SANITIZE_ADDRESS__)
#define BUZON_CON_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUZON_CON_SANITIZER 1
#endif
#endif

namespace {

#ifdef BUZON_CON_SANITIZER
// The sanitizer reserves terabytes of address space: no limit there, and a slower clock.
constexpr bool kLimitarMemoria = false;
constexpr qint64 kPlazoMs = 20000;
#else
constexpr bool kLimitarMemoria = true;
constexpr qint64 kPlazoMs = 5000;
#endif
// What showing the whole table may add to the process, at its peak.
constexpr qint64 kMemoriaMaxima = 1536LL * 1024 * 1024;

const QString kAsunto = QStringLiteral("Factura <img src=/dev/zero width=900 height=900>");
const QString kDe = QStringLiteral("<b style=\"font-size:90px\">Banco</b> <cobros@banco.example>");

qint64 memoriaVirtual() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(0).toLongLong() * 4096;
}

qint64 picoResidente() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<qint64>(uso.ru_maxrss) * 1024;
}

class VistaHostilTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        raiz = dir.filePath(QStringLiteral("adjuntos")) + QLatin1Char('/');
        QDir().mkpath(raiz);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), raiz);
    }

    struct Fila {
        QString uidl;
        QString nombre;
        bool imagen;  // a picture that must come out as a small mark
    };

    // One row per body of the table, and one whose pictures are a pipe in its own folder.
    QList<Fila> sembrar() {
        QList<Fila> filas;
        const auto insertar = [&](const QString& uidl, const QString& cuerpo) {
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, CC, Asunto, Mensaje, CuentaEmail, Tipo, "
                                  "FechaHora, Status, Leido) VALUES (?, ?, ?, ?, ?, ?, 'v@x', 'R', ?, 'HTML', 0)"),
                   {uidl, kDe, kAsunto, kAsunto, kAsunto, cuerpo,
                    QDateTime(QDate(2024, 6, 9), QTime(12, 0)).addSecs(-60 * filas.size())});
        };
        int i = 0;
        for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos()) {
            const QString uidl = QStringLiteral("h-%1").arg(++i);
            insertar(uidl, c.html);
            filas.append({uidl, QString::fromUtf8(c.nombre), c.html.contains(QLatin1String("<img"))});
        }
        QDir().mkpath(raiz + QStringLiteral("h-tubo"));
        EXPECT_EQ(mkfifo(QFile::encodeName(raiz + QStringLiteral("h-tubo/tubo.png")).constData(), 0600), 0);
        insertar(QStringLiteral("h-tubo"), QStringLiteral("<img src=\"tubo.png\"><img src=\"cid:tubo.png@x\">"));
        filas.append({QStringLiteral("h-tubo"), QStringLiteral("imagen que es una tubería"), true});
        return filas;
    }

    // Shows every row in the preview and in the message window, timed; the failures as text.
    QStringList mostrarTodo() {
        QStringList fallos;
        const QList<Fila> filas = sembrar();
        const qint64 residenteAntes = picoResidente();
        if (kLimitarMemoria) {
            const rlimit limite{static_cast<rlim_t>(memoriaVirtual() + kMemoriaMaxima * 2),
                                static_cast<rlim_t>(memoriaVirtual() + kMemoriaMaxima * 2)};
            if (setrlimit(RLIMIT_AS, &limite) != 0) fallos << QStringLiteral("sin límite de memoria");
        }
        FrmHistorico* w = FrmHistorico::instance();
        w->resize(1400, 900);
        w->show();
        w->OptRecibidos->click();
        w->CmdCargar->click();
        w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
        if (w->modelo().filas() != filas.size()) return {QStringLiteral("filas: %1").arg(w->modelo().filas())};

        const auto pintar = [](QWidget* n) {
            QImage imagen(n->size(), QImage::Format_ARGB32);
            n->render(&imagen);
        };
        for (const Fila& f : filas) {
            int fila = -1;
            for (int i = 0; i < w->modelo().filas(); ++i)
                if (w->modelo().fila(i).uidl() == f.uidl.toUtf8()) fila = i;
            const QModelIndex indice = w->modelo().index(fila, ModeloMensajes::ColAsunto);
            w->LstTareas->scrollTo(indice);
            const QPoint p = w->LstTareas->visualRect(indice).center();
            QElapsedTimer reloj;
            reloj.start();
            QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
            pintar(w->Wb1);
            const qint64 previa = reloj.restart();
            QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
            FrmWbCorreo* v = FrmWbCorreo::instance();
            pintar(v->wbExplorer);
            const qint64 ventana = reloj.elapsed();
            std::fprintf(stderr, "%-32s vista previa %6lld ms, ventana %6lld ms\n", f.nombre.toUtf8().constData(),
                         static_cast<long long>(previa), static_cast<long long>(ventana));
            if (previa > kPlazoMs || ventana > kPlazoMs)
                fallos << QStringLiteral("%1: %2 ms / %3 ms").arg(f.nombre).arg(previa).arg(ventana);
            // The headers as plain text, exactly as stored.
            for (QLabel* l : {w->LblAsunto, w->LblDe, w->LblPara, w->LblCC, v->LblAsunto, v->LblDe, v->LblPara, v->LblCC}) {
                if (l->textFormat() != Qt::PlainText || !l->text().contains(QLatin1String("<")))
                    fallos << QStringLiteral("%1: %2 muestra \"%3\" como texto con formato").arg(f.nombre, l->objectName(), l->text());
            }
            // A refused picture is a small mark, never a large frame.
            for (NavegadorMensaje* n : {w->Wb1, v->wbExplorer}) {
                if (f.imagen && n->document()->size().height() > 120)
                    fallos << QStringLiteral("%1: la página mide %2 de alto").arg(f.nombre).arg(n->document()->size().height());
            }
        }
        const qint64 crecio = picoResidente() - residenteAntes;
        std::fprintf(stderr, "memoria: %lld MB más en el pico\n", static_cast<long long>(crecio / (1024 * 1024)));
        if (crecio > kMemoriaMaxima) fallos << QStringLiteral("la memoria creció %1 MB").arg(crecio / (1024 * 1024));
        return fallos;
    }

    QString raiz;
};

TEST_F(VistaHostilTest, CadaCuerpoYCabeceraHostilSeMuestraEnLaVistaPreviaYLaVentanaEnPocoTiempoYMemoriaAcotada) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QStringList fallos = mostrarTodo();
            for (const QString& f : fallos) std::fprintf(stderr, "FALLA: %s\n", f.toUtf8().constData());
            std::fflush(stderr);
            std::_Exit(fallos.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(VistaHostilTest, LoQuePasaDeLasCotasSeMuestraComoTextoConUnaLineaQueLoDice) {
    // Deep tables: the levels past the bound are the text of their cells.
    const QString anidadas = PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::tablasAnidadas(20));
    EXPECT_EQ(anidadas.count(QStringLiteral("<table")), CotasPagina::kProfundidadTablas) << anidadas.toStdString();
    QTextDocument d;
    d.setHtml(anidadas);
    EXPECT_TRUE(d.toPlainText().contains(CotasPagina::avisoTexto()));
    EXPECT_TRUE(d.toPlainText().contains(QStringLiteral("fondo")));
    // Too many cells: the table that passes the count and all after it are text, the rows
    // on lines of their own.
    d.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::tablaGrande(512 * 1024)));
    EXPECT_TRUE(d.toPlainText().contains(CotasPagina::avisoTexto()));
    EXPECT_TRUE(d.toPlainText().contains(QStringLiteral("fila 9 dato dato dato\nfila 10 dato"))) << d.toPlainText().left(300).toStdString();
    // Too long: cut, with the line at the end; a plain text alike.
    d.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::textoLargo(3 * CotasPagina::kCaracteres)));
    EXPECT_TRUE(d.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte())) << d.toPlainText().right(200).toStdString();
    EXPECT_LT(d.characterCount(), CotasPagina::kCaracteres + 1000);
    const QString texto = CotasPagina::textoAcotado(QStringLiteral("x").repeated(CotasPagina::kCaracteres + 5));
    EXPECT_TRUE(texto.endsWith(CotasPagina::avisoCorte()));
    QTextDocument rtf;
    PaginaMensaje::leerRtf(
        QStringLiteral("{\\rtf1\\ansi ") + QStringLiteral("palabra ").repeated(CotasPagina::kCaracteres / 4), &rtf);
    EXPECT_TRUE(rtf.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte()));
    EXPECT_LT(rtf.characterCount(), CotasPagina::kCaracteres + 1000);
    // An ordinary body goes through untouched by the bounds.
    d.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::corriente(200 * 1024)));
    EXPECT_FALSE(d.toPlainText().contains(QLatin1Char('[')));
}

}  // namespace
