#include "core_ui/IniciarAplicacion.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "commontools/Credentials.h"
#include "core/AccessLog.h"
#include "core/CargarConfiguracion.h"
#include "core/Conexiones.h"
#include "core/LineaParametros.h"
#include "core/Registro.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/ValidarUsuario.h"
#include "core_ui/ConexionBusqueda.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "lookup/DefinicionesConsulta.h"
#include "lookup/LookupWindow.h"
#include "progress/ProgressWindow.h"
#include "windows/SaveInTurn.h"
#include "windows/WriteWait.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"
#include "workstation/Workstation.h"

namespace {

IniFile settings() { return IniFile(DataFolder::file(QStringLiteral("QX000PR.INI"))); }

// Why the start-up ends the program: on the standard error, and in a box for the person who
// started it from the desktop (without a display the dialog layer only logs it). Never a
// secret in it: the reasons are the engine's texts and our own.
void avisoFinDeInicio(const QString& motivo) {
    std::fprintf(stderr, "buzon: %s\n", motivo.toLocal8Bit().constData());
    Dialogs::MsgBox(QStringLiteral("El programa no puede iniciarse:\n\n") + motivo, Dialogs::Critical,
                    QStringLiteral("Inicio del programa"));
}

// The start-up passes over an invalid argument (number 5: how a cut value comes out empty)
// and ends on any other error.
int reporteInicio(const ErrorInfo& e, int, const QString&) {
    if (e.number == ErrorNumbers::Generic) return Dialogs::Ignore;
    avisoFinDeInicio(e.description);
    return Dialogs::Abort;
}

// The login of the database server for one database: a setting of the workstation per server
// and database; by default the database name as user and password, as the suite connects.
void loginDeBase(DataAccess& conexion, const QString& servidor, const QString& base) {
    const IniFile ini = settings();
    const QString seccion = QStringLiteral("BaseDeDatos|%1|%2").arg(servidor.trimmed(), base.trimmed());
    conexion.User = ini.read(seccion, QStringLiteral("Usuario"), base);
    const QString clave = ini.read(seccion, QStringLiteral("Clave"));
    conexion.Password = clave.isEmpty() ? base : CommonTools::DecodeText(clave);
}

int numeroInicial(const QString& texto) {
    int largo = 0;
    while (largo < texto.size() && texto.at(largo).isDigit()) ++largo;
    return texto.left(largo).toInt();
}

bool conectarPrincipal(const QString& servidor, const QString& base, bool preguntar, QString* cadena, int modo) {
    Sesion& s = Sesion::instance();
    DataAccess& principal = s.ConexionPrincipal();
    principal.Database = base;
    principal.Server = NombreServidor(servidor);
    principal.CreateIfMissing = false;
    loginDeBase(principal, principal.Server, base);
    principal.Connect(preguntar, modo, cadena ? *cadena : QString(), true, true);
    if (!principal.Connected()) {
        const QString causa = principal.ConnectFailure();
        if (!causa.isEmpty()) avisoFinDeInicio(causa);
        return false;
    }
    ConectarBaseMetricas();
    principal.Connection().CommandTimeout = s.TiempoEsperaComandos;
    principal.Connection().IsolationLevel = 256;
    return true;
}

// Steps 13 to 15: the connection's set-up, the configuration, the stored password and the check.
bool prepararYValidar() {
    Sesion& s = Sesion::instance();
    DataAccess& principal = s.ConexionPrincipal();
    if (!principal.Database.isEmpty()) {
        // The report engine works on the open connection: the connection text names the
        // database and the login, never the password.
        s.CadenaDSN = QStringLiteral("DSN=%1; UID=%2").arg(principal.Database, principal.User);
        principal.Connection().DefaultDatabase = principal.Database;
        ConexionDeBusqueda(principal);
        const QString definiciones = DefinicionesConsulta::archivo();
        LookupWindow::instance().DefinitionsFile = definiciones;
        if (!QFile::exists(definiciones)) CrearConsultasPorDefecto(definiciones);
        CargarConfiguracion(DataFolder::path());
    }
    if (s.ClaveUsuario.compare(kClaveDesdeTabla, Qt::CaseInsensitive) == 0) {
        if (const std::optional<QString> guardada = ClaveGuardada(s.UsuarioLogeado)) s.ClaveUsuario = *guardada;
    }
    return ValidarUsuario(s.UsuarioLogeado, s.ClaveUsuario);
}

void avisoClaveIncorrecta() {
    Dialogs::MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"), Dialogs::Critical,
                    QStringLiteral("Atencion!"));
}

// The login tries: up to three showings of the connection dialog; a series starts again after
// a reconnection to another database. False: the program must end. A start that brought no
// password at all (a desktop launcher never carries one) goes to the dialog without calling a
// password wrong that nobody typed.
bool intentosDeIngreso(QString* cadena, int modo, bool claveDada) {
    Sesion& s = Sesion::instance();
    if (claveDada) avisoClaveIncorrecta();
    for (int intento = 0; intento < 3; ++intento) {
        DataAccess& principal = s.ConexionPrincipal();
        const DatosAcceso entrada{s.UsuarioLogeado, s.ClaveUsuario, principal.Database, principal.Server};
        const auto& dialogo = Registro::dialogoAcceso().mostrar;
        const std::optional<DatosAcceso> salida = dialogo ? dialogo(entrada) : std::nullopt;
        if (!salida) return false;
        s.UsuarioLogeado = salida->usuario;
        s.ClaveUsuario = salida->clave;
        const bool otraBase = salida->baseDatos.compare(principal.Database, Qt::CaseInsensitive) != 0 ||
                              salida->servidor.compare(principal.Server, Qt::CaseInsensitive) != 0;
        if (ValidarUsuario(s.UsuarioLogeado, s.ClaveUsuario)) {
            if (!otraBase) return true;
            // Another database: connect to it and check the user there; a refusal there starts
            // a new series of tries.
            principal.Disconnect();
            if (!conectarPrincipal(salida->servidor, salida->baseDatos, false, cadena, modo)) return false;
            if (prepararYValidar()) return true;
            avisoClaveIncorrecta();
            intento = -1;
            continue;
        }
        Dialogs::MsgBox(QStringLiteral("Usuario o Clave incorrecta"), Dialogs::Information, QStringLiteral("Atencion"));
        // The audit never holds the next try: it is written in its turn for the database, at once
        // when it is free, else once another workstation lets it go.
        WriteWait::start(
            nullptr, principal,
            [] {
                QString complemento = QStringLiteral("0");
                RegistrarAccionCpte(QString(), QString(), complemento, true, false,
                                    QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
            },
            [](std::exception_ptr) {});
    }
    Dialogs::MsgBox(QStringLiteral("Demasiados intentos para iniciar sesión!\r\nComuniquese con el administrador de sistemas"),
                    Dialogs::Critical, QStringLiteral("Atencion!"));
    return false;
}

}  // namespace

QString LineaDeComandos() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args.join(QLatin1Char(' '));
}

ResultadoInicio IniciarAplicacion(bool, const QString& lineaParametros, QString* cadenaConexion, int modoConexion) {
    Sesion& s = Sesion::instance();
    bool terminar = false;
    bool claveDada = false;
    ProgressWindow& espera = *ProgressWindow::instance();
    // Every error closes the wait window first: its message must not hide behind it.
    StepRunner pasos(QStringLiteral("IniciarAplicacion"), [&espera](const ErrorInfo& e, int botones, const QString& rutina) {
        espera.Close();
        return reporteInicio(e, botones, rutina);
    });
    const auto outcome = pasos.run({
        [&] {
            espera.SetText(QStringLiteral("Conectando Base de Datos"), false);
            espera.Show(false, QStringLiteral("Iniciando Aplicacion"), QCoreApplication::applicationName(), QStringLiteral("Espere por favor"));
        },
        [&] {
            s.ColorLetraFoco = 0x000000;
            s.ColorFondoFoco = 0xFFFFFF;
            QString seccion = (Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName()).toUpper();
            if (seccion.trimmed().size() > 50) seccion = seccion.left(50);
            s.SeccionIni = seccion;
            s.BarrasPlanas = numeroInicial(settings().read(s.SeccionIni, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        },
        [&] {
            if (s.ConexionPrincipal().Connected()) return;
            const QString linea = lineaParametros.isEmpty() ? LineaDeComandos() : lineaParametros;
            const ParametrosLinea p = ParsearLineaParametros(linea);
            s.ParametroAdicional = p.ParametroAdicional;
            s.UsuarioLogeado = p.UsuarioLogeado;
            s.CajaActual = p.Caja;
            // The launcher's line carries "@Password=" empty: that is no password either.
            claveDada = !p.Password.isEmpty() || !qEnvironmentVariable("BUZON_CLAVE").isEmpty();
            if (p.hayPassword) {
                const bool traspaso = p.Password.compare(p.DbName, Qt::CaseInsensitive) == 0 && TraspasoSesionPermitido();
                s.ClaveUsuario = traspaso ? kClaveDesdeTabla : p.Password;
            } else if (qEnvironmentVariableIsSet("BUZON_CLAVE")) {
                // A password handed over in the environment stays out of the process list;
                // it is taken once and not passed on to the programs we start.
                s.ClaveUsuario = qEnvironmentVariable("BUZON_CLAVE");
                qunsetenv("BUZON_CLAVE");
            }
            QString servidor = p.Server;
            DataAccess& principal = s.ConexionPrincipal();
            principal.Provider.clear();
            if (!servidor.trimmed().isEmpty() && servidor.startsWith(QLatin1Char('#'))) {
                servidor = servidor.mid(1);
                principal.Provider = QStringLiteral("ORACLE");
            }
            const bool preguntar = servidor.trimmed().isEmpty() || p.Usuario.trimmed().isEmpty();
            if (!conectarPrincipal(servidor, p.DbName, preguntar, cadenaConexion, modoConexion)) terminar = true;
        },
        [&] {
            if (terminar) return;
            if (!prepararYValidar() && !intentosDeIngreso(cadenaConexion, modoConexion, claveDada)) terminar = true;
        },
        [&] {
            if (terminar) return;
            // The access-log row waits its turn for the database like every other write: while
            // another workstation holds the write lock the wait window says so and offers
            // "Cancelar", painting and answering meanwhile. A wait given up ends the start-up.
            const QStringList fila = FilaIngreso(QString());
            if (fila.join(QString()).trimmed().isEmpty()) return;
            try {
                SaveInTurn(&espera, s.ConexionPrincipal(), [&] { EscribirIngreso(fila); });
            } catch (const DbFailure& f) {
                if (f.nativeError() != SqlServerNumbers::LockTimeout) {
                    // A refused row never held anyone up: told, as it always was, and the start goes on.
                    Dialogs::MsgBox(f.error().Description, Dialogs::Critical | Dialogs::OKOnly,
                                    QStringLiteral("Aviso al Operador!"));
                    return;
                }
                espera.Close();
                // The wait's own box ("Reintentar") already said nothing was written: the reason
                // goes to the standard error alone, not in a second box.
                if (f.info().told)
                    std::fprintf(stderr, "buzon: %s\n", f.error().Description.toLocal8Bit().constData());
                else
                    avisoFinDeInicio(f.error().Description);
                terminar = true;
            }
        },
    });
    espera.Close();
    return (outcome == StepsOutcome::Left || terminar) ? ResultadoInicio::Terminar : ResultadoInicio::Listo;
}
