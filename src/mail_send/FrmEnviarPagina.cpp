// The page mail and the mail footer of the composition window.
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>

#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"
#include "fields/TextBoxArray.h"
#include "mail_send/DireccionesEnvio.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/GenerarHojaEstilos.h"
#include "workstation/Windows1252.h"
#include "workstation/Workstation.h"

void FrmEnviar::EnviarMail_Especial(const QString& Cuenta, const QString& Arch) {
    const QString carpeta = CommonTools::WithBackslash(Workstation::TempFolder());
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    // Set before the window is touched: a window loaded now lays itself out showing the page.
    st.MostrarAntes = true;
    st.ArchivoWeb = Arch;

    // The recipient is looked up before instance(), so a lookup that throws does so before this
    // call has loaded a window. The shared state set above keeps its new values even then.
    const QString destinatario = DireccionDeCuenta(Cuenta);
    FrmEnviar* ventana = instance();
    // When the user has no address the "De" box is left as the window had it, not blanked.
    if (const std::optional<QString> de = DireccionDelUsuario(ConexionPrincipal().User))
        ventana->TxtFields->setText(ventana->campo(QStringLiteral("De")), *de);
    if (Arch.isEmpty()) return;

    // The pages are written in Windows-1252; read so, the message carries their accents
    // intact in the charset it declares. Line breaks are dropped, as the suite joins the lines.
    QFile pagina(Arch);
    // Up to here only the sender has been written, so a page that cannot be opened leaves the
    // attachment, message and recipient boxes as they were.
    if (!pagina.open(QIODevice::ReadOnly))
        throw BuzonError(ErrorNumbers::FileNotFound, QStringLiteral("No se pudo leer la página %1: %2").arg(Arch, pagina.errorString()));
    QString texto = Windows1252::decode(pagina.readAll());
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));

    // Runs before mostrar() because it throws when the table cannot be read or the sheet cannot be
    // written, and the window must not be brought up on such a failure.
    GenerarHojaEstilos(carpeta);
    ventana->txtAttach->setText(Arch + QLatin1Char(';'));
    ventana->TxtFields->setText(ventana->campo(QStringLiteral("Mensaje")), texto);
    // Written even when blank: the window may still be loaded from an earlier message, and its old
    // recipient would otherwise stay in the box.
    ventana->TxtFields->setText(ventana->campo(QStringLiteral("Para")), destinatario);
    mostrar();
}

QString FrmEnviar::GeneraArchivoPie() {
    QString ruta;
    const StepRunner runner(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return MostrarError(e, botones, rutina);
    });
    // Both steps capture ruta by reference, so the path set by the first is the one the second
    // writes to. Failures in either are handed to MostrarError through the runner.
    const StepsOutcome fin = runner.run({
        [&] { ruta = Workstation::TemporaryFolder() + QStringLiteral("PiePag.htm"); },
        [&] {
            const QString nombre = Cfg(QStringLiteral("NOMBRE"), nullptr, QStringLiteral("DATOS"));
            QByteArray bytes;
            // The name is escaped because it is data inside markup: an ampersand or an angle
            // bracket in it is shown as text instead of being read as HTML. The fixed lines are
            // already markup and go in as they are.
            for (const QString& linea : {QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("</HEAD>"),
                                         QStringLiteral("<BODY>"), QStringLiteral("<BR>"),
                                         QStringLiteral("<B>") + nombre.toHtmlEscaped() + QStringLiteral("</B><BR>"),
                                         QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"),
                                         QStringLiteral("</HTML>")})
                bytes += Windows1252::encode(linea) + "\r\n";
            QFile archivo(ruta);
            // A short write counts as a failure too, hence the comparison with the full size and
            // not just a test for -1.
            if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(bytes) != bytes.size())
                throw BuzonError(75, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()));
        },
    });
    // ruta is already filled after the first step, so it cannot tell whether the page was written;
    // the outcome decides, and the caller gets a path only when the run completed.
    return fin == StepsOutcome::Completed ? ruta : QString();
}
