#pragma once
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataAccess;

// The text print buffer AUX_MV_CPTE: the rows of one print job, owned by a user key. Two forms
// of the key select the same rows: the workstation's (computer name "|" Windows user name, as
// the voucher generation writes it) and the session's station key `SeccionIni` (the same text
// upper-cased, as the receipt data writes it); the table's collation ignores case.
namespace BufferImpresion {

// A voucher's key on the buffer rows: type as the generation fitted it, the 13-character id and
// the complement.
struct ClaveComprobante {
    QString tc;
    QString idComprobante;
    int idComplemento = 0;
};

// (column, value) pairs of one row; a column not named keeps the table's default ('').
using Columnas = QList<QPair<QString, QVariant>>;

// The workstation's user key: computer name, "|", Windows user name.
QString ClaveUsuario();

// The nineteen leading columns, in the order the suite's report files were made against.
const QStringList& ColumnasFijas();

// Every column of the table but ID: the names a writer may use (any case).
const QStringList& ColumnasEscribibles();

// Removes every row of the user key (compared trimmed and ignoring case), of any voucher.
// Returns the rows removed.
long BorrarUsuario(DataAccess& db, const QString& usuario);

// Adds one row with the named columns and returns its ID, which orders the rows. An unknown
// column name is refused with a BuzonError before anything is written.
qint64 AgregarFila(DataAccess& db, const Columnas& columnas);

// Sets the voucher's header text, amount in words and payment terms on every row of the user
// key and voucher; the payment terms are cut to the column's 250 characters.
long EstamparComprobante(DataAccess& db, const QString& usuario, const ClaveComprobante& cpte, const QString& encabezado,
                         const QString& importeEnLetras, const QString& formaDePago);

// Repeats the rows of a receipt's first copy (TIPO "1") of the user key as copy `copia` (its
// number in TIPO). The copy names its nineteen target columns, so further columns of the table
// never shift its values. Returns the rows added.
long CopiarCopiaRecibo(DataAccess& db, const QString& usuario, const QString& tc, const QString& idComprobante, int copia);

}  // namespace BufferImpresion
