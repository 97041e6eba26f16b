#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <exception>
#include <functional>

class WriteWait;

// The writes of the mailbox window (its list's commands, its task board, a message's link to
// its work order), each in its turn for the database's write lock (windows/WriteWait), one at a
// time and in the order they were asked: a command pressed while another write waits for a
// workstation is put behind it and done when its turn comes, never dropped. A failure is told
// once the lock is let go, in one box; a wait given up or timed out gives up what was queued
// behind it too, and the box names each of those commands. A wait that ended before its write
// began offers "Reintentar" there: the same write and all behind it wait for their turn again.
class EscriturasVentana {
public:
    struct Escritura {
        // What it does, as the box of a queue given up names it ("eliminar el mensaje \"Uno\"").
        QString que;
        // Runs inside the transaction that holds the lock.
        std::function<void()> escribir;
        // Once it was kept.
        std::function<void()> hecho;
        // When it was not written (its own failure or one before it given up), after the box:
        // with the text the box gave.
        std::function<void(const QString& falla)> fallida;
        // False for a write nobody asked for (what a list load carried): its own failure shows no
        // box, as nothing of it is lost (the next load finds it again).
        bool avisar = true;
    };

    explicit EscriturasVentana(QWidget& ventana);
    EscriturasVentana(const EscriturasVentana&) = delete;
    EscriturasVentana& operator=(const EscriturasVentana&) = delete;

    // Starts it now when nothing else is under way, else puts it at the end of the queue.
    void poner(Escritura e);
    // A write waits for its turn, runs, or is being finished: what is put now goes after it.
    bool ocupada() const { return enCurso_; }
    // A write waits for another workstation (its line shows at the foot of the window).
    bool esperando() const { return !espera_.isNull(); }
    // Its line while a write waits, else null.
    const WriteWait* linea() const;
    // What the writes not yet kept do, the one under way first (those that say it).
    QStringList pendientes() const;

    // Told when the queue has emptied after a write kept: the window's commands that gather
    // several presses into one write (ticks, read marks) start theirs from here.
    std::function<void()> alQuedarLibre;
    // Told when a wait was given up: the window names what it gathered meanwhile, and drops it
    // when `abandonar` (the person did not try again).
    std::function<QStringList(bool abandonar)> abandonarReunidas;

private:
    void siguiente();
    void terminar(Escritura e, std::exception_ptr falla);

    QPointer<QWidget> ventana_;
    std::deque<Escritura> cola_;
    QString enCursoQue_;  // what the write under way does
    QPointer<WriteWait> espera_;
    bool enCurso_ = false;
};
