/*
 * Puts a voucher's shared texts on its rows in one of two ways: EscribirTextos updates rows
 * already in the buffer, while agregar fills the texts into rows not yet written, so that no
 * UPDATE has to follow. empezar is called before the first voucher and libre then once for each
 * voucher, because the keys it collects decide whether a later one may take the second way.
 */
#include "printing/buffers/ComprobantesJuntos.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/buffers/ClaveComparable.h"

namespace {

const QString kFiltroFilas =
    QStringLiteral(" WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");

}  // namespace

void EscribirTextos(Corrida& c, const TextosComprobante& textos) {
    const std::vector<TextosComprobante::Columna>& columnas = textos.columnas;
    // With a single column the joint statement would equal the separate one, so the loop below
    // writes it directly and a failure is logged once.
    if (columnas.size() > 1) {
        QStringList asignaciones;
        QVariantList valores;
        for (const TextosComprobante::Columna& col : columnas) {
            asignaciones << FilaBuffer::columnas().at(col.columna) + QStringLiteral(" = ?");
            valores << col.valor;
        }
        if (c.intentar(
                QStringLiteral("UPDATE AUX_MV_CPTE SET ") + asignaciones.join(QStringLiteral(", ")) + kFiltroFilas,
                valores + textos.filtro))
            return;
    }
    for (const TextosComprobante::Columna& col : columnas)
        c.paso([&] {
            c.escribir(QStringLiteral("UPDATE AUX_MV_CPTE SET ") + FilaBuffer::columnas().at(col.columna) + QStringLiteral(" = ?") + kFiltroFilas,
                       QVariantList{col.valor} + textos.filtro);
        });
}

void ComprobantesJuntos::empezar(DataAccess& db, const QString& usuario) {
    if (usuario != usuario.trimmed()) return;
    try {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT 1 FROM AUX_MV_CPTE WHERE USUARIO = ? LIMIT 1"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {usuario});
        habilitado_ = rs.Eof();
    } catch (const BuzonError&) {
        // A failed read only turns joining off: the vouchers then write their rows one by one, and
        // this failure is neither logged nor counted.
        habilitado_ = false;
    }
}

bool ComprobantesJuntos::libre(const QString& tc, const QString& idComprobante, qint64 idComplemento) {
    const QString clave = ClaveComparable(tc, idComprobante) + QChar(0x1f) + QString::number(idComplemento);
    const qsizetype antes = claves_.size();
    // Inserted even while joining is off; a set that does not grow means that the key was seen
    // before.
    claves_.insert(clave);
    return habilitado_ && claves_.size() > antes;
}

void ComprobantesJuntos::agregar(Corrida& c, FilasBuffer filas, const TextosComprobante& textos) {
    for (FilaBuffer& fila : filas) {
        for (const TextosComprobante::Columna& col : textos.columnas) fila.con(col.columna, col.valor);
        c.agregarFila(std::move(fila));
    }
}
