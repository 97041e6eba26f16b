#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/DatosAcceso.h"

class QTextDocument;
class QWidget;

// Where the later subsystems plug into the core. The core never names a window, a caption or a
// routine of a later subsystem: each subsystem registers what it offers here at program start
// (app/RegistrarSubsistemas.cpp), and the core reaches it through its slot. A slot left empty behaves as
// the program does without that subsystem.
//
// One verb for every slot: Registro::registrar(...), with the slot's type saying which one.
// Registering again replaces (a window by its name); an empty function empties the slot.
namespace Registro {

// A window opened by its name (the start-up's first window, the mailbox's buttons). `abrir`
// gives the window loaded; the registry shows it. Without `abrir` its subsystem is not in this
// build: opening it shows a stand-in with the caption that says so.
struct Ventana {
    QString nombre;
    QString caption;
    std::function<QWidget*()> abrir;
};

// The name of the window a normal start opens first.
struct PrimeraVentana {
    std::function<QString()> elegir;
};

// The connection dialog of the login tries: shown filled with `datos`; nothing when cancelled.
struct DialogoAcceso {
    std::function<std::optional<DatosAcceso>(const DatosAcceso& datos)> mostrar;
};

// The unattended send of a mail event named on the parameter line; gives the exit status.
struct ModoEvento {
    std::function<int(const QString& idEvento, const QString& adjunto)> enviar;
};

// The equipment maintenance schedule: takes a finished work order's service reading
// (equipment code, end date and time, hours, flag, date of the last service).
struct Mantenimiento {
    std::function<void(const QString& codigo, const QString& fecha, int horas, int flag, const QString& ultimoServicio)> registrar;
};

// The report printer: prints the report of a report code (e.g. "e_chof", the mail events).
struct ImpresorReportes {
    std::function<void(const QString& codigo)> imprimir;
};

// The utilities' self-closing notice: shown without waiting; it hides itself after `espera`
// seconds (0 or less: it stays until accepted).
struct Aviso {
    std::function<void(const QString& titulo, const QString& mensaje, int espera)> mostrar;
};

// The utilities' page-by-page print preview of rich text: margins in twips, orientation 1
// portrait, 2 landscape; returns when the preview is closed.
struct VistaPrevia {
    std::function<void(const QTextDocument& documento, double izquierdo, double superior, double derecho,
                       double inferior, int orientacion)>
        mostrar;
};

// The LIKE search of the lookup window over a table: gives the trimmed key chosen (empty when
// cancelled or when only a message was shown); the search text may come back changed.
struct BusquedaLike {
    std::function<QString(const QString& tabla, QString& textoBuscado, const QString& condicion)> buscar;
};

// The contacts window opened to add a message's sender as a contact: `nombre` and `email` go
// into its name and address fields and stay there until the contact is saved; a non-blank
// `parametroAdicional` is the code of a contact the window shows once it runs (taken only when
// the window is loaded by this call). Gives the window, shown without waiting.
struct AgregarContacto {
    std::function<QWidget*(const QString& nombre, const QString& email, const QString& parametroAdicional)> abrir;
};

// The attribute of the element that holds the quote in a reply's page (see PedidoRedaccion).
inline const QString kAtributoCita = QStringLiteral("data-buzon-cita");

// What the callers of the HTML composer hand over: the mailbox's "Manual", "Responder" and
// "Re-Enviar", the message window's "Responder", the ticket-finished reply and the
// ticket-opened notice all go through Redactor with one of these.
struct PedidoRedaccion {
    enum Modo {
        Nuevo,      // a new message: sender, recipients and subject from the settings
        Responder,  // a reply to the message `uidl`, its page quoted in the editor
        Reenviar,   // the same, sent again: not recorded as a reply
        TicketIniciado,  // the ticket-opened notice to `para`, sent at once on the hidden window
    };
    Modo modo = Nuevo;
    bool modal = false;     // shown modal: abrir returns when the window is closed
    QString cuentaLista;    // the caller's account list text ("Todas": every account)
    QString uidl;           // the message answered or sent again
    QString cuenta;         // the customer account linked to that message
    QString de;             // the sender the caller offers (Responder, Reenviar)
    QString para;           // the recipients
    QString asunto;         // the subject of the answered message (the composer adds "RE:")
    QString ot;             // TicketIniciado: the work order's number
    QString mensajeOT;      // TicketIniciado: the customer's message
    // The body a caller of Responder or Reenviar hands over (the mailbox's reply makes it).
    enum Cuerpo {
        SinCuerpo,  // none: the editor keeps its start page
        Pagina,     // `pagina`, a page file already made safe, opened in the HTML editor
        Texto,      // `texto` as plain text in the rich-text box, the editor hidden
        Rtf,        // `texto` as rich text in the rich-text box, the editor hidden
    };
    Cuerpo cuerpo = SinCuerpo;
    QString pagina;
    QString texto;
    // What a Pagina body sends. The editor shows the quote as the pane would (pictures past the
    // pane's bounds left out, generated text bounded), inside the element that carries
    // kAtributoCita; the send puts `citaEnvio` (the quote cleaned whole, every picture by its
    // file) in that element's place, and where the editor holds no page (the engine cannot run,
    // or its page was dropped) sends `paginaEnvio`, the whole page so. Empty: the editor's page
    // is sent as it stands.
    QString paginaEnvio;
    QString citaEnvio;
    bool imagenesOmitidas = false;  // the editor's page leaves out pictures that the send carries
    bool mostrarTexto = false;  // the rich-text box shown (and emptied) before the body
};

// The HTML composer: opens (or, for the ticket-opened notice, drives hidden) the composer with
// the values handed over; gives the window, nullptr when nothing was opened. An empty slot
// means the composer is not in this build.
struct Redactor {
    std::function<QWidget*(const PedidoRedaccion& pedido)> abrir;
};

// The composer's reply to a stored message (the mailbox's `Responde`): opens the reply to the
// message `uidl` modal (once its page is made, off the window's thread: the call may return
// before); with `generaFinTk` its body is the ticket-finished page of work order `ot`.
struct Responde {
    std::function<void(const QString& uidl, bool generaFinTk, const QString& ot)> responder;
};

// The detail page of a document (type, branch, number, letter; EsVenta false for purchases),
// shown modeless; gives the window. The message window's work-order link opens it.
struct DetalleComprobante {
    std::function<QWidget*(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                           bool esVenta)>
        mostrar;
};

// The task window's "Imprimir OT": the work order of the window's fields (task, number, branch,
// letter, complement, each trimmed) into the print buffers and out at the report engine's
// current destination. Reports its own failures.
struct ImpresionOT {
    std::function<void(const QString& idTarea, const QString& numero, const QString& sucursal, const QString& letra,
                       const QString& idComplemento)>
        imprimir;
};

// A report printed to the mail destination: the PDF `archivo` attached in the composition
// window, shown for the user to complete and send.
struct CorreoReporte {
    std::function<void(const QString& archivo, const QString& titulo)> adjuntar;
};

// What the composition windows' document mail uses of the report engine, the print buffers
// and the voucher printing, which come later in the build. Every function raises a BuzonError
// on failure unless it says otherwise.
struct ImpresionDocumentos {
    qint16 destinoPantalla = 0;  // the report engine's codes of the preview and of a file
    qint16 destinoArchivo = 2;
    std::function<qint16()> destino;
    std::function<void(qint16 destino)> fijarDestino;
    // "PrintFileName" and "PrintFileType".
    std::function<void(const QString& nombre, const QString& valor)> propiedad;
    // One report at the current destination: five formulas, three subreport names.
    std::function<void(const QString& reporte, const QStringList& orden, const QString& seleccion, const QStringList& formulas,
                       const QStringList& subreportes)>
        imprimirReporte;
    // The report file of a report key.
    std::function<QString(const QString& clave)> nombreReporte;
    // A saved report (type 7) written as a file of `tipo` (31 PDF).
    std::function<void(const QString& guardado, const QString& destino, int tipo)> exportar;
    // The print buffer of one voucher (complement 0); a refused run raises its reason.
    std::function<void(const QString& tc, const QString& idComprobante)> bufferComprobante;
    // The print buffer and formulas of a receipt or payment order; false when the run was left
    // (its own box told the user) and nothing must be printed.
    std::function<bool(const QString& tc, const QString& idComprobante, const QString& cuenta, QStringList& formulas,
                       int copiasPorPagina, int items)>
        bufferRecibo;
    // The voucher printing of one voucher whose buffer was just filled, one copy; reports its
    // own failures. `seleccion` comes back extended.
    std::function<void(const QString& tc, const QString& idComprobante, QStringList& orden, QString& seleccion,
                       const QStringList& formulas, qint16& destino, const QString& alcance)>
        imprimirComprobante;
    // The recipients of a document of type `tc` for an account (ObtenerMailsCuenta).
    std::function<QString(const QString& tc, const QString& cuenta)> mailsCuenta;
};

// What the mailbox window hands to the work orders, a later subsystem: finishing and opening
// the board's tasks, a message turned into a work order and the quick work-order row. `historico`
// is the mailbox window asking (FrmHistorico). An empty function: the mailbox says the task
// cannot be finished, or does nothing.
struct OrdenesTrabajo {
    // Finishes task line `id` of work order `ot` (account `cuenta`) with its status row, both or
    // neither; a refusal raises the database's error.
    std::function<void(const QString& id, const QString& ot, const QString& cuenta)> finalizarTarea;
    // Opens the task window modal on task line `id` (empty: on nothing the board fills) and
    // returns when it is closed.
    std::function<void(const QString& id)> abrirTarea;
    // Makes a work order of message `uidl`; the window's list row of that message is refreshed.
    std::function<void(QWidget& historico, const QString& uidl)> generarOT;
    // Creates the work order of the window's quick row (Enter in its detail box).
    std::function<void(QWidget& historico)> agregarOT;
};

// What a document page's link asks a viewer window to show.
struct PedidoVisor {
    enum Visor { Stock, Comprobante, Recibo, Asiento };
    Visor visor = Comprobante;
    // The link's parts as read, untrimmed.
    QString tipo, sucursal, numero, letra;
    bool EsVenta = true;  // Stock, Comprobante and Recibo
    QString cuenta;       // the voucher's account (Comprobante) or the entry's (Asiento)
    bool modal = false;   // the opener waits until the viewer is closed

    bool operator==(const PedidoVisor&) const = default;
};

// The viewer windows, a later subsystem than the document pages: opens the viewer a page's link
// asks for. Empty: the links open no viewer.
struct Visores {
    std::function<void(const PedidoVisor& pedido)> abrir;
};

void registrar(Ventana ventana);
void registrar(PrimeraVentana slot);
void registrar(DialogoAcceso slot);
void registrar(ModoEvento slot);
void registrar(Mantenimiento slot);
void registrar(ImpresorReportes slot);
void registrar(Aviso slot);
void registrar(VistaPrevia slot);
void registrar(BusquedaLike slot);
void registrar(AgregarContacto slot);
void registrar(Redactor slot);
void registrar(Responde slot);
void registrar(DetalleComprobante slot);
void registrar(ImpresionOT slot);
void registrar(CorreoReporte slot);
void registrar(ImpresionDocumentos slot);
void registrar(OrdenesTrabajo slot);
void registrar(Visores slot);

// Back to a process where nothing is registered.
void reiniciar();

// The window registered by that name (ignoring case); nullptr when none is.
const Ventana* ventana(const QString& nombre);
// The names of the registered windows, in the order they were first registered.
QStringList ventanas();

const PrimeraVentana& primeraVentana();
const DialogoAcceso& dialogoAcceso();
const ModoEvento& modoEvento();
const Mantenimiento& mantenimiento();
const ImpresorReportes& impresorReportes();
const Aviso& aviso();
const VistaPrevia& vistaPrevia();
const BusquedaLike& busquedaLike();
const AgregarContacto& agregarContacto();
const Redactor& redactor();
const Responde& responde();
const DetalleComprobante& detalleComprobante();
const ImpresionOT& impresionOT();
const CorreoReporte& correoReporte();
const ImpresionDocumentos& impresionDocumentos();
const OrdenesTrabajo& ordenesTrabajo();
const Visores& visores();

}  // namespace Registro
