/*
 * Builds the entries of the task window's pick lists from the database and adds two calculations
 * that need no window: a type-ahead search and a forecast of service dates. Each list reader opens
 * a forward-only, read-only recordset, turns its rows into EntradaLista values in the order they
 * arrive, closes it and returns the vector by value. Column text passes through one helper that
 * turns nulls into text. Nothing is kept between calls, so the functions can be called in any
 * order.
 */
#include "workorders/FrmTimerTareasListas.h"

#include <algorithm>
#include <cmath>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"

namespace {

QString valorCampo(Recordset& rs, const char* nombre) {
    return CommonTools::NullToText(rs.value(QString::fromLatin1(nombre)));
}

// Blank text gives -1, which an entry takes as "no colour of its own"; a stored 0 is a real colour
// and stays 0.
qint64 colorDe(Recordset& rs) {
    const QString t = valorCampo(rs, "Color").trimmed();
    if (t.isEmpty()) return -1;
    return static_cast<qint64>(CommonTools::ToCurrency(t));
}

}  // namespace

std::vector<EntradaLista> ClientesCargaRapida(DataAccess& cn, const QDateTime& fechaServidor) {
    std::vector<EntradaLista> r;
    // From the first day of the window: the date is bound as a date, never as regional text.
    const QDateTime desde(fechaServidor.date().addMonths(-2), QTime(0, 0));
    Recordset rs;
    // With a server date of 15 March the window opens on 15 January at 00:00. Grouping is by
    // account and name together, so an account whose orders carry two names gives two entries,
    // each with its own count.
    cn.OpenRecordset(QStringLiteral("select * from ( select cuenta,nombre, count(cuenta) as cantidad from v_mv_cpte "
                                    "where tc = 'ot' and fecha >= ? group by cuenta,nombre ) a "
                                    "order by cantidad desc, cuenta"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {desde});
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back(EntradaLista::de(valorCampo(rs, "nombre"), valorCampo(rs, "cuenta").trimmed()));
    rs.Close();
    cn.OpenRecordset(QStringLiteral("select top 100 * from vt_clientes order by razon_social"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString nombre = valorCampo(rs, "razon_social");
        // The query takes its hundred rows before this test, so nameless clients make the second
        // part shorter than a hundred.
        if (!nombre.isEmpty()) r.push_back(EntradaLista::de(nombre, valorCampo(rs, "Codigo").trimmed()));
    }
    rs.Close();
    return r;
}

std::vector<EntradaLista> TareasCargaRapida(DataAccess& cn) {
    std::vector<EntradaLista> r;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("select * from v_ta_tareas where CHARINDEX('N',HABILITARPARA) > 0"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly);
    for (; !rs.Eof() && r.size() < 21; rs.MoveNext())
        r.push_back(EntradaLista::de(valorCampo(rs, "Descripcion"), valorCampo(rs, "IDTAREA").trimmed()));
    rs.Close();
    return r;
}

std::vector<EntradaLista> EstadosTarea(DataAccess& cn, bool codigoPrimero) {
    std::vector<EntradaLista> r;
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_STATUS ORDER BY DESCRIPCION"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString codigo = valorCampo(rs, "CODIGOESTADO");
        const QString descripcion = valorCampo(rs, "Descripcion");
        EntradaLista e;
        e.texto = codigoPrimero ? CommonTools::PadCode(codigo, 4) + QStringLiteral(" - ") + descripcion
                                : descripcion.trimmed() + QStringLiteral(" -     ") + CommonTools::PadCode(codigo);
        e.codigo = codigo.trimmed();
        e.color = colorDe(rs);
        e.descripcion = descripcion.trimmed();
        r.push_back(e);
    }
    rs.Close();
    return r;
}

// Searches below `ultima` first and then again from the top. With Alta, Baja, Anulada and 'a',
// `ultima` 0 gives row 2, and `ultima` 2 wraps round to row 0. An empty `ultima` equals no row
// number, so it excludes nothing.
std::optional<int> BuscarPorInicial(const QStringList& filas, QChar c, std::optional<int> ultima) {
    const auto buscar = [&](int desde) -> std::optional<int> {
        for (int f = std::max(desde, 0); f < filas.size(); ++f)
            if (f != ultima && filas[f].startsWith(c, Qt::CaseInsensitive)) return f;
        return std::nullopt;
    };
    if (auto f = buscar(ultima ? *ultima + 1 : 0)) return f;
    return buscar(0);
}

ProximoMantenimiento CalcularProximoMantenimiento(const QString& hsSemanales, const QString& hsMantenimiento,
                                                  const QString& fhUltimo, const QString& hsMantenimientoEsp,
                                                  const QString& fhUltimoEsp) {
    const float semanales = static_cast<float>(CommonTools::ToCurrency(hsSemanales));
    // Days until the hours between services are worked, whole days (halves away from zero).
    const auto dias = [&](const QString& horas) -> qint64 {
        // Tested here and not on entry, so zero weekly hours matter only when a valid date asks
        // for a forecast.
        if (semanales == 0)
            throw BuzonError(11, QStringLiteral("División por cero: las horas semanales no pueden ser 0"));
        // Weekly hours are spread over seven days: 250 hours between services at 40 a week is 250
        // / (40 / 7) = 43.75, so 44 days.
        const float d = static_cast<float>(CommonTools::ToCurrency(horas)) / (semanales / 7.0f);
        return static_cast<qint64>(std::lround(d));
    };
    ProximoMantenimiento r;
    const QDateTime ultimo = TextoAFecha(fhUltimo.trimmed());
    if (ultimo.isValid())
        r.proximo = ultimo.date().addDays(dias(hsMantenimiento)).toString(QStringLiteral("dd/MM/yyyy"));
    else
        r.sinFechaUltimo = true;
    const QDateTime especial = TextoAFecha(fhUltimoEsp.trimmed());
    // A missing special date just leaves its text empty; only the normal service has a flag for
    // that.
    if (especial.isValid())
        r.proximoEspecial = especial.date().addDays(dias(hsMantenimientoEsp)).toString(QStringLiteral("dd/MM/yyyy"));
    return r;
}
