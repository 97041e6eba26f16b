#pragma once
#include <QString>
#include <optional>

#include "docpages/AbridorVisores.h"

// What a click on a link of a document page does, decided without a window: each window that
// shows a page has its own rules (which voucher types it opens, how it cuts the letter, whether
// it reads an account or an article code). The window then carries the decision out.
//
// Only the page's own links act: a bare link as the page writes it (or the same resolved
// against the page's folder). Any other address (another scheme, another file) does nothing,
// and nothing is ever fetched. The list pages' state-change and modify links hold "_TC_" too:
// they are recognised first and do nothing.
namespace DespachoEnlaces {

enum class Manejador {
    Detalle,      // FrmConsCpteVtasDetalle
    Stock,        // FrmRiveravOruduvavareTCSTOCK
    Asiento,      // FrmRiveravOruduvavareCBTECTABLE
    Comprobante,  // FrmRiveravOruduvavareCBTEDetalle
    Recibo,       // FrmRiveravOruduvavareRECIBODetalle
};

struct Despacho {
    // True: the browser stays on its page. False only for the page itself.
    bool cancelar = true;
    std::optional<PedidoVisor> visor;
    // The article program is started with this code (1 to 25 letters, digits, ".", "_", "-").
    QString articulo;
};

// `destino` is the link as the browser hands it; `rutaPagina` the window's page file.
Despacho Despachar(Manejador manejador, const QString& destino, const QString& rutaPagina);

// The article program's executable, looked for in the program folder.
extern const char* const kProgramaArticulos;

}  // namespace DespachoEnlaces
