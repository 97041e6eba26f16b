/*
 * Reads loosely written texts as yes/no values, numbers and dates, writes dates, amounts and
 * minutes in the suite's formats, and asks the main connection for the server's date, rows and
 * accounts. ValorInicial and TextoAFecha are the parsers the others lean on: the first reads the
 * configured decimals and numeric keys, the second date keys, the operating date and a server date
 * that arrives as text. Failures are treated differently by each query: FechaServidor swallows
 * them, ExisteRegistro hands them to a step runner that shows a box, and ExisteCuenta lets them
 * through.
 */
#include "core/ValueHelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "commontools/CommonTools.h"
#include "core/Configuracion.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "dialogs/Dialogs.h"
#include "errors/StepRunner.h"
#include "workstation/Clock.h"

namespace {

// Drops the milliseconds, so dates taken from the server and from the workstation have the same
// precision.
QDateTime enSegundos(const QDateTime& fecha) {
    QDateTime d = fecha;
    d.setTime(QTime(fecha.time().hour(), fecha.time().minute(), fecha.time().second()));
    return d;
}

// Digits of the program's currency (the locale's own precision for money).
int digitosMoneda() {
    // A formatted zero reveals the precision: in "$0.00" two digits follow the last decimal point,
    // and a currency symbol after them would end the count.
    const QLocale locale;
    const QString texto = locale.toCurrencyString(0.0);
    const qsizetype punto = texto.lastIndexOf(locale.decimalPoint());
    if (punto < 0) return 0;
    int n = 0;
    for (qsizetype i = punto + 1; i < texto.size() && texto.at(i).isDigit(); ++i) ++n;
    return n;
}

// Expects bare digits without a sign. A separator goes in wherever the digits still to come are a
// multiple of three: "1234567" is cut with 6 and with 3 left, giving 1, 234 and 567.
QString agrupado(const QString& digitos) {
    const QString separador = QLocale().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) out += separador;
        out += digitos.at(i);
    }
    return out;
}

// "#####00": at least two digits, the sign in front.
QString dosDigitos(qint64 n) {
    const QString digitos = QString::number(std::llabs(n)).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QStringLiteral("-") + digitos : digitos;
}

}  // namespace

bool EsVerdadero(QString& texto, bool tolerante) {
    if (texto.isEmpty()) texto = QStringLiteral("0");
    const QString t = texto.toUpper();
    if (tolerante) {
        static const QStringList falsos = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"), QStringLiteral("NO"),
                                           QStringLiteral("N")};
        // A text in neither list, such as "X", is true here but false in the normal mode below.
        return !falsos.contains(t);
    }
    static const QStringList verdaderos = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                           QStringLiteral("1"),    QStringLiteral("SI"),        QStringLiteral("S")};
    return verdaderos.contains(t);
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }
// These patterns differ from the format texts above because Qt reads "MM" as the month and "mm" as
// minutes; "HH" keeps the 24-hour clock.
QString FormatoFechaHora(const QDateTime& fecha) { return fecha.toString(QStringLiteral("dd/MM/yy HH:mm")); }
QString FormatoFecha(const QDateTime& fecha) { return fecha.toString(QStringLiteral("dd/MM/yy")); }
QString FormatoHora(const QDateTime& fecha) { return fecha.toString(QStringLiteral("HH:mm")); }

QDateTime FechaAlMinuto(const QDateTime& fecha) {
    QDateTime d = fecha;
    d.setTime(QTime(fecha.time().hour(), fecha.time().minute()));
    return d;
}

QString FmtMoneda(const QString& importe, int decimales, bool conMiles, int* ancho) {
    // Leaves before the width is looked at, so this mode neither fits the text nor changes
    // `ancho`.
    if (decimales == -3) return importe;
    int n = decimales == -1 ? static_cast<int>(ValorInicial(Sesion::instance().CfgCantidadDecimales)) : decimales;
    // A configured number of 0 also ends up with the currency's digits. The test for 0 must come
    // before negatives are raised to 0, or -2 would get those digits instead of no decimals.
    if (n == 0) n = digitosMoneda();
    if (n < 0) n = 0;

    // The amount in ten-thousandths, as the money type keeps it, then rounded to n decimals
    // with halves to even (banker's rounding, as the suite's money formatting does).
    const qint64 diezmilesimos = std::llround(CommonTools::ToCurrency(importe) * 10000.0);
    const bool negativo = diezmilesimos < 0;
    const qint64 absoluto = std::llabs(diezmilesimos);
    QString entero, fraccion;
    // Integer arithmetic keeps the ties exact. With two decimals the divisor is 100: 2.345 is
    // 23450, quotient 234 and remainder 50, a tie that stays at the even 234; 2.355 gives 235 and
    // 50, and goes up to 236.
    if (n < 4) {
        qint64 divisor = 1;
        for (int i = n; i < 4; ++i) divisor *= 10;
        qint64 cociente = absoluto / divisor;
        const qint64 resto = absoluto % divisor;
        if (resto * 2 > divisor || (resto * 2 == divisor && cociente % 2 == 1)) ++cociente;
        // Splits the rounded quotient again: 205 with two decimals is 2 and 5, and the padding
        // makes the fraction "05" rather than "5".
        qint64 escala = 1;
        for (int i = 0; i < n; ++i) escala *= 10;
        entero = QString::number(cociente / escala);
        fraccion = n > 0 ? QString::number(cociente % escala).rightJustified(n, QLatin1Char('0')) : QString();
    } else {
        // Four decimals are all the amount holds, so nothing is rounded and further places are
        // zeros: 1.5 with six decimals has the fraction "500000".
        entero = QString::number(absoluto / 10000);
        fraccion = QString::number(absoluto % 10000).rightJustified(4, QLatin1Char('0')) + QString(n - 4, QLatin1Char('0'));
    }
    QString texto = conMiles ? agrupado(entero) : entero;
    if (n > 0) texto += QLocale().decimalPoint() + fraccion;
    // An amount that rounds to nothing loses its sign: -0.004 with two decimals is written as
    // zero, not as minus zero.
    const bool cero = entero == QLatin1String("0") && !fraccion.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && !cero) texto.prepend(QLocale().negativeSign());

    if (ancho && *ancho > 0) {
        if (*ancho > 25) *ancho = 25;
        texto = CommonTools::FixWidth(texto, *ancho);
    }
    return texto;
}

QString MinutosAHoras(double minutos, int* horas, int* resto, bool forzarDosPuntos) {
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (forzarDosPuntos || separador.trimmed().isEmpty()) separador = QStringLiteral(":");
    if (separador == QLatin1String(".")) {
        // Decimal hours with no digit before the point below one hour (".50").
        QString texto = QString::number(minutos / 60.0, 'f', 2);
        // The zero is removed after rounding, so 30 minutes give ".50" and -30 give "-.50", while
        // 60 minutes keep "1.00".
        if (texto.startsWith(QLatin1String("0."))) texto.remove(0, 1);
        else if (texto.startsWith(QLatin1String("-0."))) texto.remove(1, 1);
        return texto;
    }
    // Whole minutes, halves to even, as the suite's integer division takes them.
    const qint64 m = static_cast<qint64>(std::nearbyint(minutos));
    // 135 minutes split into 2 and 15, written "02:15" with the usual separator.
    const qint64 h = m / 60, r = m % 60;
    if (horas) *horas = static_cast<int>(h);
    if (resto) *resto = static_cast<int>(r);
    return dosDigitos(h) + separador + dosDigitos(r);
}

QString SeparadorDecimal() {
    // Ten thirds always show decimals and stay below a thousand, so a comma in the text can only
    // be the decimal separator. A locale with any other sign gives the point.
    return QLocale().toString(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

QDateTime FechaServidor() {
    // The handler covers the configuration reads as well as the query, so a failure in either ends
    // at the workstation's clock.
    try {
        Recordset rs;
        ConexionPrincipal().OpenRecordset(QStringLiteral("select  getDate() as fecha"), rs);
        if (!rs.Eof()) {
            const QVariant v = rs.value(QStringLiteral("Fecha"));
            // The date may arrive as text instead of a date value; it is then parsed like a text
            // the users write.
            const QDateTime fecha = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : TextoAFecha(v.toString());
            if (fecha.isValid()) return enSegundos(fecha);
            // A row whose date can't be read goes straight to the clock; the operating date below
            // is tried only when there was no row.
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

QString CodigoEstadoF() {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(QStringLiteral("v_ta_status"), QStringLiteral("F"),
                                                                    QStringLiteral("codigoestado"), QStringLiteral("tipo"), 8));
}

bool ExisteRegistro(const QString& tabla, const QString& valor, const QString& campo, Recordset* rs, int tipoClave,
                    const QString& condicion, bool soloLectura) {
    DataAccess& db = ConexionPrincipal();
    bool existe = false;
    Recordset local;
    // The steps work on one recordset through `r`, whether it is the caller's or the local one,
    // and share `sql` and `valores` by reference: the first fills them, the second runs them, the
    // third looks at the result.
    Recordset& r = rs ? *rs : local;
    QString sql;
    QVariantList valores;
    const ErrorReporterFn aviso = [](const ErrorInfo& e, int botones, const QString&) {
        return Dialogs::MsgBox(e.description, botones, QStringLiteral("Aviso al Operador"));
    };
    const StepRunner runner(QStringLiteral("ExisteRegistro"), aviso);
    runner.run({
        [&] {
            // Names can't be bound as parameters and are joined into the statement, so they must
            // pass this test first; the key values below are bound to the "?".
            if (!isSafeSqlName(tabla))
                throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla no válido: %1").arg(tabla), QStringLiteral("buzon"));
            if (!condicion.isEmpty()) {
                // The word is found only with a blank on both sides, so a condition that brings
                // its own WHERE must start with a blank.
                const bool tieneWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
                sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
                      (tieneWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + condicion;
                // Ends this step only, with `valores` empty; the next step runs the statement.
                return;
            }
            if (!isSafeSqlName(campo))
                throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de campo no válido: %1").arg(campo), QStringLiteral("buzon"));
            const QString inicio = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("  with(nolock)  WHERE ");
            switch (tipoClave) {
            case 8: {
                // The trimmed column loses its collation on SQLite: compare it as SQL Server would.
                const QString colacion = db.dialect() == SqlDialect::SQLite
                                             ? QStringLiteral(" COLLATE ") + QLatin1String(SqlServerDialect::kCollation)
                                             : QString();
                sql = inicio + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) = ?") + colacion;
                valores = {valor};
                break;
            }
            case 7: {
                // A key that is no readable date is still searched for, as trimmed text.
                const QDateTime fecha = TextoAFecha(valor.trimmed());
                sql = inicio + campo + QStringLiteral(" = ?");
                valores = {fecha.isValid() ? QVariant(fecha) : QVariant(valor.trimmed())};
                break;
            }
            case 3: case 4: case 5:
                sql = inicio + campo + QStringLiteral(" = ?");
                // "12.5kg" searches for 12.5, and a key that doesn't begin with a number searches
                // for 0.
                valores = {ValorInicial(valor)};
                break;
            default:
                sql = inicio + campo + QStringLiteral(" = ?");
                valores = {valor};
                break;
            }
        },
        [&] {
            // The caller may hand in a recordset that is still open from an earlier search.
            if (r.isOpen()) r.Close();
            if (sql.isEmpty()) return;  // no statement to run: its building failed and was ignored
            // An editable cursor is opened only when the caller receives the recordset and asked
            // to edit it.
            if (soloLectura || !rs) {
                db.OpenRecordset(sql, r, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            } else {
                db.OpenRecordset(sql, r, Ado::adOpenDynamic, Ado::adLockOptimistic, valores);
            }
        },
        [&] { existe = r.isOpen() && !r.Bof(); },
    });
    // Closes only the function's own recordset; the caller's stays open on its first row. `existe`
    // is still false when the statement was never opened.
    local.Close();
    return existe;
}

bool ExisteCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& porCodigoOpcional) {
    Recordset local;
    Recordset& r = rs ? *rs : local;
    DataAccess& db = ConexionPrincipal();
    // Only the two fixed column names are passed in here, and the account code is bound. `codigo`
    // is read at each call and changed only after a match, so the second search still uses the
    // code the caller gave.
    auto buscar = [&](const QString& columna) {
        const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + columna + QStringLiteral(" =  ?");
        if (soloLectura) {
            db.OpenRecordset(sql, r, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo});
        } else {
            db.OpenRecordset(sql, r, Ado::adOpenDynamic, Ado::adLockOptimistic, {codigo});
        }
        return !r.Eof();
    };
    const QString primera = porCodigoOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo");
    if (buscar(primera)) {
        // The caller gets the code as the row stores it, also when the match came through
        // CodigoOpcional.
        codigo = r.text(QStringLiteral("Codigo"));
        return true;
    }
    if (porCodigoOpcional) return buscar(QStringLiteral("Codigo"));
    if (buscar(QStringLiteral("CodigoOpcional"))) {
        // Tells the caller that its text was an optional code: if "A1" is the CodigoOpcional of
        // account "1001", `codigo` becomes "1001" and this flag true.
        porCodigoOpcional = true;
        codigo = r.text(QStringLiteral("Codigo"));
        return true;
    }
    return false;
}

QDateTime TextoAFecha(const QString& texto) {
    const QString t = texto.trimmed();
    static const QRegularExpression regional(QStringLiteral(
        "^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    // The day comes first: "05/03/24" is 5 March 2024. Once a text has this shape its result is
    // final, so an impossible day or hour gives an invalid date and the ISO forms aren't tried.
    const auto m = regional.match(t);
    if (m.hasMatch()) {
        // The window turns at 30: "29" is 2029 and "30" is 1930. Four-digit years are taken as
        // written.
        int anio = m.captured(3).toInt();
        // Two-digit years as the suite's date window reads them.
        if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
        const QDate dia(anio, m.captured(2).toInt(), m.captured(1).toInt());
        // Without a time the date is at midnight; missing seconds are an empty capture, which
        // reads as 0.
        const QTime hora = m.captured(4).isEmpty() ? QTime(0, 0)
                                                   : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!dia.isValid() || !hora.isValid()) return QDateTime();
        return QDateTime(dia, hora);
    }
    for (const QString& formato : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                   QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime d = QDateTime::fromString(t, formato);
        if (d.isValid()) return d;
    }
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

double ValorInicial(const QString& texto) {
    // Every part of the pattern is optional, so it matches any text, if need be with an empty
    // capture; that, a lone sign or a lone point fails the conversion and gives 0.
    static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d*)?)"));
    const QString t = numero.match(texto).captured(1);
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the program's locale is. A comma ends
    // the number, so "12,5" gives 12.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0.0;
}
