#pragma once
#include <QString>
#include <functional>

// The viewer windows live in a later library than the detail window: every link handler opens
// a viewer by asking for it here, and the viewers' library puts the opener in place at start-
// up (tests put a recorder instead).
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

namespace AbridorVisores {

using Abridor = std::function<void(const PedidoVisor&)>;

// Replaces the opener; an empty function leaves links without a viewer.
void registrar(Abridor abridor);
// Opens the viewer asked for (nothing when no opener is in place).
void Abrir(const PedidoVisor& pedido);

}  // namespace AbridorVisores
