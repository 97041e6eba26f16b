/*
 * Paints a captioned percentage bar into an off-screen image and gives it to the label as its
 * pixmap. The percentage is first checked as a finite number, then feeds both the caption and the
 * width of the bar. The caption has to be painted before the bar, because the bar inverts what is
 * already there.
 */
#include "core_ui/DibujarProgreso.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "errors/ErrorInfo.h"

namespace {

constexpr int kTiposNoCoinciden = 13;  // the suite's "type mismatch"

double comoNumero(const QVariant& valor) {
    bool ok = false;
    double numero = 0;
    if (valor.typeId() == QMetaType::QString) {
        const QString texto = valor.toString().trimmed();
        // The C form is tried only when the user's locale fails: under a German locale "12,5"
        // gives 12.5 and "1.234" gives 1234.
        numero = QLocale().toDouble(texto, &ok);
        if (!ok) numero = QLocale::c().toDouble(texto, &ok);
    } else if (valor.isValid() && !valor.isNull() && valor.canConvert<double>()) {
        numero = valor.toDouble(&ok);
    }
    // An invalid or null value arrives with `ok` still false, so it throws like unreadable text.
    if (!ok || !std::isfinite(numero)) throw BuzonError(kTiposNoCoinciden, QStringLiteral("No coinciden los tipos"), QStringLiteral("DibujarProgreso"));
    return numero;
}

}  // namespace

QString TextoProgreso(const QString& texto, double porcentaje) {
    const double redondeado = std::round(porcentaje);  // halves away from zero, as the suite formats
    // Zero is tested after rounding: with the text "Copia", 0.4 gives "Copia %" and 49.5 gives
    // "Copia 50%".
    const QString cifras = redondeado == 0 ? QString() : QString::number(static_cast<qint64>(redondeado));
    return texto + QLatin1Char(' ') + cifras + QLatin1Char('%');
}

void DibujarProgreso(QLabel* cuadro, const QVariant& porcentaje, const QColor& color, const QString& texto) {
    if (!cuadro) throw BuzonError(ErrorNumbers::Generic, QStringLiteral("No hay cuadro donde dibujar el progreso."), QStringLiteral("DibujarProgreso"));
    const double pct = comoNumero(porcentaje);
    const QSize tamano = cuadro->size();
    // This comes after the conversion, so a bad percentage throws even for a box without area.
    if (tamano.isEmpty()) return;

    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(cuadro->palette().color(cuadro->backgroundRole()));
    QPainter p(&imagen);
    const QString leyenda = TextoProgreso(texto, pct);
    const QFontMetricsF medidas(cuadro->font());
    const double ancho = tamano.width();
    const double alto = tamano.height();
    p.setFont(cuadro->font());
    p.setPen(cuadro->palette().color(cuadro->foregroundRole()));
    const double x = ancho / 2.0 - medidas.horizontalAdvance(leyenda) / 2.0;
    const double y = (alto - medidas.height()) / 2.0;
    // drawText takes the baseline, hence the ascent added to the top of the centred line.
    p.drawText(QPointF(x, y + medidas.ascent()), leyenda);

    // Horizontal positions are percentages of the width.
    const double fin = ancho * pct / 100.0;
    // Zero or less draws no bar; above 100 the rectangle is clipped at the image's edge and the
    // bar looks full.
    if (fin > 0) {
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.fillRect(QRectF(0, 0, fin, alto), color);
    }
    p.end();
    cuadro->setPixmap(QPixmap::fromImage(imagen));
}
