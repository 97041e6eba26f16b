// Hostile mail in the real preview and the real message window, offscreen. Each shape of body
// of the shared table (CuerposHostiles::formas) is shown at two sizes, and the user CPU time of
// the window's thread (not the wall clock, which a loaded machine stretches) may grow at most
// about linearly, by the growth tests' rule (creceDeMas). The fixed hostile bodies
// (CuerposHostiles::todos) and hostile headers must show without reading anything but the
// message's own parts, their refused pictures as small marks, the headers as plain text. The
// table runs in a child process under an address-space limit, so a body that would read
// /dev/zero fails there instead of taking the machine down. The bench vista_mensaje prints the
// same shapes' CPU beside "Hola".
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include "core/Configuracion.h"
#include "core/Costuras.h"
#include "core/EstadoCorreo.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TiempoCpu.h"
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
// The sanitizer reserves terabytes of address space: no limit there.
constexpr bool kLimitarMemoria = false;
#else
constexpr bool kLimitarMemoria = true;
#endif
// The smaller size of each shape; the larger and the CPU it may cost follow creceDeMas.
constexpr qsizetype kTamanoChico = 128 * 1024;
// How many more times a pair that seems to grow too much is shown before it counts as growing.
constexpr int kRepeticiones = 2;
// What showing the whole table may add to the process, at its peak.
constexpr qint64 kMemoriaMaxima = 1536LL * 1024 * 1024;

const QString kAsuntoHostil = QStringLiteral("Factura <img src=/dev/zero width=900 height=900>");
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
        int forma;    // the shape's index in formas(), -1 for a fixed body
        bool grande;  // the larger of the shape's two sizes
    };

    // One row per fixed body, two per shape, and one whose pictures are a pipe in its own
    // folder. Every folder holds the message's own picture "foto.png".
    QList<Fila> sembrar() {
        QList<Fila> filas;
        const auto insertar = [&](const QString& uidl, const QString& cuerpo, const char* status) {
            QDir().mkpath(raiz + uidl);
            NavegadorMensaje::marcaRechazo().save(raiz + uidl + QStringLiteral("/foto.png"));
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, CC, Asunto, Mensaje, CuentaEmail, Tipo, "
                                  "FechaHora, Status, Leido) VALUES (?, ?, ?, ?, ?, ?, 'v@x', 'R', ?, ?, 0)"),
                   {uidl, kDe, kAsuntoHostil, kAsuntoHostil, kAsuntoHostil, cuerpo,
                    QDateTime(QDate(2024, 6, 9), QTime(12, 0)).addSecs(-60 * filas.size()), QString::fromUtf8(status)});
        };
        int i = 0;
        for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos()) {
            const QString uidl = QStringLiteral("h-%1").arg(++i);
            insertar(uidl, c.html, "HTML");
            filas.append({uidl, QString::fromUtf8(c.nombre), c.html.contains(QLatin1String("<img")), -1, false});
        }
        const QList<CuerposHostiles::Forma> formas = CuerposHostiles::formas();
        for (int f = 0; f < formas.size(); ++f) {
            for (const bool grande : {false, true}) {
                const QString uidl = QStringLiteral("f-%1-%2").arg(f).arg(grande);
                insertar(uidl, formas[f].cuerpo(grande ? kVecesTamano * kTamanoChico : kTamanoChico), formas[f].status);
                filas.append({uidl, QString::fromUtf8(formas[f].nombre), false, f, grande});
            }
        }
        insertar(QStringLiteral("h-tubo"), QStringLiteral("<img src=\"tubo.png\"><img src=\"cid:tubo.png@x\">"),
                 "HTML");
        EXPECT_EQ(mkfifo(QFile::encodeName(raiz + QStringLiteral("h-tubo/tubo.png")).constData(), 0600), 0);
        filas.append({QStringLiteral("h-tubo"), QStringLiteral("imagen que es una tubería"), true, -1, false});
        return filas;
    }

    struct Cpu {
        double previa = 0;
        double ventana = 0;
    };

    // Shows every row in the preview and in the message window, each its first screen painted
    // and its whole page laid out; the failures as text.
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

        // The body's box shown (the browser, or the text box of a text or RTF body): its first
        // screen painted, then its whole page laid out.
        const auto pintar = [](QTextEdit* navegador, QTextEdit* texto) {
            QTextEdit* n = navegador->isVisible() ? navegador : texto;
            QImage imagen(n->size(), QImage::Format_ARGB32);
            n->render(&imagen);
            return n->document()->size().height();
        };
        const auto cpuMs = [](const std::function<void()>& trabajo) {
            const qint64 antes = cpuUsuarioHiloNs();
            trabajo();
            return (cpuUsuarioHiloNs() - antes) / 1e6;
        };
        // Shows one row in the preview, then in the message window, and checks what both show.
        const auto mostrar = [&](const Fila& f) {
            int fila = -1;
            for (int i = 0; i < w->modelo().filas(); ++i)
                if (w->modelo().fila(i).uidl() == f.uidl.toUtf8()) fila = i;
            const QModelIndex indice = w->modelo().index(fila, ModeloMensajes::ColAsunto);
            w->LstTareas->scrollTo(indice);
            const QPoint p = w->LstTareas->visualRect(indice).center();
            Cpu cpu;
            qreal alto = 0, altoVentana = 0;
            cpu.previa = cpuMs([&] {
                QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
                alto = pintar(w->Wb1, w->RTxtMsj);
            });
            FrmWbCorreo* v = nullptr;
            cpu.ventana = cpuMs([&] {
                QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, p);
                v = FrmWbCorreo::instance();
                altoVentana = pintar(v->wbExplorer, v->RTxtMsj);
            });
            std::fprintf(stderr, "%-30s %-6s vista previa %8.1f ms, ventana %8.1f ms de CPU\n",
                         f.nombre.toUtf8().constData(), f.forma < 0 ? "" : (f.grande ? "grande" : "chica"), cpu.previa,
                         cpu.ventana);
            // The headers as plain text, exactly as stored.
            for (QLabel* l : {w->LblAsunto, w->LblDe, w->LblPara, w->LblCC, v->LblAsunto, v->LblDe, v->LblPara, v->LblCC}) {
                if (l->textFormat() != Qt::PlainText || !l->text().contains(QLatin1String("<")))
                    fallos << QStringLiteral("%1: %2 muestra \"%3\" como texto con formato").arg(f.nombre, l->objectName(), l->text());
            }
            // A refused picture is a small mark, never a large frame.
            for (const qreal a : {alto, altoVentana}) {
                if (f.imagen && a > 120) fallos << QStringLiteral("%1: la página mide %2 de alto").arg(f.nombre).arg(a);
            }
            return cpu;
        };
        const auto algunaCreceDeMas = [](const Cpu& chico, const Cpu& grande) {
            const auto excede = [](double c, double g) { return creceDeMas(qint64(c * 1e6), qint64(g * 1e6)); };
            return excede(chico.previa, grande.previa) || excede(chico.ventana, grande.ventana);
        };
        const auto menor = [](const Cpu& a, const Cpu& b) {
            return Cpu{std::min(a.previa, b.previa), std::min(a.ventana, b.ventana)};
        };
        QMap<int, std::pair<Fila, Cpu>> chica;
        for (const Fila& f : filas) {
            Cpu cpu = mostrar(f);
            if (f.forma >= 0 && !f.grande) chica.insert(f.forma, {f, cpu});
            if (f.forma < 0 || !f.grande) continue;
            // A busy spell of the machine (another process, the kernel reclaiming memory) only
            // adds CPU: a pair that seems to grow too much is shown again, both sizes in turns,
            // and each keeps its least.
            auto& [filaChica, cpuChica] = chica[f.forma];
            for (int vez = 0; vez < kRepeticiones && algunaCreceDeMas(cpuChica, cpu); ++vez) {
                cpuChica = menor(cpuChica, mostrar(filaChica));
                cpu = menor(cpu, mostrar(f));
            }
            if (algunaCreceDeMas(cpuChica, cpu))
                fallos << QStringLiteral("%1: CPU %2 / %3 ms al tamaño mayor, %4 / %5 ms al menor")
                              .arg(f.nombre)
                              .arg(cpu.previa, 0, 'f', 1)
                              .arg(cpu.ventana, 0, 'f', 1)
                              .arg(cpuChica.previa, 0, 'f', 1)
                              .arg(cpuChica.ventana, 0, 'f', 1);
        }
        const qint64 crecio = picoResidente() - residenteAntes;
        std::fprintf(stderr, "memoria: %lld MB más en el pico\n", static_cast<long long>(crecio / (1024 * 1024)));
        if (crecio > kMemoriaMaxima) fallos << QStringLiteral("la memoria creció %1 MB").arg(crecio / (1024 * 1024));
        return fallos;
    }

    QString raiz;
};

TEST_F(VistaHostilTest, CadaFormaHostilCuestaCpuLinealEnLaVistaPreviaYLaVentanaYNingunCuerpoLeeLoAjeno) {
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
    // An RTF body is read only as far as its text box lays out quickly, with the line at the end.
    QTextDocument rtf;
    PaginaMensaje::leerRtf(
        QStringLiteral("{\\rtf1\\ansi ") + QStringLiteral("palabra ").repeated(CotasPagina::kCaracteres / 4), &rtf);
    EXPECT_TRUE(rtf.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte()));
    EXPECT_LT(rtf.characterCount(), CotasPagina::kCaracteres + 1000);
    QTextDocument lineas;
    PaginaMensaje::leerRtf(QStringLiteral("{\\rtf1\\ansi ") +
                               QStringLiteral("x\\par ").repeated(3 * CotasPagina::kLineas) + QLatin1Char('}'),
                           &lineas);
    EXPECT_LT(lineas.blockCount(), CotasPagina::kLineas + 10);
    EXPECT_TRUE(lineas.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte()));
    // The RTF reader shows at most 16 combining marks on one character.
    QTextDocument marcas;
    PaginaMensaje::leerRtf(QStringLiteral("{\\rtf1 a") + QStringLiteral("\\u769?").repeated(40) + QLatin1Char('}'),
                           &marcas);
    EXPECT_EQ(marcas.toPlainText(), QStringLiteral("a") + QString(16, QChar(0x0301)));
    // An ordinary body goes through untouched.
    QTextDocument d;
    d.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::corriente(200 * 1024)));
    EXPECT_FALSE(d.toPlainText().contains(QLatin1Char('[')));
}

TEST_F(VistaHostilTest, LosAtributosDeMasDeUnaEtiquetaSeQuitanAntesDeLeerla) {
    // Attributes: those past the bound of a tag go before the parse; of the rest only those the
    // viewer reads stay.
    QString atributos = QStringLiteral("<p align=\"center\" data-x=\"1\"");
    for (int i = 0; i < 1000; ++i) atributos += QStringLiteral(" a%1=1").arg(i);
    const QString conAtributos =
        PaginaMensaje::html(PaginaMensaje::Formato::Html, atributos + QStringLiteral(" title=\"tarde\">x</p>"));
    EXPECT_TRUE(conAtributos.contains(QStringLiteral("align=\"center\""))) << conAtributos.toStdString();
    for (const char* fuera : {"data-x", "a0=", "a999", "tarde"})
        EXPECT_FALSE(conAtributos.contains(QString::fromUtf8(fuera))) << fuera;
}

}  // namespace
