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
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "mailbox/FrmHistorico.h"
#include "progress/ProgressWindow.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "workstation/Clock.h"
#include "workstation/ProcessState.h"

namespace {

using T = TableroTareas;

const QString kTodos = QStringLiteral("Todos");

// The task line and its work order's header; the board's load adds the filter, the detail the
// line's ID.
const QString kDesdeTareas = QStringLiteral(
    " FROM dbo.V_MV_Cpte RIGHT OUTER JOIN"
    " dbo.V_MV_CpteTareas ON dbo.V_MV_Cpte.TC = dbo.V_MV_CpteTareas.TC AND dbo.V_MV_Cpte.IDCOMPROBANTE = "
    "dbo.V_MV_CpteTareas.IDCOMPROBANTE AND"
    " dbo.V_MV_Cpte.IdComplemento = dbo.V_MV_CpteTareas.IdComplemento");

// The state of each task as the task rules read it: the newest status row of the line (task
// and sequence), else of the task, else of the whole work order. A row found with no state
// counts as found, as it does there. Asked in the same statement, so a board of thousands of
// tasks costs one read instead of up to three per row.
QString estadoMasNuevo(const QString& condicion) {
    return QStringLiteral("(SELECT TOP 1 ISNULL(s.IDESTADO, '') FROM V_MV_STATUS s WHERE s.TC = "
                          "dbo.V_MV_CpteTareas.TC AND s.IDCOMPROBANTE = dbo.V_MV_CpteTareas.IDCOMPROBANTE") +
           condicion + QStringLiteral(" ORDER BY s.NROMOV DESC)");
}

const QString kSelectTablero =
    QStringLiteral(
        "SELECT dbo.v_mv_cptetareas.id,dbo.V_MV_Cpte.FECHA, dbo.V_MV_Cpte.CUENTA, dbo.V_MV_Cpte.NOMBRE, "
        "dbo.V_MV_CpteTareas.TC, dbo.V_MV_CpteTareas.IDCOMPROBANTE,"
        " dbo.V_MV_CpteTareas.IDCOMPLEMENTO, dbo.V_MV_CpteTareas.IDTAREA, dbo.V_MV_CpteTareas.DESCRIPCION, "
        "dbo.V_MV_CpteTareas.HORAS,"
        " dbo.V_MV_CpteTareas.IdTecnico , dbo.V_MV_CpteTareas.Prioridad, dbo.V_MV_CpteTareas.Usuario, "
        "dbo.V_MV_CpteTareas.IdTecnico2,dbo.V_MV_CpteTareas.secuencia, COALESCE(") +
    estadoMasNuevo(QStringLiteral(" AND s.IDTAREA = ISNULL(dbo.V_MV_CpteTareas.IDTAREA, '') AND s.SECUENCIA = "
                                  "ISNULL(dbo.V_MV_CpteTareas.SECUENCIA, 0)")) +
    QStringLiteral(", ") + estadoMasNuevo(QStringLiteral(" AND s.IDTAREA = ISNULL(dbo.V_MV_CpteTareas.IDTAREA, '')")) +
    QStringLiteral(", ") + estadoMasNuevo(QString()) + QStringLiteral(") AS ESTADOTAREA") + kDesdeTareas +
    QStringLiteral(" WHERE ");

ErrorReporterFn reportador() {
    return [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    };
}

QString texto(Recordset& rs, const char* campo) {
    return CommonTools::NullToText(rs.value(QString::fromLatin1(campo)));
}

// The database's own text of a failure, the one text the user sees for it.
QString descripcion(const BuzonError& e) {
    if (const auto* f = dynamic_cast<const DbFailure*>(&e)) return f->error().Description;
    return e.info().description;
}

void mostrarProceso(FrmHistorico& w, const QString& t) {
    w.LblProceso->setText(t);
    w.LblProceso->repaint();
}

// A Windows colour value (0x00BBGGRR: red in the low byte) as a colour.
QColor colorWindows(qint64 valor) {
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF),
                  static_cast<int>((valor >> 16) & 0xFF));
}

struct Estado {
    QString color;
    QString descripcion;
};

// The states with their colour and name, by their code as stored (fitted to 4).
QHash<QString, Estado> leerEstados(DataAccess& cn) {
    QHash<QString, Estado> estados;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("select codigoestado, color, descripcion from v_ta_status (nolock)"), rs);
    for (; !rs.Eof(); rs.MoveNext())
        estados.insert(CommonTools::PadCode(texto(rs, "codigoestado").trimmed()),
                       Estado{texto(rs, "color"), texto(rs, "descripcion")});
    rs.Close();
    return estados;
}

QTreeWidgetItem* filaSeleccionada(const FrmHistorico& w) {
    const QList<QTreeWidgetItem*> sel = w.LstOT->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

// A reload after an action: the caller's window for the active technician, as the actions give it.
void recargar(FrmHistorico& w, int dias) {
    const QDateTime ahora = FechaServidor();
    if (const auto& cargar = T::instance().CargaTareas)
        cargar(w, w.estado().TecnicoActivo, FormatoFechaHora(ahora.addDays(-dias)), FormatoFechaHora(ahora));
}

}  // namespace

bool TableroTareas::LeerDetalle(const QString& id, Recordset& rs) {
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT  dbo.V_MV_CPTETAREAS.ID,dbo.V_MV_CPTETAREAS.SECUENCIA,dbo.V_MV_Cpte.FECHA, "
                       "dbo.V_MV_Cpte.CUENTA, dbo.V_MV_Cpte.NOMBRE, dbo.V_MV_CpteTareas.TC, "
                       "dbo.V_MV_CpteTareas.IDCOMPROBANTE, dbo.V_MV_CpteTareas.IDCOMPLEMENTO, "
                       "dbo.V_MV_CpteTareas.IDTAREA, dbo.V_MV_CpteTareas.DESCRIPCION, dbo.V_MV_CpteTareas.HORAS, "
                       "dbo.V_MV_CpteTareas.IdTecnico, dbo.V_MV_CpteTareas.IdTecnico2, "
                       "dbo.V_MV_CpteTareas.DescripcionAdicional") +
            kDesdeTareas + QStringLiteral(" WHERE V_MV_CpteTareas.ID = ?"),
        rs, 0, 1, {CommonTools::ToInteger(id)});
    return !rs.Eof();
}

namespace {

void cargarTareas(FrmHistorico& w, QString& Tecnico, const QString& fhd, const QString& FHH) {
    if (Tecnico.isEmpty()) Tecnico = QStringLiteral("1");
    QTreeWidget* lista = w.LstOT;
    lista->clear();
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setAllColumnsShowFocus(true);
    lista->setMouseTracking(true);

    ProgressWindow* progreso = ProgressWindow::instance();
    const bool todos = Tecnico.compare(kTodos, Qt::CaseInsensitive) == 0;
    QString filtro;
    QVariantList valores;
    if (!todos) {
        const QString codigo = CommonTools::PadCode(Tecnico);
        filtro = QStringLiteral(
            " (V_MV_CpteTareas.IDTECNICO = ? OR V_MV_CpteTareas.IDTECNICO2 = ?) and (FechaRealFin IS NULL) ");
        valores << codigo << codigo;
    } else {
        progreso->SetText(QStringLiteral("Cargando"));
        progreso->Show(false, QStringLiteral("Cargando"), QStringLiteral("Espere por favor"), QString());
        filtro = QStringLiteral(
            " (FechaRealFin IS NULL) AND ( NOT (V_MV_CpteTareas.IDTECNICO IS NULL) AND (V_MV_CpteTareas.IDTECNICO<>'')) ");
    }

    // The configured window replaces the caller's unless it is negative; 0 or none means 30 days.
    const QString usuario = Sesion::instance().UsuarioLogeado.trimmed();
    double dias = CommonTools::ToCurrency(Cfg(QStringLiteral("OTULTIMOSDIAS_") + usuario).trimmed());
    if (dias == 0) dias = 30;
    QDateTime desde = TextoAFecha(fhd);
    if (dias > 0) desde = FechaServidor().addDays(-static_cast<qint64>(dias));
    if (!fhd.isEmpty() || dias > 0) {
        // Bound as dates: a date text in the workstation's format would be read differently by
        // the server.
        filtro += QStringLiteral(" AND (dbo.V_MV_Cpte.FECHA >= ? AND dbo.V_MV_Cpte.FECHA <= ?) ");
        valores << (desde.isValid() ? QVariant(desde) : QVariant()) << QVariant(TextoAFecha(FHH));
    }

    const StepRunner pasos(QString(), [progreso](const ErrorInfo& e, int botones, const QString& rutina) {
        progreso->Close();
        return CommonTools::ReportError(e, botones, rutina);
    });
    DataAccess& cn = ConexionPrincipal();
    QHash<QString, Estado> estados;
    Recordset rs;
    const StepsOutcome abierto = pasos.run({
        [&] { estados = leerEstados(cn); },
        [&] { cn.OpenRecordset(kSelectTablero + filtro, rs, 0, 1, valores); },
    });
    const QDate hoy = Clock::now().date();
    QList<QTreeWidgetItem*> filas;
    int numero = 0;
    while (abierto == StepsOutcome::Completed && rs.isOpen() && !rs.Eof()) {
        const bool seguir = pasos.step([&] {
            ++numero;
            auto* fila = new QTreeWidgetItem;
            fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
            fila->setCheckState(T::ColMarca, Qt::Unchecked);
            const QVariant fecha = rs.value(QStringLiteral("FECHA"));
            const QString nombre = texto(rs, "Nombre");
            fila->setText(T::ColTarea, texto(rs, "Descripcion"));
            fila->setText(T::ColCliente, nombre);
            fila->setText(T::ColFecha, CommonTools::NullToText(fecha));
            fila->setText(T::ColAtraso,
                          fecha.isNull() ? QString() : QString::number(fecha.toDateTime().date().daysTo(hoy)));
            fila->setText(T::ColCuenta, texto(rs, "Cuenta"));
            fila->setText(T::ColUsuario, texto(rs, "Usuario"));
            fila->setText(T::ColOT, texto(rs, "IdComprobante"));
            fila->setText(T::ColHoras, texto(rs, "Horas"));
            // The wait window follows the load without costing a repaint per row.
            if (numero == 1 || numero % 200 == 0)
                progreso->Show(false, QString::number(numero), nombre, CommonTools::NullToText(fecha));
            const QString codigo = texto(rs, "ESTADOTAREA");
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
            fila->setText(T::ColID, texto(rs, "id"));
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

void cargarComboTecnicos(FrmHistorico& w) {
    w.CmbTecnicos->clear();
    const StepRunner pasos(QString(), reportador());
    Recordset rs;
    if (!pasos.step([&] {
            ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TECNICOS ORDER BY IDTECNICO"), rs);
        }))
        return;
    if (!rs.Eof()) w.CmbTecnicos->addItem(kTodos);
    while (!rs.Eof()) {
        QCoreApplication::processEvents();
        if (!pasos.step([&] {
                QString tecnico = texto(rs, "IdTecnico").trimmed();
                const QString entrada = tecnico + QStringLiteral(" - ") + texto(rs, "Nombre").trimmed();
                if (T::TieneTareas(tecnico)) w.CmbTecnicos->addItem(entrada);
            })) {
            break;
        }
        rs.MoveNext();
    }
    rs.Close();
    // Nothing is chosen: the board keeps the rows of its last load until the user picks one.
    w.CmbTecnicos->setCurrentIndex(-1);
}

QMenu* menuTecnicos(FrmHistorico& w) { return w.findChild<QMenu*>(QStringLiteral("MnuAsgiTecnico")); }

void cargarTecnicosEnMenu(FrmHistorico& w) {
    QMenu* menu = menuTecnicos(w);
    if (!menu) return;
    const QList<QAction*> items = menu->actions();
    for (int i = 1; i < items.size(); ++i) {
        menu->removeAction(items.at(i));
        delete items.at(i);
    }
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM V_TA_TECNICOS ORDER BY IDTECNICO"), rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int indice = static_cast<int>(menu->actions().size());
        const QString caption = texto(rs, "IdTecnico").trimmed() + QStringLiteral(" - ") +
                                texto(rs, "Nombre").trimmed() + QLatin1Char(' ') + texto(rs, "Cargo").trimmed();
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

}  // namespace

TableroTareas::TableroTareas()
    : Cargar_Tecnicos_En_Menu(cargarTecnicosEnMenu), CargarComboTecnicos(cargarComboTecnicos), CargaTareas(cargarTareas) {}

TableroTareas& TableroTareas::instance() {
    static TableroTareas t;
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
    QAction* cero = asignar->addAction(QString());
    cero->setObjectName(QStringLiteral("MNU_Emergente_Tecnicos_0"));
    QObject::connect(cero, &QAction::triggered, cero, [] { MNU_Emergente_Tecnicos_Click(0); });

    FrmHistorico* v = &w;
    QObject::connect(w.CmbTecnicos, &QComboBox::activated, v, [v] { CmbTecnicos_Click(*v); });
    QObject::connect(lista, &QTreeWidget::itemChanged, v, [v](QTreeWidgetItem* fila, int columna) {
        if (columna != ColMarca) return;
        // Only a change of the tick is a tick: the handler's own writes to the row are not.
        const bool marcada = fila->checkState(ColMarca) == Qt::Checked;
        const QVariant antes = fila->data(ColMarca, Qt::UserRole + 2);
        if (antes.isValid() && antes.toBool() == marcada) return;
        if (!antes.isValid() && !marcada) return;
        fila->setData(ColMarca, Qt::UserRole + 2, marcada);
        // Run once the tick has landed: the handler reloads the list, and the row that is
        // still being changed must not be deleted under it.
        QMetaObject::invokeMethod(v, [v] { LstOT_ItemCheck(*v); }, Qt::QueuedConnection);
    });
    QObject::connect(lista, &QTreeWidget::itemClicked, v, [v] { LstOT_ItemClick(*v); });
    QObject::connect(lista, &QTreeWidget::itemDoubleClicked, v, [v] { LstOT_DblClick(*v); });
    QObject::connect(w.CmdGuardarOT, &QPushButton::clicked, v, [v] { CmdGuardarOT_Click(*v); });
    QObject::connect(w.CmdBorrarOT, &QPushButton::clicked, v, [v] { CmdBorrarOT_Click(*v); });
}

bool TableroTareas::TieneTareas(QString& Tecnico) {
    if (Tecnico.isEmpty()) return false;
    Tecnico = CommonTools::PadCode(Tecnico);
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT TOP 1 dbo.V_MV_CpteTareas.ID FROM dbo.V_MV_Cpte INNER JOIN dbo.V_MV_CpteTareas ON "
                       "dbo.V_MV_Cpte.TC = dbo.V_MV_CpteTareas.TC AND dbo.V_MV_Cpte.IDCOMPROBANTE = "
                       "dbo.V_MV_CpteTareas.IDCOMPROBANTE AND dbo.V_MV_Cpte.IdComplemento = "
                       "dbo.V_MV_CpteTareas.IdComplemento WHERE (V_MV_CpteTareas.IDTECNICO = ? OR "
                       "V_MV_CpteTareas.IDTECNICO2 = ?) and (FechaRealFin IS NULL)"),
        rs, 0, 1, {Tecnico, Tecnico});
    const bool hay = !rs.Eof();
    rs.Close();
    return hay;
}

void TableroTareas::CmbTecnicos_Click(FrmHistorico& w) {
    const QString entrada = w.CmbTecnicos->currentText().trimmed();
    const QDateTime ahora = FechaServidor();
    QString tecnico;
    int dias = 30;
    if (entrada.compare(kTodos, Qt::CaseInsensitive) == 0) {
        tecnico = kTodos;
        dias = 14;
    } else {
        tecnico = entrada.section(QLatin1Char('-'), 0, 0).trimmed();
    }
    w.estado().TecnicoActivo = tecnico;
    // A copy: the variable keeps exactly the chosen value.
    QString copia = tecnico;
    if (const auto& cargar = instance().CargaTareas)
        cargar(w, copia, FormatoFechaHora(ahora.addDays(-dias)), FormatoFechaHora(ahora));
}

void TableroTareas::MNU_Emergente_Tecnicos_Click(int Index) {
    instance().tecnicoElegido = true;
    instance().indiceTecnicoElegido = Index;
}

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
    const auto& finalizar = Registro::ordenesTrabajo().finalizarTarea;
    if (OT.isEmpty() || !finalizar) {
        Dialogs::MsgBox(QStringLiteral("El comprobante no se puede finalizar"), Dialogs::Information,
                        QStringLiteral("Aviso al Operador"));
        mostrarProceso(w, QStringLiteral("Abortado..."));
        return;
    }
    try {
        finalizar(id, OT, cuenta);
    } catch (const BuzonError& e) {
        // The row stays ticked: the next tick event tries it again.
        const QString mensaje = descripcion(e);
        Dialogs::MsgBox(mensaje, Dialogs::OKOnly);
        mostrarProceso(w, mensaje);
        return;
    }
    mostrarProceso(w, QStringLiteral("Finalizada Correctamente!"));
    recargar(w, w.estado().TecnicoActivo.compare(kTodos, Qt::CaseInsensitive) == 0 ? 14 : 30);
    // The reply concerns the ticked task's work order, whatever the reloaded board shows now.
    QString uidl;
    if (OTTieneMail(OT, uidl)) {
        if (const auto& responder = Registro::responde().responder) responder(uidl, true, OT);
    }
}

bool TableroTareas::OTTieneMail(const QString& OT, QString& UIDL) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE TC='OT' AND IDCOMPROBANTE = ?"), rs, 0, 1, {OT});
    const bool hay = !rs.Eof();
    UIDL = hay ? texto(rs, "UIDL") : QString();
    rs.Close();
    return hay;
}

void TableroTareas::LstOT_ItemClick(FrmHistorico& w) {
    const QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    const QString id = fila->text(ColID);
    QLabel* temp = w.LblTempMail;
    temp->clear();
    w.picMailOrg->hide();
    const StepRunner pasos(QString(), reportador());
    pasos.step([&] {
        Recordset rs;
        if (!LeerDetalle(id, rs)) return;
        w.CLIENTE->setText(texto(rs, "Cuenta"));
        w.lbldesc->setText(texto(rs, "Nombre"));
        w.DESCADICIONAL->setText(texto(rs, "Descripcion"));
        w.RTxtMensaje->show();
        w.WbTareas->hide();
        w.RTxtMensaje->clear();
        RtfReader::read(texto(rs, "DescripcionAdicional"), w.RTxtMensaje->document());
        w.CLIENTE->setStyleSheet(QStringLiteral("background-color: white;"));
        QString uidl;
        if (OTTieneMail(texto(rs, "IdComprobante"), uidl)) {
            temp->setText(uidl);
            w.picMailOrg->show();
        }
        rs.Close();
    });
}

void TableroTareas::LstOT_DblClick(FrmHistorico& w) {
    mostrarProceso(w, QStringLiteral("Procesando..."));
    const QTreeWidgetItem* fila = filaSeleccionada(w);
    const QString id = fila ? fila->text(ColID) : QString();
    if (const auto& abrir = Registro::ordenesTrabajo().abrirTarea) abrir(id);
    recargar(w, 30);
}

void TableroTareas::CmdGuardarOT_Click(FrmHistorico& w) {
    QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    // The stored detail is rich text: the panel's box gives its RTF, as the task window stores it.
    const QString rtf = RtfWriter::write(w.RTxtMensaje->document());
    try {
        ConexionPrincipal().Run(QStringLiteral("UPDATE V_MV_CpteTareas SET DescripcionAdicional = ?, DESCRIPCION = ? "
                                               "WHERE IDCOMPROBANTE = ? AND TC = 'OT'"),
                                {rtf, w.DESCADICIONAL->text(), fila->text(ColOT)});
    } catch (const DbFailure& f) {
        Dialogs::MsgBox(descripcion(f), Dialogs::OKOnly);
    }
    fila->setText(ColTarea, w.DESCADICIONAL->text());
}

void TableroTareas::CmdBorrarOT_Click(FrmHistorico& w) {
    QTreeWidgetItem* fila = filaSeleccionada(w);
    if (!fila) return;
    try {
        ConexionPrincipal().Run(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? WHERE ID = ?"),
                                {FechaServidor(), CommonTools::ToInteger(fila->text(ColID))});
    } catch (const DbFailure& f) {
        Dialogs::MsgBox(descripcion(f), Dialogs::OKOnly);
        mostrarProceso(w, descripcion(f));
        return;
    }
    fila->setData(ColMarca, kRolAtenuada, true);
    const QColor apagado = w.LstOT->palette().color(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < Columnas; ++c) fila->setForeground(c, apagado);
}
