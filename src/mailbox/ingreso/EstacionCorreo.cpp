#include "mailbox/ingreso/EstacionCorreo.h"

#include <QHash>

#include "commontools/Interaction.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/ErrorReporter.h"
#include "dialogs/StepRunner.h"
#include "errors/ErrorLog.h"
#include "mail_send/CuentaEnvio.h"
#include "mail_send/MailSettings.h"
#include "mailbox/CuentasGuardadas.h"
#include "mailbox/ingreso/IngresoCorreo.h"
#include "mailbox/ingreso/ProgresoCorreo.h"
#include "mailin/ImapAccountSettings.h"
#include "workstation/Workstation.h"

EstacionCorreo::EstacionCorreo(IngresoCorreo& ingreso, ProgresoCorreo& progreso, QObject* parent)
    : QObject(parent), progreso_(progreso), trabajo_(ingreso, progreso) {
    connect(&timer2_, &QTimer::timeout, this, &EstacionCorreo::Timer2_Timer);
    connect(&trabajo_, &TrabajoIngreso::terminado, this, &EstacionCorreo::alTerminar);
}

bool EstacionCorreo::EsEstacionCorreo() {
    const QString valor = Cfg(QStringLiteral("ACTUA_SERVIDORMAIL_") + Workstation::MachineName().trimmed());
    return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

QStringList EstacionCorreo::CuentasConocidas() {
    QStringList cuentas;
    for (const QString& cuenta : CuentasGuardadas::Leer().nombres()) cuentas << cuenta.trimmed();
    return cuentas;
}

QString EstacionCorreo::CuentaDeLaConfiguracion() {
    CuentaEnvio c;
    c.usuario = Cfg(MailSettings::accountKeys().at(0));
    c.de = Cfg(MailSettings::accountKeys().at(2));
    return c.cuentaDelRegistro().trimmed();
}

QStringList EstacionCorreo::CuentasDelTick() {
    QStringList cuentas = CuentasConocidas();
    const QString propia = CuentaDeLaConfiguracion();
    if (!propia.isEmpty() && !cuentas.contains(propia, Qt::CaseInsensitive) &&
        ImapAccountSettings::load(propia).isConfigured())
        cuentas << propia;
    return cuentas;
}

bool EstacionCorreo::iniciar() {
    if (!EsEstacionCorreo()) return false;
    bool ok = false;
    const int pedido = qEnvironmentVariableIntValue("BUZON_ESTACION_INTERVALO_MS", &ok);
    timer2_.setInterval(ok && pedido > 0 ? pedido : Intervalo);
    timer2_.start();
    return true;
}

QString EstacionCorreo::AvisoIncompleto(const QString& cuenta, const QString& motivo) {
    QString porQue = motivo.trimmed();
    if (!porQue.isEmpty() && !porQue.endsWith(QLatin1Char('.'))) porQue += QLatin1Char('.');
    return QStringLiteral("No se pudo leer todo el correo de %1: %2 El detalle está en %3")
        .arg(cuenta, porQue, ErrorLogFolder() + QStringLiteral("DUZUD.LOG"));
}

QString EstacionCorreo::AvisoSinCorreoEntrante(const QString& cuenta) {
    return QStringLiteral(
               "No se lee el correo de %1: no tiene configurado su servidor de correo entrante. Se configura en "
               "la configuración del correo, \"Correo entrante (IMAP) de la cuenta del remitente\".")
        .arg(cuenta);
}

bool EstacionCorreo::Timer2_Timer() {
    if (trabajo_.enCurso() || (ocupado_ && ocupado_())) return false;
    // The station runs with nobody at it: inside this scope every report below is logged and
    // answered Abort by the dialog layer, never shown as a box (the intake's thread opens its own).
    const UnattendedWork desatendido;

    QStringList cuentas;
    const StepRunner pasos(QString(), [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    });
    cuentasDelTick_.clear();
    if (!pasos.step([&] { cuentas = CuentasDelTick(); })) {
        alTerminar();
        return true;
    }
    QStringList aLeer;
    for (const QString& cuenta : cuentas) {
        if (!ImapAccountSettings::load(cuenta).isConfigured()) {
            if (!sinCorreoEntrante_.contains(cuenta)) LogErrorOnly(IngresoCorreo::SinCorreoEntrante(cuenta));
            sinCorreoEntrante_.insert(cuenta);
            cuentasDelTick_.append({cuenta, AvisoSinCorreoEntrante(cuenta)});
            continue;
        }
        sinCorreoEntrante_.remove(cuenta);
        cuentasDelTick_.append({cuenta, QString()});
        aLeer << cuenta;
    }
    if (aLeer.isEmpty() || !trabajo_.iniciar(aLeer, TrabajoIngreso::Modo::Desatendido)) alTerminar();
    return true;
}

void EstacionCorreo::alTerminar() {
    // Nobody answers a box here: what went wrong with an account is told on the status line,
    // and the detail is in the log it was written to. The intake's own result says so, never
    // the log's growth: every program of this user on this machine appends to the same log.
    // The accounts read after a failing one show their own progress: what failed is told
    // once all are done, so that it stays on the status line.
    QHash<QString, IngresoCorreo::Resultado> leidas;
    for (const TrabajoIngreso::Cuenta& c : trabajo_.resultados()) leidas.insert(c.nombre, c.resultado);
    QStringList avisos;
    for (const auto& [cuenta, aviso] : std::as_const(cuentasDelTick_)) {
        if (!aviso.isEmpty()) {
            avisos << aviso;
        } else if (const auto r = leidas.constFind(cuenta); r != leidas.constEnd() && !r->completo) {
            avisos << AvisoIncompleto(cuenta, r->motivo);
        }
    }
    cuentasDelTick_.clear();
    // With nothing to tell the line is left empty: the last subject read is no news once the
    // intake is over. A cancel the user asked for stays said.
    if (!avisos.isEmpty() || progreso_.estado() != QLatin1String("Cancelado"))
        progreso_.mostrarEstado(avisos.join(QLatin1Char(' ')));
    Q_EMIT tickTerminado();
}
