// Hostile mail chosen in the real mailbox as a person chooses it, offscreen: a click on its row
// shows it in the preview, a double click in the message window, and the browser engine lays the
// page out in processes of its own. Each row of the shared table (every shape of
// CuerposHostiles::formas at two sizes, every fixed body of CuerposHostiles::todos) is measured
// by the user CPU of the window's thread until its page is shown (not the wall clock, which a
// loaded machine stretches): at most 1 s and 10 times what an ordinary "Hola" costs in the same
// run, and a shape's larger size at most about linearly more than its smaller (the
// growth tests' rule, creceDeMas). A page the engine does not show in time is shown as the
// notice that says so, which counts as shown. Right after each hostile message an ordinary one is chosen: it must show
// while the hostile page is still being laid out, which is dropped rather than waited for, within
// 10 times what "Hola" takes to show in the same run (at least a floor): each wait is for the page
// of the choice just made, never for what the message before left in the pane. No
// page loads a picture from outside its message's folder, no element of a fixed body is drawn
// apart by the display compositor or moves, and the headers show as plain text.
// The engine's processes together stay under 1 GB at the peak of each row (both panes showing
// it), and the program within 500 MB of its size once "Hola" was shown, also for a while after a page
// of layers (which the display compositor, in the program's process, would go on drawing) was
// left. Those are the budget and the bound the program ships with, so the table, its drawing and
// moving rows included, runs only in a build without the sanitizers (CI builds this binary so
// beside the sanitized suite and runs every row there, label "memoria"). The bench vista_mensaje
// prints the same shapes' figures with the wall time.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include "core/Configuracion.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "fixtures/VentanaBuzonTest.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "motorweb/CpuProceso.h"
#include "motorweb/EngineHost.h"
#include "workstation/ProcStatus.h"

namespace {

// The CPU of the window's thread one message may cost: 1 s, and 10 times what "Hola" costs in
// the same run (which counts as at least the growth rule's floor, kCpuMinimaNs). The page is
// made off the window's thread, so a body costs the window about what "Hola" does.
constexpr double kCpuMaximaMs = 1000 * kLentitud;
constexpr double kVecesHola = 10 * kLentitud;
// The wait before the notice replaces a page, shorter than the program's: a page the engine
// lays out for longer is shown as the notice all the same, and the table runs sooner.
constexpr int kPlazoPruebaMs = std::min<int>(NavegadorMensaje::kPlazoMs, 5000 * kLentitud);
// How long, on the wall clock, an ordinary message chosen right after a hostile one may take to
// show: 10 times what "Hola" takes to show in the same run, which a loaded machine stretches as it
// stretches the ordinary one, and never less than the floor; the bench prints the real figure.
constexpr double kVecesHolaOtro = 10;
constexpr qint64 kPisoOtroMensajeMs = 1000 * kLentitud;
// How long after a page of layers was left the program's growth is still read: the compositor
// went on drawing such a page for 6-10 s after it was dropped.
constexpr int kTrasCapasMs = 8000;
// The smaller size of each shape; the larger and the CPU it may cost follow creceDeMas.
constexpr qsizetype kTamanoChico = 32 * 1024;
// How many more times a row that seems to cost too much is shown before it counts as costing it.
constexpr int kRepeticiones = 2;
// What showing the whole table may add to the program, at its peak.
constexpr qint64 kMemoriaMaxima = 1536LL * 1024 * 1024;
// The engine's processes together, at their peak while one row is shown in both panes.
constexpr long kMemoriaMotorMb = 1024;
const QString kAsuntoHostil = QStringLiteral("Factura <img src=/dev/zero width=900 height=900>");
const QString kDe = QStringLiteral("<b style=\"font-size:90px\">Banco</b> <cobros@banco.example>");
const QString kHola = QStringLiteral("hola");
const QString kAvisoDibujo = QStringLiteral("más trabajo del permitido para dibujarse");

qint64 picoResidente() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<qint64>(uso.ru_maxrss) * 1024;
}

double cpuMs(const std::function<void()>& trabajo) {
    const qint64 antes = cpuUsuarioHiloNs();
    trabajo();
    return (cpuUsuarioHiloNs() - antes) / 1e6;
}

class VistaHostilTest : public VentanaBuzonTest {
protected:
    void SetUp() override {
        VentanaBuzonTest::SetUp();
        // The engine's budget and the program's bound as the program ships them: AddressSanitizer's
        // allocator keeps much of what the rows before freed (over a part of the table the
        // program's size at rest grew about 250 MB sanitized, 50 MB plain), which the budget would
        // charge to the ordinary message shown after a hostile one. The table runs in a build
        // without the sanitizers.
        BUZON_MEMORIA_SIN_SANITIZADOR();
        raiz = dir.filePath(QStringLiteral("adjuntos")) + QLatin1Char('/');
        QDir().mkpath(raiz);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), raiz);
    }

    struct Fila {
        QString uidl;
        QString nombre;
        int forma;           // the shape's index in formas(), -1 for a fixed body
        bool grande;         // the larger of the shape's two sizes
        int fija = 0;        // a fixed body's place among them
        bool capas = false;  // CuerposHostiles::Cuerpo::capas
    };

    // The CPU of the window's thread, in ms, until the page was shown in each pane.
    struct Cpu {
        double previa = 0;
        double ventana = 0;
        qint64 previaMs = 0;  // the wall clock, until shown
        qint64 ventanaMs = 0;
        long motorMb = 0;     // the engine's processes, at their peak
        long programaMb = 0;  // the program's growth over its size at rest, at its peak
    };

    // Two rows of "Hola", one per fixed body, two per shape, and one whose pictures are a pipe
    // in its own folder. Every folder holds the message's own pictures "foto.png" and the
    // 4000 x 4000 "enorme.png".
    QList<Fila> sembrar() {
        QList<Fila> filas;
        const QByteArray enorme = CuerposHostiles::pngEnorme();
        const auto insertar = [&](const QString& uidl, const QString& cuerpo, const char* status) {
            const QString carpeta = raiz + uidl + QLatin1Char('/');
            QDir().mkpath(carpeta);
            QImage foto(12, 12, QImage::Format_RGB32);
            foto.fill(Qt::gray);
            foto.save(carpeta + QStringLiteral("foto.png"));
            QFile f(carpeta + QStringLiteral("enorme.png"));
            if (f.open(QIODevice::WriteOnly)) f.write(enorme);
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, CC, Asunto, Mensaje, CuentaEmail, Tipo, "
                                  "FechaHora, Status, Leido) VALUES (?, ?, ?, ?, ?, ?, 'v@x', 'R', ?, ?, 0)"),
                   {uidl, kDe, kAsuntoHostil, kAsuntoHostil, kAsuntoHostil, cuerpo,
                    QDateTime(QDate(2024, 6, 9), QTime(12, 0)).addSecs(-60 * filas.size()), QString::fromUtf8(status)});
        };
        for (const QString& uidl : {kHola, kHola + QStringLiteral("-2")}) {
            insertar(uidl, QStringLiteral("Hola"), "HTML");
            filas.append({uidl, QStringLiteral("Hola"), -1, false});
        }
        int i = 0;
        for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos()) {
            const QString uidl = QStringLiteral("h-%1").arg(++i);
            insertar(uidl, c.html, "HTML");
            filas.append({uidl, QString::fromUtf8(c.nombre), -1, false, i, c.capas});
        }
        const QList<CuerposHostiles::Forma> formas = CuerposHostiles::formas();
        for (int f = 0; f < formas.size(); ++f) {
            for (const bool grande : {false, true}) {
                const QString uidl = QStringLiteral("f-%1-%2").arg(f).arg(grande);
                insertar(uidl, formas[f].cuerpo(grande ? kVecesTamano * kTamanoChico : kTamanoChico), formas[f].status);
                filas.append({uidl, QString::fromUtf8(formas[f].nombre), f, grande});
            }
        }
        insertar(QStringLiteral("h-tubo"), QStringLiteral("<img src=\"tubo.png\"><img src=\"cid:tubo.png@x\">"),
                 "HTML");
        EXPECT_EQ(mkfifo(QFile::encodeName(raiz + QStringLiteral("h-tubo/tubo.png")).constData(), 0600), 0);
        filas.append({QStringLiteral("h-tubo"), QStringLiteral("imagen que es una tubería"), -1, false, ++i});
        // The intake saves every part: 20,000 small attachments in the message's folder.
        insertar(QStringLiteral("h-adjuntos"), QStringLiteral("<p>Adjuntos</p>"), "HTML");
        for (int i = 0; i < 20000; ++i) {
            QFile f(raiz + QStringLiteral("h-adjuntos/parte %1.pdf").arg(i));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
        }
        filas.append({QStringLiteral("h-adjuntos"), QStringLiteral("20.000 adjuntos"), -1, false, ++i});
        return filas;
    }

    // The mailbox in its split layout, "Recibidos" loaded.
    void abrirBuzon() {
        w = FrmHistorico::instance();
        w->resize(1400, 900);
        w->show();
        w->OptRecibidos->click();
        w->CmdCargar->click();
        w->Toolbar2->findChild<QAction*>(QStringLiteral("Toolbar2_2"))->trigger();
    }

    // Where the user clicks to choose the row of `uidl`, scrolled into view.
    QPoint puntoDe(const QString& uidl) {
        int fila = -1;
        for (int i = 0; i < w->modelo().filas(); ++i)
            if (w->modelo().fila(i).uidl() == uidl.toUtf8()) fila = i;
        const QModelIndex indice = w->modelo().index(fila, ModeloMensajes::ColAsunto);
        w->LstTareas->scrollTo(indice);
        return w->LstTareas->visualRect(indice).center();
    }
    QString elegida() const {
        const QModelIndex actual = w->LstTareas->currentIndex();
        return actual.isValid() ? QString::fromUtf8(w->modelo().fila(actual.row()).uidl()) : QString();
    }
    void clic(const QString& uidl) { QTest::mouseClick(w->LstTareas->viewport(), Qt::LeftButton, {}, puntoDe(uidl)); }
    // A double click as a person makes it: the first click, then the second (the only event
    // QTest's double click sends to a widget).
    void dobleClic(const QString& uidl) {
        clic(uidl);
        QTest::mouseDClick(w->LstTareas->viewport(), Qt::LeftButton, {}, puntoDe(uidl));
    }

    // Shows one row in the preview, then in the message window, and checks what both show.
    Cpu mostrar(const Fila& f, QStringList& fallos) {
        // A click on the row already chosen chooses nothing: the row is chosen afresh.
        if (elegida() == f.uidl) w->LstTareas->setCurrentIndex({});
        Cpu cpu;
        bool previa = false, ventana = false;
        w->Wb1->setPlazo(kPlazoPruebaMs);
        FrmWbCorreo::instance()->wbExplorer->setPlazo(kPlazoPruebaMs);
        MemoriaMotor::reiniciarPico();
        // The program's size, read while the row is shown (its own peak is the whole table's).
        MemoriaMotor::PicoPrograma picoPrograma;
        NavegadorMensaje* explorador = FrmWbCorreo::instance()->wbExplorer;
        QElapsedTimer reloj;
        cpu.previa = cpuMs([&] {
            const int antes = w->Wb1->pedidos();
            reloj.start();
            clic(f.uidl);
            previa = esperarPaginaPedida(w->Wb1, antes);
            cpu.previaMs = reloj.elapsed();
        });
        cpu.ventana = cpuMs([&] {
            const int antes = explorador->pedidos();
            reloj.start();
            dobleClic(f.uidl);
            ventana = esperarPaginaPedida(explorador, antes);
            cpu.ventanaMs = reloj.elapsed();
        });
        cpu.motorMb = MemoriaMotor::picoMb();
        const long long picoProgramaKb = picoPrograma.detener();
        if (reposoProgramaKb > 0) cpu.programaMb = static_cast<long>((picoProgramaKb - reposoProgramaKb) / 1024);
        FrmWbCorreo* v = FrmWbCorreo::instance();
        const double hola = std::max(holaMs, kCpuMinimaNs / 1e6);
        std::fprintf(
            stderr,
            "%-36s %-6s vista previa %7.1f ms%s (%4.1f Hola), ventana %7.1f ms%s (%4.1f Hola) de CPU, motor %ld MB, "
            "programa +%ld MB\n",
            f.nombre.toUtf8().constData(), f.forma < 0 ? "" : (f.grande ? "grande" : "chica"), cpu.previa,
            previa ? "" : " aviso", cpu.previa / hola, cpu.ventana, ventana ? "" : " aviso", cpu.ventana / hola,
            cpu.motorMb, cpu.programaMb);
        if (cpu.motorMb > kMemoriaMotorMb)
            fallos << QStringLiteral("%1: el motor llegó a %2 MB").arg(f.nombre).arg(cpu.motorMb);
        if (cpu.programaMb > MemoriaMotor::kCrecimientoProgramaMb)
            fallos << QStringLiteral("%1: el programa creció %2 MB").arg(f.nombre).arg(cpu.programaMb);
        // The headers as plain text, exactly as stored.
        for (QLabel* l : {w->LblAsunto, w->LblDe, w->LblPara, w->LblCC, v->LblAsunto, v->LblDe, v->LblPara, v->LblCC}) {
            if (l->textFormat() != Qt::PlainText || !l->text().contains(QLatin1String("<")))
                fallos << QStringLiteral("%1: %2 muestra \"%3\" como texto con formato")
                              .arg(f.nombre, l->objectName(), l->text());
        }
        // No picture shown comes from outside the message's folder (inline data aside).
        const QString carpeta = QUrl::fromLocalFile(raiz + f.uidl + QLatin1Char('/')).toString();
        for (NavegadorMensaje* n : {w->Wb1, v->wbExplorer}) {
            const QString ajenas =
                ejecutarEn(n, QStringLiteral("[...document.images].filter(i => i.naturalWidth > 0 && "
                                             "!i.currentSrc.startsWith('data:') && !i.currentSrc.startsWith('%1'))"
                                             ".map(i => i.currentSrc).join(' ')")
                                  .arg(carpeta))
                    .toString();
            if (!ajenas.isEmpty()) fallos << QStringLiteral("%1: %2 muestra %3").arg(f.nombre, n->objectName(), ajenas);
            // Nothing of a fixed body is drawn apart by the compositor, nor moves.
            const int capas = f.forma < 0 ? ejecutarEn(n, CuerposHostiles::guionCapasMostradas()).toInt() : 0;
            if (capas > 0)
                fallos
                    << QStringLiteral("%1: %2 muestra %3 elementos en capas").arg(f.nombre, n->objectName()).arg(capas);
        }
        return cpu;
    }

    struct Otro {
        qint64 previa = -1;  // ms until the ordinary message showed, -1 when it never did
        qint64 ventana = -1;
        long programaMb = 0;  // the program's growth at its peak, from the hostile choice on
    };

    // Chooses `hostil` and at once an ordinary message, in the preview and in the message
    // window: how long the ordinary one took to show in each, and what the program grew meanwhile
    // (and, after a page of layers, for kTrasCapasMs more).
    Otro otroMensaje(const Fila& hostil) {
        const QString otra = elegida() == kHola ? kHola + QStringLiteral("-2") : kHola;
        MemoriaMotor::PicoPrograma picoPrograma;
        const auto tiempo = [&](NavegadorMensaje* n, const std::function<void()>& elegir) {
            const int antes = n->pedidos();
            QElapsedTimer t;
            t.start();
            elegir();
            // The page of this choice, never what the hostile one left in the pane.
            if (!esperarPaginaPedida(n, antes) || !textoDe(n).contains(QStringLiteral("Hola"))) return qint64(-1);
            return t.elapsed();
        };
        Otro r;
        clic(hostil.uidl);
        r.previa = tiempo(w->Wb1, [&] { clic(otra); });
        dobleClic(hostil.uidl);
        r.ventana = tiempo(FrmWbCorreo::instance()->wbExplorer, [&] { dobleClic(otra); });
        if (hostil.capas) esperarMs(kTrasCapasMs);
        r.programaMb = static_cast<long>((picoPrograma.detener() - reposoProgramaKb) / 1024);
        std::fprintf(stderr,
                     "%-36s %-6s otro mensaje tras él: vista previa %lld ms, ventana %lld ms, programa +%ld MB\n",
                     hostil.nombre.toUtf8().constData(), hostil.forma < 0 ? "" : "grande",
                     static_cast<long long>(r.previa), static_cast<long long>(r.ventana), r.programaMb);
        return r;
    }

    void recorrer(int parte, int partes);

    QString raiz;
    FrmHistorico* w = nullptr;
    double holaMs = 0;               // "Hola"'s CPU in this run, once measured
    qint64 holaMuestraMs = 0;        // "Hola"'s wall time until shown in this run, once measured
    long long reposoProgramaKb = 0;  // the program's size once "Hola" was shown
};

// Shows the rows of one part of the table (the fixed bodies in the first, the shapes dealt out
// by their index), so the parts run side by side, each within a test's time under the sanitizers.
void VistaHostilTest::recorrer(int parte, int partes) {
    const QList<Fila> filas = sembrar();
    const qint64 residenteAntes = picoResidente();
    abrirBuzon();
    ASSERT_EQ(w->modelo().filas(), filas.size());
    QStringList fallos;

    // "Hola", once to load the engine and start its processes, then the reference: the median
    // of three showings.
    mostrar(filas[1], fallos);
    std::vector<double> previas, ventanas, muestras;
    for (int vez = 0; vez < 3; ++vez) {
        const Cpu c = mostrar(filas[vez % 2], fallos);
        previas.push_back(c.previa);
        ventanas.push_back(c.ventana);
        muestras.push_back(static_cast<double>(std::max(c.previaMs, c.ventanaMs)));
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    holaMs = std::max(mediana(previas), mediana(ventanas));
    holaMuestraMs = static_cast<qint64>(mediana(muestras));
    const qint64 otroMensajeMs =
        std::max<qint64>(kPisoOtroMensajeMs, static_cast<qint64>(kVecesHolaOtro * holaMuestraMs));
    reposoProgramaKb = ProcStatus::field(QStringLiteral("self"), "VmRSS");
    std::fprintf(stderr, "Hola: vista previa %.1f ms, ventana %.1f ms de CPU, se muestra en %lld ms\n",
                 mediana(previas), mediana(ventanas), static_cast<long long>(holaMuestraMs));

    const double tope = std::min(kCpuMaximaMs, kVecesHola * std::max(holaMs, kCpuMinimaNs / 1e6));
    const auto cuestaDeMas = [tope](const Cpu& c) { return std::max(c.previa, c.ventana) > tope; };
    const auto creceDeMasCpu = [](const Cpu& chico, const Cpu& grande) {
        const auto excede = [](double c, double g) { return creceDeMas(qint64(c * 1e6), qint64(g * 1e6)); };
        return excede(chico.previa, grande.previa) || excede(chico.ventana, grande.ventana);
    };
    // A busy spell only adds CPU and wall time: a row shown again keeps its least of those, and the
    // most memory any showing took (an overshoot is never a busy spell's).
    const auto menor = [](const Cpu& a, const Cpu& b) {
        return Cpu{std::min(a.previa, b.previa),     std::min(a.ventana, b.ventana),
                   std::min(a.previaMs, b.previaMs), std::min(a.ventanaMs, b.ventanaMs),
                   std::max(a.motorMb, b.motorMb),   std::max(a.programaMb, b.programaMb)};
    };
    const auto texto = [](const Cpu& c) {
        return QStringLiteral("%1 / %2 ms").arg(c.previa, 0, 'f', 1).arg(c.ventana, 0, 'f', 1);
    };
    const auto tarde = [otroMensajeMs](const Otro& o) {
        return o.previa < 0 || o.ventana < 0 || std::max(o.previa, o.ventana) > otroMensajeMs;
    };
    const auto masPronto = [](const Otro& a, const Otro& b) {
        const auto antes = [](qint64 x, qint64 y) { return x < 0 ? y : (y < 0 ? x : std::min(x, y)); };
        return Otro{antes(a.previa, b.previa), antes(a.ventana, b.ventana), std::max(a.programaMb, b.programaMb)};
    };
    QMap<int, std::pair<Fila, Cpu>> chica;
    for (const Fila& f : filas.mid(2)) {
        if ((f.forma < 0 ? f.fija : f.forma) % partes != parte) continue;
        Cpu cpu = mostrar(f, fallos);
        // A busy spell of the machine (another process, the kernel reclaiming memory) only adds
        // CPU: a row that seems to cost too much is shown again and keeps its least.
        for (int vez = 0; vez < kRepeticiones && cuestaDeMas(cpu); ++vez) cpu = menor(cpu, mostrar(f, fallos));
        if (cuestaDeMas(cpu)) fallos << QStringLiteral("%1: CPU %2 (tope %3 ms)").arg(f.nombre, texto(cpu)).arg(tope);
        if (f.forma >= 0 && !f.grande) chica.insert(f.forma, {f, cpu});
        if (f.forma >= 0 && f.grande) {
            // Both sizes of a pair that seems to grow too much are shown again in turns.
            auto& [filaChica, cpuChica] = chica[f.forma];
            for (int vez = 0; vez < kRepeticiones && creceDeMasCpu(cpuChica, cpu); ++vez) {
                cpuChica = menor(cpuChica, mostrar(filaChica, fallos));
                cpu = menor(cpu, mostrar(f, fallos));
            }
            if (creceDeMasCpu(cpuChica, cpu))
                fallos << QStringLiteral("%1: CPU %2 al tamaño mayor, %3 al menor")
                              .arg(f.nombre, texto(cpu), texto(cpuChica));
        }
        if (f.forma >= 0 && !f.grande) continue;
        // A busy spell only adds wall time too: a next message that seems late is timed again,
        // each pane keeps its soonest showing, and the program's growth its largest of the tries.
        Otro otro = otroMensaje(f);
        for (int vez = 0; vez < kRepeticiones && tarde(otro); ++vez) otro = masPronto(otro, otroMensaje(f));
        if (tarde(otro))
            fallos << QStringLiteral("%1: el mensaje siguiente se mostró en %2 / %3 ms (tope %4 ms)")
                          .arg(f.nombre)
                          .arg(otro.previa)
                          .arg(otro.ventana)
                          .arg(otroMensajeMs);
        if (otro.programaMb > MemoriaMotor::kCrecimientoProgramaMb)
            fallos << QStringLiteral("%1: tras él el programa creció %2 MB").arg(f.nombre).arg(otro.programaMb);
    }
    const qint64 crecio = picoResidente() - residenteAntes;
    std::fprintf(stderr, "memoria: %lld MB más en el pico\n", static_cast<long long>(crecio / (1024 * 1024)));
    if (crecio > kMemoriaMaxima) fallos << QStringLiteral("la memoria creció %1 MB").arg(crecio / (1024 * 1024));
    EXPECT_TRUE(fallos.isEmpty()) << fallos.join(QLatin1Char('\n')).toStdString();
}

// The processor time of the program (every thread: the display compositor draws in it) and of
// the engine's processes (this process's descendants), in seconds per second of the wall clock.
struct TrabajoMostrado {
    double programa;
    double motor;

    // Over `ms` of the event loop left to itself: the test's own waits, which look at their
    // condition every few milliseconds, would count as the program's work.
    static TrabajoMostrado durante(int ms) {
        const qint64 programa = CpuProceso::ms(QStringLiteral("self"));
        const QHash<QString, qint64> motor = delMotor();
        QElapsedTimer reloj;
        reloj.start();
        QEventLoop bucle;
        QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
        bucle.exec();
        const double segundos = std::max<qint64>(1, reloj.elapsed()) / 1000.0;
        qint64 motorMs = 0;
        // A process that ended meanwhile is left out (what it spent is no longer there to read);
        // one that started counts whole.
        for (const auto& [pid, ahora] : delMotor().asKeyValueRange()) motorMs += ahora - motor.value(pid, 0);
        return {(CpuProceso::ms(QStringLiteral("self")) - programa) / 1000.0 / segundos, motorMs / 1000.0 / segundos};
    }
    static QHash<QString, qint64> delMotor() {
        QHash<QString, qint64> r;
        for (const QString& pid : MemoriaMotor::procesos()) r.insert(pid, std::max<qint64>(0, CpuProceso::ms(pid)));
        return r;
    }
};

// What a page shown still may cost the program, and the engine: 0.1 s of processor time a second
// (an animated picture cost the program 0.7 on a desktop, 0.18 here offscreen with both panes;
// still, 0.02). Under the sanitizers too: the compositor, in the engine's library, is not built
// with them, and the program's own work while a page stands is the engine watch's few reads.
constexpr double kQuietoPorSegundo = 0.1;
// Within the drawing window after a page was shown the engine and the program, together, are
// back under half a core, its page stopped if it kept drawing.
constexpr double kMotorTrasDibujoPorSegundo = 0.5;
constexpr int kLecturaTrabajoMs = 3000;

// Rows whose cost is their drawing or their moving, for as long as they are shown (both panes
// showing each): a page that keeps drawing is stopped in both panes with the notice that says
// so, within the drawing window the engine is back near rest, and the next message chosen shows
// in each; an animated picture, inline or from the message's folder, is shown still and costs
// the program next to nothing a second. Read as the processor time of the program and of the
// engine's processes while the page stays shown, never the wall clock alone.
TEST_F(VistaHostilTest, LoQueDibujaSinFinSeDetieneConSuAvisoYElSiguienteSeMuestraYUnaImagenAnimadaSeMuestraQuieta) {
    const QList<Fila> filas = sembrar();
    const QList<CuerposHostiles::Cuerpo> fijos = CuerposHostiles::todos();
    abrirBuzon();
    QStringList fallos;
    mostrar(filas[0], fallos);
    NavegadorMensaje* explorador = FrmWbCorreo::instance()->wbExplorer;
    int filasLeidas = 0;
    for (const Fila& f : filas) {
        if (f.forma >= 0 || f.fija < 1 || f.fija > fijos.size() || !fijos[f.fija - 1].trabajoMostrado) continue;
        ++filasLeidas;
        QFile animado(raiz + f.uidl + QLatin1Char('/') + CuerposHostiles::nombreGifAnimado());
        ASSERT_TRUE(animado.open(QIODevice::WriteOnly));
        animado.write(CuerposHostiles::gifAnimado());
        animado.close();
        QElapsedTimer mostrado;
        mostrado.start();
        mostrar(f, fallos);
        if (!fijos[f.fija - 1].html.contains(CuerposHostiles::nombreGifAnimado())) {
            // One message in two panes: both stopped, each with its notice.
            for (NavegadorMensaje* n : {w->Wb1, explorador}) {
                QString texto;
                if (!esperarQue(
                        [&] {
                            texto = textoDe(n);
                            return texto.contains(kAvisoDibujo);
                        },
                        kEsperaVistaMs))
                    fallos << QStringLiteral("%1: %2 no muestra el aviso del dibujo sino «%3»")
                                  .arg(f.nombre, n->objectName(), texto.left(200));
            }
            // What the engine does from the end of the drawing window on.
            esperarMs(static_cast<int>(std::max<qint64>(0, EngineHost::kVentanaDibujoMs - mostrado.elapsed())));
            const TrabajoMostrado t = TrabajoMostrado::durante(kLecturaTrabajoMs);
            std::fprintf(stderr, "%-36s tras %lld ms mostrado: programa %.2f s, motor %.2f s de CPU por segundo\n",
                         f.nombre.toUtf8().constData(), static_cast<long long>(EngineHost::kVentanaDibujoMs),
                         t.programa, t.motor);
            if (t.programa + t.motor > kMotorTrasDibujoPorSegundo)
                fallos << QStringLiteral("%1: programa y motor siguen dibujando, %2 s de CPU por segundo")
                              .arg(f.nombre)
                              .arg(t.programa + t.motor);
            // The next message chosen shows in each pane.
            const int antesPrevia = w->Wb1->pedidos();
            clic(kHola);
            const bool previa =
                esperarPaginaPedida(w->Wb1, antesPrevia) && textoDe(w->Wb1).contains(QStringLiteral("Hola"));
            const int antesVentana = explorador->pedidos();
            dobleClic(kHola);
            const bool ventana =
                esperarPaginaPedida(explorador, antesVentana) && textoDe(explorador).contains(QStringLiteral("Hola"));
            if (!previa || !ventana)
                fallos << QStringLiteral("%1: el mensaje siguiente no se muestra (vista previa %2, ventana %3)")
                              .arg(f.nombre)
                              .arg(previa)
                              .arg(ventana);
            continue;
        }
        // Both pictures are in each page, shown.
        for (NavegadorMensaje* n : {w->Wb1, explorador}) {
            const int gifs =
                ejecutarEn(n, QStringLiteral("[...document.images].filter(i => i.complete && i.naturalWidth == 16)"
                                             ".length"))
                    .toInt();
            if (!n->mostradaBien() || gifs != 2)
                fallos << QStringLiteral("%1: %2 muestra %3 imágenes animadas de 2")
                              .arg(f.nombre, n->objectName())
                              .arg(gifs);
        }
        const TrabajoMostrado t = TrabajoMostrado::durante(kLecturaTrabajoMs);
        std::fprintf(stderr, "%-36s mostrado: programa %.2f s, motor %.2f s de CPU por segundo\n",
                     f.nombre.toUtf8().constData(), t.programa, t.motor);
        if (t.programa > kQuietoPorSegundo || t.motor > kQuietoPorSegundo)
            fallos << QStringLiteral("%1: el programa gasta %2 s y el motor %3 s de CPU por segundo")
                          .arg(f.nombre)
                          .arg(t.programa)
                          .arg(t.motor);
    }
    EXPECT_EQ(filasLeidas, 2);
    EXPECT_TRUE(fallos.isEmpty()) << fallos.join(QLatin1Char('\n')).toStdString();
}

constexpr int kPartes = 4;
TEST_F(VistaHostilTest, CadaCuerpoHostilCuestaPocaCpuDeLaVentanaCreceLinealYNoDemoraAlSiguiente_1) {
    recorrer(0, kPartes);
}
TEST_F(VistaHostilTest, CadaCuerpoHostilCuestaPocaCpuDeLaVentanaCreceLinealYNoDemoraAlSiguiente_2) {
    recorrer(1, kPartes);
}
TEST_F(VistaHostilTest, CadaCuerpoHostilCuestaPocaCpuDeLaVentanaCreceLinealYNoDemoraAlSiguiente_3) {
    recorrer(2, kPartes);
}
TEST_F(VistaHostilTest, CadaCuerpoHostilCuestaPocaCpuDeLaVentanaCreceLinealYNoDemoraAlSiguiente_4) {
    recorrer(3, kPartes);
}

}  // namespace
