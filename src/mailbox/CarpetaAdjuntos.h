#pragma once
#include <QString>

// The attachments root of this run (the mailbox's DirAdjuntos), found when the mailbox loads.
//
// The key "EMAIL_CARPETAADJUNTOS" is company-wide: every workstation reads the same value, and
// a value written in the suite's Windows days may hold backslashes (mapped to "/") or a drive
// letter, which names no folder of this machine. So:
// - a blank key gets the default folder under the data folder, created and stored, and used in
//   this same run;
// - a value that can never be a folder here (a drive letter, a relative path) is refused: the
//   caller says so and this run reads no mail;
// - a folder that does not exist or cannot be reached from here (a shared folder that is down)
//   is replaced for this run only by a folder under the data folder, with a warning; the key is
//   never rewritten, so the other workstations keep reaching the shared one.
struct CarpetaAdjuntos {
    QString dirAdjuntos;    // with a trailing "/"; "" when no folder could be had
    bool invalida = false;  // the stored value names no possible folder of this machine
    QString configurada;    // the value of the key, as read (trimmed)
    QString aviso;          // the warning for a folder replaced in this run ("" for none)

    static CarpetaAdjuntos resolver();

    // The folder a blank key gets, and the one that stands in for an unreachable one.
    static QString porDefecto();
    static QString reemplazo();
    // Whether a stored value could name a folder of this machine once its "\" are mapped.
    static bool esRutaPosible(const QString& valor);
};
