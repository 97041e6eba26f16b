/*
 * Copies settings into the shared session, one step each, through Cfg and one query on the users
 * table. The table name is set first because Cfg takes its table from the session. Later steps
 * still run after a failed one, so none may count on an earlier one having worked.
 */
#include "core/CargarConfiguracion.h"

#include <cmath>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"

namespace {

constexpr int kCian = 16776960;  // &HFFFF00

// The suite's colours are stored as numbers; anything else reads as 0.
int colorDe(const QString& clave) { return static_cast<int>(std::llround(CommonTools::ToCurrency(Cfg(clave)))); }

// Every step is skipped on failure: the load must never stop the start-up.
ErrorReporterFn ignorarSiempre() {
    return [](const ErrorInfo&, int, const QString&) { return Dialogs::Ignore; };
}

}  // namespace

void CargarConfiguracion(const QString&) {
    Sesion& s = Sesion::instance();
    const StepRunner runner(QStringLiteral("CargarConfiguracion"), ignorarSiempre());
    // The switches differ in strictness: MostrarStockenConsultas accepts "si", the two compared
    // with == need exactly "SI".
    runner.run({
        [&] { s.TablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [&] { s.CfgMostrarStock = Cfg(QStringLiteral("MostrarStockenConsultas")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; },
        [&] { s.CfgTituloClientes = Cfg(QStringLiteral("TituloClientes")).trimmed(); },
        [&] { s.CfgTituloProveedores = Cfg(QStringLiteral("TituloProveedores")).trimmed(); },
        [&] { s.CfgExigeClaveLikeArticulos = Cfg(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")) == QLatin1String("SI"); },
        [&] { s.CfgCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
        [&] {
            Recordset rs;
            ConexionPrincipal().OpenRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ?"), rs,
                                              Ado::adOpenForwardOnly, Ado::adLockReadOnly, {s.UsuarioLogeado});
            // Without a row for the user, the unit already in the session stays.
            if (!rs.Eof()) s.UnidadNegocio = rs.text(QStringLiteral("UNegocio"));
        },
        [&] {
            // A step of its own, so the default also applies when the query failed.
            if (s.UnidadNegocio.isEmpty()) s.UnidadNegocio = QStringLiteral("   1");
        },
        [&] {
            s.ColorFondoFoco = colorDe(QStringLiteral("CFondo"));
            // A stored 0 cannot be told from a missing setting, so it becomes the default too.
            if (s.ColorFondoFoco == 0) s.ColorFondoFoco = kCian;
        },
        [&] { s.ColorLetraFoco = colorDe(QStringLiteral("CLetra")); },
        [&] {
            // The blank test trims, the "NO" test does not: "NO " counts as on.
            const QString v = Cfg(QStringLiteral("MADERERA"));
            // Cfg gives " " for a key without a row, which counts as off.
            s.CfgMaderera = !v.trimmed().isEmpty() && v.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
        },
        [&] { s.CfgUsarFechaDia = Cfg(QStringLiteral("UTILIZARFECHADIA")) == QLatin1String("SI"); },
    });
}
