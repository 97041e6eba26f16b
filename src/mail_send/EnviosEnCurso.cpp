#include "mail_send/EnviosEnCurso.h"

#include "dialogs/Dialogs.h"
#include "mail_send/ServicioEnvio.h"
#include "workstation/ProcessState.h"

EnviosEnCurso& EnviosEnCurso::instance() {
    // Lives as long as the program: a send handed over outlives every window.
    static EnviosEnCurso* envios = [] {
        auto* e = new EnviosEnCurso;
        ProcessState::onReset([e] {
            const QList<QPointer<ServicioEnvio>> todos = e->envios_;
            e->envios_.clear();
            for (const QPointer<ServicioEnvio>& s : todos)
                if (s && s->parent() == e) delete s.data();
        });
        return e;
    }();
    return *envios;
}

void EnviosEnCurso::poner(ServicioEnvio* servicio) {
    if (envios_.contains(servicio)) return;
    envios_.append(servicio);
    Q_EMIT cambiado();
}

void EnviosEnCurso::quitar(ServicioEnvio* servicio) {
    const qsizetype antes = envios_.size();
    envios_.removeIf([servicio](const QPointer<ServicioEnvio>& s) { return !s || s == servicio; });
    if (envios_.size() != antes) Q_EMIT cambiado();
}

void EnviosEnCurso::ceder(ServicioEnvio* servicio, const QStringList& sinIntentar, bool avisarExito,
                          Devolucion devolucion) {
    // Its window hears nothing more of it; whoever else listens (a test's spy) still does.
    if (QObject* ventana = servicio->parent()) servicio->disconnect(ventana);
    servicio->setParent(this);
    servicio->ceder();
    // Named now: at its end the service no longer holds its message.
    connect(
        servicio, &ServicioEnvio::terminado, this,
        [this, servicio, cual = servicio->nombre(), sinIntentar, avisarExito, devolucion = std::move(devolucion)](
            const ResultadoEnvio& r) { alTerminarCedido(servicio, cual, r, sinIntentar, avisarExito, devolucion); });
    Q_EMIT cambiado();
}

// The end of a send whose window went: in its own words, naming its message, in a box of its
// own that belongs to no window.
void EnviosEnCurso::alTerminarCedido(ServicioEnvio* servicio, const QString& cual, const ResultadoEnvio& r,
                                     const QStringList& sinIntentar, bool avisarExito, Devolucion devolucion) {
    QString texto;
    int estilo = Dialogs::Information;
    QString titulo = QStringLiteral("Estado de envío");
    if (r.enviado) {
        texto = r.completo() ? QStringLiteral("Mensaje enviado correctamente: %1.").arg(cual)
                             : QStringLiteral("%1:\r\n%2").arg(cual, r.avisoEnviado());
        if (!r.completo()) estilo = Dialogs::Exclamation;
    } else {
        texto = QStringLiteral("No se envió %1: %2").arg(cual, r.texto.trimmed());
        estilo = Dialogs::Critical;
        titulo = QStringLiteral(" Error al enviar el mail ");
    }
    const QStringList faltan = [&] {
        QStringList l;
        for (const QString& p : sinIntentar)
            if (!p.trimmed().isEmpty()) l << p.trimmed();
        return l;
    }();
    if (!faltan.isEmpty())
        texto +=
            QStringLiteral("\r\nNo se envió a: %1 (la ventana se cerró antes).").arg(faltan.join(QStringLiteral("; ")));
    // A message the server may have (sent, not confirmed) is not put back: it is not sent twice
    // unasked.
    const bool devolver = devolucion.volver && (!r.enviado || !faltan.isEmpty());
    if (devolver && devolucion.aviso) texto += QStringLiteral("\r\n") + devolucion.aviso();
    // Done before the box: the status line no longer names it, and a close waiting for it sees
    // it over once the box is answered.
    servicio->deleteLater();
    quitar(servicio);
    if (estilo != Dialogs::Information || !faltan.isEmpty() || avisarExito) Dialogs::MsgBox(texto, estilo, titulo);
    if (devolver) devolucion.volver(r.enviado, faltan);
}

int EnviosEnCurso::cuantos() const {
    int n = 0;
    for (const QPointer<ServicioEnvio>& s : envios_)
        if (s) ++n;
    return n;
}

QStringList EnviosEnCurso::nombres() const {
    QStringList l;
    for (const QPointer<ServicioEnvio>& s : envios_)
        if (s) l << s->nombre();
    return l;
}

QString EnviosEnCurso::linea() const {
    const QStringList l = nombres();
    if (l.isEmpty()) return {};
    QString texto = QStringLiteral("Enviando %1...").arg(l.first());
    if (l.size() > 1) texto += QStringLiteral(" (y %1 más)").arg(l.size() - 1);
    return texto;
}

QStringList EnviosEnCurso::cortarTodos() {
    QStringList sabido;
    const QList<QPointer<ServicioEnvio>> todos = envios_;
    for (const QPointer<ServicioEnvio>& s : todos) {
        if (!s) continue;
        const QString dicho = s->cortar();
        if (!dicho.isEmpty()) sabido << dicho;
        if (s && s->parent() == this) s->deleteLater();
    }
    envios_.clear();
    Q_EMIT cambiado();
    return sabido;
}
