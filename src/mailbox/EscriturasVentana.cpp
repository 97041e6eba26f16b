#include "mailbox/EscriturasVentana.h"

#include <QWidget>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/WriteTurn.h"
#include "dialogs/Dialogs.h"
#include "windows/WriteWait.h"

EscriturasVentana::EscriturasVentana(QWidget& ventana) : ventana_(&ventana) {}

void EscriturasVentana::poner(Escritura e) {
    cola_.push_back(std::move(e));
    siguiente();
}

void EscriturasVentana::siguiente() {
    if (enCurso_ || cola_.empty() || !ventana_) return;
    enCurso_ = true;
    auto actual = std::make_shared<Escritura>(std::move(cola_.front()));
    cola_.pop_front();
    enCursoQue_ = actual->que;
    QPointer<QWidget> ventana = ventana_;
    // With the lock free the write ends before start() returns, and the next one may already be
    // waiting by then: only a line still waiting is kept.
    WriteWait* espera = WriteWait::start(ventana_, ConexionPrincipal(), actual->escribir,
                                         [this, ventana, actual](std::exception_ptr falla) {
                                             if (ventana) terminar(std::move(*actual), falla);
                                         });
    if (espera) espera_ = espera;
}

const WriteWait* EscriturasVentana::linea() const { return espera_.data(); }

QStringList EscriturasVentana::pendientes() const {
    QStringList r;
    if (enCurso_ && !enCursoQue_.isEmpty()) r << enCursoQue_;
    for (const Escritura& e : cola_)
        if (!e.que.isEmpty()) r << e.que;
    return r;
}

void EscriturasVentana::terminar(Escritura e, std::exception_ptr falla) {
    espera_ = nullptr;
    enCursoQue_.clear();
    // What this object calls belongs to its window, which a box's event loop may close.
    const QPointer<QWidget> ventana = ventana_;
    if (!falla) {
        if (e.hecho) e.hecho();
        if (!ventana) return;
        enCurso_ = false;
        if (cola_.empty() && alQuedarLibre) alQuedarLibre();
        if (ventana) siguiente();
        return;
    }
    QString texto;
    bool dejada = false;
    bool sinEmpezar = false;
    try {
        std::rethrow_exception(falla);
    } catch (const BuzonError& b) {
        texto = TextoFalla(FormaFalla::Descripcion, b);
        const auto* db = dynamic_cast<const DbFailure*>(&b);
        dejada = db && db->nativeError() == SqlServerNumbers::LockTimeout;
        sinEmpezar = dynamic_cast<const TurnGivenUp*>(&b) != nullptr;
    } catch (const std::exception& x) {
        texto = QString::fromLocal8Bit(x.what());
    }
    // Presses gathered meanwhile are not written behind the person's back after a failure; a wait
    // given up gives up every command queued behind it too. Each is named, never dropped unsaid.
    QStringList nombres;
    std::vector<Escritura> caidas;
    if (dejada) {
        for (Escritura& c : cola_) {
            if (!c.que.isEmpty()) nombres << c.que;
            caidas.push_back(std::move(c));
        }
        cola_.clear();
    }
    if (abandonarReunidas) nombres << abandonarReunidas(false);
    QString caja = texto;
    if (!nombres.isEmpty())
        caja += QStringLiteral("\nTampoco se hizo: ") + nombres.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (e.avisar || !nombres.isEmpty()) {
        // Nothing of it ran: it may simply wait for its turn again, first, with all behind it.
        if (sinEmpezar) {
            caja += QStringLiteral("\n\n«Reintentar» vuelve a esperar para hacerlo.");
            if (Dialogs::MsgBox(caja, Dialogs::RetryCancel | Dialogs::Exclamation) == Dialogs::Retry && ventana) {
                for (auto c = caidas.rbegin(); c != caidas.rend(); ++c) cola_.push_front(std::move(*c));
                cola_.push_front(std::move(e));
                enCurso_ = false;
                siguiente();
                return;
            }
        } else {
            Dialogs::MsgBox(caja, Dialogs::OKOnly);
        }
    }
    if (abandonarReunidas && ventana) abandonarReunidas(true);
    if (!ventana) return;
    if (e.fallida) e.fallida(texto);
    for (Escritura& c : caidas) {
        if (!ventana) return;
        if (c.fallida) c.fallida(texto);
    }
    if (!ventana) return;
    enCurso_ = false;
    siguiente();
}
