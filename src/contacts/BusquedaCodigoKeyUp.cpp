/*
 * A key pressed in a code field opens the lookup list next to it, and the code the list ends with
 * is written back to the field. BusquedaCodigoKeyUp discards fields by tag and then keys by
 * TeclaAbreBusqueda, asks the list whether it serves the tag, and has ColocarBusqueda work out the
 * rectangle from the field and its containers. Positions and sizes are in twips until the list is
 * moved and resized, which takes pixels.
 */
#include "contacts/BusquedaCodigoKeyUp.h"

#include <QWidget>
#include <cmath>

#include "errors/ErrorInfo.h"
#include "fields/TextBox.h"
#include "lookup/BusquedaCodigo.h"

namespace {

// Twips per pixel of the suite's forms at 96 dots per inch.
constexpr double kTwips = 15.0;

// The first two tags match even with blanks around them; those in the array must match whole,
// apart from case.
bool excluida(const QString& tag) {
    const QString t = tag.trimmed();
    if (t.compare(QLatin1String("TA_CODIGOSPOSTALES"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("ZONA"), Qt::CaseInsensitive) == 0)
        return true;
    static const char* const sinBusqueda[] = {"V_MA_PRECIOSCAB",
                                              "CLASEPR",
                                              "VT_MAPINFO_CALLES",
                                              "MAPINFO_LOCALIDADES",
                                              "MAPINFO_LOCALIDADESCP",
                                              "AP_COMPROBANTES",
                                              "NROPRCOSTO",
                                              "REC",
                                              "OT_E",
                                              "MA_CUENTASSUC"};
    for (const char* n : sinBusqueda) {
        if (tag.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

ColocacionBusqueda ColocarBusqueda(double left, double top, double width, double height, const QString& tag,
                                   const QString& modo, const QList<QPointF>& contenedores) {
    // With a modo other than "0" or "1", left and top keep the values a new ColocacionBusqueda
    // has.
    ColocacionBusqueda c;
    if (modo == QLatin1String("0")) {
        double sumaL = 0, sumaT = 0, ultimaL = 0, ultimaT = 0;
        int niveles = 0;
        for (int k = 0; k < 5; ++k) {
            // Counted before the size check, so niveles is above 1 as soon as there is one
            // container. With containers at (300, 450) and (600, 900), the sums less the last one
            // add 300 to left and 450 - 20 to top.
            ++niveles;
            if (k >= contenedores.size()) break;  // the window has no container: the walk ends
            sumaL += contenedores.at(k).x();
            sumaT += contenedores.at(k).y();
            ultimaL = contenedores.at(k).x();
            ultimaT = contenedores.at(k).y();
        }
        // The window's own place is left out: the list is a child of the window.
        c.left = niveles > 1 ? left + (sumaL - ultimaL) : left;
        c.top = niveles > 1 ? top + (sumaT - ultimaT) - 20 : top - 20;
    } else if (modo == QLatin1String("1")) {
        c.left = left;
        c.top = top - 20;
    }
    // A field wider than 3900 keeps its width: 4500 stays 4500. One of 3000 gets 3900, or 2295
    // when its tag is FECHA.
    c.width = width > 3900 ? width : (tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0 ? 2295 : 3900);
    c.height = height * 10;
    return c;
}

bool TeclaAbreBusqueda(int tecla, Qt::KeyboardModifiers modificadores) {
    // Keypad keys have their own set: Delete with the keypad modifier does not open the list,
    // while the main Delete key does.
    if (modificadores & Qt::KeypadModifier) {
        // The keypad's digits and operators.
        return (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) || tecla == Qt::Key_Asterisk || tecla == Qt::Key_Plus ||
               tecla == Qt::Key_Minus || tecla == Qt::Key_Period || tecla == Qt::Key_Comma || tecla == Qt::Key_Slash;
    }
    return tecla == Qt::Key_Space || (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) ||
           (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) || (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F11) ||
           tecla == Qt::Key_Delete || tecla == Qt::Key_Backspace;
}

void BusquedaCodigoKeyUp(BusquedaCodigo& busqueda, QWidget* campo, int tecla, Qt::KeyboardModifiers modificadores,
                         const QString& modo) {
    if (!campo) return;
    const QString tagOriginal = campo->property("Tag").toString();
    if (excluida(tagOriginal)) return;
    // The replacement name lives only in this local copy, which the lookup uses; the field's
    // property is not changed.
    const QString tag = tagOriginal.compare(QLatin1String("Vt_TA_Cpte"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("V_TA_Cpte")
                            : tagOriginal;
    // Whatever the control or the field raises, the step is skipped and nothing is reported.
    auto paso = [](const auto& fn) {
        try {
            fn();
        } catch (const BuzonError&) {}
    };
    // Stays false when BusquedaDisponible raises, so a failed check leaves the list closed.
    bool disponible = false;
    if (TeclaAbreBusqueda(tecla, modificadores))
        paso([&] { disponible = busqueda.BusquedaDisponible(tag) && !busqueda.isVisible(); });
    if (disponible) {
        QList<QPointF> contenedores;
        // Goes outwards from the field and stops after adding the list's parent, or at five
        // containers. The last one added is the one ColocarBusqueda leaves out of its sums, so the
        // order matters.
        for (QWidget* w = campo->parentWidget(); w && contenedores.size() < 5; w = w->parentWidget()) {
            contenedores << QPointF(w->x() * kTwips, w->y() * kTwips);
            if (w == busqueda.parentWidget()) break;  // the list's own frame of reference
        }
        const ColocacionBusqueda c = ColocarBusqueda(campo->x() * kTwips, campo->y() * kTwips, campo->width() * kTwips,
                                                     campo->height() * kTwips, tag, modo, contenedores);
        // Rounded to the nearest pixel: a top of 2980 twips is 198.67 pixels and becomes 199.
        busqueda.move(int(std::lround(c.left / kTwips)), int(std::lround(c.top / kTwips)));
        busqueda.resize(int(std::lround(c.width / kTwips)), int(std::lround(c.height / kTwips)));
        busqueda.show();
        busqueda.raise();
        busqueda.setFocus();
        // A table already set is kept. Otherwise the tag names it, without its first four
        // characters when it contains "FIS_": "FIS_CUENTAS" gives "CUENTAS".
        if (busqueda.Tabla.isEmpty())
            busqueda.Tabla = tag.contains(QLatin1String("FIS_"), Qt::CaseInsensitive) ? tag.mid(4) : tag;
        // The field's current text is handed over before the search runs. CodigoAnt is written
        // back afterwards even if the search raised, since paso swallows the BuzonError.
        busqueda.Buscar = TextBox::text(campo);
        paso([&] { busqueda.Busqueda(); });
        TextBox::setText(campo, busqueda.CodigoAnt);
    }
    // Puts back the tag read at the start, whatever the lookup did to it, so the next key is
    // judged by the same tag.
    campo->setProperty("Tag", tagOriginal);
}
