#pragma once
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "mailbox/ingreso/TrabajoIngreso.h"

class IngresoCorreo;
class ProgresoCorreo;

// The mail station: on the one workstation set up for it, a timer runs the intake of every
// account known to the message store, and of the settings' own account, about once a minute,
// while the mailbox is open. Nobody
// watches it, so its errors go to DUZUD.LOG and never to a box, and a failing account does not
// stop the others. The intake runs off the window's thread (TrabajoIngreso): a tick starts it
// and returns, and tickTerminado() says when it is over.
class EstacionCorreo : public QObject {
    Q_OBJECT
public:
    static constexpr int Intervalo = 65535;  // ms

    EstacionCorreo(IngresoCorreo& ingreso, ProgresoCorreo& progreso, QObject* parent = nullptr);

    // Whether this workstation is the mail station: the key "ACTUA_SERVIDORMAIL_" followed by
    // the computer name holds "SI" (any case, not trimmed).
    static bool EsEstacionCorreo();
    // The accounts that have at least one row in the message store, trimmed, blanks left out,
    // in the database's order. A failing read raises a BuzonError.
    static QStringList CuentasConocidas();
    // The company account of the mail settings (the one its incoming-mail settings are saved
    // under), "" when none is set.
    static QString CuentaDeLaConfiguracion();
    // The accounts a tick reads: those known to the message store, then the settings' own
    // account when it has incoming-mail settings and the store does not know it yet (a new
    // database has no row until mail comes in). A failing read raises a BuzonError.
    static QStringList CuentasDelTick();
    // The status line after an account whose intake did not store all that was new: the
    // account, why, and where the log with the detail is.
    static QString AvisoIncompleto(const QString& cuenta, const QString& motivo);
    // The status line for an account the station does not read: it has no incoming-mail
    // settings here.
    static QString AvisoSinCorreoEntrante(const QString& cuenta);

    // Starts the timer when this workstation is the mail station; true when it started.
    // Nothing stops it again while the mailbox lives. The interval is Intervalo; the tests of
    // the running program shorten it with BUZON_ESTACION_INTERVALO_MS.
    bool iniciar();
    // While this says the window is busy (loading its list, or reading mail on the operator's
    // command), a tick is skipped like one that finds an intake running.
    void setOcupado(std::function<bool()> ocupado) { ocupado_ = std::move(ocupado); }
    const QTimer& Timer2() const { return timer2_; }
    bool enCurso() const { return trabajo_.enCurso(); }
    // Asks a running tick to stop at its next safe point; tickTerminado() follows.
    void detener() { trabajo_.detener(); }

public Q_SLOTS:
    // One tick: starts the intake of every account of CuentasDelTick, each shown in the account box as it
    // is read. An account without incoming-mail settings is not read (it is logged the first
    // time only, not every minute) until its settings are written. Once every account is done,
    // the status line tells each account that was not read whole, and why. A tick that comes
    // due while the last one still reads is skipped (false) and the next regular tick reads
    // what is left.
    bool Timer2_Timer();

Q_SIGNALS:
    // The tick's intake is over (at once when it had no account to read).
    void tickTerminado();

private:
    void alTerminar();

    ProgresoCorreo& progreso_;
    TrabajoIngreso trabajo_;
    QTimer timer2_;
    // The tick's accounts in order, each with the status line's word on it when it is not read.
    QList<QPair<QString, QString>> cuentasDelTick_;
    QSet<QString> sinCorreoEntrante_;  // accounts without settings already logged
    std::function<bool()> ocupado_;
};
