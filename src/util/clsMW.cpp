/*
 * Routes events of registered widgets to callbacks through one shared event filter. ssc_Subclass
 * stores an entry per window in subclases_, but its tables start empty, so nothing is reported
 * until AgregarMensajes lists event types. eventFilter then finds the entry and runs the before
 * phase, the window's own handling and the after phase as the tables ask. The entries are raw
 * pointers owned here; they leave the hash through quitar or when the window is destroyed.
 */
#include "util/clsMW.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "dialogs/Dialogs.h"
#include "errors/ErrorLog.h"

clsMW::clsMW(QObject* parent) : QObject(parent) {}

clsMW::~clsMW() { QuitarSubclases(); }

bool clsMW::Tabla::contiene(int mensaje) const {
    if (cuenta < 0) return true;
    for (int i = 0; i < cuenta; ++i)
        if (entradas[i] == mensaje) return true;
    return false;
}

void clsMW::MostrarErrorSubclase(const QString& rutina, const QString& mensaje) const {
    const QString titulo = QStringLiteral("Error in clsMW.") + rutina;
    // The program's error log stands for the system's application event log.
    LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, mensaje, QStringLiteral("clsMW")}, rutina);
    Dialogs::MsgBox(mensaje + QStringLiteral("."), Dialogs::Exclamation, titulo);
}

clsMW::Subclase* clsMW::buscar(QWidget* ventana) { return subclases_.value(ventana, nullptr); }

// Each refused case shows a message box and returns false; a window already registered keeps its
// entry as it was.
bool clsMW::ssc_Subclass(QWidget* ventana, long dato, Callback callback) {
    if (!ventana) {
        MostrarErrorSubclase(QStringLiteral("ssc_Subclass"), QStringLiteral("Invalid window handle"));
        return false;
    }
    if (!callback) {
        MostrarErrorSubclase(QStringLiteral("ssc_Subclass"), QStringLiteral("Callback method not found"));
        return false;
    }
    if (subclases_.contains(ventana)) {
        MostrarErrorSubclase(QStringLiteral("ssc_Subclass"), QStringLiteral("Window handle is already subclassed"));
        return false;
    }
    auto* s = new Subclase;
    s->ventana = ventana;
    s->callback = std::move(callback);
    s->dato = dato;
    subclases_.insert(ventana, s);
    ventana->installEventFilter(this);
    // A window destroyed drops its entry, so a later window at the same address starts clean.
    connect(ventana, &QObject::destroyed, this, [this, ventana] { delete subclases_.take(ventana); });
    return true;
}

void clsMW::zAddMsg(Tabla& t, int mensaje) {
    if (mensaje == kTodos) {
        t.cuenta = -1;
        return;
    }
    // Listing a single type in a table set to every event narrows it to that type alone.
    if (t.cuenta < 0) {
        t.cuenta = 0;
        t.entradas.clear();
    }
    for (int i = 0; i < t.cuenta; ++i) {
        if (t.entradas[i] == 0) {  // a slot freed by a removal
            t.entradas[i] = mensaje;
            return;
        }
        if (t.entradas[i] == mensaje) return;
    }
    // All 32 slots hold a type by now, as a freed one would have been reused in the loop above.
    if (t.cuenta >= kMaxEntradas) {
        MostrarErrorSubclase(
            QStringLiteral("zAddMsg"),
            QStringLiteral("Message table overflow. Either increase the value of Const MSG_ENTRIES or use "
                           "ALL_MESSAGES instead of specific message values"));
        return;
    }
    t.entradas.resize(t.cuenta + 1);
    t.entradas[t.cuenta++] = mensaje;
}

void clsMW::zDelMsg(Tabla& t, int mensaje) {
    if (mensaje == kTodos) {
        t.cuenta = 0;
        t.entradas.clear();
        return;
    }
    for (int i = 0; i < t.cuenta; ++i) {
        if (t.entradas[i] == mensaje) {
            // The slot is zeroed and cuenta stays, so the other entries keep their places and
            // zAddMsg can fill the gap later.
            t.entradas[i] = 0;
            return;
        }
    }
    // The type is shown in hexadecimal: QEvent::Wheel, 31, reads &H1F. A table set to every event
    // lists no single types, so removing one from it ends here too.
    MostrarErrorSubclase(
        QStringLiteral("zDelMsg"),
        QStringLiteral("Message &H") + QString::number(mensaje, 16).toUpper() + QStringLiteral(" not found in table"));
}

void clsMW::AgregarMensajes(QWidget* ventana, int mensaje, int cuando) {
    Subclase* s = buscar(ventana);
    if (!s) return;
    // The flags are tested separately, so Ambos (3) fills both tables.
    if (cuando & Antes) zAddMsg(s->antes, mensaje);
    if (cuando & Despues) zAddMsg(s->despues, mensaje);
}

void clsMW::QuitarMensajes(QWidget* ventana, int mensaje, int cuando) {
    Subclase* s = buscar(ventana);
    if (!s) return;
    if (cuando & Antes) zDelMsg(s->antes, mensaje);
    if (cuando & Despues) zDelMsg(s->despues, mensaje);
}

long clsMW::LeerDatoSubclase(QWidget* ventana) const {
    const Subclase* s = subclases_.value(ventana, nullptr);
    return s ? s->dato : 0;
}

void clsMW::GrabarDatoSubclase(QWidget* ventana, long dato) {
    if (Subclase* s = buscar(ventana)) s->dato = dato;
}

void clsMW::quitar(QWidget* ventana) {
    Subclase* s = subclases_.take(ventana);
    if (!s) return;
    // The QPointer is null once the widget is gone; only a live window needs its filter and its
    // destroyed connection removed.
    if (s->ventana) {
        s->ventana->removeEventFilter(this);
        disconnect(s->ventana, &QObject::destroyed, this, nullptr);
    }
    delete s;
}

void clsMW::LiberarSubclaseVentana(QWidget* ventana) {
    Subclase* s = buscar(ventana);
    if (!s) return;
    // Asked from inside the window's own callback: the entry goes when the outermost call ends.
    if (s->enCurso > 0) {
        // Deleting the entry now would destroy the std::function that is still running and the
        // counter that eventFilter reads afterwards.
        s->liberar = true;
        return;
    }
    quitar(ventana);
}

void clsMW::QuitarSubclases() {
    // Works on a copy of the keys, because quitar takes entries out of the hash during the loop.
    const QList<QWidget*> ventanas = subclases_.keys();
    for (QWidget* v : ventanas) LiberarSubclaseVentana(v);
}

bool clsMW::eventFilter(QObject* o, QEvent* e) {
    auto* ventana = qobject_cast<QWidget*>(o);
    Subclase* s = ventana ? buscar(ventana) : nullptr;
    if (!s) return false;
    const int mensaje = static_cast<int>(e->type());
    // Both tables are read before the callback runs, so a change it makes to them counts from the
    // next event on.
    const bool antes = s->antes.contiene(mensaje);
    const bool despues = s->despues.contiene(mensaje);
    if (!antes && !despues) return false;
    // A counter and not a flag: the callback or the window's handling can send the same window
    // another event, which enters here again.
    ++s->enCurso;
    bool manejado = false;
    if (antes) s->callback(true, manejado, ventana, e, s->dato);
    bool consumido = manejado;
    // event() is protected in QWidget but public in QObject, hence the cast. Calling it directly
    // also keeps the event from passing through the filters again.
    if (!manejado && despues) {
        // The window handles the event here, so the after phase sees it done.
        static_cast<QObject*>(ventana)->event(e);
        s->callback(false, manejado, ventana, e, s->dato);
        // Returning true keeps Qt from delivering the event a second time; what the callback sets
        // in manejado during the after phase has no effect.
        consumido = true;
    }
    if (--s->enCurso == 0 && s->liberar) quitar(ventana);
    return consumido;
}

// Returns 0 whether or not the window was registered. The wheel is listed for the before phase,
// the only one in which the window's own scrolling can still be stopped.
int clsMW::InitMouseWheel(QWidget* ventana) {
    if (ssc_Subclass(ventana, 0, [this](bool antes, bool& manejado, QWidget* v, QEvent* e, long& dato) {
            ProcesarRueda(antes, manejado, v, e, dato);
        }))
        AgregarMensajes(ventana, QEvent::Wheel, Antes);
    return 0;
}

void clsMW::ProcesarRueda(bool, bool& manejado, QWidget* ventana, QEvent* evento, long&) {
    if (evento->type() != QEvent::Wheel) return;
    auto* rueda = static_cast<QWheelEvent*>(evento);
    const QPoint delta = rueda->angleDelta();
    // A vertical turn wins and a horizontal one counts only when the vertical is zero. Only the
    // sign matters later, so turns of 120 and 240 both move one step; with no turn at all the
    // event goes on to the window.
    const int giro = delta.y() != 0 ? delta.y() : delta.x();
    if (giro == 0) return;
    // A turn toward the user (negative) scrolls down one line; away, up one line.
    const auto accion = giro < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    QScrollBar* barra = qobject_cast<QScrollBar*>(ventana);
    if (!barra)
        if (auto* grilla = qobject_cast<QAbstractItemView*>(ventana)) barra = grilla->verticalScrollBar();
    if (!barra) return;  // any other window is left alone
    barra->triggerAction(accion);
    // Qt's own wheel handling would add its three lines to ours: one step is one line.
    manejado = true;
}
