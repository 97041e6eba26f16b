// The mailbox's command menu (CmdMenu), its "Responder", the reply of a finished ticket and the
// older toolbar (Toolbar1) that starts hidden.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QToolBar>
#include <QTreeView>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "core_ui/AbrirVentana.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/TextBoxArray.h"
#include "lookup/LookupWindow.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/RespuestaMensaje.h"
#include "mailbox/lista/HistorialEnvios.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/PreparadorPagina.h"
#include "mailout/MailAddress.h"
#include "richtext/RichTextBox.h"
#include "workstation/Workstation.h"

namespace {

constexpr int kSinArchivoDelReenvio = 75;  // path/file access error, as the suite numbers it

ErrorReporterFn reportadorMenu() {
    return [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    };
}

struct BotonMenu {
    int indice;
    const char* caption;
    bool visible;
};
constexpr BotonMenu kBotones[] = {
    {1, "Historicos", false}, {2, "Evento", true},    {3, "Consulta", false}, {4, "Configurar", true},
    {5, "Manual", true},      {6, "Re-Enviar", true}, {7, "Salir", true},
};

struct BotonViejo {
    const char* texto;
    const char* tip;
};
constexpr BotonViejo kToolbar1[] = {
    {"Historicos", "Consultar Historial Envios"}, {"Evento", "Configurar Evento"}, {"Consulta", "Consulta [F5]"},
    {"Cuenta", "Configurar Cuenta"},               {"Manual", "Envio Manual"},      {"Re-Enviar", "Re-enviar"},
    {"Salir", "Salir [ESC]"},
};

QString valorMenu(const char* clave) { return Cfg(QString::fromLatin1(clave)); }

}  // namespace

void FrmHistorico::construirMenu() {
    // The command buttons open the row of the layout buttons.
    QAction* primera = Toolbar2->actions().value(0);
    for (const BotonMenu& b : kBotones) {
        auto* boton = new QPushButton(QString::fromUtf8(b.caption), Toolbar2);
        boton->setObjectName(QStringLiteral("CmdMenu_%1").arg(b.indice));
        boton->setFlat(true);
        CmdMenu[b.indice] = boton;
        QAction* a = Toolbar2->insertWidget(primera, boton);
        a->setVisible(b.visible);
        const int indice = b.indice;
        connect(boton, &QPushButton::clicked, this, [this, indice] { CmdMenu_Click(indice); });
    }
    // What does not fit the designed width goes to the toolbar's own overflow menu.
    Toolbar2->insertSeparator(primera);

    // The history filter, in its frame that nothing shows.
    struct Campo {
        const char* campo;
        const char* tag;
        int largo;
    };
    const Campo campos[] = {{"CUENTA", "MA_CUENTAS2", 15}, {"FECHA_DESDE", "FECHA", 10}, {"FECHA_Hasta", "FECHA", 10}};
    for (int i = 0; i < 3; ++i) {
        auto* caja = new QLineEdit(FrmHistorial);
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        caja->setProperty("DataField", QString::fromLatin1(campos[i].campo));
        caja->setProperty("Tag", QString::fromLatin1(campos[i].tag));
        caja->setMaxLength(campos[i].largo);
        caja->setGeometry(10 + 110 * i, 10, 100, 22);
        TxtFields[i] = caja;
    }
    // The entry fields' focus handler: "Consulta" acts on the member that last had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        if (!ahora || !isAncestorOf(ahora)) return;
        const QString nombre = ahora->objectName();
        if (nombre.startsWith(QLatin1String("TxtFields_"))) campoActual_ = nombre.mid(10).toInt();
    });

    for (int i = 0; i < 7; ++i) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(kToolbar1[i].texto));
        a->setToolTip(QString::fromUtf8(kToolbar1[i].tip));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
    }

    connect(CmdResponder, &QPushButton::clicked, this, &FrmHistorico::CmdResponder_Click);
}

void FrmHistorico::CmdMenu_Click(int Index) {
    switch (Index) {
        case 1: Historicos(); break;
        case 2: Registro::abrirVentana(QStringLiteral("frmeMail")); break;
        case 3: Consulta(); break;
        case 4: Registro::abrirVentana(QStringLiteral("FrmConfig")); break;
        case 5: {
            // A new message answers nothing: the message the list or the preview last named
            // must not be marked answered by it nor get it recorded as its reply.
            EstadoCorreo::instance().UIDLActual.clear();
            Registro::PedidoRedaccion p;
            p.modo = Registro::PedidoRedaccion::Nuevo;
            p.cuentaLista = CmbCuentas->currentText();
            const StepRunner pasos(QString(), reportadorMenu());
            pasos.step([&] {
                if (const auto& abrir = Registro::redactor().abrir) abrir(p);
            });
            break;
        }
        case 6: {
            const StepRunner pasos(QString(), reportadorMenu());
            // The row chosen in the list, by its key or, for a row without one, by its number.
            const bool elegida = elegido_.id > 0;
            pasos.step([&] {
                RespuestaMensaje::Reenviar(elegida ? elegido_.uidl.trimmed() : uidlElegido(), CmbCuentas->currentText(),
                                           elegida ? elegido_.id : 0);
            });
            break;
        }
        case 7: close(); break;
        default: break;
    }
}

QString FrmHistorico::uidlElegido() const {
    const QString elegido = elegido_.uidl.trimmed();
    return elegido.isEmpty() ? LblUID->text().trimmed() : elegido;
}

void FrmHistorico::CmdResponder_Click() {
    // The preview's message, which is the chosen one (emptied when nothing is chosen).
    RespuestaMensaje::Responder(LblUID->text().trimmed(), RespuestaMensaje::Entrada::Buzon, CmbCuentas->currentText());
}

void FrmHistorico::Responde(const QString& UIDL, bool GeneraFinTk, const QString& ot) {
    RespuestaMensaje::Responder(UIDL, RespuestaMensaje::Entrada::Responde, CmbCuentas->currentText(), GeneraFinTk, ot);
}

void FrmHistorico::Historicos() {
    HistorialEnvios::Filtro f;
    f.cuenta = TxtFields[0]->text().trimmed();
    f.desde = TxtFields[1]->text().trimmed();
    f.hasta = TxtFields[2]->text().trimmed();
    auto* grilla = KvDbGrid1->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"));
    if (!grilla) {
        grilla = new QTableWidget(KvDbGrid1);
        grilla->setObjectName(QStringLiteral("MsFlexGrid"));
        grilla->setAlternatingRowColors(true);
        grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
        grilla->resize(KvDbGrid1->size());
    }
    QString error;
    const HistorialEnvios::Consulta q = HistorialEnvios::consulta(f, &error);
    if (!error.isEmpty()) {
        Dialogs::MsgBox(error, Dialogs::OKOnly | Dialogs::Exclamation, QStringLiteral("Aviso al operador"));
        return;
    }
    const QList<QStringList> filas = HistorialEnvios::filas(q);
    grilla->clear();
    grilla->setColumnCount(HistorialEnvios::columnas().size());
    grilla->setHorizontalHeaderLabels(HistorialEnvios::columnas());
    grilla->setRowCount(0);
    for (const QStringList& textos : filas) {
        const int fila = grilla->rowCount();
        grilla->insertRow(fila);
        for (int c = 0; c < textos.size(); ++c) grilla->setItem(fila, c, new QTableWidgetItem(textos.at(c)));
    }
    // The key is read by its name, never shown.
    grilla->setColumnHidden(HistorialEnvios::columnas().indexOf(QStringLiteral("id")), true);
    if (grilla->rowCount() > 0) grilla->setCurrentCell(0, 1);
}

void FrmHistorico::Consulta() {
    QLineEdit* campo = campoActual_ >= 0 && campoActual_ < 3 ? TxtFields[campoActual_] : nullptr;
    QString tag;
    if (campo) {
        tag = campo->property("Tag").toString();
    } else if (campoActual_ == 3 || campoActual_ == 4) {
        return;  // the work-order entry's fields carry no lookup
    }
    if (tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
        QString fecha;
        CommonTools::PickDate(fecha);
        campo->setText(fecha);
    } else if (tag.compare(QLatin1String("MA_CUENTAS2"), Qt::CaseInsensitive) == 0) {
        LookupWindow& l = LookupWindow::instance();
        l.KeyField = QStringLiteral("CODIGO");
        l.Show(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS WHERE TIPOVISTA = 'CL' OR TIPOVISTA = 'PR' "
                              "ORDER BY DESCRIPCION"));
        if (!l.SelectedValue().isEmpty()) campo->setText(l.SelectedValue());
    }
}

void FrmHistorico::Toolbar1_ButtonClick(int Button) {
    switch (Button) {
        case 1: CmdMenu_Click(1); break;
        case 2: CmdMenu_Click(2); break;
        case 3: CmdMenu_Click(3); break;
        case 4: CmdMenu_Click(4); break;
        case 5: {
            const StepRunner pasos(QString(), reportadorMenu());
            pasos.step([&] { ManualAnterior(); });
            break;
        }
        case 6: {
            const StepRunner pasos(QString(), reportadorMenu());
            pasos.step([&] { ReenviarAnterior(); });
            break;
        }
        case 7: CmdMenu_Click(7); break;
        default: break;
    }
}

void FrmHistorico::ManualAnterior() {
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.EnvioManual = true;
    // The sent row keeps its pictures with the mailbox's.
    st.DirAdjuntos = estado().DirAdjuntos;
    FrmEnviar* w = FrmEnviar::instance();
    QString de = valorMenu("email_de").trimmed();
    if (const std::optional<QString> propio = DatosHistorico::correoDelUsuario())
        de = propio->isEmpty() ? valorMenu("email_usuario") : *propio;
    w->TxtFields->setText(0, de);
    w->TxtFields->setText(1, valorMenu("email_Para").trimmed());
    w->TxtFields->setText(2, valorMenu("email_Asunto").trimmed());
    w->TxtFields->setText(3, valorMenu("email_Mensaje").trimmed());
    st.ArchivoWeb.clear();
    FrmEnviar::mostrar();
}

void FrmHistorico::ReenviarAnterior() {
    auto* grilla = KvDbGrid1->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"));
    // Nothing loaded: nothing to send again, and nothing to say.
    if (!grilla || grilla->rowCount() == 0 || !grilla->item(0, 1) || grilla->item(0, 1)->text().isEmpty()) return;
    const int fila = grilla->currentRow();
    const int col = HistorialEnvios::columnas().indexOf(QStringLiteral("id"));
    const QTableWidgetItem* celda = fila >= 0 ? grilla->item(fila, col) : nullptr;
    // A cell that is no number names no row.
    const qint64 id = celda ? celda->text().toLongLong() : 0;
    std::optional<DatosHistorico::Mensaje> m;
    if (id > 0) m = DatosHistorico::leerMensaje(DatosHistorico::Vista::Mensajes, {id, QString()});
    if (!m) {
        Dialogs::MsgBox(QStringLiteral("Debe seleccionar un correo"), Dialogs::OKOnly);
        return;
    }
    const QString para = m->para;
    const QString asunto = m->asunto;
    const QString mensaje = m->cuerpo;
    // Read as the mailbox reads the row: the older window's rows ("OK", or the failure's text of
    // a send that failed, in Status) by what their body is, so a failed send goes again whole and
    // a plain-text row keeps its lines; the composer's rows, HTML by their Status, whatever their
    // body begins with.
    const PaginaMensaje::Formato formato = PaginaMensaje::formatoVentana(m->status, mensaje, m->tipo);
    // The page is made as the preview's is, by the page maker's rules (nothing that runs or
    // fetches, the message's own pictures each by one name within the pixel bounds, the pane's
    // bounds), off the window's thread; the window opens when it is ready, and a later reply or
    // resend drops it. Only the page is shown: the message goes out as stored.
    // A row without a key (the older window recorded none) has no folder of its own.
    const QString carpeta =
        m->uidl.trimmed().isEmpty() ? QString() : PaginaMensaje::carpetaMensaje(estado().DirAdjuntos, m->uidl);
    PreparadorPagina::deRedaccion().preparar(
        formato, mensaje, carpeta,
        [yo = QPointer<FrmHistorico>(this), formato, para, asunto, mensaje, carpeta](const QByteArray& pagina) {
            if (!yo) return;
            const StepRunner pasos(QString(), reportadorMenu());
            pasos.step([&] { yo->mostrarReenvio(formato, para, asunto, mensaje, carpeta, pagina); });
        });
}

void FrmHistorico::mostrarReenvio(PaginaMensaje::Formato formato, const QString& para, const QString& asunto,
                                  const QString& mensaje, const QString& carpeta, const QByteArray& pagina) {
    const bool html = formato == PaginaMensaje::Formato::Html;
    // The body's page lives as long as the window shows it, beside the message's pictures (the
    // only files it names, and the only ones the window's engine reads); in the private
    // temporary folder when the message has no folder.
    const QString lugar = !carpeta.isEmpty() && QFileInfo(carpeta).isDir() ? carpeta : Workstation::TemporaryFolder();
    auto* archivo = new QTemporaryFile(QDir(lugar).filePath(QStringLiteral("XXXXXX.html")));
    if (!archivo->open()) {
        delete archivo;
        throw BuzonError(kSinArchivoDelReenvio, QStringLiteral("No se pudo crear el archivo temporal del mensaje"));
    }
    archivo->write(pagina);
    archivo->flush();

    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    st.MostrarAntes = true;
    st.EnvioManual = !html;
    st.ArchivoWeb = archivo->fileName();
    st.DirAdjuntos = estado().DirAdjuntos;
    FrmEnviar* w = FrmEnviar::instance();
    archivo->setParent(w);
    w->TxtFields->setText(0, valorMenu("email_de").trimmed());
    w->TxtFields->setText(1, MailAddress::headerText(para));
    w->TxtFields->setText(2, asunto);
    w->TxtFields->setText(3, mensaje);
    // An RTF body goes in the manual layout as the text it reads, never as its code.
    if (auto* caja = qobject_cast<RichTextBox*>(w->TxtFields->box(3)); caja && formato == PaginaMensaje::Formato::Rtf)
        caja->setTextRTF(mensaje);
    st.EnvioManual = !html;
    w->show();
}

void FrmWbCorreo::CmdResponder_Click() {
    // The account the mailbox shows, also when the reply starts here.
    const QString cuentas = FrmHistorico::cargada() ? FrmHistorico::instance()->CmbCuentas->currentText() : QString();
    RespuestaMensaje::Responder(LblUID->text().trimmed(), RespuestaMensaje::Entrada::Ventana, cuentas);
}
