#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QWidget;

// Messages of other windows, before or after the window's own handling, without a handler
// class per window: each watched window has a before table and an after table of event types
// (up to 32 each, or every event), and the owner's callback runs for the events listed.
// Qt gives every widget an event filter, so no window procedure is replaced: the filter is the
// subclass, the event type the message.
//
// The mouse wheel rides on it: InitMouseWheel gives a window's scroll bars (and the grids'
// vertical bars) one line per wheel step.
class clsMW : public QObject {
    Q_OBJECT
public:
    // The callback: before flag (true in the before phase), handled (set it in the before phase
    // to keep the event from the window and from the after phase), the window, the event, the
    // user value.
    using Callback = std::function<void(bool antes, bool& manejado, QWidget* ventana, QEvent* evento, long& dato)>;

    static constexpr int kTodos = -1;        // ALL_MESSAGES: every event
    static constexpr int kMaxEntradas = 32;  // MSG_ENTRIES
    enum Cuando { Antes = 1, Despues = 2, Ambos = 3 };

    explicit clsMW(QObject* parent = nullptr);
    ~clsMW() override;

    bool ssc_Subclass(QWidget* ventana, long dato, Callback callback);
    void AgregarMensajes(QWidget* ventana, int mensaje, int cuando);
    void QuitarMensajes(QWidget* ventana, int mensaje, int cuando);
    long LeerDatoSubclase(QWidget* ventana) const;
    void GrabarDatoSubclase(QWidget* ventana, long dato);
    void LiberarSubclaseVentana(QWidget* ventana);
    void QuitarSubclases();

    // Gives the window the wheel: one wheel step, one line, whatever the size of the turn.
    int InitMouseWheel(QWidget* ventana);
    void ProcesarRueda(bool antes, bool& manejado, QWidget* ventana, QEvent* evento, long& dato);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Tabla {
        int cuenta = 0;  // 0 none, -1 every event, n: entries 0..n-1
        QVector<int> entradas;
        bool contiene(int mensaje) const;
    };
    struct Subclase {
        QPointer<QWidget> ventana;
        Tabla antes;
        Tabla despues;
        Callback callback;
        long dato = 0;
        int enCurso = 0;
        bool liberar = false;
    };
    void zAddMsg(Tabla& t, int mensaje);
    void zDelMsg(Tabla& t, int mensaje);
    void MostrarErrorSubclase(const QString& rutina, const QString& mensaje) const;
    Subclase* buscar(QWidget* ventana);
    void quitar(QWidget* ventana);

    QHash<QWidget*, Subclase*> subclases_;
};
