/*
 * Thins a stream of byte counts into few redraws: setRango fixes the scale and the step by which
 * setValor then filters, so the range is set before its values.
 */
#include "ftp/BarraProgreso.h"

#include <algorithm>
#include <limits>

void BarraProgreso::setRango(qint64 minimo, qint64 maximo) {
    minimo_ = minimo;
    maximo_ = std::max(minimo, maximo);
    // For a maximum of 5,000,000,000 the scale doubles to 4, giving 1,250,000,000, which fits an
    // int; the step is then 5,000,000 bytes.
    escala_ = 1;
    while (maximo_ / escala_ > std::numeric_limits<int>::max()) escala_ *= 2;
    paso_ = std::max<qint64>(1, (maximo_ - minimo_) / 1000);
    setRange(escalar(minimo_), escalar(maximo_));
    dibujado_.invalidate();
    revisado_ = minimo_;
}

void BarraProgreso::setValor(qint64 valor) {
    valor_ = std::clamp(valor, minimo_, maximo_);
    const qint64 mostrado = static_cast<qint64>(value()) * escala_;
    // After a reset QProgressBar holds a value below its minimum, so the first value is drawn
    // without waiting.
    const bool extremo = valor_ == minimo_ || valor_ == maximo_ || value() < minimum();
    if (!extremo) {
        if (std::abs(valor_ - mostrado) < paso_) return;
        // The clock is read once per step of the bar, not at every value.
        if (std::abs(valor_ - revisado_) < paso_) return;
        revisado_ = valor_;
        if (dibujado_.isValid() && dibujado_.elapsed() < 40) return;
    }
    setValue(escalar(valor_));
    revisado_ = valor_;
    dibujado_.start();
}
