/*
 * Reads mail accounts on a worker thread and hands the results back to the thread that owns the
 * job. iniciar() copies the session, the connection settings and the attachments folder before the
 * worker starts, so the worker opens its own connection from copies. Both sides share one
 * Compartido with the stop flags and the results. In attended mode a report goes through
 * enLaVentana(), which queues it to the job's thread and blocks the worker until it is answered.
 * When the thread finishes, alTerminarHilo() takes the results and emits terminado().
 */
#include "mailbox/ingreso/TrabajoIngreso.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "commontools/Interaction.h"
#include "core/Sesion.h"
#include "dataaccess/ConnectionSettings.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorLog.h"
#include "mailbox/ingreso/ProgresoCorreo.h"

namespace {

// One box asked for by the intake's thread and shown on the window's.
struct Respuesta {
    // Guards valor and abandonada. Both threads hold the object through a shared_ptr, so it lasts
    // until the later of them lets go.
    std::mutex m;
    std::condition_variable cv;
    std::optional<int> valor;
    bool abandonada = false;
};

}  // namespace

struct TrabajoIngreso::Compartido {
    // Set by detener(): every cancel test of the intake says so from then on.
    std::shared_ptr<std::atomic<bool>> detenido = std::make_shared<std::atomic<bool>>(false);
    // Set when the job goes away: a box still waiting for its answer is answered Abort.
    std::atomic<bool> abandonado{false};
    QList<Cuenta> resultados;  // written on the intake's thread, read once it ended
};

TrabajoIngreso::TrabajoIngreso(const IngresoCorreo& datos, ProgresoCorreo& progreso, QObject* parent)
    : QObject(parent), datos_(datos), progreso_(progreso) {}

// Both flags are set before the wait: detenido ends the reading, and abandonado releases a worker
// blocked in enLaVentana(), whose box this thread cannot show while it waits here.
TrabajoIngreso::~TrabajoIngreso() {
    if (!hilo_) return;
    compartido_->detenido->store(true);
    compartido_->abandonado.store(true);
    hilo_->wait();
}

void TrabajoIngreso::detener() {
    if (compartido_) compartido_->detenido->store(true);
}

bool TrabajoIngreso::iniciar(const QStringList& cuentas, Modo modo) {
    if (hilo_) return false;
    // Read here, where the session's connection lives.
    const IngresoCorreo::DatosSesion sesion = IngresoCorreo::DatosSesion::actual();
    const ConnectionSettings conexion = ConnectionSettings::of(ConexionPrincipal());
    const QString dirAdjuntos = datos_.dirAdjuntos();
    auto c = std::make_shared<Compartido>();
    compartido_ = c;

    hilo_.reset(QThread::create([this, c, cuentas, modo, sesion, conexion, dirAdjuntos] {
        std::optional<UnattendedWork> desatendido;
        if (modo == Modo::Desatendido) desatendido.emplace();
        IngresoCorreo::Cuadros cuadros;
        if (modo == Modo::Atendido)
            cuadros = [this, c](const std::function<int()>& mostrar) { return enLaVentana(mostrar, c); };
        ProgresoCorreo progreso;
        progreso.reflejarEn(progreso_, c->detenido);
        try {
            DataAccess db;
            conexion.applyTo(db);
            if (!db.Connect()) {
                const ErrorInfo e{ErrorNumbers::Generic,
                                  QStringLiteral("No se pudo abrir la base de datos para guardar el correo: %1")
                                      .arg(db.ConnectFailure()),
                                  QStringLiteral("Correo entrante")};
                const std::function<int()> mostrar = [e] { return CommonTools::ReportError(e, Dialogs::OKOnly); };
                // cuadros is empty in unattended mode; the report then runs directly on this
                // thread.
                cuadros ? cuadros(mostrar) : mostrar();
                for (const QString& cuenta : cuentas) c->resultados.append({cuenta, {false, e.description}});
                return;
            }
            IngresoCorreo ingreso(progreso);
            ingreso.setDirAdjuntos(dirAdjuntos);
            ingreso.setSesion(sesion);
            ingreso.setConexion(db);
            if (cuadros) ingreso.setCuadros(cuadros);
            for (const QString& cuenta : cuentas) {
                // Accounts not yet begun when the stop comes get no entry in the results.
                if (c->detenido->load()) break;
                progreso.mostrarCuenta(cuenta);
                QString desde, hasta;
                ingreso.LeerOutlook(cuenta, desde, hasta);
                c->resultados.append({cuenta, ingreso.resultado()});
            }
        } catch (const std::exception& e) {
            // Nothing may escape a thread; what did is logged.
            LogErrorOnly(
                ErrorInfo{ErrorNumbers::Generic, QString::fromUtf8(e.what()), QStringLiteral("Correo entrante")});
        }
    }));
    // Queued to this object's thread, after everything the intake showed.
    connect(hilo_.get(), &QThread::finished, this, &TrabajoIngreso::alTerminarHilo);
    hilo_->start();
    return true;
}

void TrabajoIngreso::alTerminarHilo() {
    if (!hilo_) return;
    // finished is emitted while the thread is still ending, and destroying a running QThread
    // aborts the program, so it is waited for first. hilo_ and compartido_ are released before the
    // signal, so a slot of terminado() can call iniciar() again.
    hilo_->wait();
    hilo_.reset();
    resultados_ = compartido_->resultados;
    compartido_.reset();
    Q_EMIT terminado();
}

int TrabajoIngreso::enLaVentana(const std::function<int()>& mostrar, const std::shared_ptr<Compartido>& c) {
    auto r = std::make_shared<Respuesta>();
    QMetaObject::invokeMethod(
        this,
        [r, mostrar] {
            {
                // The lock is let go before mostrar(): the worker needs it on waking every 50 ms
                // to look at abandonado while the box is open.
                const std::lock_guard<std::mutex> l(r->m);
                if (r->abandonada) return;
            }
            const int valor = mostrar();
            const std::lock_guard<std::mutex> l(r->m);
            r->valor = valor;
            r->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(r->m);
    // valor is tested before abandonado, so an answer already given is returned even when the job
    // is going away. The loop also absorbs spurious wakeups.
    while (!r->valor) {
        // The job is being deleted: nobody will answer any more.
        if (c->abandonado.load()) {
            r->abandonada = true;
            return Dialogs::Abort;
        }
        r->cv.wait_for(l, std::chrono::milliseconds(50));
    }
    return *r->valor;
}
