#include "mailbox/GeneradorOT.h"

#include "core/Registro.h"

GeneradorOT& GeneradorOT::instance() {
    static GeneradorOT g;
    return g;
}

bool GeneradorOT::Generar(FrmHistorico& w, const QString& uidl) {
    const auto& generar = instance().generar;
    if (!generar) return false;
    generar(w, uidl);
    return true;
}

void EnviarMailAutomatico(const QString& para, const QString& ot, const QString& mensaje) {
    const auto& abrir = Registro::redactor().abrir;
    if (!abrir) return;
    Registro::PedidoRedaccion pedido;
    pedido.modo = Registro::PedidoRedaccion::TicketIniciado;
    pedido.para = para;
    pedido.ot = ot;
    pedido.mensajeOT = mensaje;
    abrir(pedido);
}
