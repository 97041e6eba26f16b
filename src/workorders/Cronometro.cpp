/*
 * Counts time as banked milliseconds plus the stretch now running. Play at 1000, Pausa at 4000,
 * Pausa at 9000 and Stop at 10000 give 3000 + 1000 ms, "00:00:04".
 */
#include "workorders/Cronometro.h"

#include <QElapsedTimer>

Cronometro::Reloj Cronometro::relojMonotonico() {
    return [] {
        // One timer serves every stopwatch, started at the first reading; differences between
        // readings are what count.
        static QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        return t.elapsed();
    };
}

Cronometro::Cronometro(Reloj reloj) : reloj_(std::move(reloj)) {}

void Cronometro::Play() {
    activo_ = true;
    pausado_ = false;
    enBlanco_ = false;
    acumulado_ = 0;
    inicio_ = reloj_();
}

QString Cronometro::Stop() {
    // Read before the reset, because an inactive stopwatch reports zero.
    const QString t = tiempo();
    activo_ = false;
    pausado_ = false;
    enBlanco_ = false;
    acumulado_ = 0;
    return t;
}

void Cronometro::Pausa() {
    // With nothing running just the flag flips, and Play clears it.
    if (!activo_) {
        pausado_ = !pausado_;
        return;
    }
    if (!pausado_) {
        acumulado_ += reloj_() - inicio_;
    } else {
        inicio_ = reloj_();
        enBlanco_ = false;
    }
    pausado_ = !pausado_;
}

qint64 Cronometro::transcurridoMs() const {
    if (!activo_) return 0;
    return acumulado_ + (pausado_ ? 0 : reloj_() - inicio_);
}

QString Cronometro::tiempo() const { return Formato(transcurridoMs() / 1000); }

// Hours are not wrapped: 90061 seconds give "25:01:01".
QString Cronometro::Formato(qint64 segundos) {
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

QString Cronometro::Tick() {
    if (pausado_ && activo_) {
        enBlanco_ = !enBlanco_;
        return enBlanco_ ? QString() : tiempo();
    }
    return tiempo();
}
