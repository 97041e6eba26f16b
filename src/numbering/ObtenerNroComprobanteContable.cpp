/*
 * Walks the pads of a voucher type and proposes the next number of the first one that fits. Four
 * steps run in order: the user's defaults fill an empty branch, "*" marks on letter and branch
 * become a filter, the pads are opened with that filter, and the loop picks one. The steps hand
 * results on through the local variables and through the caller's own `sucursal` and `letra`,
 * which are rewritten on the way, so the order cannot change.
 */
#include "numbering/ObtenerNroComprobanteContable.h"

#include <QStringList>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Booleanos.h"
#include "core/Fechas.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "numbering/ColumnasTalonario.h"
#include "numbering/ErroresNumeracion.h"
#include "numbering/TalonarioActual.h"

namespace {

bool enLista(const QString& valor, std::initializer_list<const char*> lista) {
    QStringList l;
    for (const char* v : lista) l << QString::fromLatin1(v);
    return CommonTools::InList(valor, l);
}

// "*" + value (more than one character once trimmed): the value narrows the pads.
bool quitarMarca(QString& valor) {
    const QString t = valor.trimmed();
    // A lone "*" is not a mark and stays as it is. "*0003" becomes "0003", and the caller's
    // variable loses the star.
    if (t.size() > 1 && t.startsWith(QLatin1Char('*'))) {
        valor = t.mid(1);
        return true;
    }
    return false;
}

// A pad expires at the end of its "Vence" day; no date or no expiry passes.
bool vigente(Recordset& rs, const QString& letra, const QString& fecha) {
    if (fecha.trimmed().isEmpty()) return true;
    const QString vence = CommonTools::NullToText(rs.value(ColumnaVence(letra))).trimmed();
    if (vence.isEmpty()) return true;
    const QDateTime limite = TextoAFecha(vence);
    const QDateTime dia = TextoAFecha(fecha);
    // A date that cannot be read, on either side, lets the pad pass, so only two readable dates
    // can rule one out.
    if (!limite.isValid() || !dia.isValid()) return true;
    return dia.date() <= limite.date();
}

}  // namespace

void Obtener_Nro_Comprobante_Contable(const QString& tipo, QString& sucursal, QString& numero, QString& letra,
                                      bool& manual, const QString& fecha, const QString& unidadNegocio,
                                      QString& hasta) {
    DataAccess& cn = ConexionPrincipal();
    const QString tc = tipo.trimmed();
    const QString codigo = CommonTools::PadCode(tc, 4);
    QString filtro;
    QVariantList valoresFiltro;
    Recordset pads;
    bool agotado = false;
    bool tomado = false;
    // Branch and number of the last pad that had numbers left and had not expired, kept in case no
    // pad has the requested branch.
    QString sucAlternativa;
    QString nroAlternativo;

    const StepRunner runner(QStringLiteral("Obtener_Nro_Comprobante_Contable"), ReportarErrorNumeracion);
    runner.run({
        [&] {
            if (!enLista(tc, {"OT", "FC", "NC", "ND"}) || !sucursal.trimmed().isEmpty()) return;
            Recordset usuario;
            cn.OpenRecordset(QStringLiteral("SELECT sucot, letot FROM TA_USUARIOS WHERE LTRIM(RTRIM(Nombre)) = ?"),
                             usuario, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                             {Sesion::instance().UsuarioLogeado.trimmed()});
            if (usuario.Eof()) return;
            const QString sucot = CommonTools::NullToText(usuario.value(QStringLiteral("sucot"))).trimmed();
            // "0000" counts as no default branch, and the user's letter is then not applied
            // either.
            if (sucot.isEmpty() || sucot == QLatin1String("0000")) return;
            // The star makes the next step treat the user's branch as a narrowing, just like one
            // marked by the caller.
            sucursal = QStringLiteral("*") + sucot;
            const QString letot = CommonTools::NullToText(usuario.value(QStringLiteral("letot")));
            // The user's letter replaces the one the caller passed; a blank one leaves it alone.
            if (!letot.trimmed().isEmpty()) letra = letot;
        },
        [&] {
            // The letter must not be blank from here on, because it becomes part of column names
            // in the loop.
            if (letra.trimmed().isEmpty()) letra = QStringLiteral("X");
            if (quitarMarca(letra)) {
                filtro = QStringLiteral(" AND (LETRAS LIKE ?) ");
                valoresFiltro = {QStringLiteral("%") + letra.trimmed() + QStringLiteral("%")};
            }
            // One narrowing only: a default branch outweighs a letter. It is always the letter-A
            // column the suite keeps the pad's branch in.
            if (quitarMarca(sucursal)) {
                filtro = QStringLiteral(" AND A_SUC_DEFAULT = ?");
                // The branch is bound as a number, so "0003" matches a stored 3.
                valoresFiltro = {CommonTools::ToDouble(sucursal)};
                Recordset prueba;
                QVariantList valores{codigo};
                valores += valoresFiltro;
                cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?") + filtro, prueba,
                                 Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
                // The filter is tried out first. If no pad of the type has that branch, all
                // narrowing is dropped, including a letter filter this one replaced. `sucursal`
                // keeps the branch without its star, so the branch test in the loop still applies.
                if (prueba.Eof()) {
                    filtro.clear();
                    valoresFiltro.clear();
                }
            }
        },
        [&] {
            const QString unidad = unidadNegocio.trimmed().isEmpty() ? QString() : CommonTools::PadCode(unidadNegocio, 4);
            QVariantList valores{codigo};
            if (unidad.isEmpty()) {
                valores += valoresFiltro;
                cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?") + filtro +
                                     QStringLiteral(" ORDER BY TALONARIO"),
                                 pads, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
                return;
            }
            // Values are bound by position: code, unit, then the filter's value, as their marks
            // stand in the text.
            valores << unidad;
            valores += valoresFiltro;
            // Descending order puts the unit's own pads before the general ones, whose unit is
            // blank or null; SQL Server sorts nulls lowest.
            cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? AND (UNEGOCIO = ? OR "
                                            "(UNEGOCIO = '' OR UNEGOCIO IS NULL)) ") +
                                 filtro + QStringLiteral(" ORDER BY UNEGOCIO DESC, TALONARIO"),
                             pads, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            // With no pad for the unit or the general group, the search starts again on the type
            // alone, without unit or filter.
            if (pads.Eof()) {
                cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO"), pads,
                                 Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo});
            }
        },
        [&] {
            if (pads.Eof()) {
                sucursal = QStringLiteral("1");
                numero = QStringLiteral("1");
                letra = QStringLiteral("X");
                return;
            }
            for (; !pads.Eof(); pads.MoveNext()) {
                const QVariant letras = pads.value(QStringLiteral("LETRAS"));
                // A letter the pad does not list gives way to the first one listed: "C" against
                // "AB" becomes "A". The change is made in the caller's variable, so later pads are
                // tested with the new letter. Type "OT" and pads with null LETRAS keep the letter.
                if (!letras.isNull() && tc.compare(QLatin1String("OT"), Qt::CaseInsensitive) != 0 &&
                    !letras.toString().contains(letra.trimmed(), Qt::CaseInsensitive)) {
                    letra = letras.toString().left(1);
                }
                // An empty LETRAS leaves the letter blank after the replacement above, so "X" is
                // set again before the column names are built.
                if (letra.trimmed().isEmpty()) letra = QStringLiteral("X");
                const QVariant ultimo = pads.value(ColumnaLetra(letra, QStringLiteral("_ULTIMO_NRO")));
                const QVariant tope = pads.value(ColumnaLetra(letra, QStringLiteral("_NRO_HASTA")));
                // A pad qualifies only while its counter is below its limit and neither is null. A
                // counter of 500 with a limit of 500 is passed over.
                if (ultimo.isNull() || tope.isNull() || !(ultimo.toDouble() < tope.toDouble())) {
                    agotado = true;
                    continue;
                }
                if (!vigente(pads, letra, fecha)) continue;
                const double sucDefault = ValorColumna(pads, ColumnaLetra(letra, QStringLiteral("_SUC_DEFAULT")));
                // The counter is proposed as it stands, without adding one: 125 gives "00000125".
                // Only 0 is lifted, to "00000001".
                const QString siguiente =
                    ultimo.toDouble() == 0 ? QStringLiteral("00000001") : ConCeros(ultimo.toDouble(), 8);
                // Noted before the branch test below, so that a pad of another branch can still
                // serve as the fallback.
                sucAlternativa = ConCeros(sucDefault, 4);
                nroAlternativo = siguiente;
                // For these types a requested branch must match, compared as numbers. Other types,
                // or an empty branch, take the first pad that gets this far.
                if (enLista(tc, {"FP", "FC", "NC", "ND", "OT", "PR"}) && !sucursal.trimmed().isEmpty() &&
                    sucDefault != CommonTools::ToDouble(sucursal)) {
                    continue;
                }
                sucursal = sucAlternativa;
                numero = siguiente;
                hasta = ConCeros(tope.toDouble(), 8);
                // The pad's identity is kept in shared state outside the arguments, and is set
                // only when a pad is really taken.
                TalonarioActual() = static_cast<int>(ValorColumna(pads, QStringLiteral("TALONARIO")));
                manual = EsVerdadero(CommonTools::NullToText(pads.value(QStringLiteral("Modificanumeracion"))), true);
                agotado = false;
                tomado = true;
                break;
            }
            letra = letra.trimmed();
            // The fallback fills in only when the caller came with an empty number; a number
            // already there is kept. Both values are still empty if no pad got as far as the
            // branch test.
            if (numero.isEmpty()) {
                sucursal = sucAlternativa;
                numero = nroAlternativo;
            }
            if (agotado && !tomado && NombreEjecutable().compare(kProgramaStock, Qt::CaseInsensitive) != 0) {
                Dialogs::MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + tipo +
                                    QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario "
                                                   "para el comprobante ") +
                                    tipo,
                                Dialogs::OKOnly);
            }
        },
    });
    // Closed after the run and not inside a step, so the early return for a type without pads also
    // reaches it.
    cn.CloseRecordset(pads);
}
