#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ServicioEnvio;
struct ResultadoEnvio;

// The sends under way in the process, whatever window started them. A send is an object of its
// own that outlives its window: a window closed during its send hands the send over here
// (ceder) and is free at once, so the next reply or message gets a clean window, and the send
// goes on here to its end and its record, told in words of its own that name its message, never
// over or instead of another window's. The mailbox's status line names the sends under way
// (linea()), and its close asks about them (cortarTodos() when the person quits anyway).
class EnviosEnCurso : public QObject {
    Q_OBJECT
public:
    static EnviosEnCurso& instance();

    // ServicioEnvio's own bookkeeping: a send began, or it is over (or its service gone).
    void poner(ServicioEnvio* servicio);
    void quitar(ServicioEnvio* servicio);

    // What a window that goes leaves to the end of its send: its message put back on screen
    // when the send did not reach everyone. `aviso` gives the line the end's box adds, `volver`
    // puts the message back once the box is answered (`llego`: whether the send handed over
    // reached its recipient; `faltan`: the recipients left untried).
    struct Devolucion {
        std::function<QString()> aviso;
        std::function<void(bool llego, const QStringList& faltan)> volver;
    };

    // Takes over `servicio`, a send under way whose window goes: it goes on here and its end
    // is told here, a failure or a send not complete always, a plain success when `avisarExito`
    // (where its window would have said it). `sinIntentar`: the recipients the window still had
    // to send to, told with it.
    void ceder(ServicioEnvio* servicio, const QStringList& sinIntentar, bool avisarExito, Devolucion devolucion = {});

    int cuantos() const;
    // "«asunto» a destinatario", one per send under way.
    QStringList nombres() const;
    // The status line: "Enviando «asunto» a destinatario..." ("" with none under way).
    QString linea() const;

    // Ends every send under way now (the program quits): see ServicioEnvio::cortar. Returns
    // what is known of each.
    QStringList cortarTodos();

Q_SIGNALS:
    // A send began or ended: linea() and cuantos() changed.
    void cambiado();

private:
    EnviosEnCurso() = default;
    void alTerminarCedido(ServicioEnvio* servicio, const QString& cual, const ResultadoEnvio& r,
                          const QStringList& sinIntentar, bool avisarExito, Devolucion devolucion);

    QList<QPointer<ServicioEnvio>> envios_;
};
