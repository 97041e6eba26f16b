/*
 * Takes a proposal from the pads and then, on request, checks it against the vouchers already
 * stored. The first step fills branch, number and letter, the second looks for that number in the
 * type's own table, and the third moves the number on or clears its old registration. The steps
 * work on the caller's variables and on one shared flag, so each depends on the one before it.
 */
#include "numbering/ObtenerNroComprobante.h"

#include <QStringList>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/StepRunner.h"
#include "numbering/ColumnasTalonario.h"
#include "numbering/ErroresNumeracion.h"
#include "numbering/ExisteEnAsientos.h"
#include "numbering/ObtenerNroComprobanteContable.h"
#include "numbering/TcNumeracion.h"

namespace {

using CommonTools::ToCurrency;

bool esTipo(const QString& tipo, std::initializer_list<const char*> lista) {
    QStringList l;
    for (const char* v : lista) l << QString::fromLatin1(v);
    return CommonTools::InList(tipo, l);
}

// The largest id of the branch and letter in a family table, or "" when there is none. The
// table comes from this file's own list, never from data.
QString maximoId(const QString& tabla, const QString& tipo, const QString& sucursal, const QString& letra) {
    // An id is the branch (4), the number (8) and the letter (1), which is why the letter is read
    // at position 13. With fixed widths the largest text is also the largest number.
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla +
                                          QStringLiteral(" WHERE TC = ? AND SUBSTRING(IDCOMPROBANTE,1,4) = ? AND "
                                                         "SUBSTRING(IDCOMPROBANTE,13,1) = ?"),
                                      rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tipo, sucursal, letra});
    // MAX without grouping returns a row even when nothing matches, so "none" arrives here as a
    // null value.
    return rs.Eof() ? QString() : CommonTools::NullToText(rs.value(QStringLiteral("ULTIMO")));
}

bool existeId(const QString& tabla, const QString& tipo, const QString& id) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT * From ") + tabla + QStringLiteral(" with(nolock) WHERE TC = ? AND IDCOMPROBANTE = ?"),
        rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tipo, id});
    return !rs.Eof();
}

// The proposal moves past the family's largest number when its id is already taken.
void verificarPorId(const QString& tabla, const QString& tipo, const QString& sucursal, QString& numero,
                    const QString& letra) {
    // Branch "0001", number "00000125" and letter "A" make the id "000100000125A". A number not
    // yet stored is left as the pad gave it.
    if (!existeId(tabla, tipo, sucursal + numero + letra)) return;
    const QString ultimo = maximoId(tabla, tipo, sucursal, letra);
    if (ultimo.isEmpty()) return;
    // mid(4, 8) cuts the number out of the id. With 00000130 as the largest, a taken 00000125
    // becomes 00000131.
    const double m = ToCurrency(ultimo.mid(4, 8));
    if (ToCurrency(numero) <= m) numero = ConCeros(m + 1, 8);
}

// The next number of a family table's NUMERO column among the rows of the condition,
// "00000001" when there is none. A proposal only: the save records the number it uses.
QString siguienteDe(const QString& tabla, const QString& condicion, const QVariantList& valores) {
    return ConCeros(static_cast<double>(ConexionPrincipal().NextId(tabla, QStringLiteral("NUMERO"), condicion, valores)), 8);
}

}  // namespace

void Obtener_Nro_Comprobante(const QString& tipo, QString& sucursal, QString& numero, QString& letra, bool& manual,
                             bool verificarFamilia, const QString& unidadNegocio, bool numeracionPropia) {
    if (tipo.isEmpty()) return;
    // Set by the second step and read by the third, so it lives outside both.
    bool enAsientos = false;
    const StepRunner runner(QStringLiteral("Obtener_Nro_Comprobante"), ReportarErrorNumeracion);
    // Without the family check both later steps return at once and the pad's proposal stands.
    const auto terminado = [&] { return !verificarFamilia; };
    runner.run({
        [&] {
            // The shared numbering type serves only to find the pad; the checks below look for
            // vouchers under `tipo` itself.
            const QString numeracion = numeracionPropia ? tipo : TcNumeracion(tipo);
            // The pad routine needs this argument and may overwrite it; the value is not read
            // again here.
            QString hasta = QStringLiteral("99999999");
            Obtener_Nro_Comprobante_Contable(numeracion, sucursal, numero, letra, manual, QString(), unidadNegocio,
                                             hasta);
        },
        [&] {
            if (terminado()) return;
            if (esTipo(tipo, {"VJ"})) {
                verificarPorId(QStringLiteral("MV_VIAJES"), tipo, sucursal, numero, letra);
            } else if (esTipo(tipo, {"AJP", "AJN", "VS", "IR"})) {
                verificarPorId(QStringLiteral("V_MV_STOCK"), tipo, sucursal, numero, letra);
            } else {
                QString asiento;
                enAsientos = ExisteEnAsientos(tipo, sucursal, numero, letra, asiento, QString(), true);
            }
        },
        [&] {
            // These types were settled by id in the second step and have nothing to do here.
            if (terminado() || esTipo(tipo, {"VJ", "AJP", "AJN", "VS", "IR"})) return;
            if (enAsientos) {
                numero = siguienteDe(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = ? AND SUCURSAL = ? AND LETRA = ?"),
                                     {tipo, sucursal, letra});
                // This type is also compared with the sales table: if the entries give 00000041
                // and the largest id there holds 00000050, the proposal becomes 00000051.
                if (esTipo(tipo, {"CBFP"})) {
                    const QString ultimo = maximoId(QStringLiteral("V_MV_CPTE"), tipo, sucursal, letra);
                    if (!ultimo.isEmpty()) {
                        const double m = ToCurrency(ultimo.mid(4, 8));
                        if (ToCurrency(numero) < m) numero = ConCeros(m + 1, 8);
                    }
                }
                return;
            }
            // When the entries do not hold the number, these types keep the pad's proposal and
            // leave before the DELETE below, so their registrations stay in place.
            if (esTipo(tipo, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC",
                              "EEND", "EENC", "SI", "TRP"})) {
                return;
            }
            // ExisteEnAsientos answers false for "OC" without reading, so an order passes the
            // branch above and is checked here against its own table.
            if (esTipo(tipo, {"OC"})) {
                if (!existeId(QStringLiteral("C_MV_CPTE"), tipo, sucursal + numero + letra)) return;
                // A purchase order numbered with the pad's ceiling never counts as the largest.
                numero = siguienteDe(QStringLiteral("C_MV_CPTE"),
                                     QStringLiteral("TC = ? AND SUCURSAL = ? AND NUMERO < ? AND LETRA = ?"),
                                     {tipo, sucursal, QStringLiteral("99999999"), letra});
                // Leaving here keeps purchase orders away from the DELETE below.
                return;
            }
            // A number proposed again is free again: its registration from an earlier use goes.
            ConexionPrincipal().Run(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                                   "AND LETRA = ?"),
                                    {CommonTools::PadCode(tipo, 4), sucursal, numero, letra});
        },
    });
}
