#include "motorweb/EngineHost.h"

#include <malloc.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <atomic>

#include "motorweb/CargaMotorWeb.h"
#include "motorweb/MotorWeb.h"
#include "motorweb/TextoPagina.h"
#include "richtext/LazyTextView.h"
#include "richtext/RichTextBox.h"
#include "workstation/MemoriaAjena.h"
#include "workstation/ProcStatus.h"
#include "workstation/ProcessState.h"
#include "workstation/Workstation.h"

namespace {

const QString kNoSeCargo = QStringLiteral("Este mensaje no se pudo mostrar. El mensaje guardado no cambió.");
const QString kTerminado = QStringLiteral(
    "El visor de páginas se cerró mientras mostraba este mensaje, que no se muestra. El mensaje guardado no "
    "cambió.");
const QString kMemoria = QStringLiteral(
    "Este mensaje necesita más memoria que la permitida para mostrarse (%1 MB) y no se muestra. El mensaje "
    "guardado no cambió: sus adjuntos siguen en su carpeta.");
const QString kTextoEstaVez = QStringLiteral(
    "El visor de páginas terminó al iniciarse: este mensaje se muestra como texto. El próximo se intentará "
    "mostrar de nuevo.");
const QString kEdicionComoTexto =
    QStringLiteral("El visor de páginas terminó al iniciarse: el mensaje se escribe aquí como texto.");

constexpr qint64 kMb = 1024 * 1024;

}  // namespace

// The one memory budget of the engine, over every host with a page in it. Read while any page
// is in the engine; the renderers are this process's children and the display compositor's
// surfaces live in this process, so both are read from /proc without asking the engine.
//
// The program's growth is counted from its size at rest, read once: the engine loaded, before
// the first page is given to it. Read later it could hold what a page left. After a drop the
// compositor goes on drawing the dropped page's last frame, and the program grows on for seconds
// (6-10 s measured) and keeps much of it for minutes: that is none of the next page's. So the
// size the growth is counted from follows the program up for kAsentamientoMs after a drop, then
// only down, as what was left is given back, to the size at rest; the renderers are judged all
// the while. What the program's other work declares it holds (the mail intake, MemoriaAjena) is
// not counted either.
class PresupuestoMotor {
public:
    static void agregar(EngineHost* host) { hosts().push_back(host); }
    static void quitar(EngineHost* host) { std::erase(hosts(), host); }

    // `host` gave a page to the engine: the watch runs. A page that replaces one the engine
    // held leaves the one before to the compositor as a drop does: its last frames are drawn for
    // seconds after, and what they cost is none of the new page's.
    static qint64 darPagina(const EngineHost*, bool reemplaza) {
        if (reposo == 0) {
            reposo = propio();
            base = reposo;
        } else if (reemplaza) {
            despuesDeSoltar();
        }
        QTimer* t = reloj();
        if (t && !t->isActive()) t->start();
        return ++orden;
    }

    static void medir();

    // How long after a drop the program's growth is taken for the dropped page's.
    static constexpr qint64 kAsentamientoMs = 15000;

    static inline qint64 total = EngineHost::kMemoriaMotor;
    static inline qint64 programa = EngineHost::kCrecimientoPrograma;

private:
    static std::vector<EngineHost*>& hosts() {
        static std::vector<EngineHost*> h;
        static const bool registrado = (ProcessState::onReset([] {
                                            total = EngineHost::kMemoriaMotor;
                                            programa = EngineHost::kCrecimientoPrograma;
                                            reposo = 0;
                                            base = 0;
                                            soltada.invalidate();
                                        }),
                                        true);
        (void)registrado;
        return h;
    }
    static QTimer* reloj() {
        static QPointer<QTimer> t;
        if (!t && QCoreApplication::instance()) {
            t = new QTimer(QCoreApplication::instance());
            t->setInterval(EngineHost::kVigilanciaMs);
            QObject::connect(t, &QTimer::timeout, t, &PresupuestoMotor::medir);
        }
        return t;
    }
    static qint64 propio() { return ProcStatus::field(QStringLiteral("self"), "VmRSS") * 1024; }
    static qint64 residente(qint64 pid) {
        return pid > 0 ? std::max(0LL, ProcStatus::field(QString::number(pid), "VmRSS")) * 1024 : 0;
    }
    // The program's growth that is the pages', given its size now.
    static qint64 crecimiento(qint64 ahora) {
        if (ahora <= 0 || reposo <= 0) return 0;
        if (soltada.isValid() && soltada.elapsed() < kAsentamientoMs) {
            base = std::max(base, ahora);
        } else {
            base = std::max(reposo, std::min(base, ahora));
        }
        return std::max<qint64>(0, ahora - base - MemoriaAjena::total());
    }
    // A page was dropped: what it leaves in the program (the compositor's surfaces, freed as its
    // last frame goes) is none of the next page's, and goes back to the system over the next
    // seconds: glibc keeps freed memory unless asked.
    static void despuesDeSoltar() {
        soltada.start();
        base = std::max(base, propio());
        malloc_trim(0);
        for (const int ms : {1000, 4000, 12000, 20000})
            QTimer::singleShot(ms, QCoreApplication::instance(), [] { malloc_trim(0); });
    }
    static inline qint64 orden = 0;
    static inline qint64 reposo = 0;      // the program's resident size at rest; 0 until read
    static inline qint64 base = 0;        // the size the program's growth is counted from
    static inline QElapsedTimer soltada;  // since the last drop
};

void PresupuestoMotor::medir() {
    std::vector<EngineHost*> conPagina;
    for (EngineHost* h : hosts()) {
        if (h->vista_ && h->enVista_ != 0) conPagina.push_back(h);
    }
    if (conPagina.empty()) {
        if (QTimer* t = reloj()) t->stop();
        return;
    }
    // A renderer two pages share counts once.
    QHash<qint64, qint64> renderers;
    const auto costo = [&](EngineHost* h) {
        const qint64 pid = h->vista_->procesoRenderer();
        if (!renderers.contains(pid)) renderers.insert(pid, residente(pid));
        return renderers.value(pid);
    };
    for (auto it = conPagina.begin(); it != conPagina.end();) {
        if (costo(*it) > (*it)->memoriaMaxima_) {
            renderers.remove((*it)->vista_->procesoRenderer());
            (*it)->soltarPorMemoria((*it)->memoriaMaxima_);
            despuesDeSoltar();
            it = conPagina.erase(it);
        } else {
            ++it;
        }
    }
    const qint64 crecio = crecimiento(propio());
    qint64 suma = crecio;
    for (EngineHost* h : conPagina) suma += costo(h);
    if (conPagina.empty() || (suma <= total && crecio <= programa)) return;
    // The page that costs most goes: its renderer, and the program's growth counted to the page
    // given last (the compositor draws what was shown last). A page being edited goes only when
    // it is the only one in the engine: it holds what the user typed.
    qint64 ultimo = 0;
    for (EngineHost* h : conPagina) ultimo = std::max(ultimo, h->orden_);
    const bool soloEdicion = std::all_of(conPagina.begin(), conPagina.end(),
                                         [](EngineHost* h) { return h->uso_ == EngineHost::Uso::Edicion; });
    EngineHost* victima = nullptr;
    qint64 mayor = -1;
    for (EngineHost* h : conPagina) {
        if (!soloEdicion && h->uso_ == EngineHost::Uso::Edicion) continue;
        const qint64 c = costo(h) + (h->orden_ == ultimo ? crecio : 0);
        if (c > mayor) {
            mayor = c;
            victima = h;
        }
    }
    victima->soltarPorMemoria(total);
    despuesDeSoltar();
}

void EngineHost::setPresupuestoMotor(qint64 total, qint64 crecimientoPrograma) {
    PresupuestoMotor::total = total;
    PresupuestoMotor::programa = crecimientoPrograma;
}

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
    PresupuestoMotor::agregar(this);
}

EngineHost::~EngineHost() {
    PresupuestoMotor::quitar(this);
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
    if (sinMotor_) {
        pasarATexto();
    } else if (vista_) {
        // The text a lost renderer left for the page before gives way to the engine again.
        if (linea_) linea_->hide();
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
    if (!vista_ && !sinMotor_ && (!pagina_.isEmpty() || crearAlMostrar_)) programar();
}

bool EngineHost::crearVista() {
    if (vista_) return true;
    if (sinMotor_) return false;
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
    const bool reemplaza = enVista_ != 0;
    enVista_ = pedido_;
    vista_->mostrar(pagina_, carpeta_);
    for (const QString& archivo : std::as_const(permitidos_)) vista_->permitirArchivo(archivo);
    orden_ = PresupuestoMotor::darPagina(this, reemplaza);
}

void EngineHost::alCargarVista(bool ok) {
    // A page asked for before the newest one, or already answered, says nothing.
    if (enVista_ != pedido_ || informado_) return;
    if (!ok) {
        // The page stays in the engine, out of sight (it is not deleted inside its own report):
        // the next request replaces it.
        aviso_->setText(kNoSeCargo);
        enVista_ = 0;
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
        // The engine never showed a page in this process: it may not run here. After a few
        // such losses in a row it is given up; before that only this page is shown as text (a
        // page to edit keeps its box: the user may be typing there), and the next page tries
        // the engine again.
        if (CargaMotorWeb::falloProceso() || uso_ == Uso::Edicion) {
            pasarATexto();
        } else {
            vista_->soltar();
            enVista_ = 0;
            mostrarTexto(kTextoEstaVez);
        }
        return;
    }
    const bool actual = enVista_ != 0 && enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    if (!actual) return;
    aviso_->setText(kTerminado);
    pila_->setCurrentWidget(aviso_);
    if (!informado_) terminar(false);
    if (alSoltarPagina) alSoltarPagina();
}

void EngineHost::soltarPorMemoria(qint64 presupuesto) {
    // Deleting the page ends its renderer and gives its memory back.
    const bool actual = enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    if (!actual) return;
    aviso_->setText(kMemoria.arg(presupuesto / kMb));
    pila_->setCurrentWidget(aviso_);
    if (!informado_) terminar(false);
    if (alSoltarPagina) alSoltarPagina();
}

void EngineHost::pasarATexto() {
    if (!sinMotor_) {
        sinMotor_ = true;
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
    }
    const QString motivo = CargaMotorWeb::error();
    mostrarTexto(motivo.isEmpty() ? kEdicionComoTexto : motivo);
}

void EngineHost::mostrarTexto(const QString& linea) {
    if (!linea_) {
        linea_ = new QLabel(this);
        linea_->setObjectName(QStringLiteral("fallaMotorWeb"));
        linea_->setTextFormat(Qt::PlainText);
        linea_->setWordWrap(true);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, linea_);
    }
    linea_->setText(linea);
    // A layout shows a widget added to a shown window only from the next turn of the event
    // loop: the line is on screen with the text, not after it.
    linea_->show();
    const QString texto =
        pagina_.isEmpty() || !pagina_.isLocalFile() ? QString() : TextoPagina::deArchivo(pagina_.toLocalFile());
    if (uso_ == Uso::Lectura) {
        if (!texto_) {
            // Laid out only where it is seen: no text, of any size or shape, holds the window.
            texto_ = new LazyTextView(this);
            texto_->setObjectName(QStringLiteral("textoPagina"));
            pila_->addWidget(texto_);
        }
        texto_->setText(texto);
        pila_->setCurrentWidget(texto_);
    } else {
        if (!caja_) {
            // A text too long to lay out is shown in the view that lays out only what it shows,
            // and a paste too long to edit is held the same way, as in every box written in.
            caja_ = new RichTextBox(this);
            caja_->setAcceptRichText(false);
            caja_->setObjectName(QStringLiteral("textoPagina"));
            pila_->addWidget(caja_);
        }
        if (!pagina_.isEmpty()) {
            // Read-only or not before the text comes: a long text read-only is shown whole, one
            // to edit is held with the box open under it.
            caja_->clear();
            caja_->setReadOnly(cajaSoloLectura_);
            caja_->setText(texto);
        }
        pila_->setCurrentWidget(caja_);
    }
    if (!informado_) terminar(false);
}

void EngineHost::setCajaSoloLectura(bool soloLectura) {
    cajaSoloLectura_ = soloLectura;
    if (caja_) caja_->setReadOnly(soloLectura);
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
        alTerminar(caja_->Text());
    } else if (texto_ && actual == texto_) {
        alTerminar(texto_->text());
    } else if (vista_) {
        vista_->leerTexto(std::move(alTerminar));
    } else {
        alTerminar(QString());
    }
}

qint64 EngineHost::rechazados() const { return vista_ ? vista_->rechazados() : 0; }

QStringList EngineHost::ejemplosRechazados() const { return vista_ ? vista_->ejemplosRechazados() : QStringList(); }
