/*
 * Fills the mailbox window's task list from the database and carries out what the user does there:
 * choosing a technician, ticking, opening, saving or deleting a task. A load builds the rows from
 * one recordset and adds them together. Finishing, saving and deleting go to the window's write
 * queue as closures that hold the task's values, and the row is looked up again by its hidden id
 * when the write ends, because a reload deletes the row objects. conectar must run first: it makes
 * the columns, the signal connections and the menu that Cargar_Tecnicos_En_Menu fills.
 */
#include "mailbox/TableroTareas.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

#include "commontools/FixedWidth.h"
#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mailbox/DatosTablero.h"
#include "mailbox/FrmHistorico.h"
#include "progress/ProgressWindow.h"
#include "workstation/Clock.h"
#include "workstation/ProcessState.h"

namespace {

using T = TableroTareas;

// Both the selector's first entry and the value passed as technician to mean the whole board;
// compared without regard to case.
const QString kTodosTablero = QStringLiteral("Todos");

// For steps that run with no wait window on screen; CargaTareas has its own reporter, which closes
// that window first.
ErrorReporterFn reportadorTablero() {
    return [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    };
}

QString textoCampo(Recordset& rs, const char* campo) {
    return CommonTools::NullToText(rs.value(QString::fromLatin1(campo)));
}

// Repaints at once: the callers often go straight on to work that keeps the event loop from
// painting the label.
void mostrarProceso(FrmHistorico& w, const QString& t) {
    w.LblProceso->setText(t);
    w.LblProceso->repaint();
}

// A Windows colour value (0x00BBGGRR: red in the low byte) as a colour.
QColor colorWindows(qint64 valor) {
    // For example 255 (0x0000FF) gives pure red and 16711680 (0xFF0000) pure blue, the reverse of
    // the usual RGB order.
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
}

// Null when nothing is selected, so callers must check it before reading the row.
QTreeWidgetItem* filaSeleccionada(const FrmHistorico& w) {
    const QList<QTreeWidgetItem*> sel = w.LstOT->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

// A reload after an action: the caller's window for the active technician, as the actions give it.
void recargar(FrmHistorico& w, int dias) {
    // The server's clock is read once, so both ends of the window come from the same instant. The
    // active technician goes by reference: if it is empty, CargaTareas writes "1" into the
    // window's state.
    const QDateTime ahora = FechaServidor();
    T::CargaTareas(w, w.estado().TecnicoActivo, FormatoFechaHora(ahora.addDays(-dias)), FormatoFechaHora(ahora));
}

// The board's row of the task line the recordset stands on, coloured by its state.
QTreeWidgetItem* nuevaFila(Recordset& rs, const QHash<QString, DatosTablero::Estado>& estados, const QDate& hoy) {
    // The item belongs to no list yet, so none of these writes raises itemChanged. The remembered
    // tick (Qt::UserRole + 2) is left unset, which conectar's handler reads as never ticked.
    auto* fila = new QTreeWidgetItem;
    fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
    fila->setCheckState(T::ColMarca, Qt::Unchecked);
    const QVariant fecha = rs.value(QStringLiteral("FECHA"));
    fila->setText(T::ColTarea, textoCampo(rs, "Descripcion"));
    fila->setText(T::ColCliente, textoCampo(rs, "Nombre"));
    fila->setText(T::ColFecha, CommonTools::NullToText(fecha));
    // Days from the task's date to today: a task of 1 March seen on 4 March shows 3, a future one
    // a negative number, and one without a date nothing.
    fila->setText(T::ColAtraso, fecha.isNull() ? QString() : QString::number(fecha.toDateTime().date().daysTo(hoy)));
    fila->setText(T::ColCuenta, textoCampo(rs, "Cuenta"));
    fila->setText(T::ColUsuario, textoCampo(rs, "Usuario"));
    fila->setText(T::ColOT, textoCampo(rs, "IdComprobante"));
    fila->setText(T::ColHoras, textoCampo(rs, "Horas"));
    // The code is looked up in its padded form, as the keys of the states are. Only a state found
    // with a colour gets bold coloured text and "code - description"; otherwise the bare code is
    // shown.
    const QString codigo = textoCampo(rs, "ESTADOTAREA");
    QString estado = codigo;
    if (!codigo.trimmed().isEmpty()) {
        const auto e = estados.constFind(CommonTools::PadCode(codigo.trimmed()));
        if (e != estados.cend() && !e->color.isEmpty()) {
            const QColor color = colorWindows(static_cast<qint64>(CommonTools::ToCurrency(e->color)));
            for (int c = T::ColTarea; c <= T::ColHoras; ++c) {
                QFont f = fila->font(c);
                f.setBold(true);
                fila->setFont(c, f);
                fila->setForeground(c, color);
            }
            estado = codigo.trimmed() + QStringLiteral(" - ") + e->descripcion;
        }
    }
    fila->setText(T::ColEstado, estado);
    fila->setText(T::ColID, textoCampo(rs, "id"));
    return fila;
}

// Found by the object name conectar gives it, through the whole child tree because it sits inside
// another menu; null before conectar has run.
QMenu* menuTecnicos(FrmHistorico& w) { return w.findChild<QMenu*>(QStringLiteral("MnuAsgiTecnico")); }

// The board's row of task line `id`: the board may have been loaded again while its write waited.
QTreeWidgetItem* filaDeLinea(const FrmHistorico& w, const QString& id) {
    // Null when the line is no longer on the board, which the callers take as nothing to redraw.
    for (int i = 0; i < w.LstOT->topLevelItemCount(); ++i)
        if (w.LstOT->topLevelItem(i)->text(T::ColID) == id) return w.LstOT->topLevelItem(i);
    return nullptr;
}

// The tick of a task line as its finish stands: half drawn while the finish waits its turn (and
// out of the user's reach, so a second click cannot finish it twice), ticked once written, clear
// when it was not. Drawn without being taken for a tick of the user's.
void dibujarTilde(FrmHistorico& w, const QString& id, Qt::CheckState estado) {
    QTreeWidgetItem* fila = filaDeLinea(w, id);
    if (!fila) return;
    // Silences the list widget only, not its model, so the row still repaints while conectar's
    // itemChanged handler hears nothing.
    const QSignalBlocker quieta(w.LstOT);
    fila->setCheckState(T::ColMarca, estado);
    // Keeps the remembered tick equal to the drawn one; otherwise the next change to this column
    // would look like a click and start another finish.
    fila->setData(T::ColMarca, Qt::UserRole + 2, estado == Qt::Checked);
    const Qt::ItemFlags flags = fila->flags();
    fila->setFlags(estado == Qt::PartiallyChecked ? flags & ~Qt::ItemIsUserCheckable : flags | Qt::ItemIsUserCheckable);
}

}  // namespace

// Reads the states first, since each row needs them for its colour, and then the tasks. Clearing
// the list deletes its items, so no row pointer may be kept across a call.
void TableroTareas::CargaTareas(FrmHistorico& w, QString& Tecnico, const QString& fhd, const QString& FHH) {
    if (Tecnico.isEmpty()) Tecnico = QStringLiteral("1");
    QTreeWidget* lista = w.LstOT;
    lista->clear();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setAllColumnsShowFocus(true);
    lista->setMouseTracking(true);

    ProgressWindow* progreso = ProgressWindow::instance();
    if (Tecnico.compare(kTodosTablero, Qt::CaseInsensitive) == 0) {
        progreso->SetText(QStringLiteral("Cargando"));
        progreso->Show(false, QStringLiteral("Cargando"), QStringLiteral("Espere por favor"), QString());
    }

    // Closes the wait window before reporting, so that it does not stay up beside the error
    // message.
    const StepRunner pasos(QString(), [progreso](const ErrorInfo& e, int botones, const QString& rutina) {
        progreso->Close();
        return CommonTools::ReportError(e, botones, rutina);
    });
    DataAccess& cn = ConexionPrincipal();
    QHash<QString, DatosTablero::Estado> estados;
    Recordset rs;
    const StepsOutcome abierto = pasos.run({
        [&] { estados = DatosTablero::LeerEstados(cn); },
        [&] { DatosTablero::AbrirTareas(cn, Tecnico, fhd, FHH, rs); },
    });
    const QDate hoy = Clock::now().date();
    QList<QTreeWidgetItem*> filas;
    int numero = 0;
    // Rows are read only if both opening steps completed. A row that fails ends the reading, and
    // those gathered before it are still shown.
    while (abierto == StepsOutcome::Completed && rs.isOpen() && !rs.Eof()) {
        const bool seguir = pasos.step([&] {
            ++numero;
            QTreeWidgetItem* fila = nuevaFila(rs, estados, hoy);
            // The wait window follows the load without costing a repaint per row.
            if (numero == 1 || numero % 200 == 0)
                progreso->Show(false, QString::number(numero), fila->text(T::ColCliente), fila->text(T::ColFecha));
            filas << fila;
            rs.MoveNext();
        });
        if (!seguir) break;
    }
    // Added together: the list lays itself out once, not once per row.
    lista->addTopLevelItems(filas);
    rs.Close();
    progreso->Close();
    if (abierto == StepsOutcome::Completed) mostrarProceso(w, QStringLiteral("Proceso Finalizado!..."));
}

// Offers only the technicians who have tasks, at the cost of one query each. If the technicians
// cannot be opened, the selector stays empty.
void TableroTareas::CargarComboTecnicos(FrmHistorico& w) {
    w.CmbTecnicos->clear();
    const StepRunner pasos(QString(), reportadorTablero());
    Recordset rs;
    if (!pasos.step([&] { DatosTablero::AbrirTecnicos(ConexionPrincipal(), rs); })) return;
    if (!rs.Eof()) w.CmbTecnicos->addItem(kTodosTablero);
    while (!rs.Eof()) {
        // Lets the window paint and answer between those queries; user input can therefore arrive
        // while the selector is half filled.
        QCoreApplication::processEvents();
        if (!pasos.step([&] {
                QString tecnico = textoCampo(rs, "IdTecnico").trimmed();
                const QString entrada = tecnico + QStringLiteral(" - ") + textoCampo(rs, "Nombre").trimmed();
                if (DatosTablero::TieneTareas(ConexionPrincipal(), tecnico)) w.CmbTecnicos->addItem(entrada);
            })) {
            break;
        }
        rs.MoveNext();
    }
    rs.Close();
    // Nothing is chosen: the board keeps the rows of its last load until the user picks one.
    w.CmbTecnicos->setCurrentIndex(-1);
}

// Can be called again: it keeps action 0, made by conectar, and rebuilds the rest. It runs without
// a StepRunner, so an exception from the database reaches the caller.
void TableroTareas::Cargar_Tecnicos_En_Menu(FrmHistorico& w) {
    QMenu* menu = menuTecnicos(w);
    if (!menu) return;
    const QList<QAction*> items = menu->actions();
    for (int i = 1; i < items.size(); ++i) {
        menu->removeAction(items.at(i));
        // removeAction only takes the action out of the menu; without the delete it would live on
        // as a child of the menu and pile up with each refill.
        delete items.at(i);
    }
    Recordset rs;
    DatosTablero::AbrirTecnicos(ConexionPrincipal(), rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        // Counted before the action is added: with only action 0 present, the first technician
        // gets 1 and the name MNU_Emergente_Tecnicos_1.
        const int indice = static_cast<int>(menu->actions().size());
        const QString caption = textoCampo(rs, "IdTecnico").trimmed() + QStringLiteral(" - ") +
                                textoCampo(rs, "Nombre").trimmed() + QLatin1Char(' ') +
                                textoCampo(rs, "Cargo").trimmed();
        QAction* a = menu->addAction(caption);
        a->setObjectName(QStringLiteral("MNU_Emergente_Tecnicos_%1").arg(indice));
        a->setData(caption);
        a->setEnabled(true);
        a->setCheckable(true);
        a->setChecked(false);
        QObject::connect(a, &QAction::triggered, a, [indice] { T::MNU_Emergente_Tecnicos_Click(indice); });
    }
    rs.Close();
}

TableroTareas& TableroTareas::instance() {
    static TableroTareas t;
    // A static initialised once, so the reset is registered a single time however often instance()
    // is called. The reset assigns over t, so references already handed out stay valid.
    static const bool added = (ProcessState::onReset([] { t = TableroTareas(); }), true);
    (void)added;
    return t;
}

void TableroTareas::conectar(FrmHistorico& w) {
    QTreeWidget* lista = w.LstOT;
    lista->setColumnCount(Columnas);
    lista->setHeaderLabels({QString(), QStringLiteral("TAREA"), QStringLiteral("CLIENTE"), QStringLiteral("FECHA"),
                            QStringLiteral("ATRASO"), QStringLiteral("ESTADO"), QStringLiteral("CUENTA"),
                            QStringLiteral("USUARIO"), QStringLiteral("OT"), QStringLiteral("HORAS"),
                            QStringLiteral("ID")});
    // Widths in twips, turned into pixels below by integer division. A 0 hides the column: the id
    // is kept in the row for the handlers but not shown.
    const int anchos[Columnas] = {250, 4200, 1400, 1440, 1400, 1440, 1440, 1440, 1440, 1440, 0};
    for (int c = 0; c < Columnas; ++c) {
        if (anchos[c] == 0)
            lista->setColumnHidden(c, true);
        else
            lista->setColumnWidth(c, anchos[c] / FrmHistorico::TwipsPorPixel);
    }
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The hidden menu bar's technicians' menu: no window shows it.
    auto* barra = new QMenu(&w);
    barra->setObjectName(QStringLiteral("MNUTECNICOS"));
    QMenu* asignar = barra->addMenu(QStringLiteral("Asignar Técnico"));
    asignar->setObjectName(QStringLiteral("MnuAsgiTecnico"));
    // The blank entry that holds index 0; Cargar_Tecnicos_En_Menu counts on it being first.
    QAction* cero = asignar->addAction(QString());
    cero->setObjectName(QStringLiteral("MNU_Emergente_Tecnicos_0"));
    QObject::connect(cero, &QAction::triggered, cero, [] { MNU_Emergente_Tecnicos_Click(0); });

    FrmHistorico* v = &w;
    // activated fires only for the user's choice, so filling the selector or setting its index to
    // -1 loads nothing.
    QObject::connect(w.CmbTecnicos, &QComboBox::activated, v, [v] { CmbTecnicos_Click(*v); });
    QObject::connect(lista, &QTreeWidget::itemChanged, v, [v](QTreeWidgetItem* fila, int columna) {
        if (columna != ColMarca) return;
        // Only a change of the tick is a tick: the handler's own writes to the row are not.
        const bool marcada = fila->checkState(ColMarca) == Qt::Checked;
        const QVariant antes = fila->data(ColMarca, Qt::UserRole + 2);
        if (antes.isValid() && antes.toBool() == marcada) return;
        if (!antes.isValid() && !marcada) return;
        // Stored before queuing the handler. This write raises itemChanged again, and that nested
        // call returns because the remembered tick already equals the drawn one.
        fila->setData(ColMarca, Qt::UserRole + 2, marcada);
        // Run once the tick has landed: the handler reloads the list, and the row that is
        // still being changed must not be deleted under it.
        QMetaObject::invokeMethod(
            v, [v] { LstOT_ItemCheck(*v); }, Qt::QueuedConnection);
    });
    QObject::connect(lista, &QTreeWidget::itemClicked, v, [v] { LstOT_ItemClick(*v); });
    QObject::connect(lista, &QTreeWidget::itemDoubleClicked, v, [v] { LstOT_DblClick(*v); });
    QObject::connect(w.CmdGuardarOT, &QPushButton::clicked, v, [v] { CmdGuardarOT_Click(*v); });
    QObject::connect(w.CmdBorrarOT, &QPushButton::clicked, v, [v] { CmdBorrarOT_Click(*v); });
}

// The code is what stands before the first hyphen: "12 - Name" gives "12". One technician's tasks
// go back 30 days, the whole board's 14.
void TableroTareas::CmbTecnicos_Click(FrmHistorico& w) {
    const QString entrada = w.CmbTecnicos->currentText().trimmed();
    const QDateTime ahora = FechaServidor();
    QString tecnico;
    int dias = 30;
    if (entrada.compare(kTodosTablero, Qt::CaseInsensitive) == 0) {
        tecnico = kTodosTablero;
        dias = 14;
    } else {
        tecnico = entrada.section(QLatin1Char('-'), 0, 0).trimmed();
    }
    // Kept for the reloads after an action, which take the technician from here and not from the
    // selector.
    w.estado().TecnicoActivo = tecnico;
    // A copy: the variable keeps exactly the chosen value.
    QString copia = tecnico;
    CargaTareas(w, copia, FormatoFechaHora(ahora.addDays(-dias)), FormatoFechaHora(ahora));
}

void TableroTareas::MNU_Emergente_Tecnicos_Click(int Index) {
    instance().tecnicoElegido = true;
    instance().indiceTecnicoElegido = Index;
}

// Is not told which row changed: it takes the first fully ticked one from the top. Rows whose
// finish is still waiting are half ticked and so passed over.
void TableroTareas::LstOT_ItemCheck(FrmHistorico& w) {
    mostrarProceso(w, QStringLiteral("Procesando..."));
    QString OT, id, cuenta;
    for (int i = 0; i < w.LstOT->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = w.LstOT->topLevelItem(i);
        if (fila->checkState(ColMarca) != Qt::Checked) continue;
        OT = fila->text(ColOT);
        id = fila->text(ColID);
        cuenta = fila->text(ColCuenta);
        break;
    }
    // Empty when no work-order subsystem has registered it; the tick is then answered with the
    // notice below and nothing is queued.
    const auto& finalizar = Registro::ordenesTrabajo().finalizarTarea;
    if (OT.isEmpty() || !finalizar) {
        Dialogs::MsgBox(QStringLiteral("El comprobante no se puede finalizar"), Dialogs::Information,
                        QStringLiteral("Aviso al Operador"));
        mostrarProceso(w, QStringLiteral("Abortado..."));
        return;
    }
    // The finish waits its turn for the database (another workstation may be writing): the board
    // paints and answers meanwhile, and the tick shows as written only once it is.
    dibujarTilde(w, id, Qt::PartiallyChecked);
    FrmHistorico* v = &w;
    EscriturasVentana::Escritura e;
    e.que = QStringLiteral("finalizar la tarea de la OT %1").arg(OT.trimmed());
    // Copies the function and the texts, not the row: the write may run after a reload has deleted
    // it.
    e.escribir = [finalizar, id, OT, cuenta] { finalizar(id, OT, cuenta); };
    // Runs after the write: the tick is drawn first, then the board is reloaded over the same span
    // CmbTecnicos_Click uses, 14 days for everybody or 30 for one. A reply is opened only if the
    // order has a mail and a responder is registered.
    e.hecho = [v, id, OT] {
        dibujarTilde(*v, id, Qt::Checked);
        mostrarProceso(*v, QStringLiteral("Finalizada Correctamente!"));
        recargar(*v, v->estado().TecnicoActivo.compare(kTodosTablero, Qt::CaseInsensitive) == 0 ? 14 : 30);
        // The reply concerns the ticked task's work order, whatever the reloaded board shows now.
        QString uidl;
        if (DatosTablero::OTTieneMail(ConexionPrincipal(), OT, uidl)) {
            if (const auto& responder = Registro::responde().responder) responder(uidl, true, OT);
        }
    };
    // Clearing the tick also makes the box checkable again, so the user can retry.
    e.fallida = [v, id](const QString& falla) {
        dibujarTilde(*v, id, Qt::Unchecked);
        mostrarProceso(*v, falla);
    };
    w.escrituras().poner(std::move(e));
}

void TableroTareas::LstOT_ItemClick(FrmHistorico& w) {
    const QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    const QString id = fila->text(ColID);
    QLabel* temp = w.LblTempMail;
    // Cleared before reading, so the previous task's mail mark does not remain when this one has
    // no mail or its detail cannot be read.
    temp->clear();
    w.picMailOrg->hide();
    const StepRunner pasos(QString(), reportadorTablero());
    pasos.step([&] {
        Recordset rs;
        // Leaves only this step; the panel then keeps the texts it had.
        if (!DatosTablero::LeerDetalle(ConexionPrincipal(), id, rs)) return;
        w.CLIENTE->setText(textoCampo(rs, "Cuenta"));
        w.lbldesc->setText(textoCampo(rs, "Nombre"));
        w.DESCADICIONAL->setText(textoCampo(rs, "Descripcion"));
        w.RTxtMensaje->show();
        w.WbTareas->hide();
        w.RTxtMensaje->clear();
        w.RTxtMensaje->setTextRTF(textoCampo(rs, "DescripcionAdicional"));
        w.CLIENTE->setStyleSheet(QStringLiteral("background-color: white;"));
        QString uidl;
        if (DatosTablero::OTTieneMail(ConexionPrincipal(), textoCampo(rs, "IdComprobante"), uidl)) {
            temp->setText(uidl);
            w.picMailOrg->show();
        }
        rs.Close();
    });
}

void TableroTareas::LstOT_DblClick(FrmHistorico& w) {
    mostrarProceso(w, QStringLiteral("Procesando..."));
    const QTreeWidgetItem* fila = filaSeleccionada(w);
    // Taken before the reload deletes the row. With no row selected the id is empty, and the
    // registered function is still called with it.
    const QString id = fila ? fila->text(ColID) : QString();
    if (const auto& abrir = Registro::ordenesTrabajo().abrirTarea) abrir(id);
    recargar(w, 30);
}

// Texts and keys are read at the click, so selecting another task or typing on while the write
// waits does not change what is stored.
void TableroTareas::CmdGuardarOT_Click(FrmHistorico& w) {
    QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    // The stored detail is rich text: the panel's box gives its RTF, as the task window stores it.
    const QString rtf = w.RTxtMensaje->TextRTF();
    const QString texto = w.DESCADICIONAL->text();
    const QString ot = fila->text(ColOT);
    const QString id = fila->text(ColID);
    FrmHistorico* v = &w;
    EscriturasVentana::Escritura e;
    e.que = QStringLiteral("guardar la tarea de la OT %1").arg(ot.trimmed());
    e.escribir = [ot, rtf, texto] { DatosTablero::GuardarDescripcion(ConexionPrincipal(), ot, rtf, texto); };
    // The row shows the new text once it is stored.
    e.hecho = [v, id, texto] {
        // Raises itemChanged for the task column, which conectar's handler ignores because it is
        // not the tick's.
        if (QTreeWidgetItem* f = filaDeLinea(*v, id)) f->setText(ColTarea, texto);
    };
    w.escrituras().poner(std::move(e));
}

// The row is not taken off the list: once the write is done it is dimmed, and it stays so until
// the next load rebuilds the board.
void TableroTareas::CmdBorrarOT_Click(FrmHistorico& w) {
    QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    const QString id = fila->text(ColID);
    FrmHistorico* v = &w;
    EscriturasVentana::Escritura e;
    e.que = QStringLiteral("borrar la tarea de la OT %1").arg(fila->text(ColOT).trimmed());
    e.escribir = [id] { DatosTablero::Cerrar(ConexionPrincipal(), id); };
    e.hecho = [v, id] {
        QTreeWidgetItem* f = filaDeLinea(*v, id);
        if (!f) return;
        // Also raises itemChanged on the tick's column, but the tick itself has not changed, so no
        // finish is started.
        f->setData(ColMarca, kRolAtenuada, true);
        const QColor apagado = v->LstOT->palette().color(QPalette::Disabled, QPalette::Text);
        for (int c = 0; c < Columnas; ++c) f->setForeground(c, apagado);
    };
    // Nothing to undo on the board, as the row is not touched until the write succeeds.
    e.fallida = [v](const QString& falla) { mostrarProceso(*v, falla); };
    w.escrituras().poner(std::move(e));
}
