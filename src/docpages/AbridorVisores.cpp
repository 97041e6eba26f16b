#include "docpages/AbridorVisores.h"

namespace AbridorVisores {

namespace {
Abridor& actual() {
    static Abridor a;
    return a;
}
}  // namespace

void registrar(Abridor abridor) { actual() = std::move(abridor); }

void Abrir(const PedidoVisor& pedido) {
    // A copy: the viewer's own loading may replace the opener while it runs.
    const Abridor a = actual();
    if (a) a(pedido);
}

}  // namespace AbridorVisores
