#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class LazyTextView;
class QLabel;
class RichTextBox;
class QStackedLayout;
class VistaWeb;

// The one host of the browser engine in a window: the message panes, the history's resend
// window and the composer's editor. It
// - makes the engine's view once the widget is on screen (after the window's own events, so
//   what is on screen is drawn before the engine loads), or at once when asked (`crearVista`);
// - shows only the page asked for last: at each request the page before leaves the screen at
//   once, and only the newest request's load reports (`alCargar`);
// - replaces a page whose renderer ended, before or after it loaded, that passes the memory
//   budget, or whose renderer keeps drawing once it is on screen, by a notice of its own (plain
//   text, never an empty pane). The budget is one for the whole engine: the renderers of every
//   host's page together and the program's own growth over its size at rest (the engine's
//   display compositor keeps every page's layers in the program's process), each page charged
//   what the program grew from when it was given. Where the next read would find it past the
//   budget, the page that costs most is dropped, a page being edited like any other, and the
//   memory given back. A page that alone passes the budget is dropped for its own cost; one
//   dropped only to make room for the others says so and is shown again by itself when room
//   comes back (another page left the engine, a window closed). Drawing is bounded in processor
//   time once the page is on screen, every page of one message together (DrawingBound; loading is
//   bounded by its owner's wait);
// - where the engine cannot run (as root, no user namespaces, no plugin, its process failed)
//   shows the page's text, with one line that says why (CargaMotorWeb::error): read-only in a
//   view that lays out only what it shows, so no text holds the window; to edit in a plain
//   text box that holds a text too long to lay out read-only above the part typed in.
//   A renderer lost before the engine ever showed a page costs only that page, shown as text:
//   the next page tries the engine again;
// - owns a private page file whose name no other page shares (`paginaPropia`).
class EngineHost : public QWidget {
    Q_OBJECT
public:
    // Read-only pages, or a page to edit (its plain box, when the engine cannot run, is editable).
    enum class Uso { Lectura, Edicion };
    explicit EngineHost(Uso uso, QWidget* parent = nullptr);
    ~EngineHost() override;

    // The renderer's resident memory a page of this host may take on its own.
    static constexpr qint64 kMemoriaRenderer = 768LL * 1024 * 1024;
    void setMemoriaMaxima(qint64 bytes) { memoriaMaxima_ = bytes; }
    // What the engine may cost the machine, every host's page together: their renderers' resident
    // memory plus the program's growth over its size at rest. With the engine's other processes
    // (about 200 MB) the engine stays under 1 GB.
    static constexpr qint64 kMemoriaMotor = 768LL * 1024 * 1024;
    // Of it, the program's own growth (the display compositor's surfaces): kept well under 500 MB,
    // since it is read at intervals while the compositor may still be drawing.
    static constexpr qint64 kCrecimientoPrograma = 320LL * 1024 * 1024;
    // The budget of every host (tests narrow it). The program's size at rest stays as read, once,
    // before the first page.
    static void setPresupuestoMotor(qint64 total, qint64 crecimientoPrograma);
    // How often the engine's memory is read while a page is in the engine.
    static constexpr int kVigilanciaMs = 100;
    // The processor time a message on screen may make the machine spend drawing (its renderers,
    // less the measured cost of the program's own requests and what the user's events caused,
    // and its share of the program's compositing: DrawingBound) within any kVentanaDibujoMs:
    // half a core. A page on screen is drawn again only as it is scrolled or resized, which costs
    // a renderer a fraction of that; a page that keeps drawing (thousands of tiles of a gradient
    // over stacked tall boxes kept 2-3 cores busy for as long as it was shown) passes it in a few
    // seconds, and the engine is back at rest within the window.
    static constexpr qint64 kCpuDibujoMs = 5000;
    static constexpr qint64 kVentanaDibujoMs = 10000;
    // What a message draws is summed, less kReposoDibujoMs a second (each page's first
    // kInicioDibujoMs on screen left out: its pictures decoded, its first frames drawn), and may
    // reach kCpuAcumuladoMs: a page that keeps drawing below half a core (0.2 of one) is stopped within
    // about 10 s of being shown, while a page at rest gives back what a blinking caret or a
    // scroll now and then costs.
    static constexpr qint64 kInicioDibujoMs = 3000;
    static constexpr qint64 kCpuAcumuladoMs = 1000;
    static constexpr qint64 kReposoDibujoMs = 50;
    // What the program's compositor threads, which draw every page's frames, have used so far (ms).
    static qint64 cpuCompositorMs();
    // The drawing bound of every host (tests narrow it, or widen the sum's).
    static void setDibujoMaximo(qint64 cpuMs, qint64 ventanaMs, qint64 acumuladoMs = kCpuAcumuladoMs);

    // Shows the page file `pagina`, which may read `carpeta` ("" for none). The page asked for
    // before leaves the screen at once.
    void mostrar(const QUrl& pagina, const QString& carpeta);
    // The page shown leaves the screen at once and nothing takes its place: a page that is still
    // being made follows.
    void vaciar();
    // `texto`, as plain text, in place of the page, which is dropped. Ends the request.
    void mostrarAviso(const QString& texto);
    // Every page shown here may also read this file (a picture inserted while editing).
    void permitirArchivo(const QString& archivo);
    // A page file of this host's own in the private temporary folder, named by the process and
    // a counter, so no two hosts, nor two programs, share it. Deleted with the host.
    QString paginaPropia();

    // Makes the engine's view now; false when the engine cannot run (the plain box is shown).
    bool crearVista();
    // The engine's view, once made (nullptr before, and where the engine cannot run).
    VistaWeb* vista() const { return vista_.get(); }
    // Where the engine cannot run, for a page to edit: the plain box that holds the page's text
    // (nullptr otherwise).
    RichTextBox* cajaTexto() const { return caja_; }
    // Whether that box only shows the page (set before the text comes, a long text is shown
    // whole with no place to type under it).
    void setCajaSoloLectura(bool soloLectura);
    // Where the engine cannot show the page, for a page to read: the view of its text (nullptr
    // before).
    LazyTextView* vistaTexto() const { return texto_; }
    // The engine cannot run: pages are shown as text for the rest of the process.
    bool sinMotor() const { return sinMotor_; }
    // Whether the page asked for last is on screen (loaded in the engine, or its text in the box).
    bool paginaEnPantalla() const;
    // Whether the page asked for last was stopped for its drawing (made again, it would draw again).
    bool detenidaPorDibujo() const { return detenidaPorDibujo_; }
    // The text shown: the page's, the notice's, or the box's ("" while nothing is shown).
    void leerTexto(std::function<void(const QString&)> alTerminar) const;

    // Requests refused to the pages shown here: how many, and the first few by name.
    qint64 rechazados() const;
    QStringList ejemplosRechazados() const;

    // The page asked for last was loaded (true) or will not be (false: it could not be loaded,
    // its renderer ended or passed the budget, or the engine cannot run). Once per request.
    std::function<void(bool)> alCargar;
    // The page asked for last left the engine: its renderer ended, it passed the memory budget
    // or drew past its bound, and the notice stands in its place (a page being edited holds
    // nothing of what was typed in it any more). Called after `alCargar(false)` for a page not
    // yet reported loaded. The owner may show a page again. A page to edit dropped to make room
    // for others is reported when room comes back, for its owner to make it again; a page to
    // read so dropped is shown again by the host itself, and no report is made.
    std::function<void()> alPerderPagina;
    // A link of the page was clicked, as the engine resolved it.
    std::function<void(const QUrl&)> alEnlace;
    // The engine's view was made (the owner sets editing, focus).
    std::function<void(VistaWeb*)> alCrearVista;
    // Make the engine when the widget first shows, even before a page is asked for.
    void setCrearAlMostrar(bool activo) { crearAlMostrar_ = activo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class PresupuestoMotor;
    void programar();
    void darPagina();
    void pasarATexto();
    void mostrarTexto(const QString& linea);
    void terminar(bool ok);
    void alCargarVista(bool ok);
    void alTerminarProceso();
    void soltarPorMemoria(qint64 presupuesto);
    void soltarPorDibujo();
    void soltarParaLugar(qint64 costo, qint64 renderer);
    void soltarConAviso(const QString& texto);
    void volver();
    void perdida();
    // The view began (true) or ended (false) asking the page something of the program's own.
    void pedidoPropio(bool empieza);
    // What the program's own requests cost the renderer so far, the one under way included.
    qint64 costoPedidos() const;

    Uso uso_;
    QStackedLayout* pila_;
    QLabel* aviso_;
    QLabel* linea_ = nullptr;
    RichTextBox* caja_ = nullptr;
    LazyTextView* texto_ = nullptr;
    std::unique_ptr<VistaWeb> vista_;
    QUrl pagina_;
    QString carpeta_;
    QString propia_;
    QStringList permitidos_;
    qint64 memoriaMaxima_ = kMemoriaRenderer;
    qint64 orden_ = 0;       // when the engine was given the page it holds, among every host's
    qint64 cargo_ = 0;       // the program's growth the memory budget charges to that page
    int pedido_ = 0;         // the newest request
    int enVista_ = 0;        // the request the engine holds; 0 for none
    bool informado_ = true;  // the newest request was answered (alCargar)
    bool programada_ = false;
    bool crearAlMostrar_ = false;
    bool sinMotor_ = false;
    bool cajaSoloLectura_ = false;
    bool enPantalla_ = false;      // the page the engine holds was on screen (its drawing is watched)
    bool vuelta_ = false;          // the engine holds again a page dropped to make room
    bool esperaLugar_ = false;     // the page asked for last was dropped to make room, and waits for it
    qint64 costoEsperado_ = 0;     // what that page cost when it was dropped, at the most
    qint64 rendererEsperado_ = 0;  // of it, its renderer's
    qint64 reserva_ = 0;           // the page shown again counts at least this for its renderer
    bool detenidaPorDibujo_ = false;
    // The message the page shows, for the drawing bound: its folder ("" for none).
    QString mensaje_;
    // The program's own requests: what they cost the renderer's main thread (where they run) so
    // far, and, while one is under way, that thread's time and the renderer when it began.
    qint64 costoPedidos_ = 0;
    qint64 cpuPedido_ = -1;
    qint64 procesoPedido_ = 0;
};
