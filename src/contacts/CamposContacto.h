#pragma once
#include <QString>
#include <optional>

// The checks of the contacts window's fields and the descriptions they look up, on the
// session's main connection: what a check says of a text, never how the window shows it.
namespace CamposContacto {

// The text of a failed code or province check, and of a related account that is not there.
inline const QString kIncorrecto = QStringLiteral("El valor ingresado es incorrecto");

// What the check of the code says of its text (trimmed): "" when it passes. The code is a
// number: anything else would be stored as no code at all.
QString avisoCodigo(const QString& texto);
// What the check of the name says: "" when there is one.
QString avisoNombre(const QString& texto);

// The description of the province whose code is `texto` (padded to the code's width); none
// when there is no such province.
std::optional<QString> provincia(const QString& texto);
// The name of the account whose code is `texto`; none when there is no such account.
std::optional<QString> cuenta(const QString& texto);
// The name of account `codigo` in MA_CUENTAS ("" when there is none).
QString descripcionCuenta(const QString& codigo);

// The lookup behind a field's detail label, named by the label's tag and the field's column:
// the table, the key column and the description column. None for a tag outside the families
// of tables the labels describe (TA_, V_TA_, V_MA_, FIS_).
struct Busqueda {
    QString tabla;
    QString clave;
    QString campo;
};
std::optional<Busqueda> busqueda(const QString& tag, const QString& columna);
// The description of the row whose key is `valor` (Null as ""); none when there is no row.
std::optional<QString> descripcion(const Busqueda& busqueda, const QString& valor);

// A description as the labels show it: every word capitalised, the rest in small letters.
QString nombrePropio(const QString& texto);

}  // namespace CamposContacto
