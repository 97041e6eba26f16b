#include "mailbox/NavegadorMensaje.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "commontools/EscrituraArchivo.h"
#include "mailbox/PreparadorPagina.h"
#include "motorweb/CargaMotorWeb.h"
#include "motorweb/MotorWeb.h"
#include "workstation/Workstation.h"

NavegadorMensaje::NavegadorMensaje(QWidget* parent) : QWidget(parent), preparador_(new PreparadorPagina(this)) {
    connect(preparador_, &PreparadorPagina::lista, this, &NavegadorMensaje::alPreparar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    plazo_.setSingleShot(true);
    plazo_.setInterval(kPlazoMs);
    connect(&plazo_, &QTimer::timeout, this, &NavegadorMensaje::vencido);
}

NavegadorMensaje::~NavegadorMensaje() {
    vista_.reset();
    if (!paginaPropia_.isEmpty()) QFile::remove(paginaPropia_);
}

QString NavegadorMensaje::paginaPropia() {
    if (paginaPropia_.isEmpty()) {
        paginaPropia_ =
            Workstation::TempFolder() + QStringLiteral("vista_%1.html").arg(reinterpret_cast<quintptr>(this), 0, 16);
    }
    return paginaPropia_;
}

void NavegadorMensaje::mostrarCuerpo(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& archivo) {
    archivoPedido_ = archivo;
    mostrada_ = false;
    // The wait counts from the choice: a body the page takes long to make is no exception.
    plazo_.start();
    preparador_->preparar(formato, cuerpo, carpeta_);
}

namespace {
// Whether the page may be written as `ruta`: pages are named by the second they are asked for
// (PaginaMensaje::CrearTemp), so a reply's page made in the same second may have taken the name
// while this one was being made, and is not overwritten. The same page, written there by the
// other pane, is no conflict.
bool libre(const QString& ruta, const QByteArray& pagina) {
    QFile f(ruta);
    if (!f.exists()) return true;
    return f.size() == pagina.size() && f.open(QIODevice::ReadOnly) && f.readAll() == pagina;
}
}  // namespace

void NavegadorMensaje::alPreparar(const QByteArray& bytes) {
    QString ruta = archivoPedido_;
    if (ruta.isEmpty() || !libre(ruta, bytes) || !CommonTools::EscribirArchivo(ruta, bytes)) {
        ruta = paginaPropia();
        CommonTools::EscribirArchivo(ruta, bytes);
    }
    pedir(QUrl::fromLocalFile(ruta));
}

void NavegadorMensaje::mostrarPagina(const QString& archivo) {
    preparador_->cancelar();
    pedir(QUrl::fromLocalFile(archivo));
}

void NavegadorMensaje::mostrarHtml(const QString& html) {
    preparador_->cancelar();
    PaginaMensaje::escribirPagina(paginaPropia(), html);
    pedir(QUrl::fromLocalFile(paginaPropia_));
}

void NavegadorMensaje::pedir(const QUrl& pagina) {
    pendiente_ = pagina;
    carpetaPendiente_ = carpeta_;
    mostrada_ = false;
    plazo_.stop();
    if (vista_) {
        mostrarPendiente();
    } else if (!programada_ && isVisible()) {
        programada_ = true;
        // After the window's own events: what is on screen is drawn before the engine loads.
        QTimer::singleShot(0, this, &NavegadorMensaje::crearVista);
    }
}

void NavegadorMensaje::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!vista_ && !programada_ && !pendiente_.isEmpty()) {
        programada_ = true;
        QTimer::singleShot(0, this, &NavegadorMensaje::crearVista);
    }
}

void NavegadorMensaje::crearVista() {
    programada_ = false;
    if (vista_) return;
    MotorWeb* motor = falla_ ? nullptr : CargaMotorWeb::motor();
    if (!motor) {
        // Every page asked for is answered, the first and those after it alike.
        if (!falla_) {
            falla_ = CargaMotorWeb::etiquetaFalla(this);
            layout()->addWidget(falla_);
        }
        mostrada_ = true;
        Q_EMIT paginaMostrada(false);
        return;
    }
    vista_.reset(motor->crearVista(this));
    layout()->addWidget(vista_->widget());
    vista_->alCargar = [this](bool ok) { alCargar(ok); };
    vista_->alEnlace = [this](const QUrl& url) {
        const QString esquema = url.scheme().toLower();
        if (esquema == QLatin1String("http") || esquema == QLatin1String("https") || esquema == QLatin1String("mailto"))
            Workstation::ShellOpen(url.toString());
        Q_EMIT enlaceActivado(url);
    };
    mostrarPendiente();
}

void NavegadorMensaje::mostrarPendiente() {
    if (pendiente_.isEmpty()) return;
    // The wait counts from here: loading the engine itself is no fault of the page.
    plazo_.start();
    vista_->mostrar(pendiente_, carpetaPendiente_);
}

void NavegadorMensaje::alCargar(bool ok) {
    // A notice's own load, or a page dropped before it finished, says nothing more.
    if (mostrada_) return;
    plazo_.stop();
    mostrada_ = true;
    // A page the engine could not load (its process ended, the file went) says so instead of
    // leaving the pane blank.
    if (!ok) vista_->mostrarAviso(QStringLiteral("Este mensaje no se pudo mostrar. El mensaje guardado no cambió."));
    Q_EMIT paginaMostrada(ok);
}

void NavegadorMensaje::vencido() {
    if (mostrada_) return;
    mostrada_ = true;
    // A page made after its notice is not shown over it.
    preparador_->cancelar();
    if (vista_) {
        vista_->mostrarAviso(QStringLiteral("Este mensaje tardó más de %1 segundos en mostrarse y no se muestra. "
                                            "El mensaje guardado no cambió: sus adjuntos siguen en su carpeta.")
                                 .arg(plazo_.interval() / 1000));
    }
    Q_EMIT paginaMostrada(false);
}

void NavegadorMensaje::leerTexto(std::function<void(const QString&)> alTerminar) const {
    if (!vista_) {
        alTerminar(QString());
        return;
    }
    vista_->leerTexto(std::move(alTerminar));
}

QStringList NavegadorMensaje::rechazados() const { return vista_ ? vista_->rechazados() : QStringList(); }
