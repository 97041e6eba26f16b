#pragma once
#include "core/Registro.h"

// The viewer windows live in a later library than the detail window: every link handler opens
// a viewer by asking for it here, and the viewers' library registers the opener in the core's
// registry at start-up (Registro::Visores; tests register a recorder instead).
using PedidoVisor = Registro::PedidoVisor;

namespace AbridorVisores {

// Opens the viewer asked for (nothing when no opener is registered).
void Abrir(const PedidoVisor& pedido);

}  // namespace AbridorVisores
