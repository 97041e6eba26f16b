#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

struct Corrida;

// The batches of the voucher's supply lines: the batch text each line shows, the dispatch row
// ("XX") of a batch whose dispatch record is known, and the voucher's batch summary ("ZZ").
class LotesDespacho {
public:
    // The first dispatch record of a batch number (compared trimmed), as far as the run asked.
    struct Despacho {
        QString controladoPor;
        QString descripcion;
        bool controladoPorNulo = false;
    };

    explicit LotesDespacho(Corrida& c) : c_(c) {}

    // A line's batches as read (its Nro_Lote) and its batch key: the batches given a quantity
    // by its Nro_Serie (ClaveDeLinea).
    struct LoteDeLinea {
        QString nroLote;
        QString clave;
    };
    static QString ClaveDeLinea(const QString& nroLote, const QString& nroSerie);

    // The batch texts of one line (its Nro_Lote as read and its ClaveDeLinea): the batches with
    // a quantity join the voucher's summary, and the line's batch key (extended with its
    // dispatch record's data by TextoLoteDespacho) is returned. COLUMNA8 shows its first 50
    // characters.
    QString TextosDeLinea(const QString& nroLote, const QString& claveDeLinea);
    // After the line's row: the dispatch row of the line's batch key.
    void DespuesDeLaLinea(QString clave);

    // Reads in one query the dispatch records every line of the voucher will ask for (its batch
    // keys, then the keys those records extend them to): lines with batches then ask nothing
    // of the database one by one. Without it each key is read when first asked for.
    void Anticipar(const std::vector<LoteDeLinea>& lineas);

    // Extends a batch key with its dispatch record's controller and origin.
    void TextoLoteDespacho(QString& clave);
    // Writes the dispatch row of a batch key, once per voucher and text.
    void GeneraAuxiliarDespacho(QString& clave);
    // Writes the voucher's batch summary row when any line had batches.
    void GeneraAuxiliarLotes();
    // Called before a dispatch row is written: rows the caller holds back go in first, so the
    // buffer keeps the lines' order.
    void AntesDeEscribir(std::function<void()> f) { antesDeEscribir_ = std::move(f); }

private:
    std::optional<Despacho> despacho(const QString& lote);
    // The dispatch records of the keys not yet asked for, in one query (SQLite); false when
    // they could not be read that way (each is read on its own later).
    bool leerDespachos(const QStringList& lotes);

    // The dispatch texts the buffer holds for the voucher (UTF-8), in the order and with the
    // equality of the SECCION column's collation.
    struct MenorComoSeccion {
        bool operator()(const QByteArray& a, const QByteArray& b) const;
    };
    using TextosEnBuffer = std::set<QByteArray, MenorComoSeccion>;
    // Reads them once, at the voucher's first dispatch row; false when they could not be read.
    bool leerTextosEnBuffer();

    Corrida& c_;
    QString resumen_;                                 // the voucher's batch summary
    QHash<QString, std::optional<Despacho>> vistos_;  // dispatch records asked for, by batch
    QSet<QString> escritos_;                          // dispatch texts written for the voucher
    std::optional<TextosEnBuffer> enBuffer_;
    bool enBufferLeidos_ = false;
    std::function<void()> antesDeEscribir_;
};
