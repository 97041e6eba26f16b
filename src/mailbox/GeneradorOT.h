#pragma once
#include <QString>

class FrmHistorico;

// Turning a message into a work order belongs to the work-order subsystem, which sits above
// the mailbox and registers it in the core's registry (Registro::OrdenesTrabajo::generarOT).
// The mailbox's "Generar OT", the list's right-click and the message window's own "Generar OT"
// all come here with the message they mean. With nothing registered, nothing is generated and
// the caller is told so (false).
struct GeneradorOT {
    // Makes a work order of message `uidl` shown in window `w`; the window's list row of that
    // message is the one refreshed.
    static bool Generar(FrmHistorico& w, const QString& uidl);

    // Links message `uidl` to order `ot` of account `cuenta`, just saved from it, in the window's
    // write turn (another workstation may hold the database: the window paints meanwhile, and a
    // command pressed goes after it). Once written the list row shows the order and its state in
    // its colour, the message window says so when it shows that message, and `para` (none: no
    // notice) gets the ticket-opened notice with `mensaje`; the status line ends in "Proceso
    // Finalizado...". Not written (given up, refused): the order stays without its message, and
    // the status line says so after the box.
    static void Vincular(FrmHistorico& w, const QString& uidl, const QString& ot, const QString& cuenta,
                         const QString& para, const QString& mensaje);

    // The list row of message `uidl`: the selected one when it is that message, else the first
    // message row that is; -1 when none.
    static int filaDelMensaje(FrmHistorico& w, const QString& uidl);
};

// The ticket-opened notice to the sender `para` of a message that became work order `ot`:
// goes through the HTML composer, which sends it only when the user's setting asks for it.
void EnviarMailAutomatico(const QString& para, const QString& ot, const QString& mensaje);

// Whether the current user's setting asks for the ticket-opened notice ("MAILAUTOMATICAOT_" and
// the user name: anything but blank or "NO").
bool AvisoTicketActivo();
