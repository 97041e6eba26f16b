#include "mail_send/TrabajoEnvio.h"

#include <QThread>
#include <QWidget>

#include "commontools/Interaction.h"
#include "windows/WriteWait.h"

TrabajoEnvio::TrabajoEnvio(ErrorReporterFn reportar, QObject* parent)
    : QObject(parent), runner_(QString(), std::move(reportar)) {}

TrabajoEnvio::~TrabajoEnvio() {
    if (hilo_) hilo_->wait();
    // A write still waiting for its turn goes with the job, unwritten.
    delete espera_.data();
}

void TrabajoEnvio::agregarPaso(std::function<void()> paso) {
    pasos_.push_back({std::move(paso), nullptr, {}, nullptr, nullptr, {}, {}});
}

void TrabajoEnvio::agregarPasoAparte(std::function<Trabajo()> preparar) {
    Paso paso;
    paso.aparte = std::move(preparar);
    pasos_.push_back(std::move(paso));
}

void TrabajoEnvio::agregarEscritura(DataAccess& db, std::function<void()> paso) {
    pasos_.push_back({std::move(paso), &db, {}, nullptr, nullptr, {}, {}});
}

void TrabajoEnvio::agregarEscritura(DataAccess& db, std::function<void()> paso,
                                    std::function<void(std::exception_ptr falla)> alFallar) {
    pasos_.push_back({std::move(paso), &db, std::move(alFallar), nullptr, nullptr, {}, {}});
}

void TrabajoEnvio::agregarTransmision(const SmtpAccount& cuenta, const OutgoingMessage& mensaje,
                                      std::function<void(const SendResult&)> alResponder) {
    pasos_.push_back({{}, nullptr, {}, &cuenta, &mensaje, std::move(alResponder), {}});
}

void TrabajoEnvio::iniciar() {
    if (enCurso_) return;
    enCurso_ = true;
    actual_ = 0;
    Q_EMIT avanceCambiado(0);
    continuar();
}

// Runs the steps up to the next transmission, or to the end.
void TrabajoEnvio::continuar() {
    while (actual_ < pasos_.size()) {
        const Paso& paso = pasos_[actual_];
        if (paso.cuenta) {
            transmitir();
            return;
        }
        if (paso.base) {
            escribir();
            return;
        }
        if (paso.aparte) {
            apartar();
            return;
        }
        if (!runner_.step(paso.hacer)) {
            terminar(true);
            return;
        }
        pasoHecho();
    }
    terminar(false);
}

// libcurl blocks until the server has answered everything, which with a slow server is long
// enough for a window to stop painting: the conversation runs on a thread of its own, with
// copies of the account and the message (SmtpSender touches no database, settings or widget).
void TrabajoEnvio::transmitir() {
    const Paso& paso = pasos_[actual_];
    CommonTools::SetBusy(true);
    Q_EMIT transmisionIniciada();
    respuesta_ = std::make_shared<SendResult>();
    hilo_.reset(
        QThread::create([respuesta = respuesta_, parar = parar_, cuenta = *paso.cuenta, mensaje = *paso.mensaje] {
            *respuesta = SmtpSender().send(cuenta, mensaje, parar.get());
        }));
    // Queued to this thread: the job goes on from the caller's event loop.
    connect(hilo_.get(), &QThread::finished, this, &TrabajoEnvio::alTerminarHilo);
    hilo_->start();
}

void TrabajoEnvio::apartar() {
    const Paso& paso = pasos_[actual_];
    Trabajo trabajo;
    if (!runner_.step([&] { trabajo = paso.aparte(); })) {
        terminar(true);
        return;
    }
    if (!trabajo) {
        pasoHecho();
        continuar();
        return;
    }
    struct Hecho {
        Resultado resultado;
        std::exception_ptr falla;
    };
    auto hecho = std::make_shared<Hecho>();
    hilo_.reset(QThread::create([hecho, trabajo = std::move(trabajo)] {
        try {
            hecho->resultado = trabajo();
        } catch (...) {
            hecho->falla = std::current_exception();
        }
    }));
    connect(hilo_.get(), &QThread::finished, this, [this, hecho] {
        if (!hilo_) return;  // cut meanwhile
        hilo_->wait();
        hilo_.reset();
        intentar(
            [&] {
                if (hecho->falla) std::rethrow_exception(hecho->falla);
                if (hecho->resultado) hecho->resultado();
            },
            &TrabajoEnvio::apartar);
    });
    hilo_->start();
}

void TrabajoEnvio::alTerminarHilo() {
    if (!hilo_) return;  // cut meanwhile: its answer was taken then
    hilo_->wait();
    hilo_.reset();
    CommonTools::SetBusy(false);
    const SendResult respuesta = *respuesta_;
    const Paso& paso = pasos_[actual_];
    intentar([&] { paso.alResponder(respuesta); }, &TrabajoEnvio::transmitir);
}

void TrabajoEnvio::intentar(const std::function<void()>& paso, void (TrabajoEnvio::*otraVez)()) {
    switch (runner_.attempt(paso)) {
        case StepTry::Retry: (this->*otraVez)(); return;
        case StepTry::Left: terminar(true); return;
        case StepTry::Done:
        case StepTry::Ignored:
            pasoHecho();
            continuar();
            return;
    }
}

QWidget* TrabajoEnvio::ventanaDe(const QObject* o) {
    for (; o; o = o->parent())
        if (auto* w = qobject_cast<const QWidget*>(o)) return w->window();
    return nullptr;
}

// The line that says the write waits goes in the window the job works for (none in the
// unattended send, which waits all the same).
void TrabajoEnvio::escribir() {
    const Paso& paso = pasos_[actual_];
    QPointer<TrabajoEnvio> yo(this);
    // Done at once, the write may already have run the steps after it, a later write among them.
    WriteWait* espera = WriteWait::start(ventanaDe(parent()), *paso.base, paso.hacer, [yo](std::exception_ptr falla) {
        if (yo) yo->alEscribir(falla);
    });
    if (espera) espera_ = espera;
}

void TrabajoEnvio::alEscribir(std::exception_ptr falla) {
    espera_ = nullptr;
    if (falla && pasos_[actual_].alFallar) {
        pasos_[actual_].alFallar(falla);
        falla = nullptr;
    }
    intentar(
        [&] {
            if (falla) std::rethrow_exception(falla);
        },
        &TrabajoEnvio::escribir);
}

void TrabajoEnvio::soltarVentana() {
    if (espera_) espera_->setParent(nullptr);
}

void TrabajoEnvio::cortar(std::exception_ptr falla) {
    if (!enCurso_) return;
    enCurso_ = false;
    if (hilo_ && pasos_[actual_].aparte) {
        // Before the transmission: nothing went out, nothing is to be recorded.
        disconnect(hilo_.get(), nullptr, this, nullptr);
        hilo_->wait();
        hilo_.reset();
        return;
    }
    if (hilo_) {
        disconnect(hilo_.get(), nullptr, this, nullptr);
        parar_->request();
        hilo_->wait();
        hilo_.reset();
        CommonTools::SetBusy(false);
        try {
            pasos_[actual_].alResponder(*respuesta_);
        } catch (...) {
            return;  // not taken: nothing of it is to be recorded
        }
        ++actual_;
    } else if (espera_) {
        delete espera_.data();  // the write's turn is given up; its failure handler keeps it below
    }
    for (; actual_ < pasos_.size(); ++actual_) {
        const Paso& paso = pasos_[actual_];
        if (paso.base && paso.alFallar) paso.alFallar(falla);
    }
}

void TrabajoEnvio::pasoHecho() {
    ++actual_;
    Q_EMIT avanceCambiado(static_cast<int>(actual_ * 100 / pasos_.size()));
}

void TrabajoEnvio::terminar(bool abandonado) {
    CommonTools::SetBusy(false);
    enCurso_ = false;
    Q_EMIT terminado(abandonado);
}
