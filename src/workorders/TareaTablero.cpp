/*
 * Opens the task window from the board in edit mode. The row is read by its id, its columns are
 * copied into the window's boxes, and the current status is looked up separately before the window
 * is shown.
 */
#include "workorders/TareaTablero.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/Recordset.h"
#include "fields/TextBoxArray.h"
#include "mailbox/DatosTablero.h"
#include "richtext/RichTextBox.h"
#include "tasks/ObtenerEstadoTarea.h"
#include "workorders/FrmTimerTareas.h"

namespace {

QString texto(Recordset& rs, const char* campo) { return CommonTools::NullToText(rs.value(QString::fromLatin1(campo))); }

}  // namespace

void AbrirTareaDelTablero(const QString& id) {
    FrmTimerTareasEstado& e = FrmTimerTareasEstado::instance();
    e.EsAlta = false;
    FrmTimerTareas* w = FrmTimerTareas::instance();
    // Cleared before reading, so that an empty or vanished line does not leave the window tied to
    // the task opened before.
    e.idLinea.clear();
    Recordset rs;
    if (!id.trimmed().isEmpty() && DatosTablero::LeerDetalle(ConexionPrincipal(), id, rs)) {
        using F = FrmTimerTareas;
        const QString ot = texto(rs, "IdComprobante");
        e.idLinea = texto(rs, "ID");
        w->setTexto(F::Fecha, texto(rs, "Fecha"));
        w->setTexto(F::Cuenta, texto(rs, "Cuenta"));
        w->LblCuenta->setText(texto(rs, "Nombre"));
        w->setTexto(F::SUCURSAL, ot.left(4));
        w->setTexto(F::NUMERO, ot.mid(4, 8));
        // The key 000100000002X fills the three boxes with 0001, 00000002 and X.
        w->setTexto(F::LETRA, ot.right(1));
        w->setTexto(F::IdTecnico, texto(rs, "IdTecnico"));
        w->CampoValida(w->TxtFields->box(F::IdTecnico));
        w->setTexto(F::IdTecnico2, texto(rs, "IdTecnico2"));
        w->CampoValida(w->TxtFields->box(F::IdTecnico2));
        w->setTexto(F::IdTarea, texto(rs, "IDTAREA"));
        w->TxtDescTarea->setText(texto(rs, "Descripcion"));
        // The Horas column holds minutes: an estimate typed as 1:30 is stored as 90, hence the
        // conversion for display.
        w->setTexto(F::TiempoEstimado, MinutosAHoras(CommonTools::ToCurrency(texto(rs, "Horas"))));
        // A description the memory cannot hold leaves the box empty, and the operator is told.
        StepRunner(QString(), mostrarErrorReporter(), Dialogs::OKOnly | Dialogs::Critical).step([&] {
            w->setTextoRtf(texto(rs, "DescripcionAdicional"));
        });
        w->setTexto(F::CodigoEstado,
                    ObtenerEstadoTarea(texto(rs, "TC"), ot, texto(rs, "IDTAREA"),
                                       static_cast<float>(CommonTools::ToCurrency(texto(rs, "Secuencia")))));
        rs.Close();
    }
    // Set outside the condition, so the text box replaces the browser view even when no row was
    // found.
    w->rtxtFields->show();
    w->WbTimer->hide();
    w->mostrarModal();
}
