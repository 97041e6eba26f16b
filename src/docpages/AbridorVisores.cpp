#include "docpages/AbridorVisores.h"

namespace AbridorVisores {

void Abrir(const PedidoVisor& pedido) {
    // A copy: the viewer's own loading may replace the opener while it runs.
    const auto abrir = Registro::visores().abrir;
    if (abrir) abrir(pedido);
}

}  // namespace AbridorVisores
