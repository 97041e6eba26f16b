#include "printing/buffers/CorridaBuffer.h"

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "printing/buffers/PuntoDeGuardado.h"

#include <QLocale>

#include <algorithm>

namespace {
const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");
}  // namespace

void Corrida::registrar(const BuzonError& e) {
    LogErrorOnly(e.info(), kRutina);
    ++resultado.fallas;
}

void Corrida::paso(const std::function<void()>& f) {
    try {
        f();
    } catch (const BuzonError& e) {
        registrar(e);
    }
}

namespace {
// An empty text is written as one: the buffer's text columns hold no Null.
void sinNulos(QVariantList& valores) {
    for (QVariant& valor : valores)
        if (valor.typeId() == QMetaType::QString && valor.toString().isNull()) valor = QStringLiteral("");
}

// One statement that leaves nothing behind when it fails. SQLite undoes a failed statement by
// itself and keeps the transaction: the savepoint, two more statements a row, is needed only
// where an engine may keep half a statement.
void escribirEntero(DataAccess& db, const QString& sql, QVariantList valores) {
    sinNulos(valores);
    if (db.dialect() == SqlDialect::SQLite) {
        db.Run(sql, valores);
        return;
    }
    PuntoDeGuardado punto(db);
    db.Run(sql, valores);
    punto.liberar();
}
}  // namespace

bool Corrida::intentar(const QString& sql, QVariantList valores) {
    try {
        escribirEntero(db, sql, std::move(valores));
        return true;
    } catch (const BuzonError&) {
        return false;
    }
}

bool Corrida::escribir(const QString& sql, QVariantList valores, QString* falla) {
    try {
        escribirEntero(db, sql, std::move(valores));
        return true;
    } catch (const BuzonError& e) {
        registrar(e);
        if (falla) *falla = e.info().description;
        return false;
    }
}

const Corrida::NotasComprobante& Corrida::notas() {
    if (notas_) return *notas_;
    if (fallaNotas_) throw *fallaNotas_;
    try {
        // The three kinds in one reading: the kind is told by the column's own comparison, so
        // "en" or "EN " count as the header notes they always were.
        Recordset rs;
        db.OpenRecordset(
            QStringLiteral("SELECT CASE WHEN Tipo_Obs = 'EN' THEN 1 WHEN Tipo_Obs = 'PP' THEN 2 ELSE 3 END, "
                           "Observacion, IdComprobante, Importe, Importe_S_IVA, fechavj, NroViaje "
                           "FROM V_MV_CPTE_Observ") +
                kCondicionCpte + QStringLiteral(" AND Tipo_Obs IN ('EN', 'PP', 'OC') ORDER BY ID"),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, filtroCpte());
        NotasComprobante leidas;
        for (; !rs.Eof(); rs.MoveNext()) {
            switch (rs.Fields(0).Value().toInt()) {
            case 1: leidas.en << rs.Fields(1).Text(); break;
            case 2: leidas.pp << rs.Fields(1).Text(); break;
            default:
                leidas.oc.push_back(NotaOC{rs.Fields(2).Text(), rs.Fields(3).Value(), rs.Fields(4).Value(),
                                           rs.Fields(1).Text(), rs.Fields(5).Value(), rs.Fields(6).Value()});
            }
        }
        notas_ = std::move(leidas);
    } catch (const BuzonError& e) {
        fallaNotas_ = e;
        throw;
    }
    return *notas_;
}

const QString FilasBuffer::kColumnas = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion,Columna1,Columna2,Columna3,"
    "Columna4,Columna5,Columna6,Columna7,Columna8,Columna12,Columna13,PieDePagina) VALUES ");

void FilasBuffer::agregar(QString sql, QVariantList valores, QString tupla, QVariantList valoresTupla) {
    filas_.push_back(Fila{std::move(sql), std::move(valores), std::move(tupla), std::move(valoresTupla)});
}

void FilasBuffer::escribir(Corrida& c) {
    escribir(
        c.db, [&](const QString& sql, const QVariantList& valores) { return c.intentar(sql, valores); },
        [&](const QString& sql, const QVariantList& valores) { c.escribir(sql, valores); });
}

void FilasBuffer::escribir(DataAccess& db, const std::function<bool(const QString&, const QVariantList&)>& intentar,
                           const std::function<void(const QString&, const QVariantList&)>& una) {
    if (filas_.size() > 1 && db.dialect() == SqlDialect::SQLite) {
        QString sql = columnas_;
        QVariantList valores;
        valores.reserve(static_cast<qsizetype>(filas_.size()) * filas_.front().valoresTupla.size());
        for (std::size_t i = 0; i < filas_.size(); ++i) {
            if (i > 0) sql += QLatin1Char(',');
            sql += filas_[i].tupla;
            valores += filas_[i].valoresTupla;
        }
        if (intentar(sql, valores)) {
            filas_.clear();
            return;
        }
    }
    // Taken out first: a writer that leaves the run on a refused row leaves no rows behind.
    const std::vector<Fila> filas = std::move(filas_);
    filas_.clear();
    for (const Fila& f : filas) una(f.sql, f.valores);
}

void FilasBuffer::agregarTuplas(QString& sql, QVariantList& valores, const QVariantList& extra) const {
    QString marcas;
    for (qsizetype i = 0; i < extra.size(); ++i) marcas += QStringLiteral(",?");
    marcas += QLatin1Char(')');
    for (std::size_t i = 0; i < filas_.size(); ++i) {
        if (i > 0) sql += QLatin1Char(',');
        sql += QStringView(filas_[i].tupla).chopped(1);
        sql += marcas;
        valores << filas_[i].valoresTupla << extra;
    }
}

qsizetype FilasBuffer::valoresTuplas(qsizetype extra) const {
    qsizetype n = 0;
    for (const Fila& f : filas_) n += f.valoresTupla.size() + extra;
    return n;
}

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo, FilasBuffer& filas) {
    const int posicion = c.lineasTitulo / 2;
    const int cuantas = std::max<int>(c.lineasTitulo, 1);
    for (int fila = 0; fila < cuantas; ++fila) {
        if (fila == posicion)
            filas.agregar(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion) "
                                         "VALUES (?,?,?,?,'M',?)"),
                          c.claveFila() << titulo, QStringLiteral("(?,?,?,?,'M',?,'','','','','','','','','','','')"),
                          c.claveFila() << titulo);
        else
            filas.agregar(
                QStringLiteral(
                    "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES (?,?,?,?,'3')"),
                c.claveFila(), QStringLiteral("(?,?,?,?,'3','','','','','','','','','','','','')"), c.claveFila());
    }
}

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo) {
    FilasBuffer filas;
    GeneraAuxiliarTitulo(c, titulo, filas);
    filas.escribir(c);
}

QString TextoLeido(const Field& campo) { return CommonTools::NullToText(campo.Value()); }

QVariant NumeroLeido(const Field& campo) { return NumeroLeido(campo.Value()); }

QVariant NumeroLeido(const QVariant& valor) {
    if (valor.isNull()) return QVariant();
    switch (valor.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return valor.toDouble();
    default: {
        // Numbers written the program's way (decimal comma) or the engine's way.
        const QString texto = valor.toString().trimmed();
        bool ok = false;
        double d = QLocale().toDouble(texto, &ok);
        if (!ok) d = QLocale::c().toDouble(texto, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    }
}
