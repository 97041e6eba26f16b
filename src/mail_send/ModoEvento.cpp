#include "mail_send/ModoEvento.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <cstdio>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/ServicioEnvio.h"

namespace {

constexpr int kEnviado = 0;
constexpr int kFallido = 1;

// The id comes from another program's command line: only a whole number names an event.
bool esNumero(const QString& texto) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,18}$"));
    return digitos.match(texto).hasMatch();
}

}  // namespace

int EnviarEvento(const QString& idEvento, const QString& adjunto) {
    const QString id = idEvento.trimmed();
    if (!esNumero(id)) {
        std::fprintf(stderr, "buzon: el evento \"%s\" no es un número: no se envía nada\n", id.toLocal8Bit().constData());
        return kEnviado;
    }
    // The entry routine's contract: Retry repeats a step, Ignore goes on, anything else ends.
    const StepRunner runner(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });

    Recordset rs;
    if (!runner.step([&] {
            ConexionPrincipal().OpenRecordset(QStringLiteral("Select * from v_ma_email where id = ?"), rs,
                                              Ado::adOpenForwardOnly, Ado::adLockReadOnly, QVariantList{id.toLongLong()});
        }))
        return kFallido;
    // Not open: the event could not be read and the operator went on; nothing was sent.
    if (!rs.isOpen()) return kFallido;
    if (rs.Eof()) return kEnviado;

    // The event's row is the message; the sending account is the logged user's, resolved as
    // the composition window resolves it when it loads.
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    MensajeEnvio mensaje;
    if (!runner.step([&] {
            st.CuentaEnvio = CuentaEnvio::Cargar(Sesion::instance().UsuarioLogeado);
            mensaje.de = CommonTools::NullToText(rs.value(QStringLiteral("De")));
            mensaje.para = CommonTools::NullToText(rs.value(QStringLiteral("Para")));
            mensaje.asunto = CommonTools::NullToText(rs.value(QStringLiteral("Asunto")));
            mensaje.mensaje = CommonTools::NullToText(rs.value(QStringLiteral("Mensaje")));
            mensaje.adjuntos = adjunto;
            st.IdEvento = id;
        }))
        return kFallido;
    rs.Close();

    st.seEnvio = false;
    // No window and nothing else in flight: the send's own loop is this mode's top level.
    ServicioEnvio servicio;
    QEventLoop espera;
    QObject::connect(&servicio, &ServicioEnvio::terminado, &espera, &QEventLoop::quit);
    if (servicio.iniciar(st, mensaje) && servicio.enCurso()) espera.exec();
    st.EnvioManual = false;
    st.UIDLContestado.clear();
    return st.seEnvio ? kEnviado : kFallido;
}
