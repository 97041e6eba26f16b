// The message window's work-order strip: the order the message is linked to, "Generar OT", the
// order's link to its detail page, and "Agregar Contacto".
#include <QCoreApplication>
#include <QLabel>
#include <type_traits>
#include <QProgressBar>
#include <QPushButton>

#include "commontools/TextTools.h"
#include "core/EstadoCorreo.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "mailbox/DatosOTMensaje.h"
#include "mailbox/EtiquetaEnlace.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/GeneradorOT.h"
#include "mailbox/lista/ComandosLista.h"

namespace {

constexpr int kTwOT = FrmWbCorreo::TwipsPorPixel;

template <typename T>
T* controlOT(QWidget* padre, const char* nombre, int izquierda, int arriba, int ancho, int alto) {
    auto* w = new T(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    // Labels show subjects, addresses and names from mail and the database: as plain text,
    // so no markup in them can restyle the window or make it load a picture.
    if constexpr (std::is_base_of_v<QLabel, T>) w->setTextFormat(Qt::PlainText);
    w->setGeometry(izquierda / kTwOT, arriba / kTwOT, ancho / kTwOT, alto / kTwOT);
    return w;
}

QLabel* etiquetaOT(QWidget* padre, const char* nombre, int izquierda, int arriba, int ancho, const QString& texto,
                   bool oculta) {
    auto* l = controlOT<QLabel>(padre, nombre, izquierda, arriba, ancho, 255);
    l->setText(texto);
    l->setVisible(!oculta);
    return l;
}

}  // namespace

void FrmWbCorreo::construirTiraOT() {
    // Of the strip only the date and the progress of "Generar OT" show; the rest is built hidden,
    // as the window always had it.
    CmdGenOT = controlOT<QPushButton>(this, "CmdGenOT", 1080, 0, 1095, 735);
    CmdGenOT->setText(QStringLiteral("Generar OT"));
    CmdGenOT->hide();
    CmdAgregarContacto = controlOT<QPushButton>(this, "CmdAgregarContacto", 1080, 0, 1455, 735);
    CmdAgregarContacto->setText(QStringLiteral("Agregar Contacto"));
    Label2 = etiquetaOT(this, "Label2", 3720, 60, 2600, QStringLiteral("Datos de la Orden de Trabajo :"), true);
    LblOTNro = controlOT<EtiquetaEnlace>(this, "LblOTNro", 6360, 60, 1800, 255);
    LblOTNro->setText(QStringLiteral("000100000001X"));
    LblOTNro->setStyleSheet(QStringLiteral("color: #0000C0; text-decoration: underline;"));
    LblOTNro->hide();
    Label4 = etiquetaOT(this, "Label4", 3720, 330, 700, QStringLiteral("Fecha :"), true);
    LblOTFecha = etiquetaOT(this, "LblOTFecha", 4440, 330, 1800, QString(), false);
    Label9 = etiquetaOT(this, "Label9", 6360, 330, 800, QStringLiteral("Estado :"), true);
    LblOTColorEstado = controlOT<QLabel>(this, "LblOTColorEstado", 7200, 345, 300, 225);
    LblOTColorEstado->setAutoFillBackground(true);
    LblOTColorEstado->setStyleSheet(QStringLiteral("background-color: #00FF00;"));
    LblOTColorEstado->hide();
    LblOTEstado = etiquetaOT(this, "LblOTEstado", 7560, 330, 2400, QString(), true);
    Label5 = etiquetaOT(this, "Label5", 3720, 600, 1200, QStringLiteral("Cargado por :"), true);
    LblOTUsuario = etiquetaOT(this, "LblOTUsuario", 4920, 600, 3000, QString(), true);
    PbOT = controlOT<QProgressBar>(this, "PbOT", 0, 750, 3615, 135);
    PbOT->setTextVisible(false);
    PbOT->setValue(0);
    LblPbOT = etiquetaOT(this, "LblPbOT", 3720, 720, 5000, QString(), false);
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(8.25);
    LblPbOT->setFont(calibri);

    connect(CmdGenOT, &QPushButton::clicked, this, &FrmWbCorreo::CmdGenOT_Click);
    connect(CmdAgregarContacto, &QPushButton::clicked, this, &FrmWbCorreo::CmdAgregarContacto_Click);
    connect(LblOTNro, &EtiquetaEnlace::clicked, this, &FrmWbCorreo::LblOTNro_Click);
}

void FrmWbCorreo::CargaDatosOT(const QString& lUIDL) {
    const std::optional<DatosOTMensaje::Orden> orden = DatosOTMensaje::Leer(ConexionPrincipal(), lUIDL);
    if (!orden) return;
    if (orden->id.isEmpty()) {
        for (QWidget* w : {static_cast<QWidget*>(LblOTColorEstado), static_cast<QWidget*>(LblOTNro),
                           static_cast<QWidget*>(LblOTEstado), static_cast<QWidget*>(LblOTFecha),
                           static_cast<QWidget*>(LblOTUsuario), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label5)})
            w->hide();
        CmdGenOT->setEnabled(true);
    } else {
        CmdGenOT->setEnabled(false);
        LblOTNro->setText(orden->id);
    }
    // The state's colour is a Windows colour number (0x00BBGGRR); none: white.
    const quint32 bgr = orden->color.isEmpty() ? 0xFFFFFF : static_cast<quint32>(orden->color.toLongLong());
    LblOTColorEstado->setStyleSheet(QStringLiteral("background-color: %1;").arg(ModeloMensajes::colorWindows(bgr).name()));
    LblOTEstado->setText(orden->descEstado);
    // The label shows the day.
    LblOTFecha->setText(orden->fecha.isValid() ? orden->fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    LblOTUsuario->setText(orden->tecnico);
}

void FrmWbCorreo::CmdGenOT_Click() {
    LblPbOT->setText(QStringLiteral("Generando... Espere Por Favor"));
    QCoreApplication::processEvents();
    FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
    e.eOT.clear();
    PbOT->setRange(0, 100);
    PbOT->setValue(10);
    // The message shown is the one the order is for, whatever the mailbox's list has selected
    // meanwhile.
    const QString uidl = LblUID->text().trimmed();
    PbOT->setValue(50);
    LblPbOT->setText(QStringLiteral("Esperando Datos de Orden de Trabajo..."));
    const bool hecho = !uidl.isEmpty() && GeneradorOT::Generar(*FrmHistorico::instance(), uidl);
    PbOT->setValue(70);
    const QString ot = hecho ? DatosOTMensaje::Comprobante(ConexionPrincipal(), uidl) : QString();
    PbOT->setValue(100);
    if (ot.isEmpty() && hecho && FrmHistorico::instance()->escrituras().esperando()) {
        // The link waits for another workstation: the mailbox says here how it ended.
        LblPbOT->setText(QStringLiteral("Esperando para grabar el vínculo con la Orden de Trabajo..."));
    } else if (ot.isEmpty()) {
        LblPbOT->setText(QStringLiteral("Proceso Cancelado..."));
    } else {
        CmdGenOT->setEnabled(false);
        LblPbOT->setText(QStringLiteral("Orden de Trabajo ") + ot + QStringLiteral(" generada correctamente!"));
    }
    e.eOT.clear();
    e.zCuenta.clear();
}

void FrmWbCorreo::LblOTNro_Click() {
    const QString id = LblOTNro->text().trimmed();
    if (id.size() != 13) return;
    if (const auto& mostrar = Registro::detalleComprobante().mostrar)
        mostrar(QStringLiteral("OT"), id.left(4), id.mid(4, 8), id.right(1), true);
}

void FrmWbCorreo::CmdAgregarContacto_Click() {
    const QString uidl = LblUID->text().trimmed();
    if (uidl.isEmpty()) return;
    EstadoCorreo::instance().UIDLActual = uidl;
    FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
    ComandosLista::Remitente r;
    if (ComandosLista::LeerRemitente(ConexionPrincipal(), uidl, r)) {
        e.eDe = r.de;
        e.eNombreDe = r.nombreDe;
    }
    if (e.eDe.isEmpty()) return;
    if (e.eNombreDe.isEmpty()) e.eNombreDe = e.eDe;
    // The message window leaves the start-up's contact code as it is: the contacts window, when
    // this loads it, shows that contact.
    if (const auto& abrir = Registro::agregarContacto().abrir)
        abrir(e.eNombreDe, LblDe->text().trimmed(), Sesion::instance().ParametroAdicional);
}
