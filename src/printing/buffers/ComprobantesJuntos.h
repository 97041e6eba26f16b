#pragma once
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

#include "printing/buffers/CorridaBuffer.h"

// The texts every row of a voucher carries: the amount in words, the header text and the
// payment terms, each a column and its value, and the filter of the voucher's rows.
struct TextosComprobante {
    struct Columna {
        FilaBuffer::Columna columna;
        QVariant valor;
    };
    std::vector<Columna> columnas;
    QVariantList filtro;
};

// Sets the texts on every row of the voucher: one statement for all; should it fail, each
// column in its own, so a failure loses only its column.
void EscribirTextos(Corrida& c, const TextosComprobante& textos);

// The rows of vouchers that go into the buffer together, texts included, through the run's rows
// (Corrida::filas): a statement a voucher for its rows and one more for its texts cost about as
// much as the rows. A voucher joins only when that gives what its own statements would: its
// texts are then the whole of what the texts' UPDATE would set, which holds when no other row of
// the buffer has its key (`libre`) and no trigger can tell the two apart (the caller's check).
class ComprobantesJuntos {
public:
    // Enables joining when no row of the buffer can share the key of a voucher of this run: the
    // user key is written as it is compared (no blanks around it) and it has no rows left.
    void empezar(DataAccess& db, const QString& usuario);
    // Whether the voucher with this key may join: it is enabled and no earlier voucher of the
    // run had the same key (compared as the buffer compares it). Every voucher of the run passes
    // here, joined or not.
    bool libre(const QString& tc, const QString& idComprobante, qint64 idComplemento);

    // The voucher's rows in order, each with the voucher's texts, added to the run's rows.
    static void agregar(Corrida& c, FilasBuffer filas, const TextosComprobante& textos);

private:
    bool habilitado_ = false;
    QSet<QString> claves_;
};
