#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The recipients of a window's message and what became of each: the chosen list of a multiple
// send ("Seleccion Multiple") as the window goes through it one address at a time, who the
// server took the message for and who not (and why), and who has the message on screen
// already, over every send of it from that window. The composition window and the HTML composer
// each keep one; it goes with its window.
class DestinatariosEnvio {
public:
    // A send begins: `lista` are the chosen addresses to go through in order (blank entries
    // skipped); empty for a send to the recipient box as it stands.
    void empezar(const QStringList& lista);
    // The next address of the list, none when none is left.
    std::optional<QString> siguiente();
    // The addresses of the list not tried yet.
    const QStringList& pendientes() const { return pendientes_; }

    // What became of the send to `para` (one address of the list, or the recipient box).
    void llego(const QString& para);
    void noLlego(const QString& para, const QString& porque);
    // The send ends before its list: the addresses left are not reached, for `porque`.
    void dejar(const QString& porque);

    // This send's recipients the message reached, and those it did not.
    const QStringList& alcanzados() const { return alcanzados_; }
    QStringList noAlcanzados() const;
    // What the end of a multiple send tells when it did not reach everyone: whom it reached,
    // whom not and why. "" when it reached them all.
    QString resumen() const;

    // Every address the message reached, over every send of it.
    QStringList tienen() const { return QStringList(tienen_.cbegin(), tienen_.cend()); }
    // Of `destinatarios` (recipient boxes' texts, or the addresses of a list), the addresses
    // that have the message already.
    QStringList yaLoTienen(const QStringList& destinatarios) const;
    // Before a send to `destinatarios`: true when none of them has the message, or the person
    // says to send it to them again ("Este mensaje ya se envió a ... ¿Enviarlo otra vez?").
    bool confirmarReenvio(const QStringList& destinatarios) const;

private:
    struct Fallido {
        QString para;
        QString porque;
    };
    QStringList pendientes_;
    QStringList alcanzados_;
    QList<Fallido> fallidos_;
    QSet<QString> tienen_;  // every address the message reached, compared ignoring case
};
