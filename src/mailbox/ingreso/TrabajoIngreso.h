#pragma once
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

#include "mailbox/ingreso/IngresoCorreo.h"

class ProgresoCorreo;
class QThread;

// The intake of some accounts off the window's thread, as a job that is started and ends with a
// signal. The IMAP conversation, the parse, the attachments and the rows (through a database
// connection of its own) are all done on a thread of its own; what it shows reaches the window's
// progress queued. So nothing the user does meanwhile runs inside the intake, and nothing the
// user leaves open (a box of a send) holds it.
//
// Unattended (the mail station) its reports are logged and answered Abort on its own thread.
// Attended (the operator's own read) each report is shown on the window's thread and the intake
// waits for its answer, as it waits for the operator anywhere.
//
// detener() asks it to stop at its next safe point (before the next message, between tries
// while it waits for another workstation's write, or within a second of any wait for the mail
// server): what was committed stays, what was not waits on the server. The window that owns it closes when it says
// terminado(); deleting it waits for the thread, so nothing of the intake outlives it.
class TrabajoIngreso : public QObject {
    Q_OBJECT
public:
    enum class Modo { Atendido, Desatendido };
    struct Cuenta {
        QString nombre;
        IngresoCorreo::Resultado resultado;
    };

    // `datos` gives the attachments root at each start; `progreso` is the window's.
    TrabajoIngreso(const IngresoCorreo& datos, ProgresoCorreo& progreso, QObject* parent = nullptr);
    ~TrabajoIngreso() override;

    // Starts the intake of `cuentas`, in order; false (and nothing started) while one runs.
    // Call on the window's thread, which owns the session's connection.
    bool iniciar(const QStringList& cuentas, Modo modo);
    bool enCurso() const { return hilo_ != nullptr; }
    void detener();
    // The accounts read by the last intake that ended, each with how it went.
    const QList<Cuenta>& resultados() const { return resultados_; }

Q_SIGNALS:
    void terminado();

private:
    struct Compartido;
    void alTerminarHilo();
    // On the intake's thread: `mostrar` runs on the window's thread, and its answer comes back.
    int enLaVentana(const std::function<int()>& mostrar, const std::shared_ptr<Compartido>& c);

    const IngresoCorreo& datos_;
    ProgresoCorreo& progreso_;
    std::unique_ptr<QThread> hilo_;
    std::shared_ptr<Compartido> compartido_;
    QList<Cuenta> resultados_;
};
