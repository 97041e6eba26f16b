#include "core/Scripts.h"

#include "commontools/FixedWidth.h"
#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/WriteTurn.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "workstation/Clock.h"
#include "workstation/Workstation.h"

namespace {

// SQL Server closes a failed statement's errors with this notice; it tells the operator nothing.
constexpr int kSentenciaTerminada = 3621;

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

QString ComponerMensajeErrores(const DbErrors& errores) {
    QString texto;
    for (int i = 0; i < errores.Count(); ++i) {
        const DbError& e = errores.Item(i);
        if (e.NativeError == kSentenciaTerminada) continue;
        texto += TextoFalla(FormaFalla::Numerada, e) + kCrLf;
    }
    return texto;
}

void GActualizarDatoScript(const QStringList& sentencias, bool& huboError, int& errorNativo, bool ignorar2627,
                           bool ignorar547, QString& textoEjecutado, QString& mensaje, bool mostrarMensaje) {
    huboError = false;
    QString unido;
    QStringList aEjecutar;
    for (const QString& s : sentencias) {
        if (s.trimmed().isEmpty()) continue;
        unido += QStringLiteral("\r") + s;
        aEjecutar << s;
    }
    if (unido.isEmpty()) return;
    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + QStringLiteral("\r\r") + unido + QStringLiteral("\r");
    textoEjecutado = lote;

    DataAccess& db = ConexionPrincipal();
    DbErrors& errores = db.Connection().Errors();
    int numero = 0;
    QString texto;  // what the box shows; empty for an expected failure

    auto leerErrores = [&] {
        if (errores.Count() == 0) return;
        numero = errores.Item(0).NativeError;
        huboError = true;
        texto = ComponerMensajeErrores(errores);
        mensaje = texto;
        if ((ignorar2627 && numero == SqlServerNumbers::DuplicateKey) || (ignorar547 && numero == SqlServerNumbers::Constraint)) {
            mensaje = errores.Item(0).Description;
            texto.clear();
        }
        errores.Clear();
    };

    // The statements run one by one inside one transaction: the same effect as the suite's
    // batch on every engine. Every statement runs, so the operator sees every failure, as the
    // suite's batch reported them; with any failure, the commit's own included, nothing is kept.
    // Inside a caller's transaction a failure undoes the caller's writes too.
    const StepRunner runner(QStringLiteral("GActualizarDatoScript"), mostrarErrorReporter());
    runner.run({
        [&] {
            errores.Clear();  // only this script's failures decide its fate
            try {
                Transaction transaccion(db);
                bool todas = true;
                for (const QString& s : aEjecutar) todas = db.Execute(s) && todas;
                if (todas) transaccion.commit();
            } catch (const DbFailure& f) {
                // BEGIN or COMMIT refused: read below with the statements' failures.
                if (errores.empty()) errores.add(f.error());
            }
            leerErrores();
        },
        [&] {
            if (!huboError) return;
            QString proceso = NombreEjecutable();
            GrabarErrorAux(lote, proceso, numero, texto);
            if (!texto.trimmed().isEmpty() && mostrarMensaje)
                Dialogs::MsgBox(texto, Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al Operador!"));
        },
        [&] { errorNativo = numero; },
    });
}

void GrabarErrorAux(const QString& sql, QString& proceso, int numeroError, const QString& descripcion) {
    if (proceso.isEmpty()) proceso = NombreEjecutable();
    DataAccess& db = ConexionPrincipal();
    const QVariantList valores = {proceso,
                                  FechaAlMinuto(Clock::now()),
                                  numeroError,
                                  CommonTools::Truncate(descripcion, 250),
                                  sql,
                                  Workstation::MachineName(),
                                  Sesion::instance().UsuarioLogeado};
    // Written once no transaction is open: inside one the row would go with a rollback, and a
    // failure has often ended the transaction already. Then in its turn for the database, as
    // every write of the window's thread: at once when the lock is free, else once another
    // workstation lets it go, never holding the window (or the box that tells the failure).
    db.Connection().afterTransaction([&db, valores] {
        // The error row is the last resort of error reporting: a row that cannot be written is
        // lost silently and leaves no trace in the connection's error list either.
        const DbErrors antes = db.Connection().Errors();
        WriteTurn::startAlone(db, [&db, valores] {
            db.Run(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Fecha, Error, Descripcion, sql, PC, Usuario) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?)"),
                   valores);
        });
        db.Connection().Errors() = antes;
    });
}

void RegistrarAccionCpte(const QString& tc, const QString& idComprobante, QString& idComplemento, bool esAlta,
                         bool esModificacion, const QString& usuarioSistema, const QString& cuenta, bool esError) {
    if (idComplemento.trimmed().isEmpty()) idComplemento = QStringLiteral("0");
    try {
        DataAccess& db = ConexionPrincipal();
        const Sesion& s = Sesion::instance();
        const QString accion = esError ? QStringLiteral("ER") : esAlta ? QStringLiteral("A") : esModificacion ? QStringLiteral("M") : QStringLiteral("B");
        auto texto = [&](const QString& v) { return db.SqlValue(v, QStringLiteral("'")); };
        // A list of its own: auditing in the middle of another writer's row must not take its pairs.
        ListaCampos lista = {
            {QStringLiteral("TC"), texto(CommonTools::PadCode(tc.trimmed(), 4))},
            {QStringLiteral("IdComprobante"), texto(idComprobante)},
            {QStringLiteral("IdComplemento"), db.SqlValue(idComplemento, QStringLiteral("@"))},
            {QStringLiteral("Tipo_accion"), texto(accion)},
            {QStringLiteral("FECHAHORA"), db.SqlValue(FechaServidor(), QStringLiteral("'"))},
            {QStringLiteral("Usuario"), texto(s.UsuarioLogeado)},
            {QStringLiteral("PC"), texto(Workstation::MachineName())},
            {QStringLiteral("SYSTEMUSER"), texto(CommonTools::Truncate(usuarioSistema, 255).trimmed())},
            {QStringLiteral("Proceso"), texto(CommonTools::Truncate(NombreEjecutable().trimmed() + QStringLiteral(" ") + s.ParametroAdicional, 255))},
            {QStringLiteral("ProcesoLote"), texto(QString())},
            {QStringLiteral("Cuenta"), texto(CommonTools::Truncate(cuenta.trimmed(), 15).trimmed())},
        };
        QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ArmarValuesInsert(sentencia, lista, true);
        db.Run(sentencia);
    } catch (...) {
        // The audit never stops the action it records.
    }
}

int ErrorActualizarDatos(const ErrorInfo& objetoError, const QString& campo) {
    // A save given up was told, and answered, where it waited.
    if (objetoError.told) return 0;
    const QString dosLineas = kCrLf + kCrLf;
    const QString conversion = QStringLiteral("Verifique las siguientes opciones: ") + dosLineas +
                               QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + dosLineas +
                               QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") + dosLineas +
                               QStringLiteral("En el campo: ") + campo;
    const int critico = Dialogs::Critical | Dialogs::OKOnly;
    if (objetoError.number == 3421) {
        Dialogs::MsgBox(conversion, critico, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    DbErrors& errores = ConexionPrincipal().Connection().Errors();
    if (errores.Count() > 0) {
        const DbError primero = errores.Item(0);
        const QString descripcion = QStringLiteral("Descripcion del Error: ") + QString::number(primero.NativeError) +
                                    QStringLiteral(" - ") + primero.Description;
        bool mostrado = true;
        switch (primero.NativeError) {
        case SqlServerNumbers::Conversion:
            Dialogs::MsgBox(conversion, critico, QStringLiteral("Error en conversion de datos "));
            break;
        case SqlServerNumbers::NullNotAllowed:
            Dialogs::MsgBox(descripcion, critico, QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            break;
        case SqlServerNumbers::DuplicateKey:
            Dialogs::MsgBox(descripcion + dosLineas +
                                QStringLiteral("La grabacion se ha cancelado... Cambie el campo principal e intente grabar nuevamente"),
                            critico, QStringLiteral("Clave Duplicada"));
            break;
        default:
            mostrado = false;
            break;
        }
        if (mostrado) {
            errores.Clear();
            return 0;
        }
    }
    const int respuesta = MostrarError(objetoError, Dialogs::ErrorButtons, QStringLiteral("Actualizar Datos"));
    return respuesta == Dialogs::Retry || respuesta == Dialogs::Ignore || respuesta == Dialogs::Abort ? respuesta : 0;
}
