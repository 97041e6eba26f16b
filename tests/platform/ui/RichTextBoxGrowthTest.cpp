// The rich-text box holds text from outside (a message answered, an order made from a message)
// for editing: any shape of text is laid out and painted in time linear in its size, by the
// growth tests' rule (creceDeMas), and the box keeps the text as it came.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextDocument>
#include <functional>
#include <limits>

#include "fixtures/FormasDeTexto.h"
#include "fixtures/TiempoCpu.h"
#include "richtext/RichTextBox.h"

namespace {

struct Forma {
    const char* nombre;
    int chico;                          // the smaller size, in characters
    std::function<QString(int)> hacer;  // a text of about n characters
    bool rtf = false;
};

// The CPU the window's thread spends to show the text in a box: read, laid out, painted.
qint64 cpuParaMostrar(const Forma& forma, const QString& texto) {
    RichTextBox caja;
    caja.resize(800, 600);
    caja.show();
    const qint64 inicio = cpuUsuarioHiloNs();
    if (forma.rtf)
        caja.setTextRTF(texto);
    else
        caja.setText(texto);
    caja.document()->size();  // the whole document laid out
    caja.grab();              // the box and what covers it (the view of a long text)
    return cpuUsuarioHiloNs() - inicio;
}

QString rtf(int n, const std::function<QString(int)>& pieza, const QString& cabeza = QString()) {
    QString s = QStringLiteral("{\\rtf1 ") + cabeza;
    for (int i = 0; i < n; ++i) s += pieza(i);
    return s + QLatin1Char('}');
}

TEST(RichTextBoxGrowthTest, CadaFormaDeTextoSeMuestraEnTiempoLinealYQuedaComoVino) {
    const std::vector<Forma> formas = {
        {"no-break spaces", 32000, [](int n) { return QString(n, QChar(0x00A0)); }},
        {"one long word", 32000, [](int n) { return QString(n, u'a'); }},
        {"a link every line", 32000,
         [](int n) {
             return (QStringLiteral("https://ejemplo.com/") + QString(980, u'x') + u'\n').repeated(n / 1000);
         }},
        {"a writing system each character", 16000, [](int n) { return QStringLiteral("\u043ea").repeated(n / 2); }},
        {"marks on one letter", 2000, [](int n) { return u'a' + QString(n, QChar(0x0301)); }},
        {"many lines", 16000, [](int n) { return QStringLiteral("x\n").repeated(n / 2); }},
        {"words", 32000, [](int n) { return QStringLiteral("hola ").repeated(n / 5); }},
        {"runs in one word", 8000,
         [](int n) { return rtf(n / 8, [](int i) { return QString::fromLatin1(i % 2 ? "{\\b x}" : "{\\i y}"); }); },
         true},
        {"a font each run", 8000,
         [](int n) {
             QString tabla = QStringLiteral("{\\fonttbl");
             for (int i = 0; i < n / 16; ++i) tabla += QStringLiteral("{\\f%1 F%1;}").arg(i);
             return rtf(
                 n / 16, [](int i) { return QStringLiteral("{\\f%1\\fs%2 x}").arg(i).arg(i % 3000 + 1); },
                 tabla + QLatin1Char('}'));
         },
         true},
    };
    for (const Forma& forma : formas) {
        const QString chico = forma.hacer(forma.chico);
        const QString grande = forma.hacer(kVecesTamano * forma.chico);
        qint64 cpuChico = std::numeric_limits<qint64>::max(), cpuGrande = cpuChico;
        for (int i = 0; i < 2; ++i) {
            cpuChico = std::min(cpuChico, cpuParaMostrar(forma, chico));
            cpuGrande = std::min(cpuGrande, cpuParaMostrar(forma, grande));
        }
        EXPECT_FALSE(creceDeMas(cpuChico, cpuGrande))
            << forma.nombre << ": " << chico.size() << " characters " << cpuChico / 1000000.0 << " ms, "
            << grande.size() << " characters " << cpuGrande / 1000000.0 << " ms";
        if (!forma.rtf) {
            RichTextBox caja;
            caja.setText(grande);
            // The raw text: the plain text gives a no-break space as a blank. A text too long to
            // edit is kept apart, as it came.
            EXPECT_EQ(caja.isLongText() ? caja.Text()
                                        : caja.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                      grande)
                << forma.nombre;
        }
    }
}

// No text of up to two megabytes, of any shape, at that size or at the largest size the box
// still lays out for editing, costs the box more than Qt's own text box spends to show two
// megabytes of an ordinary message (lines of words, laid out whole: under a second in a
// release build), measured in the same run, so a slower build compares like with like. The
// box gives each text back as it was given.
TEST(RichTextBoxGrowthTest, NingunTextoDeDosMegasCuestaMasQueUnMensajeComunEnLaCajaDeQtYQuedaComoVino) {
    constexpr qsizetype kDosMegas = 2 * 1024 * 1024;
    // The sanitizers slow the box's own passes over the text, not Qt's layout alone, which is
    // most of the reference's work: a sanitized build compares with that much slack.
    constexpr double kHolguraSanitizer = kLentitud / 2;
    cpuEnCaja(textoComun(4096), false);  // fonts and caches loaded before anything is measured
    const QString comun = textoComun(kDosMegas);
    const auto cpuDelComun = [&] { return std::min(cpuEnCajaDeQt(comun, false), cpuEnCajaDeQt(comun, false)); };
    qint64 cpuComun = cpuDelComun();
    for (const FormaDeTexto& forma : formasDeTexto()) {
        for (const qsizetype n : {kDosMegas, bordeDelPresupuesto(forma, kDosMegas)}) {
            const QString texto = forma.hacer(n);
            qint64 cpu = cpuEnCaja(texto, forma.rtf);
            // On a machine shared with other tests, a thread's CPU grows with the load around it
            // (cores and caches shared): a text over the bound is measured again beside a fresh
            // reference, so both meet the same load. A box that really costs more fails again.
            if (cpu > cpuComun * kHolguraSanitizer) {
                cpuComun = cpuDelComun();
                cpu = std::min(cpu, cpuEnCaja(texto, forma.rtf));
            }
            EXPECT_LE(cpu, cpuComun * kHolguraSanitizer)
                << forma.nombre << ", " << texto.size() << " characters: " << cpu / 1e6
                << " ms; the ordinary message in Qt's box " << cpuComun / 1e6 << " ms";
        }
        const QString texto = forma.hacer(kDosMegas);
        RichTextBox caja;
        if (forma.rtf) {
            caja.setTextRTF(texto);
            EXPECT_EQ(caja.TextRTF(), texto) << forma.nombre;
        } else {
            caja.setText(texto);
            EXPECT_EQ(caja.isLongText() ? caja.Text()
                                        : caja.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                      texto)
                << forma.nombre;
        }
    }
}

}  // namespace
