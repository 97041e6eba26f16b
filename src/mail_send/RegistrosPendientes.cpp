#include "mail_send/RegistrosPendientes.h"

#include "core/Sesion.h"
#include "dataaccess/WriteTurn.h"
#include "errors/ErrorInfo.h"
#include "errors/ErrorLog.h"
#include "workstation/ProcessState.h"

RegistrosPendientes& RegistrosPendientes::instance() {
    // Never destroyed: a turn may still wait when the program ends, and nothing of it then runs.
    static RegistrosPendientes* keeper = [] {
        auto* k = new RegistrosPendientes;
        ProcessState::onReset([k] { k->olvidar(); });
        return k;
    }();
    return *keeper;
}

RegistrosPendientes::RegistrosPendientes() {
    reintento_.setSingleShot(true);
    connect(&reintento_, &QTimer::timeout, this, &RegistrosPendientes::intentar);
}

RegistrosPendientes::~RegistrosPendientes() = default;

void RegistrosPendientes::guardar(const QString& que, const ErrorInfo& por, std::function<void()> escritura) {
    pendientes_.push_back({que, std::move(escritura)});
    LogErrorOnly(
        ErrorInfo{por.number ? por.number : ErrorNumbers::Generic,
                  QStringLiteral("Queda pendiente de grabar %1: %2").arg(que, por.description.trimmed()), por.source},
        QStringLiteral("RegistrosPendientes"));
    // Not now: the database has just refused it, and the caller is still in its own write.
    if (!intentando_ && !reintento_.isActive()) reintento_.start(intervaloMs);
}

void RegistrosPendientes::intentar() {
    if (intentando_ || pendientes_.empty()) return;
    intentando_ = true;
    // The turn that ended last is done with: its own try has returned.
    turno_ = std::make_unique<WriteTurn>(ConexionPrincipal(), pendientes_.front().escritura,
                                         [this](std::exception_ptr falla) { alTerminar(falla); });
    turno_->start();
}

void RegistrosPendientes::alTerminar(std::exception_ptr falla) {
    intentando_ = false;
    if (pendientes_.empty()) return;
    if (falla) {
        reintento_.start(intervaloMs);
        return;
    }
    const QString que = pendientes_.front().que;
    pendientes_.erase(pendientes_.begin());
    Q_EMIT escrito(que);
    if (!pendientes_.empty()) reintento_.start(0);
}

void RegistrosPendientes::olvidar() {
    reintento_.stop();
    pendientes_.clear();
    // A turn still waiting is dropped with its write: it calls nobody.
    turno_.reset();
    intentando_ = false;
    intervaloMs = kIntervaloMs;
}
