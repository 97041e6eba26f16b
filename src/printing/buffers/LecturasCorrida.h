#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>

#include "printing/buffers/CorridaBuffer.h"

class DataAccess;
class Recordset;

// What a run reads of its vouchers' own tables (notes, CAE, tasks, supply lines), read for all
// its vouchers at once: a look-up a voucher for what is mostly one row or none cost about as
// much as writing the voucher's rows. Only on SQLite, where the key's comparison is known, with
// one type for the whole run, and with no triggers on the buffers (a row written could then
// change what a later voucher reads). A voucher takes what was read here only when its stored
// key is the one its own look-up binds (the id without blanks around it and of 13 characters at
// most, the complement a whole number); otherwise, or when a reading failed, or when the answer
// is not one row (two CAE rows: which one a look-up finds first is the engine's), the voucher
// reads its own, through the same statements given its key alone (`uno`).
class LecturasCorrida {
public:
    // `seleccion` and `valores`: the run's condition on V_MV_CPTE; `tc`: every voucher's type as
    // the run binds it; `conTareas`: whether the task lines are read by the voucher's key alone;
    // `maderera`: the supply lines' query without the supplier's code.
    void leer(DataAccess& db, const QString& seleccion, const QVariantList& valores, const QString& tc, bool conTareas,
              bool maderera);

    // Whether the readings were made (SQLite, no triggers on the buffers).
    bool activa() const { return activa_; }

    // The voucher `fila` stands on, when what was read applies to it: its ID.
    std::optional<qint64> clave(Recordset& fila) const;

    // The vouchers a reading goes over, as "v" (ID, IDCOMPROBANTE, IDCOMPLEMENTO): the run's
    // selection, or one voucher by the key its own look-up binds (its ID then 0). A voucher reads
    // its own through the same statements as the run reads them all.
    struct Comprobantes {
        QString sql;
        QVariantList valores;
    };
    static Comprobantes deLaCorrida(const QString& seleccion, const QVariantList& valores);
    static Comprobantes uno(const QString& idComprobante, qint64 idComplemento);
    // The notes of the vouchers of type `tc`, by voucher ID, each kind in ID order. Raises when
    // the reading fails.
    static QHash<qint64, Corrida::NotasComprobante> leerNotas(DataAccess& db, const Comprobantes& v, const QString& tc);
    // The CAE rows of the vouchers of type `tc`, voucher ID and CAE, in the engine's order.
    // Raises when the reading fails.
    static QList<QPair<qint64, QString>> leerCae(DataAccess& db, const Comprobantes& v, const QString& tc);

    // For a voucher `clave` gave: its notes, its CAE, whether it has no task and no supply lines.
    // Nullopt / false: the voucher reads its own.
    std::optional<Corrida::NotasComprobante> notas(qint64 id);
    std::optional<QString> cae(qint64 id) const;
    bool sinTareas(qint64 id) const { return tareasLeidas_ && !conTareas_.contains(id); }
    bool sinInsumos(qint64 id) const { return insumosLeidos_ && !conInsumos_.contains(id); }

private:
    bool activa_ = false;
    bool notasLeidas_ = false;
    QHash<qint64, Corrida::NotasComprobante> notas_;
    bool caeLeido_ = false;
    QHash<qint64, QString> cae_;
    QSet<qint64> caeRepetido_;
    bool tareasLeidas_ = false;
    QSet<qint64> conTareas_;
    bool insumosLeidos_ = false;
    QSet<qint64> conInsumos_;
};
