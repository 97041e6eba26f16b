/*
 * Messages whose send ended short wait in a first-in, first-out queue until the single composer is
 * free. DevolverRedaccion completes the message's address lists, queues it and leaves the opening
 * to the event loop. AbrirRedaccionDevuelta opens at most one message per call, so those behind it
 * need a further call.
 */
#include "composer/RedaccionDevuelta.h"

#include <QTimer>
#include <deque>

#include "composer/FrmEnviarAlternativo.h"
#include "composer/RegistrarComposer.h"
#include "workstation/ProcessState.h"

namespace {

std::deque<RedaccionDevuelta>& esperando() {
    static std::deque<RedaccionDevuelta> cola;
    // The initializer runs on the first call only, so the hook that empties the queue at a reset
    // is registered once.
    static const bool limpia = (ProcessState::onReset([] { cola.clear(); }), true);
    (void)limpia;
    return cola;
}

// The composer holds nothing the user is writing or sending.
bool composerLibre() {
    if (!FrmEnviarAlternativo::cargada()) return true;
    const FrmEnviarAlternativo* w = FrmEnviarAlternativo::instance();
    return !w->isVisible() && !w->enviando();
}

}  // namespace

QString AvisoRedaccionDevuelta() {
    return composerLibre() && esperando().empty()
               ? QStringLiteral("El mensaje vuelve a abrirse como estaba para corregirlo y enviarlo otra vez.")
               : QStringLiteral("El mensaje vuelve a abrirse como estaba al cerrarse el formulario de envío abierto.");
}

void DevolverRedaccion(RedaccionDevuelta redaccion, bool llego, const QStringList& faltan) {
    (llego ? redaccion.tienen : redaccion.sinAlcanzar) << redaccion.destinatario;
    redaccion.sinAlcanzar << faltan;
    redaccion.sinAlcanzar.removeAll(QString());
    redaccion.estado.Enviado = false;
    esperando().push_back(std::move(redaccion));
    // After the box that told the end, from the event loop.
    QTimer::singleShot(0, [] { AbrirRedaccionDevuelta(); });
}

void AbrirRedaccionDevuelta() {
    if (esperando().empty() || !composerLibre()) return;
    // Taken off the queue before reopening: a modal composer keeps ReabrirRedaccion from returning
    // until it closes, and a call made meanwhile must not find this message again.
    RedaccionDevuelta d = std::move(esperando().front());
    esperando().pop_front();
    ReabrirRedaccion(d);
}
