/*
 * Decides whether a voucher number may be used, going from the letter to the type and then to the
 * pad. A first query walks the pads of the branch and letter and records in TalonarioActual the
 * one whose range holds the number. A second query reads the pad TalonarioActual points to, and
 * expiry and limits are judged on that row. The value outlives the call, so when no range matches,
 * the row judged is the pad left by earlier work.
 */
#include "numbering/ValidaNumeracionComprobante.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Booleanos.h"
#include "core/Fechas.h"
#include "core/Montos.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "numbering/ColumnasTalonario.h"
#include "numbering/TalonarioActual.h"

namespace {

// Null counts as false here and does not reach EsVerdadero.
bool verdadero(Recordset& rs, const QString& columna) {
    const QVariant v = rs.value(columna);
    return !v.isNull() && EsVerdadero(CommonTools::NullToText(v), true);
}

// A pad open to hand-typed numbers with no range for the letter takes any number.
bool manualSinRango(Recordset& rs, const QString& l) {
    return verdadero(rs, QStringLiteral("Modificanumeracion")) &&
           ValorColumna(rs, l + QStringLiteral("_NRO_HASTA")) == 0 &&
           ValorColumna(rs, l + QStringLiteral("_NRO_DESDE")) == 0;
}

// Goes through an integer so that long numbers print in full: 12345678 given to QString::number as
// a double would read "1.23457e+07".
QString sinCeros(double valor) { return QString::number(static_cast<qint64>(valor)); }

}  // namespace

bool ValidaNumeracionComprobante(const QString& tipo, const QString& sucursal, const QString& numero, QString& letra,
                                 QString& mensaje, const QString& fecha) {
    const double nro = ValorInicial(numero.trimmed());
    // Zero or a negative number is not refused on the spot. The external and open manual paths
    // return before looking at this flag; on the range path it leads to the refusal at the end.
    bool valido = nro > 0;

    // Only the seven letters the pads have columns for: a piece of the list such as "," or
    // "A,B" would name a column that does not exist.
    if (!letra.trimmed().isEmpty() && !EsLetraValida(letra)) {
        mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + kLetrasValidas;
        return false;
    }
    if (letra.trimmed().isEmpty()) letra = QStringLiteral("X");
    // The letter becomes part of column names and is joined into the SQL text below, so the check
    // above has to come first. The type, the branch and the pad number travel as parameters.
    const QString l = LetraDeColumna(letra);

    DataAccess& cn = ConexionPrincipal();
    const QString externo =
        CommonTools::NullToText(cn.LookupValue(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("EXTERNO"),
                                               QStringLiteral("CODIGO")));
    if (!externo.isEmpty() && EsVerdadero(externo, true)) {
        // A blank letter has already become "X" by now, so it is refused for these three types as
        // well.
        if (CommonTools::InList(tipo, {QStringLiteral("FCC"), QStringLiteral("NDC"), QStringLiteral("NCC")}) &&
            (l == QLatin1String("R") || l == QLatin1String("X"))) {
            return false;
        }
        mensaje.clear();
        return true;
    }

    // A type made of digits is right-aligned to four characters, "12" giving two blanks and "12";
    // a type with letters is only trimmed.
    const QString codigo = CommonTools::PadCode(tipo.trimmed(), 4);
    bool marcaExterno = false;
    {
        Recordset rs;
        cn.OpenRecordset(QStringLiteral("Select * from v_ta_cpte with(nolock) where codigo = ? and ") + l +
                             QStringLiteral("_SUC_DEFAULT = ?"),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo, CommonTools::ToDouble(sucursal)});
        // An external pad, or one open to any number, ends the walk without touching
        // TalonarioActual. A range that holds the number does not end it, so if two ranges
        // overlap, the last pad read is kept. For example, 150 selects a pad running from 101 to
        // 200, both ends included.
        for (; !rs.Eof(); rs.MoveNext()) {
            marcaExterno = verdadero(rs, QStringLiteral("EXTERNO"));
            if (marcaExterno || manualSinRango(rs, l)) break;
            if (ValorColumna(rs, l + QStringLiteral("_NRO_DESDE")) <= nro &&
                nro <= ValorColumna(rs, l + QStringLiteral("_NRO_HASTA"))) {
                TalonarioActual() = static_cast<int>(ValorColumna(rs, QStringLiteral("TALONARIO")));
            }
        }
    }

    // The first recordset is forward-only and may have run past the matching row, so the pad is
    // fetched again by its number.
    Recordset pad;
    cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ? and Talonario = ?"), pad,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo, TalonarioActual()});
    if (pad.Eof()) {
        mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    if (marcaExterno || manualSinRango(pad, l)) {
        mensaje.clear();
        return true;
    }

    const QString control = QString::number(TalonarioActual());
    const QString vence = CommonTools::NullToText(pad.value(ColumnaVence(l))).trimmed();
    // Expiry is checked only when both the voucher date and the pad's limit are present. Days are
    // compared without their time and the last day still counts: a limit of 31/05 accepts 31/05
    // and refuses 01/06. A limit that cannot be read does not expire the pad.
    if (!fecha.trimmed().isEmpty() && !vence.isEmpty()) {
        const QDateTime limite = TextoAFecha(vence);
        const QDateTime dia = TextoAFecha(fecha);
        // A date that cannot be read cannot prove the pad valid.
        if (!dia.isValid() || (limite.isValid() && limite.date() < dia.date())) {
            mensaje = QStringLiteral("El rango de numeracion del comprobante ") + tipo + QStringLiteral(" Control nro: ") +
                      control + QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el "
                                               "comprobante ") +
                      tipo;
            valido = false;
        }
    }
    const double desde = ValorColumna(pad, l + QStringLiteral("_NRO_DESDE"));
    const double hasta = ValorColumna(pad, l + QStringLiteral("_NRO_HASTA"));
    const QString cabecera = QStringLiteral("\rEl Número de comprobante (") + sinCeros(nro);
    // The flag lets only the first failure add its reason: an expired pad gets no range message,
    // and a number below the start is not tested against the end.
    if (valido && nro < desde) {
        mensaje += cabecera + QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") +
                   CommonTools::NullToText(pad.value(l + QStringLiteral("_NRO_DESDE"))) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    if (valido && nro > hasta) {
        mensaje += cabecera + QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") +
                   CommonTools::NullToText(pad.value(l + QStringLiteral("_NRO_HASTA"))) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    if (valido) {
        mensaje.clear();
        return true;
    }
    mensaje += QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    return false;
}
