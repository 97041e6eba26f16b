/*
 * Finds which step of a maintenance programme applies to a piece of equipment and forecasts up to
 * three coming services. Registering a reading looks up the step, writes its sequence to the
 * equipment's row and then runs the forecast, which reads that sequence back, so the write must
 * come first. The forecast turns waiting hours into days and chains the dates. Values travel as
 * text, and an empty string means that a criterion is not set. Failed writes are rethrown inside a
 * caller's transaction and shown in a box otherwise.
 */
#include "workorders/MantenimientoProgramado.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "dialogs/Dialogs.h"
#include "workstation/Clock.h"

namespace V_MA_MANT {
namespace {

using CommonTools::NullToText;
using CommonTools::ToCurrency;

struct Paso {
    QString secuencia, mantenimiento, hsDesde, hsHasta, alas, cadaHs, cadaMes;
    bool rango() const { return !hsDesde.isEmpty() && !hsHasta.isEmpty(); }
    bool intervalo() const { return !cadaHs.isEmpty() || !cadaMes.isEmpty(); }
};

Paso leerPaso(Recordset& rs) {
    const auto t = [&](const char* c) { return NullToText(rs.value(QString::fromLatin1(c))); };
    return {t("Secuencia"), t("Mantenimiento"), t("HsDesde"), t("HsHasta"), t("Alas"), t("CadaHs"), t("CadaMes")};
}

// Reads all the rows and closes the recordset before returning, so that a caller can run further
// queries while it loops over the steps, as the forecast does.
std::vector<Paso> pasos(const QString& sql, const QVariantList& valores) {
    Recordset rs;
    ConexionPrincipal().OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    std::vector<Paso> r;
    for (; !rs.Eof(); rs.MoveNext()) r.push_back(leerPaso(rs));
    rs.Close();
    return r;
}

QString delEquipo(const QString& codigo, const char* campo) {
    return NullToText(ConexionPrincipal().LookupValue(QStringLiteral("V_MA_MANTENIMIENTOS"), codigo,
                                                      QString::fromLatin1(campo), QStringLiteral("Codigo")));
}

// A number written back as text: "2", "2.5".
QString comoTexto(double n) { return QString::number(n, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

QDate comoFecha(const QString& texto) {
    const QDateTime f = TextoAFecha(texto.trimmed());
    return f.isValid() ? f.date() : QDate();
}

}  // namespace

// Both ends belong to the range: 100 to 200 holds 100 and 200. An empty end or value gives false
// instead of being read as a number.
bool EnRango(const QString& desde, const QString& hasta, const QString& valor) {
    if (desde.isEmpty() || hasta.isEmpty() || valor.isEmpty()) return false;
    const double v = ToCurrency(valor);
    return ToCurrency(desde) <= v && v <= ToCurrency(hasta);
}

// Whole days, halves to the even number under the default rounding mode: 36 hours are 1.5 days and
// give 2, 60 hours are 2.5 and also give 2, 12 hours give 0.
QString HorasADias(const QString& horas) {
    if (horas.trimmed().isEmpty()) return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::nearbyint(ToCurrency(horas) / 24.0)));
}

// Hours are tested before months, and either is enough. porHoras is written only when the result
// is true, so it means nothing after false. The reading only has to be present; its value is not
// compared.
bool MantenimientoVencido(const QString& lectura, const QString& fechaUltimo, const QString& cadaHs,
                          const QString& cadaMes, bool& porHoras, const QDate& hoy) {
    if (lectura.isEmpty() || fechaUltimo.isEmpty() || (cadaHs.isEmpty() && cadaMes.isEmpty())) return false;
    const QDateTime ultimo = TextoAFecha(fechaUltimo.trimmed());
    if (!ultimo.isValid()) return false;
    // Whole hours up to the start of today, not up to now: a service at 18:00 yesterday counts as
    // 6 hours old for the whole of today.
    if (!cadaHs.isEmpty() && ultimo.secsTo(hoy.startOfDay()) / 3600 >= ToCurrency(cadaHs)) {
        porHoras = true;
        return true;
    }
    const int meses = (hoy.year() - ultimo.date().year()) * 12 + hoy.month() - ultimo.date().month();
    if (!cadaMes.isEmpty() && meses >= ToCurrency(cadaMes)) {
        porHoras = false;
        return true;
    }
    return false;
}

// The first step in sequence order that applies wins. With comparar, nombre brings in a service
// name, and secuenciaActual is set only if it equals the step's name; that test must stay before
// nombre is overwritten. When no step applies, the result is empty and nombre is unchanged.
QString ObtenerMantenimientoCorrespondiente(const QString& codigo, const QString& lectura, QString& nombre,
                                            bool comparar, QString& secuenciaActual) {
    const QString ultimo = delEquipo(codigo, "FhUltimoMantenimiento");
    const QString programa = delEquipo(codigo, "IDMantenimiento").trimmed();
    const QDate hoy = Clock::now().date();
    for (const Paso& p : pasos(QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE LTRIM(RTRIM(CODIGO)) = ? "
                                              "ORDER BY SECUENCIA"),
                               {programa})) {
        bool aplica = false;
        if (p.rango() && EnRango(p.hsDesde, p.hsHasta, lectura)) {
            aplica = true;
        } else if (p.intervalo()) {
            bool porHoras = false;
            // An interval step that is not due ends the whole search with sequence 1 and an empty
            // name; later steps are not tried. A step whose range does not hold the reading also
            // gets here if it has an interval.
            if (!MantenimientoVencido(lectura, ultimo, p.cadaHs, p.cadaMes, porHoras, hoy)) {
                nombre.clear();
                return QStringLiteral("1");
            }
            aplica = true;
        } else if (!p.alas.isEmpty() && ToCurrency(lectura) >= ToCurrency(p.alas)) {
            aplica = true;
        }
        if (!aplica) continue;
        if (comparar && nombre.trimmed().compare(p.mantenimiento.trimmed(), Qt::CaseInsensitive) == 0)
            secuenciaActual = p.secuencia;
        nombre = p.mantenimiento;
        return p.secuencia;
    }
    return QString();
}

// Uses the row with exactly this sequence, else the first interval step after arrastrada, which
// then becomes the sequence of the step used. The wait is returned in days and left in hours in
// horasHasta. Empty hours also return "0" days, so a caller must check the hours to tell the two
// apart.
QString ObtenerProximoMantenimiento(const QString& programa, QString& secuencia, QString& nombre,
                                    const QString& horasCorriendo, QString& arrastrada, QString& horasHasta) {
    QString horas;
    const std::vector<Paso> exacto =
        pasos(QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE Codigo = ? AND SECUENCIA = ?"),
              {programa, ToCurrency(secuencia)});
    if (!exacto.empty()) {
        const Paso& p = exacto.front();
        nombre = p.mantenimiento;
        const double corriendo = ToCurrency(horasCorriendo);
        // Alas is a reading to reach, so the wait is what remains: 250 with 100 running leaves 150
        // hours. Once it is passed, HsDesde serves if present; otherwise the hours stay empty,
        // even when the step has an interval.
        if (!p.alas.isEmpty()) {
            if (ToCurrency(p.alas) >= corriendo)
                horas = comoTexto(ToCurrency(p.alas) - corriendo);
            else if (!p.hsDesde.isEmpty())
                horas = p.hsDesde;
        } else if (!p.hsDesde.isEmpty()) {
            horas = p.hsDesde;
        } else if (!p.cadaMes.isEmpty()) {
            // A month counts as 30 days of 24 hours: 6 months are 4320 hours, or 180 days.
            horas = comoTexto(ToCurrency(p.cadaMes) * 30 * 24);
        } else if (!p.cadaHs.isEmpty()) {
            horas = p.cadaHs;
        }
        arrastrada = p.secuencia;
    } else {
        for (int intento = 0; intento < 3; ++intento) {
            const bool conArrastre = !arrastrada.trimmed().isEmpty();
            const std::vector<Paso> r = pasos(
                QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE LTRIM(RTRIM(CODIGO)) = ? AND "
                               "(CADAHs<>'' OR CadaMes<>'')") +
                    (conArrastre ? QStringLiteral(" AND SECUENCIA > ?") : QString()) + QStringLiteral(" ORDER BY SECUENCIA"),
                conArrastre ? QVariantList{programa.trimmed(), ToCurrency(arrastrada)} : QVariantList{programa.trimmed()});
            // No interval step follows the carried one. Clearing it makes the next attempt start
            // again at the programme's first interval step.
            if (r.empty()) {
                arrastrada.clear();
                continue;
            }
            const Paso& p = r.front();
            nombre = p.mantenimiento;
            horas = !p.cadaMes.isEmpty() ? comoTexto(ToCurrency(p.cadaMes) * 720) : p.cadaHs;
            secuencia = comoTexto(ToCurrency(p.secuencia) + 1);
            arrastrada = p.secuencia;
            break;
        }
    }
    horasHasta = horas;
    return HorasADias(horas);
}

// A blank programa is filled from the equipment's row, and the caller sees the change. Without a
// programme, a row or current hours it returns early and the stored forecast stays as it was.
void ActualizaMantenimientoProgramado(const QString& codigo, QString& programa) {
    DataAccess& cn = ConexionPrincipal();
    if (programa.trimmed().isEmpty()) programa = delEquipo(codigo, "Idmantenimiento").trimmed();
    if (programa.trimmed().isEmpty()) return;
    const double ultimaSecuencia = ToCurrency(delEquipo(codigo, "ULTIMASECUENCIA"));

    QString horasCorriendo, aceite;
    QDate fechaCorriendo;
    {
        Recordset rs;
        cn.OpenRecordset(QStringLiteral("SELECT * FROM VT_MANTENIMIENTOS_PRO WHERE LTRIM(RTRIM(CODIGO)) = ?"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo.trimmed()});
        if (rs.Eof()) return;
        horasCorriendo = NullToText(rs.value(QStringLiteral("HsActuales"))).trimmed();
        fechaCorriendo = comoFecha(NullToText(rs.value(QStringLiteral("FhUltimoMantenimiento"))));
        aceite = NullToText(rs.value(QStringLiteral("Aceite"))).trimmed();
        rs.Close();
    }
    if (horasCorriendo.isEmpty()) return;
    if (!fechaCorriendo.isValid()) fechaCorriendo = Clock::now().date();

    struct Pronostico {
        QDate fecha;
        QString nombre;
    };
    std::vector<Pronostico> hechos;
    QString secuencia, arrastrada;
    // Adds one forecast and moves the running hours on by its wait, so that the next step is
    // measured from there. From 1 March at 100 hours, a step at 250 waits 150 hours, 6 days, and
    // falls on 7 March; one at 500 then waits 250 hours, 10 days, and falls on 17 March.
    const auto pronosticar = [&] {
        if (hechos.size() >= 3) return;
        QString nombre, horas;
        const qint64 dias = ObtenerProximoMantenimiento(programa, secuencia, nombre, horasCorriendo, arrastrada, horas).toLongLong();
        // Without hours there is no service to forecast: a date "0 days" away would be invented.
        if (horas.trimmed().isEmpty()) return;
        const QDate fecha = (hechos.empty() ? fechaCorriendo : hechos.back().fecha).addDays(dias);
        hechos.push_back({fecha, nombre});
        if (hechos.size() < 3) {
            horasCorriendo = comoTexto(ToCurrency(horasCorriendo) + ToCurrency(horas));
            fechaCorriendo = fechaCorriendo.addDays(dias);
        }
    };

    // With Aceite at 1 the loop takes the last sequence itself again; otherwise it takes the steps
    // after it.
    const bool repite = aceite.compare(QStringLiteral("1"), Qt::CaseInsensitive) == 0;
    for (const Paso& p : pasos(QStringLiteral("SELECT * FROM MA_PROGRAMACION_MANTENIMIENTO WHERE LTRIM(RTRIM(Codigo)) = ? "
                                              "AND ACTIVO = 1 AND SECUENCIA ") +
                                   (repite ? QStringLiteral("= ?") : QStringLiteral("> ?")) +
                                   QStringLiteral(" ORDER BY SECUENCIA"),
                               {programa.trimmed(), ultimaSecuencia})) {
        secuencia = p.secuencia;
        if (p.rango())
            pronosticar();
        else if (!p.alas.isEmpty()) {
            if (ToCurrency(p.alas) >= ToCurrency(horasCorriendo)) pronosticar();
        } else if (p.intervalo())
            pronosticar();
    }
    // The loop gave fewer than two forecasts, so the search goes on without a carried sequence. At
    // most two are added here, so the list can still end short of three.
    if (hechos.size() < 2) {
        secuencia.clear();
        arrastrada.clear();
        pronosticar();
        if (hechos.size() < 3) {
            secuencia = comoTexto(ToCurrency(arrastrada) - 1);
            arrastrada = comoTexto(ToCurrency(arrastrada) + 1);
            pronosticar();
        }
    } else if (hechos.size() < 3) {
        secuencia = comoTexto(ToCurrency(arrastrada) - 1);
        arrastrada = comoTexto(ToCurrency(arrastrada) + 1);
        pronosticar();
    }
    if (hechos.empty()) return;

    static const char* const kColumnas[3][2] = {{"FHProximoMantenimiento", "TProxMantenimiento1"},
                                                {"FHProximoMantenimiento2", "TProxMantenimiento2"},
                                                {"FHProximoMantenimiento3", "TProxMantenimiento3"}};
    try {
        // One transaction, so the forecasts are stored together or not at all. With fewer than
        // three, the remaining columns are not touched.
        Transaction t(cn);
        for (size_t i = 0; i < hechos.size(); ++i)
            cn.Run(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET %1 = ?, %2 = ? WHERE LTRIM(RTRIM(Codigo)) = ?")
                       .arg(QLatin1String(kColumnas[i][0]), QLatin1String(kColumnas[i][1])),
                   {hechos[i].fecha.startOfDay(), hechos[i].nombre, codigo.trimmed()});
        t.commit();
    } catch (const DbFailure& f) {
        // Inside the caller's write (the finish of an order, in its turn) no box may stand while
        // it holds the lock: the caller tells the failure once it is over.
        if (cn.Connection().inTransaction()) throw;
        cn.Connection().Errors().Clear();
        Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, f.error()), Dialogs::OKOnly);
    }
}

// ultimoServicio goes in as the service to compare and comes back as the lookup leaves it: the
// name of the step that applies, or empty when an interval step was not due.
void RegistrarMantenimiento(const QString& codigo, const QString& fecha, int horas, bool soloSecuencia,
                            QString& ultimoServicio) {
    DataAccess& cn = ConexionPrincipal();
    const QString lectura = QString::number(horas);
    QString actual;
    ObtenerMantenimientoCorrespondiente(codigo, lectura, ultimoServicio, true, actual);
    QString secuencia;
    // The given service is not the step that applies, so a second search fetches the sequence. It
    // gets its own name variable to leave ultimoServicio alone.
    if (actual.trimmed().isEmpty()) {
        QString nombre, otra;
        secuencia = ObtenerMantenimientoCorrespondiente(codigo, lectura, nombre, false, otra);
    } else {
        secuencia = comoTexto(ToCurrency(actual));
    }
    try {
        if (soloSecuencia) {
            cn.Run(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET UltimaSecuencia = ? WHERE CODIGO = ?"), {secuencia, codigo});
        } else {
            const QDate dia = comoFecha(fecha);
            cn.Run(QStringLiteral("UPDATE V_MA_MANTENIMIENTOS SET HsActuales = ?, tultmantenimiento = ?, "
                                  "FHULTIMOMANTENIMIENTO = ?, UltimaSecuencia = ? WHERE CODIGO = ?"),
                   {lectura, ultimoServicio, dia.isValid() ? QVariant(dia.startOfDay()) : QVariant(QMetaType::fromType<QDateTime>()),
                    secuencia, codigo});
        }
    } catch (const DbFailure& f) {
        if (cn.Connection().inTransaction()) throw;
        cn.Connection().Errors().Clear();
        Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, f.error()), Dialogs::OKOnly);
    }
    // Runs after the write because the forecast reads the last sequence from the row. The empty
    // programa makes it look up the equipment's own.
    if (horas > 0) {
        QString programa;
        ActualizaMantenimientoProgramado(codigo, programa);
    }
}

}  // namespace V_MA_MANT
