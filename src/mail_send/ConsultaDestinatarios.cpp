/*
 * Lets the user pick several mail addresses in the shared lookup window and stores them for the
 * send. The window's settings are saved, changed for this one lookup and restored before the
 * result is used or an error is shown.
 */
#include "mail_send/ConsultaDestinatarios.h"

#include "core/EstadoCorreo.h"
#include "core/MostrarError.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "lookup/LookupWindow.h"

std::optional<QStringList> ConsultarDestinatarios() {
    LookupWindow& consulta = LookupWindow::instance();
    // The lookup window is shared: what this lookup needs is put back afterwards.
    const bool multiAntes = consulta.MultiSelect;
    const QString claveAntes = consulta.KeyField;
    consulta.MultiSelect = true;
    consulta.KeyField = QStringLiteral("email");
    QStringList valores;
    try {
        // A cancelled lookup leaves valores empty, so the state's list is not touched below.
        if (consulta.Show(QStringLiteral("Select * from vt_e_mail order by razonsocial"))) valores = consulta.ReturnedValues();
    } catch (const BuzonError& e) {
        consulta.MultiSelect = multiAntes;
        consulta.KeyField = claveAntes;
        MostrarError(e.info(), Dialogs::OKOnly | Dialogs::Critical, QStringLiteral("CmdConsultar_Click"));
        return std::nullopt;
    }
    consulta.MultiSelect = multiAntes;
    consulta.KeyField = claveAntes;
    if (!valores.isEmpty()) EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()} + valores;
    return valores;
}
