#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "dataaccess/Recordset.h"
#include "dialogs/StepRunner.h"
#include "mailbox/MailContestado.h"
#include "mailbox/lista/FiltroMensajes.h"
#include "mailbox/lista/ModeloMensajes.h"

class DataAccess;

// The message-list load (CargarMensajes) without its window: the filter's statement is opened
// once, forward-only, and its rows go into the model page by page, so the first screen shows
// at once and the rest follows while the event loop keeps running. Per message row the plain
// modes carry an answer found on another account's copy (ContestadoEnOtraCopia); the "Todos"
// mode adds the message's conversation rows. The bodies are never read, and nothing is written:
// a load runs while another workstation holds the database. The carried answers are handed to
// the caller (contestadosLlevados), which stores them in a write of their own.
class CargaMensajes {
public:
    // What the last message row listed leaves in the window's hand-over variables.
    struct Ultimo {
        QString uidl, de, para, adjunto, nombreDe, asunto, cuenta, color, cc, fecha, estado, ot;
    };

    CargaMensajes(DataAccess& db, ModeloMensajes& modelo, ErrorReporterFn reportador);
    ~CargaMensajes();
    CargaMensajes(const CargaMensajes&) = delete;
    CargaMensajes& operator=(const CargaMensajes&) = delete;

    // The statement of `filtro`; a message for the user when a date cannot be read (nothing is
    // opened then). A failing statement raises a BuzonError. The model is emptied once the
    // statement is known to be good, and from then on it asks this load for further pages.
    QString abrir(const FiltroMensajes& filtro);
    // The number of message rows the filter gives (for the progress bar).
    long total();
    bool hayMas() const { return abierta_ && !rs_.Eof() && !detenida_; }
    // Reads up to `maximo` message rows (with their conversation rows) into the model. False
    // when a failing step was answered with anything but Retry or Ignore: the load ends.
    bool siguientePagina(int maximo);
    // Ends the load: the rows read stay, nothing more is read, the statement is closed.
    void detener();

    int mensajes() const { return contador_; }
    // Whether any message row was added (the mark indicator then stands beside the first).
    bool hayPrimera() const { return contador_ > 0; }
    bool primeraMarcada() const { return primeraMarcada_; }
    const Ultimo& ultimo() const { return ultimo_; }

    // The answers carried so far, for the caller to store.
    const std::vector<ContestadoLlevado>& contestadosLlevados() const { return llevados_; }

    // The check of the other accounts' copies: `contestado` gets the name a copy carries, and
    // stays as it was otherwise. By default ContestadoEnOtraCopia on the same connection, which
    // writes nothing. The tests count its calls.
    std::function<void(const QString& uidl, const QString& cuenta, QString& contestado)> verificar;
    // The hidden switch "Pintar Filas Segun Estado", ticked by design.
    bool pintarSegunEstado = true;

    static const QString kColumnas;
    static constexpr int kPrimeraPagina = 100;
    static constexpr int kPagina = 2000;

private:
    void conversacion(const QString& idConversacion, const QString& uidl, bool colorear, int numero,
                      std::vector<FilaMensaje>& destino);
    struct Contacto {
        QString nombre, cuenta;
    };
    Contacto contacto(const QString& direccion);

    DataAccess& db_;
    ModeloMensajes& modelo_;
    StepRunner pasos_;
    FiltroMensajes filtro_;
    Recordset rs_;
    bool abierta_ = false;
    bool detenida_ = false;
    bool todos_ = false;
    int contador_ = 0;  // message rows listed; a plain int, so a long list never overflows it
    bool primeraMarcada_ = false;
    Ultimo ultimo_;
    std::vector<FilaMensaje> pagina_;  // the page being read, kept for the next (its room stays)
    QSet<QString> clavesConversacion_;  // keys listed as conversation rows, folded
    QHash<QString, Contacto> contactos_;
    std::vector<ContestadoLlevado> llevados_;
};
