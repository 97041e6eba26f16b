/*
 * Finds one row of ma_cuentas and compares its payment medium with the codes a check accepts.
 * validaBanco serves the three bank checks and prefers the alternative code, while validaPorCodigo
 * serves cheque and card and prefers the main code. The cash and retention check does its own
 * lookup, going through ExisteCuenta for an alternative code. Output texts are filled once an
 * account is found, before the verdict is returned, so a false result does not mean they are
 * unchanged.
 */
#include "numbering/ValidaCuentasMedioPago.h"

#include <QStringList>

#include "commontools/NumberText.h"
#include "core/Registros.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"

namespace {

// Reads a column as trimmed text, with null as "", so a value padded by its column compares equal
// to its bare code.
QString campo(Recordset& rs, const QString& nombre) { return CommonTools::NullToText(rs.value(nombre)).trimmed(); }

bool buscar(const QString& columna, const QString& valor, Recordset& rs) {
    return ConexionPrincipal().FindRecord(QStringLiteral("ma_cuentas"), valor, columna, rs, 8);
}

// Ignores case but not blanks: "db" matches "DB", "DB " does not. Callers that want blanks ignored
// pass the value through campo first.
bool esMedio(const QString& medio, const QStringList& medios) {
    for (const QString& m : medios) {
        if (medio.compare(m, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

enum class Banco { Cheque, Credito, Debito };

// The bank family: the alternative code first; a found account hands back its data either way.
bool validaBanco(Banco tipo, const QString& codigoOpcional, QString& codigo, QString& descripcion) {
    Recordset rs;
    const bool porOpcional = !codigoOpcional.isEmpty();
    if (porOpcional) {
        if (!buscar(QStringLiteral("CodigoOpcional"), codigoOpcional.trimmed(), rs)) return false;
    } else {
        if (tipo != Banco::Credito && codigo.trimmed().isEmpty()) return false;
        if (!buscar(QStringLiteral("Codigo"), codigo.trimmed(), rs)) return false;
    }
    // The alternative-code path compares the medium as stored, as the suite does.
    const QString medio = porOpcional ? CommonTools::NullToText(rs.value(QStringLiteral("MedioDePago")))
                                      : campo(rs, QStringLiteral("MedioDePago"));
    bool es = false;
    switch (tipo) {
    case Banco::Cheque:
        // Both columns must agree, and both are read trimmed, so the raw form kept in `medio`
        // plays no part in this case.
        es = campo(rs, QStringLiteral("TipoVista")).compare(QLatin1String("BC"), Qt::CaseInsensitive) == 0 &&
             campo(rs, QStringLiteral("MedioDePago")).compare(QLatin1String("CH"), Qt::CaseInsensitive) == 0;
        break;
    case Banco::Credito: es = esMedio(medio, {QStringLiteral("DC")}); break;
    case Banco::Debito: es = esMedio(medio, {QStringLiteral("DB")}); break;
    }
    // Runs whatever the verdict was. An account reached by its alternative code leaves its main
    // code in `codigo`, so the caller can go on with that one. The returns above leave both texts
    // as they came.
    descripcion = campo(rs, QStringLiteral("Descripcion"));
    codigo = campo(rs, QStringLiteral("Codigo"));
    return es;
}

bool validaPorCodigo(const QString& codigoOpcional, QString& descripcion, const QString& codigo, const QString& medio) {
    Recordset rs;
    bool hallada = false;
    // A main code that is given but not found ends the search; the alternative code is not tried
    // after it. With both blank no query runs and the answer is no.
    if (!codigo.isEmpty()) {
        hallada = buscar(QStringLiteral("Codigo"), codigo.trimmed(), rs);
    } else if (!codigoOpcional.trimmed().isEmpty()) {
        hallada = buscar(QStringLiteral("CodigoOpcional"), codigoOpcional.trimmed(), rs);
    }
    if (!hallada) return false;
    descripcion = campo(rs, QStringLiteral("Descripcion"));
    return esMedio(campo(rs, QStringLiteral("MedioDePago")), {medio});
}

}  // namespace

bool ValidaCuentaEfectivoRetencion(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    descripcion.clear();
    Recordset rs;
    bool hallada = false;
    // The two codes are exclusive here too: a given main code that finds nothing does not fall
    // back to the alternative one.
    if (!codigo.isEmpty()) {
        hallada = buscar(QStringLiteral("Codigo"), codigo.trimmed(), rs);
    } else {
        QString alternativo = codigoOpcional.trimmed();
        if (alternativo.isEmpty()) return false;
        bool porOpcional = true;
        hallada = ExisteCuenta(alternativo, &rs, true, porOpcional);
    }
    if (!hallada) return false;
    descripcion = campo(rs, QStringLiteral("Descripcion"));
    return esMedio(campo(rs, QStringLiteral("MedioDePago")),
                   {QStringLiteral("EF"), QStringLiteral("RI"), QStringLiteral("RG"), QStringLiteral("RB"),
                    QStringLiteral("RO")});
}

bool ValidaCuentaBanco(const QString& codigoOpcional, QString& codigo, QString& descripcion) {
    return validaBanco(Banco::Cheque, codigoOpcional, codigo, descripcion);
}

bool ValidaCuentaDC(const QString& codigoOpcional, QString& codigo, QString& descripcion) {
    return validaBanco(Banco::Credito, codigoOpcional, codigo, descripcion);
}

bool ValidaCuentaDB(const QString& codigoOpcional, QString& codigo, QString& descripcion) {
    return validaBanco(Banco::Debito, codigoOpcional, codigo, descripcion);
}

bool ValidaCuentaCheque(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    return validaPorCodigo(codigoOpcional, descripcion, codigo, QStringLiteral("CH"));
}

bool ValidaCuentaTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& codigo) {
    return validaPorCodigo(codigoOpcional, descripcion, codigo, QStringLiteral("TJ"));
}
