#include "mail_send/ModoEvento.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cstdio>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "errors/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/TextBoxArray.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"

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
    const auto terminar = [](int salida) {
        FrmEnviar::Unload();
        return salida;
    };

    Recordset rs;
    if (!runner.step([&] {
            ConexionPrincipal().OpenRecordset(QStringLiteral("Select * from v_ma_email where id = ?"), rs,
                                              Ado::adOpenForwardOnly, Ado::adLockReadOnly, QVariantList{id.toLongLong()});
        }))
        return terminar(kFallido);
    // Not open: the event could not be read and the operator went on; nothing was sent.
    if (!rs.isOpen()) return kFallido;
    if (rs.Eof()) return kEnviado;

    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    if (!runner.step([&] {
            FrmEnviar* ventana = FrmEnviar::instance();
            for (const char* columna : {"De", "Para", "Asunto", "Mensaje"}) {
                const QString nombre = QString::fromLatin1(columna);
                ventana->TxtFields->setText(FieldHelper::FieldIndex(nombre, *ventana->TxtFields),
                                            CommonTools::NullToText(rs.value(nombre)));
            }
            ventana->txtAttach->setText(adjunto);
            st.IdEvento = id;
        }))
        return terminar(kFallido);
    rs.Close();

    st.seEnvio = false;
    if (!runner.step([] { FrmEnviar::instance()->cmdSend_Click(); })) return terminar(kFallido);
    return terminar(st.seEnvio ? kEnviado : kFallido);
}
