/*
 * Turns dates and minutes into the suite's texts and back, and asks the database server for the
 * time. FechaServidor leans on the rest: a server value that arrives as text, and the configured
 * operating date, both go through TextoAFecha, and the workstation's clock stands in when neither
 * gives a date. Failures show as an invalid QDateTime from the parser, while FechaServidor
 * swallows exceptions.
 */
#include "core/Fechas.h"

#include <QRegularExpression>
#include <cmath>

#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "workstation/Clock.h"

namespace {

QDateTime enSegundos(const QDateTime& fecha) {
    QDateTime d = fecha;
    d.setTime(QTime(fecha.time().hour(), fecha.time().minute(), fecha.time().second()));
    return d;
}

// "#####00": at least two digits, the sign in front.
QString dosDigitos(qint64 n) {
    const QString digitos = QString::number(std::llabs(n)).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

}  // namespace

// These three texts are not Qt patterns: Qt reads "mm" as minutes, so the overloads that take a
// date write the month as "MM".
QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }
QString FormatoFechaHora(const QDateTime& fecha) { return fecha.toString(QStringLiteral("dd/MM/yy HH:mm")); }
QString FormatoFecha(const QDateTime& fecha) { return fecha.toString(QStringLiteral("dd/MM/yy")); }
QString FormatoHora(const QDateTime& fecha) { return fecha.toString(QStringLiteral("HH:mm")); }

QDateTime FechaAlMinuto(const QDateTime& fecha) {
    QDateTime d = fecha;
    d.setTime(QTime(fecha.time().hour(), fecha.time().minute()));
    return d;
}

QString MinutosAHoras(double minutos, int* horas, int* resto, bool forzarDosPuntos) {
    // A key without a row reads as one blank, hence the trimmed test before falling back to ":".
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (forzarDosPuntos || separador.trimmed().isEmpty()) separador = QStringLiteral(":");
    if (separador == QLatin1String(".")) {
        // Decimal hours with no digit before the point below one hour (".50").
        QString texto = QString::number(minutos / 60.0, 'f', 2);
        if (texto.startsWith(QLatin1String("0."))) texto.remove(0, 1);
        else if (texto.startsWith(QLatin1String("-0."))) texto.remove(1, 1);
        return texto;
    }
    // Whole minutes, halves to even, as the suite's integer division takes them.
    const qint64 m = static_cast<qint64>(std::nearbyint(minutos));
    // 135 minutes give 2 and 15, shown as "02:15"; 1500 give "25:00", as hours do not wrap at a
    // day.
    const qint64 h = m / 60, r = m % 60;
    if (horas) *horas = static_cast<int>(h);
    if (resto) *resto = static_cast<int>(r);
    return dosDigitos(h) + separador + dosDigitos(r);
}

QDateTime FechaServidor() {
    try {
        Recordset rs;
        ConexionPrincipal().OpenRecordset(QStringLiteral("select  getDate() as fecha"), rs);
        if (!rs.Eof()) {
            const QVariant v = rs.value(QStringLiteral("Fecha"));
            const QDateTime fecha = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : TextoAFecha(v.toString());
            if (fecha.isValid()) return enSegundos(fecha);
            // A row whose value cannot be read goes straight to the clock; the operating date
            // below is tried only when there is no row.
            return enSegundos(Clock::now());
        }
        if (Sesion::instance().CfgUsarFechaDia) {
            const QDateTime operativa = TextoAFecha(Cfg(QStringLiteral("FECHAOPERHASTA")));
            if (operativa.isValid()) return operativa;
        }
    } catch (...) {
        // An unreachable server must not stop the caller: the workstation's clock stands in.
    }
    return enSegundos(Clock::now());
}

QDateTime TextoAFecha(const QString& texto) {
    const QString t = texto.trimmed();
    // Day first, and anchored at both ends: "2024-05-01" cannot match here and falls through to
    // the ISO formats.
    static const QRegularExpression regional(QStringLiteral(
        "^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = regional.match(t);
    if (m.hasMatch()) {
        int anio = m.captured(3).toInt();
        // Two-digit years as the suite's date window reads them.
        if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
        // By now "29" has become 2029 and "30" 1930.
        const QDate dia(anio, m.captured(2).toInt(), m.captured(1).toInt());
        // Seconds left out are captured as empty text, which toInt reads as 0.
        const QTime hora = m.captured(4).isEmpty() ? QTime(0, 0)
                                                   : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // The time needs its own check: QDateTime would turn an invalid one such as 25:00 into
        // midnight of a valid day.
        if (!dia.isValid() || !hora.isValid()) return QDateTime();
        return QDateTime(dia, hora);
    }
    for (const QString& formato : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                   QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime d = QDateTime::fromString(t, formato);
        if (d.isValid()) return d;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // startOfDay gives the first moment that exists, even where a clock change skips midnight.
    return d.isValid() ? d.startOfDay() : QDateTime();
}
