#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class DataAccess;

// The checks of the mailbox window's work-order fields (the quick order row and the hidden
// members of its text-box array, see OrdenRapida.h), without a window: what a check says of a
// text, never how the window shows it. Each gives the operator's message when it refuses the
// text and "" when it passes.
namespace CamposOT {

// A technician, stored fitted to four characters ("7" is the technician "   7"); blank passes.
QString avisoTecnico(DataAccess& cn, const QString& codigo);
// A date the operator must give.
QString avisoFecha(const QString& texto);
// A task enabled for new orders; blank passes.
QString avisoTarea(DataAccess& cn, const QString& codigo);
// A task state; blank passes.
QString avisoEstado(DataAccess& cn, const QString& codigo);
// A maintenance code (blank allowed unless `obligatorio`) that must belong to account `cliente`.
QString avisoMantenimiento(DataAccess& cn, const QString& codigo, const QString& cliente, bool obligatorio);

// The account a customer box names, by its code or its optional code; none when there is none.
struct Cuenta {
    QString codigo;
    QString descripcion;
};
std::optional<Cuenta> cuenta(const QString& codigo);

// A work order as the check of its letter finds it: `aviso` when it does not exist or was
// cancelled; `finalizada` when it is finished and is not the placeholder order, which the
// operator is never told of; the account and name of one that passes, trimmed.
struct Orden {
    QString aviso;
    bool existe = false;
    bool finalizada = false;
    QString cuenta;
    QString nombre;
};
Orden orden(DataAccess& cn, const QString& id, const QVariant& complemento);

// Branch and number written with their zeros ("1" with 4 digits gives "0001"); a text that is
// no number stays as it is, trimmed.
QString conCeros(const QString& t, int digitos);
// A work order's id from the window's branch, number and letter.
QString idOrden(const QString& sucursal, const QString& numero, const QString& letra);

}  // namespace CamposOT
