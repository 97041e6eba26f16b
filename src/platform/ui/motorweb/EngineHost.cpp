#include "motorweb/EngineHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <atomic>

#include "motorweb/CargaMotorWeb.h"
#include "motorweb/MotorWeb.h"
#include "motorweb/TextoPagina.h"
#include "workstation/ProcStatus.h"
#include "workstation/Workstation.h"

namespace {

const QString kNoSeCargo = QStringLiteral("Este mensaje no se pudo mostrar. El mensaje guardado no cambió.");
const QString kTerminado = QStringLiteral(
    "El visor de páginas se cerró mientras mostraba este mensaje, que no se muestra. El mensaje guardado no "
    "cambió.");
const QString kMemoria = QStringLiteral(
    "Este mensaje necesita más memoria que la permitida para mostrarse (%1 MB) y no se muestra. El mensaje "
    "guardado no cambió: sus adjuntos siguen en su carpeta.");

}  // namespace

EngineHost::EngineHost(Uso uso, QWidget* parent) : QWidget(parent), uso_(uso) {
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(2);
    auto* area = new QWidget(this);
    pila_ = new QStackedLayout(area);
    // Every layer stays shown and the current one is raised over the others: the engine treats
    // a hidden view as a page in the background and holds parts of its load, so the page being
    // loaded is covered, never hidden.
    pila_->setStackingMode(QStackedLayout::StackAll);
    aviso_ = new QLabel(area);
    aviso_->setAutoFillBackground(true);
    aviso_->setObjectName(QStringLiteral("avisoMotorWeb"));
    aviso_->setTextFormat(Qt::PlainText);
    aviso_->setWordWrap(true);
    aviso_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    aviso_->setMargin(6);
    pila_->addWidget(aviso_);
    capa->addWidget(area, 1);
    vigilancia_.setInterval(kVigilanciaMs);
    connect(&vigilancia_, &QTimer::timeout, this, &EngineHost::vigilar);
}

EngineHost::~EngineHost() {
    vista_.reset();
    if (!propia_.isEmpty()) QFile::remove(propia_);
}

QString EngineHost::paginaPropia() {
    static std::atomic<int> contador{0};
    if (propia_.isEmpty()) {
        propia_ = Workstation::TempFolder() +
                  QStringLiteral("pagina_%1_%2.html").arg(QCoreApplication::applicationPid()).arg(++contador);
    }
    return propia_;
}

void EngineHost::mostrar(const QUrl& pagina, const QString& carpeta) {
    ++pedido_;
    informado_ = false;
    pagina_ = pagina;
    carpeta_ = carpeta;
    // The page before leaves the screen now, not when the engine has drawn this one.
    aviso_->clear();
    pila_->setCurrentWidget(aviso_);
    if (caja_) {
        pasarATexto();
    } else if (vista_) {
        darPagina();
    } else {
        programar();
    }
}

void EngineHost::vaciar() {
    ++pedido_;
    informado_ = true;
    pagina_.clear();
    aviso_->clear();
    pila_->setCurrentWidget(aviso_);
}

void EngineHost::mostrarAviso(const QString& texto) {
    ++pedido_;
    informado_ = true;
    pagina_.clear();
    if (vista_) vista_->soltar();
    enVista_ = 0;
    vigilancia_.stop();
    aviso_->setText(texto);
    pila_->setCurrentWidget(aviso_);
}

void EngineHost::permitirArchivo(const QString& archivo) {
    permitidos_ << archivo;
    if (vista_) vista_->permitirArchivo(archivo);
}

void EngineHost::programar() {
    if (programada_ || !isVisible()) return;
    programada_ = true;
    // After the window's own events: what is on screen is drawn before the engine loads.
    QTimer::singleShot(0, this, [this] {
        programada_ = false;
        crearVista();
    });
}

void EngineHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!vista_ && !caja_ && (!pagina_.isEmpty() || crearAlMostrar_)) programar();
}

bool EngineHost::crearVista() {
    if (vista_) return true;
    if (caja_) return false;
    MotorWeb* motor = CargaMotorWeb::motor();
    if (!motor) {
        pasarATexto();
        return false;
    }
    vista_.reset(motor->crearVista(this));
    pila_->addWidget(vista_->widget());
    pila_->setCurrentWidget(aviso_);
    vista_->alCargar = [this](bool ok) { alCargarVista(ok); };
    vista_->alEnlace = [this](const QUrl& url) {
        if (alEnlace) alEnlace(url);
    };
    vista_->alTerminarProceso = [this] { alTerminarProceso(); };
    if (alCrearVista) alCrearVista(vista_.get());
    if (!informado_ && !pagina_.isEmpty()) darPagina();
    return true;
}

void EngineHost::darPagina() {
    enVista_ = pedido_;
    vista_->mostrar(pagina_, carpeta_);
    for (const QString& archivo : std::as_const(permitidos_)) vista_->permitirArchivo(archivo);
    vigilancia_.start();
}

void EngineHost::alCargarVista(bool ok) {
    // A page asked for before the newest one, or already answered, says nothing.
    if (enVista_ != pedido_ || informado_) return;
    if (!ok) {
        // The page stays in the engine, out of sight (it is not deleted inside its own report):
        // the next request replaces it.
        aviso_->setText(kNoSeCargo);
        enVista_ = 0;
        vigilancia_.stop();
        terminar(false);
        return;
    }
    CargaMotorWeb::paginaMostrada();
    pila_->setCurrentWidget(vista_->widget());
    terminar(true);
}

void EngineHost::terminar(bool ok) {
    informado_ = true;
    if (alCargar) alCargar(ok);
}

void EngineHost::alTerminarProceso() {
    if (!CargaMotorWeb::algunaPaginaMostrada()) {
        // The engine never showed a page in this process: it cannot run here.
        CargaMotorWeb::falloProceso();
        pasarATexto();
        return;
    }
    const bool actual = enVista_ != 0 && enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    vigilancia_.stop();
    if (!actual) return;
    aviso_->setText(kTerminado);
    pila_->setCurrentWidget(aviso_);
    if (!informado_) terminar(false);
}

void EngineHost::vigilar() {
    if (!vista_ || enVista_ == 0) {
        vigilancia_.stop();
        return;
    }
    const qint64 pid = vista_->procesoRenderer();
    if (pid <= 0 || ProcStatus::field(QString::number(pid), "VmRSS") * 1024 <= memoriaMaxima_) return;
    // Deleting the page ends its renderer and gives its memory back.
    const bool actual = enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    vigilancia_.stop();
    if (!actual) return;
    aviso_->setText(kMemoria.arg(memoriaMaxima_ / (1024 * 1024)));
    pila_->setCurrentWidget(aviso_);
    if (!informado_) terminar(false);
}

void EngineHost::pasarATexto() {
    if (!caja_) {
        vigilancia_.stop();
        enVista_ = 0;
        if (vista_) {
            // Called from the view's own report: it is deleted once that has returned.
            QPointer<QWidget> widget = vista_->widget();
            widget->hide();
            QTimer::singleShot(0, this, [v = vista_.release(), widget] {
                delete v;
                delete widget.data();
            });
        }
        linea_ = new QLabel(CargaMotorWeb::error(), this);
        linea_->setObjectName(QStringLiteral("fallaMotorWeb"));
        linea_->setTextFormat(Qt::PlainText);
        linea_->setWordWrap(true);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, linea_);
        // A layout shows a widget added to a shown window only from the next turn of the event
        // loop: the line is on screen with the text, not after it.
        linea_->show();
        caja_ = new QPlainTextEdit(this);
        caja_->setObjectName(QStringLiteral("textoPagina"));
        caja_->setReadOnly(uso_ == Uso::Lectura);
        // Lines break between words only: breaking anywhere costs Qt the square of a long
        // word's length, so any text is laid out in time linear in its size.
        caja_->setWordWrapMode(QTextOption::WordWrap);
        pila_->addWidget(caja_);
    }
    if (pagina_.isEmpty()) {
        if (uso_ == Uso::Lectura) caja_->clear();
    } else {
        caja_->setPlainText(pagina_.isLocalFile() ? TextoPagina::deArchivo(pagina_.toLocalFile()) : QString());
    }
    pila_->setCurrentWidget(caja_);
    if (!informado_) terminar(false);
}

bool EngineHost::paginaEnPantalla() const {
    QWidget* actual = pila_->currentWidget();
    return actual && actual != aviso_;
}

void EngineHost::leerTexto(std::function<void(const QString&)> alTerminar) const {
    QWidget* actual = pila_->currentWidget();
    if (actual == aviso_) {
        alTerminar(aviso_->text());
    } else if (caja_ && actual == caja_) {
        alTerminar(caja_->toPlainText());
    } else if (vista_) {
        vista_->leerTexto(std::move(alTerminar));
    } else {
        alTerminar(QString());
    }
}

qint64 EngineHost::rechazados() const { return vista_ ? vista_->rechazados() : 0; }

QStringList EngineHost::ejemplosRechazados() const { return vista_ ? vista_->ejemplosRechazados() : QStringList(); }
