/*
 * Builds SQL text and field values for saving rows and filtering lists. The AgregarCampo functions
 * turn values into SQL literals and collect them as pairs in one shared list; ArmarSqlGrabacion
 * and ArmarValuesInsert then join the pairs of the list they are given into a statement.
 * AsignarValorCampo applies similar type rules directly to a recordset field instead. Because the
 * list is shared, the first pair of a statement must be added with `reiniciar`, or pairs of an
 * earlier one go along.
 */
#include "core/SqlBuilders.h"

#include <QRegularExpression>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Booleanos.h"
#include "core/Fechas.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"

namespace {

const QString kNull = QStringLiteral("Null");

// Names go into the statement unquoted and cannot be bound, so a name that is not plain stops the
// building with an error.
void comprobarNombre(const QString& nombre) {
    if (!isSafeSqlName(nombre))
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla o campo no válido: %1").arg(nombre),
                         QStringLiteral("buzon"));
}

// The reference points into the shared list and holds until the next pair is added. Appending to
// an empty list raises error 9: a list has to be started with `reiniciar`.
CampoValor& nuevoPar(bool reiniciar) {
    ListaCampos& lista = CamposGrabacion();
    if (reiniciar) {
        lista.assign(1, CampoValor{});
    } else {
        if (lista.empty()) throw BuzonError(9, QStringLiteral("Subíndice fuera del intervalo"), QStringLiteral("buzon"));
        lista.emplace_back();
    }
    return lista.back();
}

QString sinCorchetes(QString& campo) {
    campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return campo;
}

// Accepts an optional sign, digits and a decimal point, with blanks around: "-3", "12." and ".5"
// pass, while "12,5", "1e5" and an empty text do not.
bool esNumero(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return numero.match(texto).hasMatch();
}

}  // namespace

ListaCampos& CamposGrabacion() {
    static ListaCampos lista;
    return lista;
}

void AgregarCampoValor(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar) {
    CampoValor& par = nuevoPar(reiniciar);
    // Quotes are dropped, not doubled, and the caller's variable changes too: "O'Brien" is saved
    // as "OBrien". The word NULL in any case then becomes the unquoted keyword.
    valor.remove(QLatin1Char('\''));
    par.campo = campo;
    par.valor = valor.toUpper() == QLatin1String("NULL") ? kNull : ConexionPrincipal().SqlValue(valor, delimitador);
}

void AgregarCampoFecha(const QString& campo, const QDateTime& fecha, bool reiniciar) {
    CampoValor& par = nuevoPar(reiniciar);
    par.campo = campo;
    par.valor = fecha.isValid() ? ConexionPrincipal().SqlValue(fecha, QStringLiteral("'")) : kNull;
}

void ArmarSqlGrabacion(ListaCampos& lista, QStringList& script, const QString& tabla, bool esUpdate, QString& where,
                       bool conservarLista) {
    comprobarNombre(tabla);
    QStringList campos, valores, pares;
    // The values are joined as they stand, so they must already be SQL literals, as the
    // AgregarCampo functions leave them.
    for (const CampoValor& p : lista) {
        comprobarNombre(p.campo);
        campos << p.campo;
        valores << p.valor;
        pares << p.campo + QStringLiteral(" = ") + p.valor;
    }
    QString sentencia;
    if (esUpdate) {
        static const QRegularExpression palabraWhere(QStringLiteral("WHERE"), QRegularExpression::CaseInsensitiveOption);
        // The caller's `where` keeps the added word. With the pair A = 1 and "Id = 5" the result
        // is "UPDATE T SET A = 1  WHERE Id = 5". An empty `where` ends in a bare WHERE, a syntax
        // error rather than an update of the whole table.
        if (!where.contains(palabraWhere)) where = QStringLiteral(" WHERE ") + where;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + pares.join(QLatin1Char(',')) + QStringLiteral(" ") + where;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + campos.join(QLatin1Char(',')) + QStringLiteral(")") +
                    QStringLiteral(" VALUES (") + valores.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    // The blank element after the statement is skipped by GActualizarDatoScript.
    script << sentencia << QString();
    // One blank pair remains, not an empty list, so adding without `reiniciar` raises no error 9
    // but puts the new pair behind the blank one.
    if (!conservarLista) lista.assign(1, CampoValor{});
}

void ArmarValuesInsert(QString& texto, ListaCampos& lista, bool limpiar) {
    QStringList campos, valores;
    for (const CampoValor& p : lista) {
        comprobarNombre(p.campo);
        campos << p.campo;
        valores << p.valor;
    }
    texto += QStringLiteral("(") + campos.join(QLatin1Char(',')) + QStringLiteral(")") + QStringLiteral(" VALUES (") +
             valores.join(QLatin1Char(',')) + QStringLiteral(")");
    // Here the list ends up empty, so on the shared list the next pair needs `reiniciar`.
    if (limpiar) lista.clear();
}

// The field's type in `rs` chooses the literal; the recordset's data is not touched. `campo` loses
// its brackets in the caller's variable as well.
void AgregarCampoTipado(Recordset& rs, QString& campo, QString& valor, bool reiniciar) {
    sinCorchetes(campo);
    const Field& f = rs.Fields(campo);
    const int tipo = f.Type();
    if (DataAccess::IsTextType(tipo)) {
        if (valor.trimmed().isEmpty()) {
            // Blank text is saved as Null, not as an empty string. Otherwise fields under 30
            // characters go through PadCode at their full width, and wider ones are just trimmed.
            AgregarCampoValor(campo, kNull, QStringLiteral("'"), reiniciar);
        } else if (f.DefinedSize() < 30) {
            AgregarCampoValor(campo, CommonTools::PadCode(valor, f.DefinedSize()), QStringLiteral("'"), reiniciar);
        } else {
            AgregarCampoValor(campo, valor.trimmed(), QStringLiteral("'"), reiniciar);
        }
    } else if (DataAccess::IsNumericType(tipo) || DataAccess::IsCurrencyType(tipo)) {
        AgregarCampoValor(campo, valor, QStringLiteral("@"), reiniciar);
    } else if (DataAccess::IsBooleanType(tipo)) {
        AgregarCampoValor(campo, EsVerdadero(valor, true) ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("'"), reiniciar);
    } else if (DataAccess::IsDateType(tipo)) {
        AgregarCampoFecha(campo, TextoAFecha(valor), reiniciar);
    } else {
        AgregarCampoValor(campo, valor, QStringLiteral("'"), reiniciar);
    }
}

// Sets the field's value in the recordset without calling an update, which is left to the caller.
// Blank text, an invalid date and a number that cannot be read become null.
void AsignarValorCampo(Recordset& rs, QString& campo, const QString& valor) {
    sinCorchetes(campo);
    Field& f = rs.Fields(campo);
    const int tipo = f.Type();
    if (DataAccess::IsTextType(tipo)) {
        // The same limit as in AgregarCampoTipado: a field of 29 is padded, one of 30 trimmed.
        const QString texto = f.DefinedSize() > 29 ? valor.trimmed() : CommonTools::PadCode(valor, f.DefinedSize());
        f.setValue(texto.trimmed().isEmpty() ? QVariant() : QVariant(texto));
    } else if (DataAccess::IsCurrencyType(tipo)) {
        f.setValue(CommonTools::ToCurrency(valor));
    } else if (DataAccess::IsNumericType(tipo)) {
        const QString literal = ConexionPrincipal().SqlValue(valor, QStringLiteral("@"));
        bool ok = false;
        const double numero = literal.toDouble(&ok);
        f.setValue(ok ? QVariant(numero) : QVariant());
    } else if (DataAccess::IsBooleanType(tipo)) {
        f.setValue(EsVerdadero(valor, true));
    } else if (DataAccess::IsDateType(tipo)) {
        const QDateTime fecha = TextoAFecha(valor);
        f.setValue(fecha.isValid() ? QVariant(fecha) : QVariant());
    } else {
        f.setValue(valor);
    }
}

// Joins one comparison per value: X, "=", the values A, blank and B, and " OR " give "X='A' OR
// X='B'" with `omitirVacios`. No parentheses are put around the result, so a caller that combines
// it with other conditions must add them. An empty list gives a condition that is true for all
// rows, even with `incluirNulo`.
QString ArmarCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                            const QString& conector, const QString& comilla, bool incluirNulo, bool omitirVacios) {
    if (valores.isEmpty()) return QStringLiteral("1=1");
    // The values come from the user's choices: a quoted value cannot close its quotes, and a
    // bare one must be a number.
    auto termino = [&](const QString& valor) {
        if (comilla.isEmpty()) {
            if (esNumero(valor)) return campo + operador + valor.trimmed();
            return campo + operador + ConexionPrincipal().SqlValue(valor, QStringLiteral("'"));
        }
        QString seguro = valor;
        // Doubling the quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
        seguro.replace(comilla, comilla + comilla);
        return campo + operador + comilla + seguro + comilla;
    };
    QString condicion = termino(valores.at(0));
    // The first value is already in the condition, so `omitirVacios` does not apply to it, even
    // when it is blank.
    for (qsizetype i = 1; i < valores.size(); ++i) {
        if (omitirVacios && valores.at(i).trimmed().isEmpty()) continue;
        condicion += conector + termino(valores.at(i));
    }
    if (incluirNulo) condicion += conector + campo + QStringLiteral(" is null ");
    return condicion;
}

// Text passes unchanged unless the main connection string mentions Oracle. A single word is taken
// as a function name, and anything longer is searched for a TOP clause.
QString AdaptarSqlOracle(const QString& sql) {
    if (!ConexionPrincipal().ConnectionString().contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return sql;
    if (CommonTools::CountParts(sql) < 2) {
        return sql.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : sql;
    }
    if (!sql.contains(QLatin1String("top "), Qt::CaseInsensitive)) return sql;
    const qsizetype top = sql.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString cabeza = sql.left(top);
    const QString resto = sql.mid(top + 3);
    const qsizetype asterisco = resto.indexOf(QLatin1Char('*'));
    // The row count is whatever stands between TOP and the asterisk, so a TOP query with a column
    // list is refused.
    if (asterisco < 0)
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Llamada a procedimiento o argumento no válido"), QStringLiteral("buzon"));
    const QString cantidad = resto.left(asterisco);
    const QString cola = resto.mid(asterisco + 1);
    static const QRegularExpression conWhere(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    // "SELECT TOP 10 * FROM T" becomes, blanks aside, "SELECT * FROM T WHERE ROWNUM <= 10"; if the
    // tail already has a WHERE, the limit is joined with AND.
    const QString union_ = cola.contains(conWhere) ? QStringLiteral(" AND ROWNUM <= ") : QStringLiteral(" WHERE ROWNUM <= ");
    return cabeza + QStringLiteral(" * ") + cola + union_ + cantidad;
}
