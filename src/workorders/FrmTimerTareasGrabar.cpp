// The task window's new work order and its save: Nuevo and Grabar.
#include <QLineEdit>
#include <QRadioButton>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "fields/TextBoxArray.h"
#include "mailbox/FrmHistorico.h"
#include "richtext/RichTextBox.h"
#include "workorders/DatosTarea.h"
#include "workorders/FrmTimerTareas.h"
#include "workorders/GrabacionOT.h"
#include "workstation/Clock.h"

namespace {

// The window's order id: branch and number written with their zeros, then the letter.
QString conCeros(const QString& t, int digitos) {
    const QString limpio = t.trimmed();
    bool ok = false;
    const qlonglong n = limpio.toLongLong(&ok);
    // Empty, non-numeric or negative text comes back trimmed but without zeros.
    if (!ok || n < 0) return limpio;
    // Digits are a minimum width: "12" with 4 gives "0012", while a longer number is not cut.
    return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0'));
}

}  // namespace

// Has two uses. With GenerarOTReal it hands back the header statement through Script for Grabar;
// otherwise it prepares the window with the provisional order. Both rewrite the state, task, date
// and hour fields first.
bool FrmTimerTareas::Nuevo(bool GenerarOTReal, const QString& IdComprobante, SentenciaSql* Script, const QString& lMail,
                           const QString& jAsunto) {
    if (estado().YaPaso) return true;
    DataAccess& cn = ConexionPrincipal();

    const QString tarea = DatosTarea::TareaPorDefecto(cn);
    const QString estadoDefecto = DatosTarea::EstadoPorDefecto(cn);
    setTexto(CodigoEstado, estadoDefecto);
    if (!estadoDefecto.isEmpty()) CampoValida(TxtFields->box(CodigoEstado));
    setTexto(IdTarea, tarea);
    if (!tarea.isEmpty()) CampoValida(TxtFields->box(IdTarea));
    TxtDescTarea->setText(jAsunto);

    if (!lMail.isEmpty()) {
        // An address without a known account leaves the field as it was.
        if (const std::optional<QString> cuenta = DatosTarea::CuentaDeContacto(cn, lMail)) {
            setTexto(Cuenta, *cuenta);
            CampoValida(TxtFields->box(Cuenta));
        }
    }

    // Read once, so that date, hour and header agree even if midnight passes meanwhile.
    const QDateTime ahora = Clock::now();
    setTexto(Fecha, ahora.toString(QStringLiteral("dd/MM/yyyy")));
    setTexto(Hora, ahora.toString(QStringLiteral("HH:mm:ss")));

    const QString tecnico = CommonTools::PadCode(texto(IdTecnico).trimmed());
    if (tecnico.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Seleccione un tecnico"), Dialogs::OKOnly);
        return false;
    }

    if (GenerarOTReal) {
        DatosEncabezadoOT d;
        d.idComprobante = IdComprobante;
        d.cuenta = texto(Cuenta);
        d.nombre = RazonSocialCliente(d.cuenta);
        d.idTecnico = tecnico;
        d.ahora = ahora;
        d.fechaServidor = FechaServidor().date();
        if (Script) *Script = EncabezadoOT(d);
        return true;
    }

    if (!AsegurarOrdenProvisoria(tecnico)) return false;
    // Cuts the id into 4 characters of branch, 8 of number and the rest as letter, the layout
    // Grabar joins again.
    setTexto(SUCURSAL, kOrdenProvisoria.left(4));
    setTexto(NUMERO, kOrdenProvisoria.mid(4, 8));
    setTexto(LETRA, kOrdenProvisoria.mid(12));
    setTexto(IDCOMPLEMENTO, QStringLiteral("0"));
    CampoValida(TxtFields->box(LETRA));

    if (FrmHistorico::cargada()) {
        const QString cliente = FrmHistorico::instance()->CLIENTE->text();
        // The mailbox's account takes precedence over the one found from lMail.
        if (!cliente.isEmpty()) setTexto(Cuenta, cliente);
    }
    const QString tareaConfigurada = Cfg(QStringLiteral("CodigoTareaDefault")).trimmed();
    // Replaces the default task set above; an empty setting blanks the field.
    setTexto(IdTarea, tareaConfigurada);
    if (!tareaConfigurada.isEmpty()) CampoValida(TxtFields->box(IdTarea));
    setTexto(Fecha, FormatoFecha(FechaServidor()));
    return true;
}

void FrmTimerTareas::Grabar(bool LimpiarAlGrabar, bool& HuboFallo) {
    // Branch "1", number "25" and letter "X" give "000100000025X".
    const QString orden = conCeros(texto(SUCURSAL), 4) + conCeros(texto(NUMERO), 8) + texto(LETRA).trimmed();
    // The line is copied from the fields before GrabarTareaOT runs, because the callback's Nuevo
    // overwrites several of them.
    LineaOT l;
    l.idtarea = texto(IdTarea);
    l.descripcion = TxtDescTarea->text();
    l.tiempoEstimado = texto(TiempoEstimado);
    l.detalleRtf = textoRtf();
    l.idtecnico = texto(IdTecnico);
    l.idtecnico2 = texto(IdTecnico2);
    l.fechaEstInicio = TextoAFecha(texto(Fecha).trimmed() + QLatin1Char(' ') + texto(Hora).trimmed());
    // If date and hour together cannot be read, the date alone is tried.
    if (!l.fechaEstInicio.isValid()) l.fechaEstInicio = TextoAFecha(texto(Fecha).trimmed());
    l.prioridad = OptAlta->isChecked() ? 1 : optIntermedia->isChecked() ? 2 : OptBaja->isChecked() ? 3 : 4;
    l.codigoEstado = texto(CodigoEstado);
    l.cuenta = texto(Cuenta);
    l.idTareaEditada = IdTareaEditada_;

    const ResultadoGrabacionOT r = GrabarTareaOT(
        orden, texto(IDCOMPLEMENTO).trimmed(), l,
        [this](const QString& id) {
            SentenciaSql s;
            Nuevo(true, id, &s);
            return s;
        },
        this);
    HuboFallo = !r.grabada;
    // On failure the fields and IdTareaEditada_ stay as they are, so the user can try again.
    if (!r.grabada) return;
    // Only a committed order reaches the mailbox: a message must never link to an order that
    // was rolled back.
    FrmHistoricoEstado& h = FrmHistoricoEstado::instance();
    h.eOT = r.orden;
    h.zCuenta = l.cuenta;
    if (!LimpiarAlGrabar) return;
    // Otherwise the next save would carry the id of the line just saved.
    IdTareaEditada_.clear();
    for (int i : {IdTarea, Cuenta, TiempoEstimado}) setTexto(i, QString());
    TxtDescTarea->clear();
    rtxtFields->clear();
    // Comes last because Nuevo fills again some of the fields cleared above.
    if (r.nueva) Nuevo();
}
