#include "mailbox/pagina/NavegadorMensaje.h"

#include <QVBoxLayout>

#include "commontools/EscrituraArchivo.h"
#include "mailbox/pagina/PreparadorPagina.h"
#include "motorweb/EngineHost.h"
#include "workstation/Workstation.h"

NavegadorMensaje::NavegadorMensaje(QWidget* parent)
    : QWidget(parent), preparador_(new PreparadorPagina(this)), host_(new EngineHost(EngineHost::Uso::Lectura, this)) {
    connect(preparador_, &PreparadorPagina::lista, this, &NavegadorMensaje::alPreparar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(host_);
    plazo_.setSingleShot(true);
    plazo_.setInterval(plazoInicial_);
    connect(&plazo_, &QTimer::timeout, this, &NavegadorMensaje::vencido);
    host_->alCargar = [this](bool ok) { alCargar(ok); };
    host_->alEnlace = [this](const QUrl& url) {
        const QString esquema = url.scheme().toLower();
        if (esquema == QLatin1String("http") || esquema == QLatin1String("https") || esquema == QLatin1String("mailto"))
            Workstation::ShellOpen(url.toString());
        Q_EMIT enlaceActivado(url);
    };
    // The wait counts again once the engine is loaded: loading it is no fault of the page.
    host_->alCrearVista = [this](VistaWeb*) {
        if (plazo_.isActive()) plazo_.start();
    };
}

NavegadorMensaje::~NavegadorMensaje() = default;

VistaWeb* NavegadorMensaje::vista() const { return host_->vista(); }

void NavegadorMensaje::mostrarCuerpo(PaginaMensaje::Formato formato, const QString& cuerpo, const QString& archivo) {
    archivoPedido_ = archivo;
    mostrada_ = false;
    ++pedidos_;
    host_->vaciar();
    // The wait counts from the choice: a body the page takes long to make is no exception.
    plazo_.start();
    preparador_->preparar(formato, cuerpo, carpeta());
}

void NavegadorMensaje::alPreparar(const QByteArray& bytes) {
    // Page names are unique (PaginaMensaje::CrearTemp), so the message's page is written as
    // asked; the pane's own page serves where it cannot be.
    QString ruta = archivoPedido_;
    if (ruta.isEmpty() || !CommonTools::EscribirArchivo(ruta, bytes)) {
        ruta = host_->paginaPropia();
        CommonTools::EscribirArchivo(ruta, bytes);
    }
    // The wait started at the choice goes on.
    pedir(QUrl::fromLocalFile(ruta), false);
}

void NavegadorMensaje::pedir(const QUrl& pagina, bool esperaNueva) {
    mostrada_ = false;
    if (esperaNueva || !plazo_.isActive()) plazo_.start();
    host_->mostrar(pagina, carpeta_);
}

void NavegadorMensaje::alCargar(bool ok) {
    // A request already answered (by the notice) says nothing more.
    if (mostrada_) return;
    plazo_.stop();
    mostrada_ = true;
    bien_ = ok;
    Q_EMIT paginaMostrada(ok);
}

void NavegadorMensaje::vencido() {
    if (mostrada_) return;
    mostrada_ = true;
    bien_ = false;
    // A page made after its notice is not shown over it.
    preparador_->cancelar();
    host_->mostrarAviso(QStringLiteral("Este mensaje tardó más de %1 segundos en mostrarse y no se muestra. "
                                       "El mensaje guardado no cambió: sus adjuntos siguen en su carpeta.")
                            .arg(plazo_.interval() / 1000));
    Q_EMIT paginaMostrada(false);
}

void NavegadorMensaje::leerTexto(std::function<void(const QString&)> alTerminar) const {
    host_->leerTexto(std::move(alTerminar));
}

qint64 NavegadorMensaje::rechazados() const { return host_->rechazados(); }

QStringList NavegadorMensaje::ejemplosRechazados() const { return host_->ejemplosRechazados(); }
