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
}  // namespace

bool Corrida::intentar(const QString& sql, QVariantList valores) {
    sinNulos(valores);
    try {
        if (db.dialect() == SqlDialect::SQLite) {
            db.Run(sql, valores);
            return true;
        }
        PuntoDeGuardado punto(db);
        db.Run(sql, valores);
        punto.liberar();
        return true;
    } catch (const BuzonError&) {
        return false;
    }
}

bool Corrida::escribir(const QString& sql, QVariantList valores, QString* falla) {
    sinNulos(valores);
    try {
        // SQLite undoes a failed statement by itself and keeps the transaction: the savepoint,
        // two more statements a row, is needed only where an engine may keep half a statement.
        if (db.dialect() == SqlDialect::SQLite) {
            db.Run(sql, valores);
            return true;
        }
        PuntoDeGuardado punto(db);
        db.Run(sql, valores);
        punto.liberar();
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

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo) {
    const int posicion = c.lineasTitulo / 2;
    const int filas = std::max<int>(c.lineasTitulo, 1);
    // On SQLite the block goes in as one statement of several rows (the same rows, in order, the
    // blank rows' SECCION its default ''); should it fail, row by row, so only a refused row is
    // lost.
    if (filas > 1 && c.db.dialect() == SqlDialect::SQLite) {
        QStringList tuplas;
        QVariantList valores;
        for (int fila = 0; fila < filas; ++fila) {
            tuplas << (fila == posicion ? QStringLiteral("(?,?,?,?,'M',?)") : QStringLiteral("(?,?,?,?,'3','')"));
            valores << c.claveFila();
            if (fila == posicion) valores << titulo;
        }
        if (c.intentar(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion) "
                                      "VALUES ") +
                           tuplas.join(QLatin1Char(',')),
                       valores))
            return;
    }
    for (int fila = 0; fila < filas; ++fila) {
        if (fila == posicion)
            c.escribir(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion) "
                                      "VALUES (?,?,?,?,'M',?)"),
                       c.claveFila() << titulo);
        else
            c.escribir(
                QStringLiteral(
                    "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES (?,?,?,?,'3')"),
                c.claveFila());
    }
}

QString TextoLeido(const Field& campo) { return CommonTools::NullToText(campo.Value()); }

QVariant NumeroLeido(const Field& campo) {
    const QVariant valor = campo.Value();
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
