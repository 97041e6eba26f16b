#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class DataAccess;

// The reads and the field checks of the task window (FrmTimerTareas), without a window: the
// window puts what these return into its boxes and labels, and shows their refusals.
class DatosTarea {
public:
    // A field's check: `error` is the operator's message when the value is refused (empty when
    // it passes); `texto` is what the field's label shows when it passes (a name, a description).
    struct Comprobacion {
        QString error;
        QString texto;
        bool paso() const { return error.isEmpty(); }
    };

    // Each check takes a code that is not blank; the window handles a blank one itself.
    // A technician, stored fitted to four characters ("12" is the technician "  12").
    static Comprobacion Tecnico(DataAccess& cn, const QString& codigo);
    static Comprobacion Fecha(const QString& fecha);
    // An account by its code or its optional code; `cuenta` becomes the account's code.
    static Comprobacion Cuenta(QString& cuenta);
    // A task enabled for new orders.
    static Comprobacion Tarea(DataAccess& cn, const QString& codigo);
    static Comprobacion Estado(DataAccess& cn, const QString& codigo);
    // A maintenance code (blank allowed unless `obligatorio`) that must belong to `cuenta`.
    static Comprobacion Mantenimiento(DataAccess& cn, const QString& codigo, const QString& cuenta, bool obligatorio);

    // The work order a task line goes to, as the check of its letter finds it.
    struct Orden {
        QString error;  // it does not exist or was cancelled
        bool existe = false;
        bool avisarFinalizada = false;  // finished already (the placeholder order never is told)
        QString cuenta;                 // its account and name, trimmed
        QString nombre;
    };
    static Orden OrdenTrabajo(DataAccess& cn, const QString& orden, qint64 complemento);

    // A number text written with at least `digitos` digits ("1" gives "0001"); a blank stays
    // blank and any other text is left as typed.
    static QString ConCeros(const QString& t, int digitos);

    static QString NombreTecnico(DataAccess& cn, const QString& codigo);
    // The maintenance code of account `cuenta`, trimmed ("" when none).
    static QString MantenimientoDeCuenta(DataAccess& cn, const QString& cuenta);
    // A task's description from the whole catalogue ("..." when there is none).
    static QString DescripcionDelCatalogo(DataAccess& cn, const QString& codigo);
    // "code - name" of every technician, by name.
    static QStringList TecnicosPorNombre(DataAccess& cn);

    // A new order's task and state: the configured ones, else the first enabled task and the
    // first pending state.
    static QString TareaPorDefecto(DataAccess& cn);
    static QString EstadoPorDefecto(DataAccess& cn);
    // The account of the contact with address `mail`, when there is one.
    static std::optional<QString> CuentaDeContacto(DataAccess& cn, const QString& mail);
    // The number the next agenda event of business unit `unidad` takes.
    static QString UltimoEvento(DataAccess& cn, const QString& unidad);
};
