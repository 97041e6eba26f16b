#include "printing/buffers/LotesDespacho.h"

#include "commontools/FixedWidth.h"
#include "commontools/TextTools.h"
#include "core/SeriesYLotes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/SqlServerDialect.h"
#include "dataaccess/SqlServerText.h"
#include "printing/buffers/CorridaBuffer.h"


namespace {

constexpr int kLargoLote = 50;
// Fixed-width batch fields of the vouchers are padded with character 255.
const QChar kRelleno(0xFF);

// The collation SQL Server compares batch numbers with; the trimmed column loses its own on
// SQLite.
QString colacion(const DataAccess& db) {
    return db.dialect() == SqlDialect::SQLite ? QStringLiteral(" COLLATE ") + QLatin1String(SqlServerDialect::kCollation)
                                              : QString();
}

}  // namespace

QString LotesDespacho::ClaveDeLinea(const QString& nroLote, const QString& nroSerie) {
    // The batches with a quantity, or the whole batch field when none has one.
    QString lotes = nroLote;
    return Cuenta_Series_Lotes(lotes, nroSerie);
}

void LotesDespacho::Anticipar(const std::vector<LoteDeLinea>& lineas) {
    if (c_.db.dialect() != SqlDialect::SQLite) return;
    QStringList claves;
    QStringList listas;
    claves.reserve(static_cast<qsizetype>(lineas.size()));
    listas.reserve(static_cast<qsizetype>(lineas.size()));
    for (const LoteDeLinea& linea : lineas) {
        if (!linea.clave.trimmed().isEmpty()) {
            claves << linea.clave.trimmed();
            listas << linea.clave;
        } else if (!linea.nroLote.trimmed().isEmpty() && linea.nroLote.trimmed() != QLatin1String("|")) {
            claves << linea.nroLote.trimmed();
        }
    }
    if (!leerDespachos(claves)) return;
    // The keys the records found extend the lines' keys to, as the dispatch rows ask for them.
    QStringList extendidas;
    extendidas.reserve(listas.size());
    for (QString clave : listas) {
        TextoLoteDespacho(clave);
        extendidas << clave.trimmed();
    }
    leerDespachos(extendidas);
}

bool LotesDespacho::leerDespachos(const QStringList& lotes) {
    QString pedidos;
    QSet<QString> nuevos;
    nuevos.reserve(lotes.size());
    for (const QString& lote : lotes) {
        if (vistos_.contains(lote) || nuevos.contains(lote)) continue;
        nuevos.insert(lote);
        pedidos += pedidos.isEmpty() ? QLatin1Char('[') : QLatin1Char(',');
        CommonTools::AppendJsonString(pedidos, lote);
    }
    if (nuevos.isEmpty()) return true;
    pedidos += QLatin1Char(']');
    QHash<QString, std::optional<Despacho>> leidos;
    try {
        // The keys go in as one bound JSON list, whatever their number.
        Recordset rs;
        c_.db.OpenRecordset(
            QStringLiteral("SELECT k.value, d.ControladoPor, d.Descripcion FROM json_each(?) k "
                           "JOIN stk_despachos d ON LTRIM(RTRIM(d.NroLote)) = k.value") +
                colacion(c_.db) + QStringLiteral(" ORDER BY d.ID"),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {pedidos});
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString lote = rs.Fields(0).Text();
            // The first record of a batch in ID order is its record.
            if (!leidos.contains(lote))
                leidos.insert(lote, Despacho{rs.Fields(1).Text(), rs.Fields(2).Text(), rs.Fields(1).IsNull()});
        }
    } catch (const BuzonError&) {
        return false;
    }
    vistos_.reserve(vistos_.size() + nuevos.size());
    for (const QString& lote : nuevos) vistos_.insert(lote, leidos.value(lote));
    return true;
}

QString LotesDespacho::TextosDeLinea(const QString& nroLote, const QString& claveDeLinea) {
    QString lista = claveDeLinea;
    QString clave = lista;
    // A credit note sums up every batch it names, returned or not.
    if (c_.tc.compare(QLatin1String("nc"), Qt::CaseInsensitive) == 0)
        lista = QString(nroLote).replace(kRelleno, QLatin1Char('|'));
    if (lista.trimmed().size() > kLargoLote) lista = lista.trimmed().left(kLargoLote);
    if (!clave.trimmed().isEmpty())
        TextoLoteDespacho(clave);
    else
        clave = nroLote;
    resumen_ += QLatin1Char(' ') + lista.trimmed();
    return clave;
}

void LotesDespacho::DespuesDeLaLinea(QString clave) {
    if (clave.trimmed() == QLatin1String("|")) clave.clear();
    if (!clave.trimmed().isEmpty()) GeneraAuxiliarDespacho(clave);
}

std::optional<LotesDespacho::Despacho> LotesDespacho::despacho(const QString& lote) {
    // The line's own lookup and the dispatch row's ask for the same batch more often than not.
    if (const auto visto = vistos_.constFind(lote); visto != vistos_.constEnd()) return *visto;
    std::optional<Despacho> d;
    try {
        Recordset rs;
        c_.db.OpenRecordset(QStringLiteral("SELECT ControladoPor, Descripcion FROM stk_despachos "
                                           "WHERE LTRIM(RTRIM(NroLote)) = ?") +
                                colacion(c_.db) + QStringLiteral(" ORDER BY ID"),
                            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {lote});
        if (!rs.Eof()) d = Despacho{rs.Fields(0).Text(), rs.Fields(1).Text(), rs.Fields(0).IsNull()};
    } catch (const BuzonError& e) {
        // A lookup that cannot be answered finds no record: the line prints its batches alone.
        c_.registrar(e);
    }
    vistos_.insert(lote, d);
    return d;
}

void LotesDespacho::TextoLoteDespacho(QString& clave) {
    const auto d = despacho(clave.trimmed());
    if (!d) return;
    clave = clave.trimmed();
    if (!d->controladoPor.trimmed().isEmpty()) clave = clave.trimmed() + QStringLiteral(" /") + d->controladoPor.trimmed();
    if (!d->descripcion.trimmed().isEmpty())
        clave = clave.trimmed() + QStringLiteral("/Orig.") + CommonTools::TextForPrint(d->descripcion).trimmed();
}

void LotesDespacho::GeneraAuxiliarDespacho(QString& clave) {
    const auto d = despacho(clave.trimmed());
    if (!d) return;
    // A record without a controller has always printed the batch alone.
    if (!d->controladoPorNulo)
        clave = clave + QStringLiteral(" - ") + CommonTools::TextForPrint(d->controladoPor).trimmed() +
                QStringLiteral(" Orig.") + d->descripcion.trimmed();
    // One row per voucher and text, however many lines lead to it (and whatever an earlier run
    // kept in the buffer).
    if (escritos_.contains(clave)) return;
    if (antesDeEscribir_) antesDeEscribir_();
    const QVariantList fila = c_.claveFila() << clave;
    if (leerTextosEnBuffer()) {
        // The buffer's texts in hand: a text it holds is not written again, any other is added
        // by a plain INSERT instead of one that looks for it first.
        const QByteArray texto = clave.toUtf8();
        if (enBuffer_->count(texto) == 0) {
            if (!c_.escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,"
                                            "SECCION) VALUES (?,?,?,?,'XX',?)"),
                             fila))
                return;
            enBuffer_->insert(texto);
        }
        escritos_.insert(clave);
        return;
    }
    if (c_.escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                                   "SELECT ?,?,?,?,'XX',? WHERE NOT EXISTS (SELECT 1 FROM AUX_MV_CPTE WHERE "
                                   "Usuario = ? AND TC = ? AND IdComprobante = ? AND IdComplemento = ? AND "
                                   "Tipo = 'XX' AND SECCION = ?)"),
                    fila + fila))
        escritos_.insert(clave);
}

bool LotesDespacho::MenorComoSeccion::operator()(const QByteArray& a, const QByteArray& b) const {
    return SqlServerText::compare(a.constData(), static_cast<std::size_t>(a.size()), b.constData(),
                                  static_cast<std::size_t>(b.size())) < 0;
}

bool LotesDespacho::leerTextosEnBuffer() {
    if (enBufferLeidos_) return enBuffer_.has_value();
    enBufferLeidos_ = true;
    try {
        Recordset rs;
        c_.db.OpenRecordset(QStringLiteral("SELECT SECCION FROM AUX_MV_CPTE WHERE Usuario = ? AND TC = ? AND "
                                           "IdComprobante = ? AND IdComplemento = ? AND Tipo = 'XX' AND "
                                           "SECCION IS NOT NULL"),
                            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, c_.claveFila());
        TextosEnBuffer textos;
        for (; !rs.Eof(); rs.MoveNext()) textos.insert(rs.Fields(0).Utf8().toByteArray());
        enBuffer_ = std::move(textos);
    } catch (const BuzonError&) {
        // Each row then looks for its text itself.
    }
    return enBuffer_.has_value();
}

void LotesDespacho::GeneraAuxiliarLotes() {
    const QString resumen = resumen_.trimmed();
    if (resumen.isEmpty()) return;
    c_.escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                               "VALUES (?,?,?,?,'ZZ',?)"),
                c_.claveFila() << resumen);
}
