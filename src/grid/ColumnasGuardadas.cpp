/*
 * Keeps a column choice as one row of text for a form and user. Formulario makes the form part of
 * the key, Grabar writes the row, and Leer finds it again because both cut the form and the user
 * to the same lengths. Standard exceptions from the database stop here, so a caller sees a failed
 * read as no choice and is not told of a failed write.
 */
#include "grid/ColumnasGuardadas.h"

#include "commontools/FixedWidth.h"
#include "dataaccess/DataAccess.h"
#include "grid/ConsultaGrid.h"

namespace ColumnasGuardadas {

namespace {
const QString kObjeto = QStringLiteral("@KvDbGrid");
const QString kNombre = QStringLiteral("@KVDBGRID");
const QString kPropiedad = QStringLiteral("CamposSel");
}  // namespace

QString Formulario(const QString& ejecutable, const QString& lineaParametros) {
    // The password goes before the cut, so its length does not shift what fits in the 100
    // characters and the key survives a password change.
    return CommonTools::Truncate(ejecutable + LineaSinClave(lineaParametros), 100);
}

std::optional<QString> Leer(DataAccess& db, const QString& formulario, const QString& usuario) {
    try {
        Recordset rs;
        db.OpenRecordset(
            QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ?"), rs,
            Ado::adOpenForwardOnly, Ado::adLockReadOnly,
            {CommonTools::Truncate(formulario, 100), CommonTools::Truncate(usuario, 50), kNombre});
        if (rs.Eof()) return std::nullopt;
        return rs.Fields(0).Text().replace(QLatin1Char('|'), QLatin1Char(','));
    } catch (const std::exception&) {
        db.Connection().Errors().Clear();
        return std::nullopt;
    }
}

void Grabar(DataAccess& db, const QString& formulario, const QString& usuario, const QString& camposSel) {
    const QString f = CommonTools::Truncate(formulario, 100);
    const QString u = CommonTools::Truncate(usuario, 50);
    // "[a], [b], ID" is stored as "[a]|[b]|ID", and Leer gives back "[a],[b],ID" without the
    // blanks.
    const QString valor = QString(camposSel).replace(QLatin1Char(','), QLatin1Char('|')).remove(QLatin1Char(' '));
    try {
        // The old choice and the new one in one transaction: a failed insert keeps the old.
        Transaction guard(db);
        db.Run(QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ?"),
               {f, u, kNombre});
        db.Run(
            QStringLiteral(
                "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                "VALUES (?,?,?,?,?,?,?)"),
            {f, u, CommonTools::Truncate(kObjeto, 50), kNombre, kPropiedad, CommonTools::Truncate(kObjeto, 50), valor});
        guard.commit();
    } catch (const std::exception&) {
        db.Connection().Errors().Clear();
    }
}

}  // namespace ColumnasGuardadas
