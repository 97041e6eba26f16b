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
#include "mailbox/SaneadorHtml.h"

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
    // A change of writing system costs the layout what many characters do: text that changes
    // at every character is cut sooner; text in one writing system, whichever, is not.
    const QString alternas = CotasPagina::textoAcotado(QStringLiteral("\u043ea").repeated(100000));
    EXPECT_TRUE(alternas.endsWith(CotasPagina::avisoCorte()));
    EXPECT_LT(alternas.size(), 2 * CotasPagina::kCaracteres / CotasPagina::kCambioEscritura);
    for (const char* palabra : {"palabra ", "\u043f\u0440\u0438\u0432\u0435\u0442 ", "\u65e5\u672c\u8a9e "}) {
        const QString una = QString::fromUtf8(palabra).repeated(CotasPagina::kCaracteres / 10);
        EXPECT_EQ(CotasPagina::textoAcotado(una), una) << palabra;
    }
    // Paragraphs, line breaks and rows are lines of the page too.
    for (const char* linea : {"<p>linea</p>", "linea<br>", "<tr><td>linea</td></tr>"}) {
        d.setHtml(PaginaMensaje::html(
            PaginaMensaje::Formato::Html,
            QStringLiteral("<table>") + QString::fromUtf8(linea).repeated(CotasPagina::kLineas + 500)));
        EXPECT_LE(d.toPlainText().count(QStringLiteral("linea")), CotasPagina::kLineas) << linea;
        EXPECT_GE(d.toPlainText().count(QStringLiteral("linea")), CotasPagina::kLineas - 10) << linea;
        EXPECT_TRUE(d.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte())) << linea;
    }
    // A style sheet of many rules over many elements keeps the rules that fit, from its first;
    // a message's own sheet stays whole.
    const auto hoja = [](int reglas, int parrafos) {
        QString r = QStringLiteral("<style>");
        for (int i = 0; i < reglas; ++i) r += QStringLiteral(".c%1{color:red}").arg(i);
        return r + QStringLiteral("</style>") + QStringLiteral("<p class=c1>x</p>").repeated(parrafos);
    };
    const QString muchas = PaginaMensaje::html(PaginaMensaje::Formato::Html, hoja(4000, 5000));
    EXPECT_TRUE(muchas.contains(QStringLiteral(".c0{color:red}")));
    EXPECT_LE(muchas.count(QStringLiteral("{color:red}")), CotasPagina::kReglasPorElementos / 5000);
    EXPECT_GE(muchas.count(QStringLiteral("{color:red}")), CotasPagina::kReglasPorElementos / 5010);
    EXPECT_EQ(PaginaMensaje::html(PaginaMensaje::Formato::Html, hoja(300, 3000)).count(QStringLiteral("{color:red}")),
              300);
    // An ordinary body goes through untouched by the bounds.
    d.setHtml(PaginaMensaje::html(PaginaMensaje::Formato::Html, CuerposHostiles::corriente(200 * 1024)));
    EXPECT_FALSE(d.toPlainText().contains(QLatin1Char('[')));
}

TEST_F(VistaHostilTest, LasFormasCostosasSeCambianAntesDeQueQtLasVeaYLoOmitidoSeNombra) {
    const auto pagina = [](const QString& cuerpo) { return PaginaMensaje::html(PaginaMensaje::Formato::Html, cuerpo); };
    QTextDocument d;
    // Attributes: those past the bound of a tag go before the parse; of the rest only those the
    // viewer reads stay.
    QString atributos = QStringLiteral("<p align=\"center\" data-x=\"1\"");
    for (int i = 0; i < 1000; ++i) atributos += QStringLiteral(" a%1=1").arg(i);
    const QString conAtributos = pagina(atributos + QStringLiteral(" title=\"tarde\">x</p>"));
    EXPECT_TRUE(conAtributos.contains(QStringLiteral("align=\"center\""))) << conAtributos.toStdString();
    for (const char* fuera : {"data-x", "a0=", "a999", "tarde"})
        EXPECT_FALSE(conAtributos.contains(QString::fromUtf8(fuera))) << fuera;
    // Spans: clamped to what a real table uses, and a page's grid bounded.
    const QString tramos = pagina(
        QStringLiteral("<table><tr><td colspan=\"1000\" rowspan=\"65535x\">a</td><td colspan=2>b</td></tr></table>"));
    EXPECT_TRUE(tramos.contains(
        QStringLiteral("colspan=\"%1\" rowspan=\"%2\"").arg(CotasPagina::kColumnasCelda).arg(CotasPagina::kFilasCelda)))
        << tramos.toStdString();
    EXPECT_TRUE(tramos.contains(QStringLiteral("colspan=\"2\"")));
    d.setHtml(pagina(QStringLiteral("<table><tr><td rowspan=65535 colspan=65535>x</td></tr></table>").repeated(100)));
    EXPECT_TRUE(d.toPlainText().contains(CotasPagina::avisoTexto()));
    // Lengths in attributes: clamped in their unit; a value that is no length goes; what a
    // message uses stays.
    const QString medidas = pagina(QStringLiteral(
        "<table width=\"30000\" cellpadding=\"30000\" border=\"2\"><tr><td width=\"900%\" height=\"40000px\">a</td>"
        "<td width=\"50%\" height=\"x\">b</td></tr></table><hr size=\"30000\"><img src=\"cid:a@b\" hspace=\"1e9\">"));
    for (const QString& queda :
         {QStringLiteral("width=\"%1\"").arg(CotasPagina::kMedida),
          QStringLiteral("cellpadding=\"%1\"").arg(CotasPagina::kMargen), QStringLiteral("border=\"2\""),
          QStringLiteral("width=\"100%\""), QStringLiteral("height=\"%1\"").arg(CotasPagina::kMedida),
          QStringLiteral("width=\"50%\""), QStringLiteral("size=\"%1\"").arg(CotasPagina::kMargen)})
        EXPECT_TRUE(medidas.contains(queda)) << queda.toStdString() << "\n" << medidas.toStdString();
    EXPECT_FALSE(medidas.contains(QStringLiteral("height=\"x\""))) << medidas.toStdString();
    EXPECT_FALSE(medidas.contains(QStringLiteral("hspace"))) << medidas.toStdString();
    // A long word gets invisible break opportunities, in a page and in a plain text; its text
    // is the same without them.
    const QString palabra = QStringLiteral("x").repeated(10 * CotasPagina::kPalabra);
    for (const QString& html :
         {pagina(QStringLiteral("<p>%1</p>").arg(palabra)), SaneadorHtml::textoComoHtml(palabra)}) {
        d.setHtml(html);
        const QString texto = d.toPlainText();
        EXPECT_EQ(texto.count(QChar(0x200B)), 9) << html.left(300).toStdString();
        EXPECT_EQ(QString(texto).remove(QChar(0x200B)).trimmed(), palabra);
    }
    EXPECT_EQ(CotasPagina::conCortes(QStringLiteral("palabra corta")), QStringLiteral("palabra corta"));
    // A word runs on through the elements that split it, and through the names of the pictures
    // past those shown; a block or a blank ends it.
    const QString repartida = QStringLiteral("<b>x</b><i>y</i>").repeated(5 * CotasPagina::kPalabra);
    // 100 letters after the pictures shown, then 100 times "[imagen]x": 1,000 characters.
    const QString nombradas =
        QStringLiteral("<img src=\"%1\">x").arg(CuerposHostiles::pngEnLinea()).repeated(CotasPagina::kImagenes + 100);
    const struct {
        QString cuerpo;
        qsizetype cortes;
    } palabras[] = {
        {QStringLiteral("<p>%1</p>").arg(repartida), 9},
        {QStringLiteral("<p>%1</p>").arg(nombradas), 4},
        {QStringLiteral("<p>%1</p>").arg(QStringLiteral("<b>x</b><i>y</i> ").repeated(5 * CotasPagina::kPalabra)), 0},
        {QStringLiteral("<div>%1</div>").arg(QStringLiteral("<p>x</p>").repeated(2 * CotasPagina::kPalabra)), 0},
    };
    for (const auto& c : palabras) {
        d.setHtml(pagina(c.cuerpo));
        EXPECT_EQ(d.toPlainText().count(QChar(0x200B)), c.cortes) << c.cuerpo.left(80).toStdString();
    }
    // Combining marks: those a script puts on a letter stay, a pile of them is cut.
    const QString acentuada = QStringLiteral("a\u0301\u0323 b") + QString(40, QChar(0x0301));
    EXPECT_EQ(CotasPagina::conCortes(acentuada),
              QStringLiteral("a\u0301\u0323 b") + QString(CotasPagina::kMarcas, QChar(0x0301)));
    // Not inside a surrogate pair nor before an accent.
    const QString pares = QString(QChar(0xD83D)) + QChar(0xDE00);
    for (const QString& c : CotasPagina::conCortes(pares.repeated(CotasPagina::kPalabra)).split(QChar(0x200B)))
        EXPECT_FALSE(c.front().isLowSurrogate());
    // Pictures: the first ones shown, the rest named.
    QString imagenes;
    for (int i = 0; i < CotasPagina::kImagenes + 20; ++i)
        imagenes += QStringLiteral("<img src=\"cid:foto%1.png@x\" alt=\"\">").arg(i);
    const QString conImagenes = pagina(imagenes);
    EXPECT_EQ(conImagenes.count(QStringLiteral("<img")), CotasPagina::kImagenes);
    EXPECT_TRUE(conImagenes.contains(QStringLiteral("[imagen: foto%1.png]").arg(CotasPagina::kImagenes + 19)))
        << conImagenes.right(300).toStdString();
    EXPECT_EQ(CotasPagina::nombreImagen(QStringLiteral(" Logo "), QStringLiteral("x.png")),
              QStringLiteral("[imagen: Logo]"));
    EXPECT_EQ(CotasPagina::nombreImagen({}, QStringLiteral("data:image/png;base64,AAAA")), QStringLiteral("[imagen]"));
    // Lines: of a plain text and of preformatted text, with the line that says so.
    const QString lineas = QStringLiteral("linea\n").repeated(3 * CotasPagina::kLineas);
    const QString textoCortado = CotasPagina::textoAcotado(lineas);
    EXPECT_TRUE(textoCortado.endsWith(CotasPagina::avisoCorte()));
    EXPECT_EQ(textoCortado.count(QLatin1Char('\n')), CotasPagina::kLineas + 2);
    d.setHtml(pagina(QStringLiteral("<pre>%1</pre>").arg(lineas)));
    EXPECT_TRUE(d.toPlainText().trimmed().endsWith(CotasPagina::avisoCorte()));
    EXPECT_LT(d.blockCount(), CotasPagina::kLineas + 10);
}

}  // namespace
