/*
 * Connects the core to the windows and services built on top of it. RegistrarSubsistemas calls the
 * registration function of each subsystem and hands Registro the remaining callbacks itself, among
 * them VentanaInicial, which picks the first window from the settings.
 */
#include "app/RegistrarSubsistemas.h"

#include "composer/RegistrarComposer.h"
#include "contacts/Consultas.h"
#include "contacts/RegistrarContactos.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core_ui/DialogoAcceso.h"
#include "docpages/FrmConsCpteVtasDetalle.h"
#include "grid/frmPlanillaDatos.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/RegistrarMailbox.h"
#include "printing/comprobantes/ImprimirOT.h"
#include "receipts/impresion/RegistrarImpresionDocumentos.h"
#include "reports/RegistrarReports.h"
#include "util/RegistrarUtil.h"
#include "viewers/RegistrarVisores.h"
#include "workorders/RegistrarWorkorders.h"

QString VentanaInicial() {
    // A value of spaces counts as blank, and either key alone is enough to open the mailbox.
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
    Registro::registrar(
        Registro::DetalleComprobante{[](const QString& tc, const QString& sucursal, const QString& numero,
                                        const QString& letra, bool esVenta) -> QWidget* {
            // The window is given its voucher through Mostrar before mostrar returns it as the
            // widget for the caller.
            FrmConsCpteVtasDetalle* w = FrmConsCpteVtasDetalle::instance();
            w->Mostrar(tc, sucursal, numero, letra, esVenta);
            return FrmConsCpteVtasDetalle::mostrar();
        }});
    Registro::registrar(Registro::ImpresionOT{&::ImprimirOT});
    // Passes the function, not its result, so the settings are read when the callback runs and not
    // during registration.
    Registro::registrar(Registro::PrimeraVentana{VentanaInicial});
}
