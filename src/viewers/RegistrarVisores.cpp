#include "viewers/RegistrarVisores.h"

#include <QEventLoop>
#include <QPointer>

#include "core/MostrarError.h"
#include "docpages/AbridorVisores.h"
#include "errors/ErrorInfo.h"
#include "viewers/FrmRiveravOruduvavareCBTECTABLE.h"
#include "viewers/FrmRiveravOruduvavareCBTEDetalle.h"
#include "viewers/FrmRiveravOruduvavareRECIBODetalle.h"
#include "viewers/FrmRiveravOruduvavareTCSTOCK.h"

namespace {

// Fills the window and shows it. A page that could not be built is reported and the window is
// shown with what it has: the link's window stays usable either way.
template <typename Fn>
void mostrar(VentanaPagina* w, bool modal, Fn&& llenar) {
    QPointer<VentanaPagina> guardia(w);
    try {
        llenar();
    } catch (const BuzonError& e) {
        MostrarError(e.info(), Dialogs::OKOnly | Dialogs::Critical, QStringLiteral("Mostrar"));
    }
    if (!guardia) return;
    if (!modal) {
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    // Modal as the suite's forms were: the opener waits here until the viewer is gone.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    QEventLoop espera;
    QObject::connect(w, &QObject::destroyed, &espera, &QEventLoop::quit);
    if (guardia) espera.exec();
}

void abrir(const PedidoVisor& p) {
    switch (p.visor) {
        case PedidoVisor::Stock: {
            auto* w = new FrmRiveravOruduvavareTCSTOCK;
            mostrar(w, p.modal, [&] { w->Mostrar(p.tipo, p.sucursal, p.numero, p.letra, p.EsVenta); });
            break;
        }
        case PedidoVisor::Comprobante: {
            auto* w = new FrmRiveravOruduvavareCBTEDetalle;
            mostrar(w, p.modal, [&] { w->Mostrar(p.tipo, p.sucursal, p.numero, p.letra, p.EsVenta, p.cuenta); });
            break;
        }
        case PedidoVisor::Recibo: {
            auto* w = new FrmRiveravOruduvavareRECIBODetalle;
            mostrar(w, p.modal, [&] { w->Mostrar(p.tipo, p.sucursal, p.numero, p.letra, p.EsVenta); });
            break;
        }
        case PedidoVisor::Asiento: {
            auto* w = FrmRiveravOruduvavareCBTECTABLE::instance();
            mostrar(w, p.modal, [&] { w->Mostrar(p.tipo, p.sucursal, p.numero, p.letra, p.cuenta); });
            break;
        }
    }
}

}  // namespace

void RegistrarVisores() { Registro::registrar(Registro::Visores{abrir}); }
