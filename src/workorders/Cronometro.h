#pragma once
#include <QString>
#include <functional>

// The task window's stopwatch. Elapsed time is read from a monotonic clock, so a busy window
// that misses ticks loses nothing, pauses are left out, and hours go past 24 ("25:00:00").
// The tick only decides what the display shows: the time, or, while paused, the time and a
// blank in turn.
class Cronometro {
public:
    // Milliseconds from any fixed start; never goes back.
    using Reloj = std::function<qint64()>;
    static Reloj relojMonotonico();

    explicit Cronometro(Reloj reloj = relojMonotonico());

    void Play();
    // Stops and gives the time reached (also when a pause has blanked the display).
    QString Stop();
    // Pauses a running stopwatch, or resumes a paused one.
    void Pausa();
    // The display text for this tick.
    QString Tick();

    bool activo() const { return activo_; }
    bool pausado() const { return pausado_; }
    // The time counted so far, "hh:mm:ss".
    QString tiempo() const;

    static QString Formato(qint64 segundos);

private:
    qint64 transcurridoMs() const;

    Reloj reloj_;
    bool activo_ = false;
    bool pausado_ = false;
    bool enBlanco_ = false;
    qint64 inicio_ = 0;      // when the running stretch began
    qint64 acumulado_ = 0;   // ms counted before the running stretch
};
