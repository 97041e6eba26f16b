#pragma once
#include <QString>
#include <QStringList>

// Process-wide values that the mail windows hand to one another: the mailbox fills the first
// two, the address-book lookups of the composition window and the HTML composer the list.
// They outlive every window, as the windows' callers expect.
struct EstadoCorreo {
    static EstadoCorreo& instance();

    // The UIDL of the message the user last chose to act on in the mailbox or the message
    // window; empty until the first such choice.
    QString UIDLActual;
    // The e-mail user of the account the mailbox works with; empty until the mailbox loads its
    // account settings.
    QString CuentaActual;
    // Recipients chosen in a multi-select lookup. Element 0 is never filled (it stays blank),
    // as every reader of the list expects.
    QStringList ListaDestinatarios{QString()};

    // Back to the values of a fresh process.
    void reiniciar();
};
