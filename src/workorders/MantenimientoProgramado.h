#pragma once
#include <QDate>
#include <QString>

// The equipment maintenance schedule (V_MA_MANTENIMIENTOS): when a work order with an
// equipment item is finished, the service is recorded as the programme step its hour reading
// falls on, and the next three services are forecast. Hours, months and sequences are texts,
// as the suite keeps them; dates are stored as dates and values reach SQL bound. A refused
// write is shown (OK only) on its own, and raised inside a caller's transaction (the order's
// finish in its write turn), where no box may stand while the lock is held.
namespace V_MA_MANT {

// The service of equipment `codigo` on `fecha` at `horas`: the applying step's name comes back
// in `ultimoServicio`. A reading above 0 also renews the forecasts. `soloSecuencia` stores
// the step number alone.
void RegistrarMantenimiento(const QString& codigo, const QString& fecha, int horas, bool soloSecuencia,
                            QString& ultimoServicio);

// Rewrites the equipment's forecasts from its running hours and last service date. A blank
// `programa` is the equipment's own. A step whose hours cannot be worked out gives no
// forecast rather than one "0 days" away.
void ActualizaMantenimientoProgramado(const QString& codigo, QString& programa);

// The sequence of the step the reading falls on ("" none; "1" with an empty name when an
// interval step is not yet due); `nombre` receives its name. With `comparar`, a step named as
// `nombre` already was puts its sequence into `secuenciaActual`.
QString ObtenerMantenimientoCorrespondiente(const QString& codigo, const QString& lectura, QString& nombre,
                                            bool comparar, QString& secuenciaActual);

// The days until the service of step `secuencia` of `programa` (or of the next interval step
// after `arrastrada`), as text; `horasHasta` receives the hours ("" when none).
QString ObtenerProximoMantenimiento(const QString& programa, QString& secuencia, QString& nombre,
                                    const QString& horasCorriendo, QString& arrastrada, QString& horasHasta);

// Whether an interval step is due `hoy`; `porHoras` tells which interval made it.
bool MantenimientoVencido(const QString& lectura, const QString& fechaUltimo, const QString& cadaHs,
                          const QString& cadaMes, bool& porHoras, const QDate& hoy);
bool EnRango(const QString& desde, const QString& hasta, const QString& valor);
// Hours as whole days, halves to the even neighbour (36 gives 2, 60 gives 2).
QString HorasADias(const QString& horas);

}  // namespace V_MA_MANT
