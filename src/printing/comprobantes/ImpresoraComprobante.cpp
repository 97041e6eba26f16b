/*
 * Finds the printer settings of a voucher type and letter, and splits a printer text into name and
 * port. The lookup is a chain of steps over one recordset and the flag `hay`: the user's row is
 * tried first, the general row only if that found nothing, and the fields are read only when a row
 * is there. Each field is read in a step of its own, so a failure in one need not cost the others.
 */
#include "printing/comprobantes/ImpresoraComprobante.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "commontools/NumberText.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "workstation/Workstation.h"

namespace {

// The leading number of a value's text, rounded to a whole number (Null or no number: 0).
qint16 numeroInicial(const QVariant& valor) {
    // A comma or a point may mark the decimals and text after the number is dropped: "2,5 hojas"
    // gives 2.5, which rounds to 3.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d+)?"));
    const QRegularExpressionMatch m = numero.match(CommonTools::NullToText(valor));
    if (!m.hasMatch()) return 0;
    QString t = m.captured(0).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = std::round(t.toDouble());
    // Limited before the cast, since converting a double outside the range of qint16 is undefined;
    // "40000" gives 32767.
    return static_cast<qint16>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

ImpresoraYPuerto SepararImpresora(const QString& impresora) {
    const QString t = impresora.trimmed();
    if (t.isEmpty()) return {};
    // Only the first bar separates: "Caja|LPT1" gives "Caja" and "LPT1", and a further bar stays
    // in the port.
    const qsizetype barra = t.indexOf(QLatin1Char('|'));
    if (barra < 0) return {t, QString()};
    return {t.left(barra).trimmed(), t.mid(barra + 1).trimmed()};
}

void ObtieneImpresoraComprobante(const QString& tipo, const QString& letra, QString& impresora, qint16& copias,
                                 qint16& lineas, QString& destino, QString& usuario) {
    DataAccess& db = ConexionPrincipal();
    Recordset rs;
    const QString base = QStringLiteral("SELECT * FROM TA_CONFIG_IMP_CPTE with(nolock) WHERE TC = ? AND LETRA = ? AND ");
    bool hay = false;
    const StepRunner pasos(QStringLiteral("ObtieneImpresoraComprobante"), mostrarErrorReporter());
    pasos.run({
        [&] {
            // `usuario` is a reference, so the caller gets the key back.
            if (usuario.trimmed().isEmpty()) usuario = Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName();
        },
        [&] {
            db.OpenRecordset(base + QStringLiteral("USUARIO = ? ORDER BY ID"), rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                             {tipo, letra, usuario});
            // Only the first row is read, so among duplicates the lowest ID counts.
            hay = !rs.Eof();
        },
        [&] {
            if (hay) return;
            db.OpenRecordset(base + QStringLiteral("USUARIO IS NULL ORDER BY ID"), rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly,
                             {tipo, letra});
            hay = !rs.Eof();
        },
        [&] {
            if (hay) return;
            impresora.clear();
            copias = 0;
        },
        [&] {
            if (hay) impresora = CommonTools::NullToText(rs.value(QStringLiteral("Impresora"))).trimmed();
        },
        [&] {
            if (hay) copias = numeroInicial(rs.value(QStringLiteral("CantCopias")));
        },
        [&] {
            if (hay) lineas = numeroInicial(rs.value(QStringLiteral("CantLineas")));
        },
        [&] {
            if (hay) destino = CommonTools::NullToText(rs.value(QStringLiteral("DestinoDefault"))).trimmed();
        },
    });
    db.CloseRecordset(rs);
}
