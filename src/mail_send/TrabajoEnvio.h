#pragma once
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/StepRunner.h"
#include "mailout/OutgoingMessage.h"
#include "mailout/SmtpAccount.h"
#include "mailout/SmtpSender.h"

class DataAccess;
class QThread;
class QWidget;
class WriteWait;

// A send as a job that is started and ends with a signal. Its steps run in order under the
// error contract; one of them, the transmission, talks to the SMTP server on a worker thread:
// the job returns to the caller's event loop and goes on with the next step when the thread is
// over. Nothing waits in an event loop of its own, so no other handler runs inside a step.
//
// A step that writes to the database waits its turn for the write lock the same way: from the
// event loop (WriteWait), the window painting and showing that it waits, with a way to give up.
//
// Retry at a failed transmission starts the thread anew with the same account and message;
// Ignore goes on with the next step; any other answer ends the job. Call on the GUI thread.
class TrabajoEnvio : public QObject {
    Q_OBJECT
public:
    explicit TrabajoEnvio(ErrorReporterFn reportar, QObject* parent = nullptr);
    ~TrabajoEnvio() override;  // waits for a transmission or a step's work still under way

    // A step on the calling thread.
    void agregarPaso(std::function<void()> paso);
    // A step whose long work runs on a thread of its own, so that the window answers while a
    // long body is made: `preparar`, on the calling thread, takes copies of what the work needs
    // and returns the work (none: nothing to do); the work, on the thread, returns what is done
    // with its result back on the calling thread. It reads and changes nothing shared. A failure
    // goes to the error contract like any step's; Retry prepares it again. Only before the
    // transmission: cut there, nothing went out, so nothing is recorded.
    using Resultado = std::function<void()>;
    using Trabajo = std::function<Resultado()>;
    void agregarPasoAparte(std::function<Trabajo()> preparar);
    // The transmission of `mensaje` over `cuenta` (read when the step begins, so earlier steps
    // may fill them). `alResponder` sees the server's answer; it throws a BuzonError to report
    // a failure to the error contract.
    void agregarTransmision(const SmtpAccount& cuenta, const OutgoingMessage& mensaje,
                            std::function<void(const SendResult&)> alResponder);
    // A step that writes to `db`: it runs inside one transaction once the write lock is this
    // job's turn. A failure (the wait given up or timed out included) goes to the error
    // contract with the lock let go; Retry waits for the turn again.
    void agregarEscritura(DataAccess& db, std::function<void()> paso);
    // The same, where a failure is no question for the person: `alFallar` gets it, with the lock
    // let go, and the job goes on. What a send records after the server took the message is
    // such a write: the message went, whatever its record meets.
    void agregarEscritura(DataAccess& db, std::function<void()> paso,
                          std::function<void(std::exception_ptr falla)> alFallar);
    // The window `o` works for (none in the unattended send).
    static QWidget* ventanaDe(const QObject* o);

    void iniciar();
    bool enCurso() const { return enCurso_; }
    // The window the job worked for goes while the job goes on: a write waiting for its turn
    // leaves the window's foot and waits without a line, as the unattended send's do.
    void soltarVentana();
    // Ends the job now (the program quits): a transmission under way is stopped and its answer
    // given to its step (a message the server took, or may have taken, counts as such); then
    // every write left whose failure has a handler (what a send records after the server took
    // the message) gets `falla` instead of its turn. No other step runs and terminado is not
    // emitted.
    void cortar(std::exception_ptr falla);
    // The error of the step the job left at (number 0 when every step was done or ignored).
    const ErrorInfo& ultimoError() const { return runner_.lastError(); }

Q_SIGNALS:
    // The share of the steps done, 0 to 100; a step retried counts once.
    void avanceCambiado(int porcentaje);
    // Every try of a transmission, as its thread starts.
    void transmisionIniciada();
    // The end: `abandonado` when the job left at an error box.
    void terminado(bool abandonado);

private:
    struct Paso {
        std::function<void()> hacer;
        DataAccess* base = nullptr;                        // set: a write waiting its turn
        std::function<void(std::exception_ptr)> alFallar;  // set: its failure goes here
        const SmtpAccount* cuenta = nullptr;               // set: the transmission
        const OutgoingMessage* mensaje = nullptr;
        std::function<void(const SendResult&)> alResponder;
        std::function<Trabajo()> aparte;  // set: its work runs on a thread
    };
    void continuar();
    void transmitir();
    void alTerminarHilo();
    void apartar();
    void escribir();
    void alEscribir(std::exception_ptr falla);
    // One try of a step that waits (for the server, for the write lock) under the error
    // contract: Retry waits again through `otraVez`, else the job goes on or ends.
    void intentar(const std::function<void()>& paso, void (TrabajoEnvio::*otraVez)());
    void pasoHecho();
    void terminar(bool abandonado);

    StepRunner runner_;
    std::vector<Paso> pasos_;
    size_t actual_ = 0;
    bool enCurso_ = false;
    std::unique_ptr<QThread> hilo_;
    std::shared_ptr<SendResult> respuesta_;
    std::shared_ptr<SmtpSender::Stop> parar_ = std::make_shared<SmtpSender::Stop>();
    QPointer<WriteWait> espera_;  // the write step waiting for its turn
};
