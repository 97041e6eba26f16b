/*
 * Fills the core's registry so that it can reach dialogs, windows and printing through callbacks.
 * RegistrarSubsistemas runs the subsystems' own registration functions, then adds the voucher
 * detail, the work order printing and the choice of first window made by VentanaInicial.
 */
#include "app/Registro.h"

#include "composer/RegistroComposer.h"
#include "contacts/Consultas.h"
#include "contacts/RegistroContactos.h"
#include "core/Configuracion.h"
#include "core_ui/DialogoAcceso.h"
#include "core/Registro.h"
#include "docpages/FrmConsCpteVtasDetalle.h"
#include "grid/frmPlanillaDatos.h"
#include "mail_send/RegistroMailSend.h"
#include "mailbox/RegistroMailbox.h"
#include "printing/comprobantes/ImprimirOT.h"
#include "receipts/RegistroImpresionDocumentos.h"
#include "reports/RegistroReports.h"
#include "util/RegistroUtil.h"
#include "viewers/RegistroViewers.h"
#include "workorders/RegistroWorkorders.h"

QString VentanaInicial() {
    // Both settings must be blank after trimming for the configuration window to be chosen; one
    // filled in is enough for "FrmHistorico".
    const bool sinCuenta = Cfg(QStringLiteral("EMAIL_USUARIO")).trimmed().isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty();
    return sinCuenta ? QStringLiteral("FrmConfig") : QStringLiteral("FrmHistorico");
}

void RegistrarSubsistemas() {
    Registro::registrar(Registro::DialogoAcceso{MostrarDialogoAcceso});
    RegistrarMailSend();
    RegistrarMailbox();
    RegistrarComposer();
    RegistrarWorkorders();
    RegistrarUtil();
    RegistrarReports();
    RegistrarConsultas();
    RegistrarContactos();
    RegistrarGrid();
    RegistrarVisores();
    RegistrarImpresionDocumentos();
    Registro::registrar(Registro::DetalleComprobante{[](const QString& tc, const QString& sucursal, const QString& numero,
                                                        const QString& letra, bool esVenta) -> QWidget* {
        // Works on the class's own instance: the voucher is set on it first, then the static
        // mostrar supplies the widget returned.
        FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::instancia();
        w->Mostrar(tc, sucursal, numero, letra, esVenta);
        return FrmConsCpteVtasDetalle::mostrar();
    }});
    Registro::registrar(Registro::ImpresionOT{&::ImprimirOT});
    // Registered as a callable, so a mail account set after registration still counts when the
    // choice is made.
    Registro::registrar(Registro::PrimeraVentana{VentanaInicial});
}
