/*
 * Drives the entry window for one task line of a work order, from loading to unloading.
 * CampoValida checks a box and leaves the outcome in hayErrorTarea_, which the Enter key, the
 * lookup and the full check in Datosvalidos rely on. Guardar checks the boxes first, then adds the
 * line or updates the stored one according to EsAlta, and a shown window stays open when the save
 * is refused. A stopwatch refreshed by Timer1 supplies the estimated time. Minimising hides the
 * window behind a tray icon, and minimizada_ keeps hideEvent from releasing it meanwhile.
 */
#include "workorders/FrmTimerTareas.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QTextBrowser>
#include <QToolBar>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Registro.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "core_ui/IniciarAplicacion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "errors/ErrorInfo.h"
#include "fields/FieldHelper.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"
#include "lookup/LookupWindow.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "richtext/RichTextBox.h"
#include "tasks/ActualizaTarea.h"
#include "tasks/GrabarEstado.h"
#include "windows/SaveInTurn.h"
#include "windows/ScreenFit.h"
#include "workorders/DatosTarea.h"
#include "workstation/Clock.h"

namespace {

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Each statement on its own: a failing one is passed over and the next runs.
template <typename F>
void pasarPorAlto(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

FrmTimerTareas::FrmTimerTareas() {
    setObjectName(QStringLiteral("FrmTimerTareas"));
    setWindowTitle(kCaption);
    setModal(true);
    construir();
    Form_Load();
}

FrmTimerTareas::~FrmTimerTareas() { QuitarIconoBandeja(); }

void FrmTimerTareas::TbarTimer_ButtonClick(const QString& clave) {
    const auto boton = [this](QToolBar* barra, const char* nombre, bool activo) {
        if (auto* a = barra->findChild<QAction*>(QString::fromLatin1(nombre))) a->setEnabled(activo);
    };
    // While the stopwatch runs, TBar's Guardar is disabled, so that button cannot save a line
    // before Stop has written its time; Stop enables it again.
    if (igual(clave, "Play")) {
        boton(TbarTimer, "Play", false);
        boton(TBar, "TBar_Guardar", false);
        boton(TbarTimer, "Stop", true);
        boton(TbarTimer, "Pausa", true);
        cronometro_.Play();
        lblTimer->setText(QStringLiteral("00:00:00"));
    } else if (igual(clave, "Stop")) {
        boton(TbarTimer, "Stop", false);
        boton(TBar, "TBar_Guardar", true);
        boton(TbarTimer, "Play", true);
        boton(TbarTimer, "Pausa", false);
        // The elapsed time is taken from Stop and put in the box before the label goes back to
        // zero; without a TiempoEstimado box it is dropped.
        const QString tiempo = cronometro_.Stop();
        if (QWidget* t = campo(QStringLiteral("TiempoEstimado"))) TextBox::setText(t, tiempo);
        lblTimer->setText(QStringLiteral("00:00:00"));
    } else if (igual(clave, "Pausa")) {
        cronometro_.Pausa();
    }
}

void FrmTimerTareas::Timer1_Timer() {
    // Timer1 runs from Form_Load on, whether or not the stopwatch does; without this test an idle
    // tick would still call Tick and rewrite the label.
    if (!cronometro_.activo()) return;
    lblTimer->setText(cronometro_.Tick());
}

void FrmTimerTareas::PonerIconoBandeja() {
    // The icon is created at the first minimise and reused afterwards. The factory may give none;
    // then nothing is placed and the next call asks it again.
    if (!bandeja_) {
        bandeja_ = IconoBandeja::fabrica()();
        if (!bandeja_) return;
        bandeja_->alRestaurar = [this] { MnuMostrar_Click(); };
        bandeja_->alSalir = [this] { MnuSalir_Click(); };
    }
    bandeja_->poner(windowIcon(), windowTitle());
}

void FrmTimerTareas::QuitarIconoBandeja() {
    if (bandeja_) bandeja_->quitar();
}

void FrmTimerTareas::MnuMostrar_Click() {
    // Removes only the minimised bit, so a maximised window comes back maximised. The state change
    // reaches changeEvent, which resets minimizada_ and takes the icon away.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void FrmTimerTareas::MnuSalir_Click() {
    if (Dialogs::MsgBox(QStringLiteral("¿ Salir ?"), Dialogs::Question | Dialogs::OKCancel,
                        QCoreApplication::applicationName()) == Dialogs::OK)
        descargarVentana();
}

void FrmTimerTareas::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (windowState() & Qt::WindowMinimized) {
        // Out of the taskbar while minimised: the icon brings it back.
        minimizada_ = true;
        // minimizada_ is already set here, so the hideEvent raised by hide() returns early; set
        // afterwards, the window would be released instead of waiting in the tray.
        hide();
        PonerIconoBandeja();
    } else {
        minimizada_ = false;
        QuitarIconoBandeja();
    }
}

void FrmTimerTareas::Form_Load() {
    if (!ConexionPrincipal().Connected()) (void)IniciarAplicacion(false, QString(), nullptr, 3);
    Timer1.start();
    // Loaded before Inicializa, which selects entry 0 of the list: the blank line CargaTecnicos
    // adds ahead of the names.
    CargaTecnicos();
    Inicializa();
    CargaRapida();
    CargaEstados();
}

void FrmTimerTareas::CargaTecnicos() {
    cboUsuarios->clear();
    cboUsuarios->addItem(QString());
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
    QStringList tecnicos;
    // If the query does not succeed, the list keeps just its blank line and the window goes on
    // loading.
    if (!pasos.step([&] { tecnicos = DatosTarea::TecnicosPorNombre(ConexionPrincipal()); })) return;
    cboUsuarios->addItems(tecnicos);
}

void FrmTimerTareas::Inicializa() {
    pasarPorAlto([&] { FieldHelper::ClearFields(*TxtFields); });
    // Stop and Pausa begin disabled because nothing is being timed; Play enables both.
    pasarPorAlto([&] {
        for (const char* k : {"Stop", "Pausa"})
            if (auto* a = TbarTimer->findChild<QAction*>(QString::fromLatin1(k))) a->setEnabled(false);
    });
    pasarPorAlto([&] { lblTimer->setText(QStringLiteral("00:00:00")); });
    pasarPorAlto([&] { cboUsuarios->setCurrentIndex(0); });
    pasarPorAlto([&] {
        LblCuenta->setText(kPuntos);
        lblEstado->setText(kPuntos);
    });
    pasarPorAlto([&] { setTexto(Fecha, Clock::now().toString(QStringLiteral("dd/MM/yyyy"))); });
    pasarPorAlto([&] { TxtFields->box(Fecha)->setFocus(); });
}

void FrmTimerTareas::mostrarModal() {
    // The window may be deleted while exec runs. The QPointer is then null, and testing it first
    // keeps the condition below from reading members of a deleted object.
    QPointer<FrmTimerTareas> yo(this);
    exec();
    // Minimised to the tray, the dialog's own loop has ended with the window still loaded: the
    // caller goes on waiting until it is unloaded (restored, it is modal again).
    if (yo && minimizada_ && cargada() && instance() == this) {
        QEventLoop espera;
        connect(this, &QObject::destroyed, &espera, &QEventLoop::quit);
        espera.exec();
    }
}

QWidget* FrmTimerTareas::campo(const QString& dataField) const {
    const int i = FieldHelper::FieldIndex(dataField, *TxtFields);
    return i < 0 ? nullptr : TxtFields->box(i);
}

void FrmTimerTareas::CmdImprimir_Click() {
    const auto& slot = Registro::impresionOT();
    // The print function is a registered slot; while it is empty, the button does nothing.
    if (!slot.imprimir) return;
    const auto t = [this](const char* df) {
        QWidget* w = campo(QString::fromLatin1(df));
        return w ? TextBox::text(w).trimmed() : QString();
    };
    slot.imprimir(t("IdTarea"), t("Numero"), t("Sucursal"), t("Letra"), t("Idcomplemento"));
}

QString FrmTimerTareas::texto(int indice) const { return TxtFields->text(indice); }
void FrmTimerTareas::setTexto(int indice, const QString& t) { TxtFields->setText(indice, t); }

QString FrmTimerTareas::textoRtf() const { return rtxtFields->TextRTF(); }

void FrmTimerTareas::setTextoRtf(const QString& rtf) {
    rtxtFields->clear();
    rtxtFields->setTextRTF(rtf);
}

void FrmTimerTareas::Limpiar() {
    // IdTecnico, Detalle and IDCOMPLEMENTO are not in this list and keep their contents, so the
    // next line entered starts with the same technician, long description and complement.
    for (int i : {Cuenta, NUMERO, SUCURSAL, LETRA, IdTecnico2, TiempoEstimado, IdTarea, CodigoEstado}) setTexto(i, QString());
    TxtDescTarea->clear();
    LblCuenta->setText(kPuntos);
    lblEstado->setText(kPuntos);
    // Read once for both boxes: two readings around midnight could pair the hour of one day with
    // the date of the next.
    const QDateTime ahora = Clock::now();
    setTexto(Hora, ahora.toString(QStringLiteral("HH:mm:ss")));
    setTexto(Fecha, ahora.toString(QStringLiteral("dd/MM/yyyy")));
}

QString FrmTimerTareas::UltimoEvento() {
    return DatosTarea::UltimoEvento(ConexionPrincipal(), Sesion::instance().UnidadNegocio);
}

void FrmTimerTareas::GrabaOT() { Toolbar1_ButtonClick(QStringLiteral("Guardar")); }

void FrmTimerTareas::Toolbar1_ButtonClick(const QString& clave) {
    if (igual(clave, "Nuevo")) {
        Limpiar();
        // A new order is entered, whatever the window was opened on: Guardar must add it, never
        // overwrite the line the board had opened.
        estado().EsAlta = true;
        estado().idLinea.clear();
        estado().jAsunto.clear();
        IdTareaEditada_.clear();
        Nuevo();
    } else if (igual(clave, "Consultar")) {
        Consultar();
    } else if (igual(clave, "Guardar")) {
        Guardar();
    } else if (igual(clave, "Salir")) {
        FrmHistoricoEstado::instance().eOT.clear();
        descargarVentana();
    }
}

void FrmTimerTareas::TBar_ButtonClick(const QString& clave) {
    if (igual(clave, "Consultar")) {
        Consultar();
    } else if (igual(clave, "Guardar")) {
        // Unlike Guardar(), this path does not look at EsAlta: it goes straight to Grabar, does
        // not put the typed description back after the check, and does not unload the window here.
        if (Datosvalidos()) {
            bool huboFallo = false;
            Grabar(true, huboFallo);
        }
    } else if (igual(clave, "Salir")) {
        // Ends the application's event loop, whereas "Salir" on Toolbar1 unloads this window
        // alone.
        QCoreApplication::exit(0);
    }
}

// Ends in one of two ways: an early return that leaves the shown window as it was, or the clearing
// and unloading at the bottom, reached after a save and also after a failure nobody could see.
void FrmTimerTareas::Guardar() {
    // The check may write the task's catalogue description into the box: the typed one is kept.
    descripcionGuardada_ = TxtDescTarea->text();
    const bool validos = Datosvalidos();
    if (validos) {
        TxtDescTarea->setText(descripcionGuardada_);
        descripcionGuardada_.clear();
        FrmTimerTareasEstado& e = estado();
        if (e.EsAlta) {
            // A subject handed over by the caller takes the place of the description in the box;
            // an empty one leaves the typed text.
            if (!e.jAsunto.isEmpty()) TxtDescTarea->setText(e.jAsunto);
            bool huboFallo = false;
            Grabar(true, huboFallo);
            // Not written (refused, or the wait for the database given up, as told): the shown
            // window stays with everything typed; driven unseen, the caller learns it from the
            // order it did not get.
            if (huboFallo && isVisible()) return;
        } else {
            // The boxes are copied into `v` before the turn for the database is requested, so the
            // write uses the values as they stood when Guardar was pressed.
            ValoresTarea v;
            v.detalleRtf = textoRtf();
            v.idtecnico = texto(IdTecnico);
            v.idtecnico2 = texto(IdTecnico2);
            v.idtarea = texto(IdTarea);
            v.tiempoEstimado = texto(TiempoEstimado);
            v.descripcion = TxtDescTarea->text();
            v.codigoEstado = texto(CodigoEstado);
            v.cuenta = texto(Cuenta);
            v.nombreCuenta = LblCuenta->text();
            v.idLinea = e.idLinea;
            // In its turn for the database: the window paints while another workstation writes,
            // and every word comes once the write is over.
            const QString orden = texto(SUCURSAL) + texto(NUMERO) + texto(LETRA);
            // Starts as true so that only a completed ActualizaTarea returning false brings up the
            // unknown-state warning.
            bool estadoConocido = true;
            // Only BuzonError is handled here; another exception type passes to the caller, and
            // the window is neither cleared nor unloaded.
            try {
                SaveInTurn(this, ConexionPrincipal(), [&] { estadoConocido = ActualizaTarea(orden, v); });
            } catch (const BuzonError& f) {
                ConexionPrincipal().Connection().Errors().Clear();
                // A wait given up was told where it waited.
                if (!f.info().told) Dialogs::MsgBox(f.info().description, Dialogs::OKOnly);
                // Nothing written: the shown window stays with everything typed.
                if (isVisible()) return;
                // The write may have set this to false before failing; putting it back keeps the
                // unknown-state warning from following an error already reported.
                estadoConocido = true;
            }
            if (!estadoConocido) AvisarEstadoInexistente();
        }
    } else {
        descripcionGuardada_.clear();
        // Shown, the window stays open on the rejected field with everything typed; driven
        // unseen, nobody could correct it, so it is cleared and closed as the callers expect.
        if (isVisible()) return;
    }
    Limpiar();
    descargarVentana();
}

void FrmTimerTareas::descargarVentana() {
    // Acts only when this object is the loaded single instance, so a late call from an older
    // window cannot unload its successor.
    if (cargada() && instance() == this) VentanaUnica<FrmTimerTareas>::descargar();
}

void FrmTimerTareas::showEvent(QShowEvent* event) {
    // Placed over its caller by the dialog, then kept whole on the screen, its frame counted:
    // designed taller than a 1024 x 768 screen holds.
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, not from the program; skipping it leaves
    // the window where the user had moved it.
    if (!event->spontaneous()) ScreenFit::keepOnScreen(this);
}

void FrmTimerTareas::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hidden to the tray, the window stays loaded.
    if (minimizada_) return;
    // Only a hide made by the program releases the window; one coming from the window system does
    // not.
    if (!event->spontaneous()) liberar(this);
}

// QDialog also sends the title bar's close button here, so closing and rejecting both unload the
// window instead of just hiding it.
void FrmTimerTareas::reject() { descargarVentana(); }

// Setting the flag is what makes the check fail; the message and the focus are for the operator,
// and a focus that cannot be set is passed over.
void FrmTimerTareas::rechazar(QWidget* Texto, const QString& mensaje) {
    hayErrorTarea_ = true;
    Dialogs::MsgBox(mensaje, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Atención"));
    pasarPorAlto([&] { Texto->setFocus(); });
}

void FrmTimerTareas::CampoValida(QWidget* Texto) {
    DataAccess& cn = ConexionPrincipal();
    const int indice = TxtFields->indexOf(Texto);
    // A box outside the array is still checked, by the name in its own "DataField" property.
    const QString dataField = indice >= 0 ? TxtFields->dataField(indice) : Texto->property("DataField").toString();
    const QString codigo = TextBox::text(Texto);
    // Reset at every call, so the flag speaks only for the box checked last.
    hayErrorTarea_ = false;
    const auto caja = [&](const char* df) { return campo(QString::fromLatin1(df)); };
    const auto textoDe = [&](const char* df) {
        QWidget* w = caja(df);
        return w ? TextBox::text(w) : QString();
    };
    // A code checked against its table: its label shows the name found, or "..." when the code
    // is blank or refused.
    const auto conEtiqueta = [&](auto* etiqueta, auto comprobar) {
        // A blank code is accepted without asking the database: the flag stays false, so blank
        // technicians, account, task or state do not stop a save by themselves.
        if (codigo.trimmed().isEmpty()) {
            etiqueta->setText(kPuntos);
            return;
        }
        const DatosTarea::Comprobacion c = comprobar();
        etiqueta->setText(c.paso() ? c.texto : kPuntos);
        if (!c.paso()) rechazar(Texto, c.error);
    };

    if (igual(dataField, "IDTECNICO") || igual(dataField, "IDTECNICO2")) {
        conEtiqueta(igual(dataField, "IDTECNICO") ? lbltecnico : LblTecnico2,
                    [&] { return DatosTarea::Tecnico(cn, codigo); });
    } else if (igual(dataField, "Fecha")) {
        const DatosTarea::Comprobacion c = DatosTarea::Fecha(codigo);
        if (!c.paso()) rechazar(Texto, c.error);
    } else if (igual(dataField, "Cuenta")) {
        QString cuenta = codigo;
        conEtiqueta(LblCuenta, [&] { return DatosTarea::Cuenta(cuenta); });
        // conEtiqueta returns nothing, so a refusal is seen through the flag. The box is rewritten
        // only with an accepted account.
        if (codigo.trimmed().isEmpty() || hayErrorTarea_) return;
        TextBox::setText(Texto, cuenta);
        QWidget* mant = caja("CodigoMant");
        // The account's maintenance code is looked up only when one is mandatory and its box is
        // blank; a typed code is kept.
        if (estado().ObligatorioMantenimiento && mant && TextBox::text(mant).trimmed().isEmpty())
            TextBox::setText(mant, DatosTarea::MantenimientoDeCuenta(cn, cuenta));
    } else if (igual(dataField, "IdTarea")) {
        conEtiqueta(TxtDescTarea, [&] { return DatosTarea::Tarea(cn, codigo); });
    } else if (igual(dataField, "CodigoEstado")) {
        conEtiqueta(lblEstado, [&] { return DatosTarea::Estado(cn, codigo); });
    } else if (igual(dataField, "IDCOMPLEMENTO")) {
        if (codigo.trimmed().isEmpty()) TextBox::setText(Texto, QStringLiteral("0"));
    } else if (igual(dataField, "SUCURSAL")) {
        TextBox::setText(Texto, DatosTarea::ConCeros(codigo, 4));
    } else if (igual(dataField, "NUMERO")) {
        TextBox::setText(Texto, DatosTarea::ConCeros(codigo, 8));
    } else if (igual(dataField, "LETRA")) {
        // Joins the three boxes into the id, at widths 4 and 8 plus the letter. The check hangs on
        // LETRA because it comes after NUMERO and SUCURSAL in the box order, so a full check has
        // completed both by then.
        const QString orden = DatosTarea::ConCeros(textoDe("SUCURSAL"), 4) +
                              DatosTarea::ConCeros(textoDe("NUMERO"), 8) + textoDe("LETRA").trimmed();
        const DatosTarea::Orden ot =
            DatosTarea::OrdenTrabajo(cn, orden, CommonTools::ToInteger(textoDe("IDCOMPLEMENTO")));
        QWidget* cuenta = caja("CUENTA");
        // An account left over from another order is removed before the error is shown, so it
        // cannot stay beside an id that names no order.
        if (!ot.existe) {
            if (cuenta) TextBox::setText(cuenta, QString());
            LblCuenta->setText(kPuntos);
        }
        if (!ot.error.isEmpty()) {
            rechazar(Texto, ot.error);
            return;
        }
        // A notice only: the flag is untouched, and a finished order refuses the field only if
        // `ot.error` is filled as well.
        if (ot.avisarFinalizada)
            Dialogs::MsgBox(QStringLiteral("La Orden de trabajo se encuentra finalizada.."), Dialogs::Information,
                            QStringLiteral("Aviso al operador"));
        // In the full check before a save, the order must not fill in the account or replace the
        // technician: what is saved has to be what the operator saw.
        if (validandoTodo_) return;
        // Fills an empty account only; one already entered stays, even if it differs from the
        // order's.
        if (cuenta && TextBox::text(cuenta).isEmpty()) {
            TextBox::setText(cuenta, ot.cuenta);
            LblCuenta->setText(ot.nombre);
        }
        // Nothing assigns the active technician: an empty one must not wipe the field.
        const QString activo = estado().tTecnicoActivo.trimmed();
        if (!activo.isEmpty()) {
            if (QWidget* tecnico = caja("IdTecnico")) TextBox::setText(tecnico, activo);
            lbltecnico->setText(DatosTarea::NombreTecnico(cn, activo));
        }
    } else if (igual(dataField, "CodigoMant")) {
        const DatosTarea::Comprobacion c =
            DatosTarea::Mantenimiento(cn, codigo, textoDe("Cuenta"), estado().ObligatorioMantenimiento);
        if (!c.paso()) rechazar(Texto, c.error);
    }
}

bool FrmTimerTareas::Datosvalidos() {
    validandoTodo_ = true;
    for (int i = 0; i < TxtFields->count(); ++i) {
        CampoValida(TxtFields->box(i));
        // Stops at the first refusal: the next CampoValida would reset the flag and the refused
        // box would pass as valid. It also limits the operator to one error message per attempt.
        if (hayErrorTarea_) break;
    }
    validandoTodo_ = false;
    return !hayErrorTarea_;
}

void FrmTimerTareas::Consultar() {
    // campoActivo_ is -1 until a box has had the focus, and a box without a tag has no table to
    // look in.
    if (campoActivo_ < 0) return;
    QWidget* caja = TxtFields->box(campoActivo_);
    const QString tag = TxtFields->tag(campoActivo_).trimmed();
    if (tag.isEmpty()) return;
    LookupWindow& lw = LookupWindow::instance();
    // With `recortar` the chosen key is trimmed before it goes into the box; account codes are the
    // one case that keeps the value as the lookup gives it.
    const auto buscar = [&](const QString& clave, const QString& fuente, const QString& condicion, bool recortar) {
        lw.KeyField = clave;
        // A cancelled lookup leaves the field as it was.
        try {
            if (!lw.Show(fuente, nullptr, condicion)) return;
        } catch (const BuzonError& e) {
            CommonTools::ReportError(e.info(), Dialogs::OKOnly | Dialogs::Critical);
            return;
        }
        TextBox::setText(caja, recortar ? lw.SelectedValue().trimmed() : lw.SelectedValue());
    };
    if (igual(tag, "Cuentas")) {
        buscar(QStringLiteral("CODIGO"), QStringLiteral("MA_CUENTAS"),
               QStringLiteral(" TIPOVISTA ='CL' OR TIPOVISTA = 'PR'"), false);
    } else if (igual(tag, "V_TA_Tareas") || igual(tag, "Tareas")) {
        buscar(QStringLiteral("IDTAREA"), QStringLiteral("V_TA_TAREAS"), QStringLiteral(" CHARINDEX('N',HABILITARPARA) > 0"),
               true);
    } else if (igual(tag, "v_ta_tecnicos")) {
        buscar(QStringLiteral("idTecnico"), QStringLiteral("v_ta_tecnicos"), QString(), true);
    } else if (igual(tag, "mantenimiento")) {
        QWidget* cuenta = campo(QStringLiteral("cuenta"));
        const QString c = cuenta ? TextBox::text(cuenta).trimmed() : QString();
        QString sql = QStringLiteral("select descripcion,  codigo, matricula, serie, modelo from  v_ma_mantenimientos ");
        // With an account entered, the list holds only that account's maintenances; with a blank
        // one, it holds them all.
        if (!c.isEmpty()) sql += QStringLiteral("where cuenta = ") + ConexionPrincipal().SqlValue(c) + QLatin1Char(' ');
        sql += QStringLiteral("order by descripcion");
        buscar(QStringLiteral("Codigo"), sql, QString(), true);
    }
    // Acts as if Enter had been pressed, so the chosen code is checked, its label filled and the
    // focus moved on. A return inside buscar leaves only the lambda, so a cancelled lookup also
    // gets here and the code already in the box is checked.
    int enter = Qt::Key_Return;
    TxtFields_KeyDown(campoActivo_, &enter, Qt::NoModifier);
}

void FrmTimerTareas::TxtFields_GotFocus(int indice) {
    // Recorded ahead of the steps that may fail, so Consultar knows the box even when the button
    // or the selection could not be updated.
    campoActivo_ = indice;
    pasarPorAlto([&] {
        if (auto* a = TBar->findChild<QAction*>(QStringLiteral("TBar_Consultar")))
            a->setEnabled(!TxtFields->tag(indice).isEmpty());
        TextBox::select(TxtFields->box(indice));
    });
}

void FrmTimerTareas::TxtFields_KeyDown(int indice, int* tecla, Qt::KeyboardModifiers) {
    // Detalle is left out so that Enter keeps its ordinary meaning in the long description.
    // Elsewhere the key is set to 0, which marks it as used.
    if ((*tecla != Qt::Key_Return && *tecla != Qt::Key_Enter) || indice == Detalle) return;
    *tecla = 0;
    QWidget* caja = TxtFields->box(indice);
    CampoValida(caja);
    // A refused box keeps the focus that rechazar gave it; only an accepted one moves on.
    if (!hayErrorTarea_) FieldHelper::NextField(Qt::Key_Return, caja);
}

void FrmTimerTareas::TxtFields_KeyPress(int indice, QChar* caracter) {
    if (indice == Detalle) return;
    FieldHelper::FilterKey(TxtFields->box(indice), *caracter);
}

void FrmTimerTareas::Form_KeyDown(int* tecla) {
    switch (*tecla) {
        // F2 is taken and does nothing; keys not named here keep their value and go on to the
        // focused control.
        case Qt::Key_F2: *tecla = 0; break;
        case Qt::Key_F5:
            *tecla = 0;
            Consultar();
            break;
        case Qt::Key_Escape:
            *tecla = 0;
            descargarVentana();
            break;
        default: break;
    }
}
