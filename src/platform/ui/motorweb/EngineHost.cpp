#include "motorweb/EngineHost.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <atomic>
#include <utility>
#include <vector>

#include "motorweb/CargaMotorWeb.h"
#include "motorweb/CpuProceso.h"
#include "motorweb/DrawingBound.h"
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
const QString kLugar = QStringLiteral(
    "Este mensaje se dejó de mostrar para dar lugar a otro: los mensajes que se muestran a la vez necesitan "
    "más memoria que la permitida (%1 MB). Se volverá a mostrar solo cuando haya lugar, por ejemplo al "
    "cerrar otra ventana. El mensaje guardado no cambió.");
const QString kDibujo = QStringLiteral(
    "Este mensaje necesita más trabajo del permitido para dibujarse y se dejó de mostrar. El mensaje guardado "
    "no cambió: sus adjuntos siguen en su carpeta.");
const QString kDibujoEdicion = QStringLiteral(
    "Esta página necesita más trabajo del permitido para dibujarse y se dejó de mostrar. Lo escrito hasta "
    "aquí se conserva y sale con el mensaje.");
const QString kTextoEstaVez = QStringLiteral(
    "El visor de páginas terminó al iniciarse: este mensaje se muestra como texto. El próximo se intentará "
    "mostrar de nuevo.");
const QString kEdicionComoTexto =
    QStringLiteral("El visor de páginas terminó al iniciarse: el mensaje se escribe aquí como texto.");

constexpr qint64 kMb = 1024 * 1024;

// The threads of the program where the engine's display compositor draws every page's frames
// with software compositing (measured here: the frames of a page that keeps drawing cost them as
// much as a renderer), charged to the pages on screen by the drawing bound.
const QStringList kHilosCompositor = {QStringLiteral("VizCompositor")};

// The message a page in `carpeta` shows: the preview, the message window and a reply's editor on
// one message read its one folder.
QString mensajeDe(const QString& carpeta) {
    return carpeta.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

// What the user does to a window: the drawing it causes in the pages shown there is the user's.
bool esEntrada(const QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::Resize: return true;
        case QEvent::MouseMove: return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton;
        default: return false;
    }
}

}  // namespace

// The one memory budget of the engine, over every host with a page in it. Read while any page
// is in the engine; the renderers are this process's children and the display compositor's
// surfaces live in this process, so both are read from /proc without asking the engine.
//
// The program's growth is counted from its size at rest, read once: the engine loaded, before
// the first page is given to it (read later it could hold what a page left). All of it, less
// what the program's other work declares it holds (the mail intake, a page being made:
// MemoriaAjena), is the pages': each page is charged what the program grew while it was the page
// given last, from the moment it was given (its first paint comes after, and the compositor
// draws what it was given last), and keeps its charge when another comes. When the program
// shrinks, every page's charge shrinks in proportion.
//
// A page that is replaced or dropped leaves the compositor its last frames: for kGraciaMs after,
// its charge is left out of the growth (fixed then, never following the program up; what the
// program gives back comes off it first), and only what grows past it is charged, to the page
// given last. After the grace, whatever of it was not given back is charged again.
//
// A page dropped to make room for the others (it alone fits the budget) waits for room: once no
// page has left the engine for kGraciaMs and the engine's cost with what the page cost when it
// was dropped fits the budget with room to spare, it is shown again, one page a read. What it
// cost is kept at its largest, so a page that comes back and is dropped again waits for more.
//
// The same reads watch drawing (DrawingBound): the processor time of each renderer whose page is
// on screen and of the program's compositor threads.
//
// Each bound is judged by where the next read will find it: the cost now plus what it grew
// since the read before (on a loaded machine the next read comes as late as this one did, and a
// hostile page grows as fast meanwhile), so a page is dropped before the engine passes its bound,
// not one read after.
class PresupuestoMotor {
public:
    static void agregar(EngineHost* host) {
        hosts().push_back(host);
        escucharEntradas();
    }
    static void quitar(EngineHost* host) {
        std::erase(hosts(), host);
        if (host->cargo_ > 0) soltada(host);
    }

    // `host` gave a page to the engine: the watch runs, and the growth from now on is charged
    // to it. A page that replaces one the engine held leaves the one before to the compositor as
    // a drop does.
    static qint64 darPagina(EngineHost* host, bool reemplaza) {
        arrancar();
        if (reposo == 0) {
            reposo = propio();
        } else if (reemplaza || host->cargo_ > 0) {
            soltada(host);
        }
        return ++orden;
    }

    // The watch runs (a page was given, or waits for room).
    static void arrancar() {
        QTimer* t = reloj();
        if (t && !t->isActive()) t->start();
    }

    // Milliseconds on a clock of the watch's own.
    static qint64 ahoraMs() {
        static QElapsedTimer r;
        if (!r.isValid()) r.start();
        return r.elapsed();
    }

    static void medir();

    // How long after a page was replaced or dropped its charge is left out of the growth.
    // Measured here, offscreen with software compositing, on pages of a thousand blurred or
    // blended layers: once such a page is replaced the program is down to its new size by the
    // next read and grows no more, so the last frames need little; a longer grace would only be
    // room for the page that follows to grow unseen.
    static constexpr qint64 kGraciaMs = 2000;

    static inline qint64 total = EngineHost::kMemoriaMotor;
    static inline qint64 programa = EngineHost::kCrecimientoPrograma;
    static inline DrawingBound dibujo{DrawingBound::Limits{EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs,
                                                           EngineHost::kInicioDibujoMs, EngineHost::kCpuAcumuladoMs,
                                                           EngineHost::kReposoDibujoMs}};
    static void olvidarDibujo(EngineHost* host) { dibujo.forget(host); }

private:
    static std::vector<EngineHost*>& hosts() {
        static std::vector<EngineHost*> h;
        static const bool registrado =
            (ProcessState::onReset([] {
                 total = EngineHost::kMemoriaMotor;
                 programa = EngineHost::kCrecimientoPrograma;
                 EngineHost::setDibujoMaximo(EngineHost::kCpuDibujoMs, EngineHost::kVentanaDibujoMs);
                 dibujo.clear();
                 reposo = 0;
                 dejado = 0;
                 gracia.invalidate();
                 olvidarLecturas();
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
    // Every event of the application is looked at for what the user does to a window (one type
    // test for the others): the pages on screen in that window may draw what it causes.
    static void escucharEntradas() {
        static QPointer<QObject> filtro;
        if (filtro || !QCoreApplication::instance()) return;
        filtro = new Entradas(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filtro);
    }
    class Entradas : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* evento) override {
            // What the user does goes to the active window. The object an event reaches is not
            // asked: the engine sends events to its own items while they are being destroyed.
            if (!esEntrada(evento)) return false;
            const QWidget* ventana = QApplication::activeWindow();
            if (!ventana) return false;
            for (EngineHost* h : hosts()) {
                if (h->enPantalla_ && h->window() == ventana) dibujo.input(h, ahoraMs());
            }
            return false;
        }
    };
    static qint64 propio() { return ProcStatus::field(QStringLiteral("self"), "VmRSS") * 1024; }
    static qint64 residente(qint64 pid) {
        return pid > 0 ? std::max(0LL, ProcStatus::field(QString::number(pid), "VmRSS")) * 1024 : 0;
    }
    // What the program grew over its rest, less what its other work declares it holds.
    static qint64 crecimiento() {
        const qint64 ahora = propio();
        if (ahora <= 0 || reposo <= 0) return 0;
        return std::max<qint64>(0, ahora - reposo - MemoriaAjena::total());
    }
    // Where the next read will find `ahora`, read `antes` at the read before (0: none).
    static qint64 previsto(qint64 ahora, qint64 antes) {
        return antes > 0 ? ahora + std::max<qint64>(0, ahora - antes) : ahora;
    }
    // Splits the program's growth `crecio` among the pages with one in the engine and what pages
    // dropped in the grace left: what grew goes to the page given last; what was given back
    // comes off what the dropped pages left first, then off every page's charge in proportion.
    // The growth charged to the pages.
    static qint64 repartir(const std::vector<EngineHost*>& conPagina, qint64 crecio) {
        if (dejado > 0 && !(gracia.isValid() && gracia.elapsed() < kGraciaMs)) {
            // What they left and kept is charged from now on: the reads before were of less.
            dejado = 0;
            olvidarLecturas();
        }
        qint64 cargado = 0;
        EngineHost* ultima = nullptr;
        for (EngineHost* h : conPagina) {
            cargado += h->cargo_;
            if (!ultima || h->orden_ > ultima->orden_) ultima = h;
        }
        if (crecio >= cargado + dejado) {
            ultima->cargo_ += crecio - cargado - dejado;
        } else {
            dejado -= std::min(dejado, cargado + dejado - crecio);
            if (cargado > crecio - dejado) {
                for (EngineHost* h : conPagina)
                    h->cargo_ = static_cast<qint64>(static_cast<double>(h->cargo_) * (crecio - dejado) / cargado);
            }
        }
        return crecio - dejado;
    }
    // `host`'s page left the engine (dropped or replaced): what it was charged is left out for the
    // grace, and goes back to the system over the next seconds as the compositor frees its
    // surfaces (the allocator keeps freed memory unless asked).
    static void soltada(EngineHost* host) {
        dejado += std::exchange(host->cargo_, 0);
        gracia.start();
        MemoriaAjena::devolverAlSistema();
        for (const int ms : {500, 1000, 1500, 4000})
            QTimer::singleShot(ms, QCoreApplication::instance(), [] { MemoriaAjena::devolverAlSistema(); });
    }
    // Shows again one page that waits for room, where the engine's cost now (`suma`) leaves room
    // for what it cost. Not while a page that left the engine may still be given back.
    static void devolverLugar(qint64 suma) {
        if (gracia.isValid() && gracia.elapsed() < kGraciaMs) return;
        for (EngineHost* h : hosts()) {
            // A window closed, not yet deleted, has no use for its page.
            if (!h->esperaLugar_ || !h->isVisible()) continue;
            const qint64 espera = std::min(h->costoEsperado_, total);
            if (suma + espera + std::min(total / 10, total - espera) > total) continue;
            h->volver();
            olvidarLecturas();
            return;
        }
    }
    static bool algunoEspera() {
        return std::any_of(hosts().begin(), hosts().end(), [](EngineHost* h) { return h->esperaLugar_; });
    }
    static void olvidarLecturas() {
        lecturas.clear();
        sumaAntes = 0;
        crecioAntes = 0;
    }
    static inline qint64 orden = 0;
    static inline qint64 reposo = 0;     // the program's resident size at rest; 0 until read
    static inline qint64 dejado = 0;     // what the pages dropped in the grace were charged
    static inline QElapsedTimer gracia;  // since a page was last dropped or replaced
    // The read before: each renderer's size, every cost together, the program's growth.
    static inline QHash<qint64, qint64> lecturas;
    static inline qint64 sumaAntes = 0;
    static inline qint64 crecioAntes = 0;
};

void PresupuestoMotor::medir() {
    std::vector<EngineHost*> conPagina;
    for (EngineHost* h : hosts()) {
        if (h->vista_ && h->enVista_ != 0) {
            conPagina.push_back(h);
        } else if (h->cargo_ > 0) {
            // Its page left the engine some other way (its renderer ended, a notice took its place).
            soltada(h);
        }
    }
    if (conPagina.empty()) {
        olvidarLecturas();
        if (algunoEspera()) {
            devolverLugar(crecimiento());
        } else if (QTimer* t = reloj()) {
            t->stop();
        }
        return;
    }
    // A renderer two pages share counts once.
    QHash<qint64, qint64> renderers;
    const auto costo = [&](EngineHost* h) {
        const qint64 pid = h->vista_->procesoRenderer();
        if (!renderers.contains(pid)) renderers.insert(pid, residente(pid));
        return renderers.value(pid);
    };
    for (EngineHost* h : conPagina) costo(h);
    const QHash<qint64, qint64> antes = std::exchange(lecturas, renderers);
    // A page shown again once room came back counts from the start what it cost before, which
    // room was found for: its load, up to that, is no growth to judge by.
    const auto cuesta = [&](EngineHost* h) { return std::max(costo(h), h->reserva_); };
    const auto previstoDe = [&](EngineHost* h) {
        const qint64 c = costo(h);
        return c <= h->reserva_ ? h->reserva_ : previsto(c, antes.value(h->vista_->procesoRenderer()));
    };
    const auto soltar = [](EngineHost* h, qint64 presupuesto) {
        soltada(h);
        h->soltarPorMemoria(presupuesto);
    };
    for (auto it = conPagina.begin(); it != conPagina.end();) {
        const qint64 pid = (*it)->vista_->procesoRenderer();
        if (previstoDe(*it) > (*it)->memoriaMaxima_) {
            renderers.remove(pid);
            soltar(*it, (*it)->memoriaMaxima_);
            it = conPagina.erase(it);
        } else {
            ++it;
        }
    }
    // The pages of a message on screen that keep drawing go the same way, all of them.
    std::vector<DrawingBound::Page> enPantalla;
    for (EngineHost* h : conPagina) {
        if (!h->enPantalla_) continue;
        const qint64 pid = h->vista_->procesoRenderer();
        const qint64 cpu = pid > 0 ? CpuProceso::ms(QString::number(pid)) : -1;
        if (cpu >= 0) enPantalla.push_back({h, h->mensaje_, pid, cpu, h->costoPedidos()});
    }
    // A page that left the engine leaves the compositor its last frames, no page's on screen.
    const bool cargarCompositor = !(gracia.isValid() && gracia.elapsed() < kGraciaMs);
    for (const void* id : dibujo.read(ahoraMs(), enPantalla, EngineHost::cpuCompositorMs(), cargarCompositor)) {
        auto* h = static_cast<EngineHost*>(const_cast<void*>(id));
        renderers.remove(h->vista_->procesoRenderer());
        std::erase(conPagina, h);
        soltada(h);
        h->soltarPorDibujo();
    }
    if (conPagina.empty()) return;
    const qint64 crecio = repartir(conPagina, crecimiento());
    qint64 suma = crecio;
    for (EngineHost* h : conPagina) suma += cuesta(h);
    const qint64 sumaPrevista = previsto(suma, sumaAntes);
    const qint64 crecioPrevisto = previsto(crecio, crecioAntes);
    const bool pasa = sumaPrevista > total || crecioPrevisto > programa;
    sumaAntes = suma;
    crecioAntes = crecio;
    if (!pasa) {
        devolverLugar(suma);
        return;
    }
    // The page that costs most goes, a page being edited like any other: its renderer and what
    // the program grew on its account.
    EngineHost* victima = nullptr;
    qint64 mayor = -1;
    for (EngineHost* h : conPagina) {
        const qint64 c = cuesta(h) + h->cargo_;
        if (c > mayor) {
            mayor = c;
            victima = h;
        }
    }
    // Dropped for its own cost only where it alone passes a bound, judged where the next read
    // would find it: its renderer and charge past the whole budget, or the program's growth past
    // its bound without the other pages' charges (what grows is charged to the page given last).
    // Otherwise it made room for the others, and waits for room.
    qint64 cargoOtras = 0;
    for (EngineHost* h : conPagina) {
        if (h != victima) cargoOtras += h->cargo_;
    }
    if (conPagina.size() == 1 || previstoDe(victima) + victima->cargo_ > total ||
        crecioPrevisto - cargoOtras > programa) {
        soltar(victima, total);
    } else {
        const qint64 renderer = cuesta(victima);
        soltada(victima);
        victima->soltarParaLugar(mayor, renderer);
    }
    olvidarLecturas();
}

void EngineHost::setPresupuestoMotor(qint64 total, qint64 crecimientoPrograma) {
    PresupuestoMotor::total = total;
    PresupuestoMotor::programa = crecimientoPrograma;
}

qint64 EngineHost::cpuCompositorMs() { return CpuProceso::hilosPropiosMs(kHilosCompositor); }

void EngineHost::setDibujoMaximo(qint64 cpuMs, qint64 ventanaMs, qint64 acumuladoMs) {
    DrawingBound::Limits& l = PresupuestoMotor::dibujo.limits;
    l.rateMs = cpuMs;
    l.windowMs = ventanaMs;
    l.totalMs = acumuladoMs;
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
    esperaLugar_ = false;
    costoEsperado_ = 0;
    rendererEsperado_ = 0;
    detenidaPorDibujo_ = false;
    pagina_ = pagina;
    carpeta_ = carpeta;
    mensaje_ = mensajeDe(carpeta);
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
    esperaLugar_ = false;
    pagina_.clear();
    aviso_->clear();
    pila_->setCurrentWidget(aviso_);
}

void EngineHost::mostrarAviso(const QString& texto) {
    ++pedido_;
    informado_ = true;
    esperaLugar_ = false;
    pagina_.clear();
    if (vista_) vista_->soltar();
    enVista_ = 0;
    enPantalla_ = false;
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
    vista_->alPedidoPropio = [this](bool empieza) { pedidoPropio(empieza); };
    if (alCrearVista) alCrearVista(vista_.get());
    if (!informado_ && !pagina_.isEmpty()) darPagina();
    return true;
}

void EngineHost::darPagina() {
    const bool reemplaza = enVista_ != 0;
    enVista_ = pedido_;
    enPantalla_ = false;
    vuelta_ = false;
    reserva_ = 0;
    PresupuestoMotor::olvidarDibujo(this);
    vista_->mostrar(pagina_, carpeta_);
    for (const QString& archivo : std::as_const(permitidos_)) vista_->permitirArchivo(archivo);
    orden_ = PresupuestoMotor::darPagina(this, reemplaza);
}

void EngineHost::alCargarVista(bool ok) {
    // A page asked for before the newest one, or already answered, says nothing; a page shown
    // again once room came back takes the screen without a second answer.
    if (enVista_ != pedido_ || (informado_ && !vuelta_)) return;
    vuelta_ = false;
    if (!ok) {
        // The page stays in the engine, out of sight (it is not deleted inside its own report):
        // the next request replaces it.
        aviso_->setText(kNoSeCargo);
        enVista_ = 0;
        if (!informado_) terminar(false);
        return;
    }
    CargaMotorWeb::paginaMostrada();
    pila_->setCurrentWidget(vista_->widget());
    enPantalla_ = true;
    if (!informado_) terminar(true);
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
    perdida();
}

void EngineHost::soltarPorMemoria(qint64 presupuesto) { soltarConAviso(kMemoria.arg(presupuesto / kMb)); }

void EngineHost::soltarPorDibujo() {
    detenidaPorDibujo_ = enVista_ == pedido_;
    soltarConAviso(uso_ == Uso::Edicion ? kDibujoEdicion : kDibujo);
}

void EngineHost::soltarConAviso(const QString& texto) {
    // Deleting the page ends its renderer and gives its memory back.
    const bool actual = enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    enPantalla_ = false;
    if (!actual) return;
    aviso_->setText(texto);
    pila_->setCurrentWidget(aviso_);
    perdida();
}

void EngineHost::soltarParaLugar(qint64 costo, qint64 renderer) {
    const bool actual = enVista_ == pedido_;
    vista_->soltar();
    enVista_ = 0;
    enPantalla_ = false;
    if (!actual) return;
    esperaLugar_ = true;
    costoEsperado_ = std::max(costoEsperado_, costo);
    rendererEsperado_ = std::max(rendererEsperado_, renderer);
    aviso_->setText(kLugar.arg(PresupuestoMotor::total / kMb));
    pila_->setCurrentWidget(aviso_);
    // A page to read is answered now; a page to edit is reported when room comes back, so its
    // owner makes it again then (it holds what was typed), not at once into the same want of room.
    if (!informado_) terminar(false);
    PresupuestoMotor::arrancar();
}

void EngineHost::volver() {
    esperaLugar_ = false;
    if (uso_ == Uso::Edicion && alPerderPagina) {
        alPerderPagina();
        return;
    }
    darPagina();
    vuelta_ = true;
    reserva_ = rendererEsperado_;
}

void EngineHost::pedidoPropio(bool empieza) {
    const qint64 pid = vista_ ? vista_->procesoRenderer() : 0;
    // They run on the renderer's main thread, whose id is the process's.
    const qint64 cpu = pid > 0 ? CpuProceso::hiloMs(QString::number(pid), QString::number(pid)) : -1;
    if (!empieza && cpu >= 0 && cpuPedido_ >= 0 && pid == procesoPedido_)
        costoPedidos_ += std::max<qint64>(0, cpu - cpuPedido_);
    cpuPedido_ = empieza ? cpu : -1;
    procesoPedido_ = pid;
}

qint64 EngineHost::costoPedidos() const {
    if (cpuPedido_ < 0 || !vista_ || vista_->procesoRenderer() != procesoPedido_) return costoPedidos_;
    const QString pid = QString::number(procesoPedido_);
    return costoPedidos_ + std::max<qint64>(0, CpuProceso::hiloMs(pid, pid) - cpuPedido_);
}

void EngineHost::perdida() {
    if (!informado_) terminar(false);
    if (alPerderPagina) alPerderPagina();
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
