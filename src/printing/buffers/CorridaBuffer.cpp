#include "printing/buffers/CorridaBuffer.h"

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "dataaccess/Savepoint.h"

#include <QLocale>

#include <algorithm>

namespace {
const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");
}  // namespace

Corrida::Corrida(DataAccess& conexion, QString clave)
    : db(conexion),
      usuario(std::move(clave)),
      filas(conexion, QStringLiteral("AUX_MV_CPTE"), FilaBuffer::columnas(),
            [this](const QVariantList&, const BuzonError& e) { registrar(e); }) {}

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

void SinNulos(QVariantList& valores) {
    for (QVariant& valor : valores)
        if (valor.typeId() == QMetaType::QString && valor.toString().isNull()) valor = QStringLiteral("");
}

namespace {

// One statement that leaves nothing behind when it fails.
void escribirEntero(DataAccess& db, const QString& sql, QVariantList valores) {
    SinNulos(valores);
    RunAtomically(db, sql, valores);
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

const QStringList& FilaBuffer::columnas() {
    static const QStringList nombres = {
        QStringLiteral("Usuario"),    QStringLiteral("TC"),          QStringLiteral("IdComprobante"),
        QStringLiteral("IdComplemento"), QStringLiteral("Tipo"),     QStringLiteral("Seccion"),
        QStringLiteral("Columna1"),   QStringLiteral("Columna2"),    QStringLiteral("Columna3"),
        QStringLiteral("Columna4"),   QStringLiteral("Columna5"),    QStringLiteral("Columna6"),
        QStringLiteral("Columna7"),   QStringLiteral("Columna8"),    QStringLiteral("Columna12"),
        QStringLiteral("Columna13"),  QStringLiteral("PieDePagina"), QStringLiteral("Encabezado"),
        QStringLiteral("ImporteEnLetras"), QStringLiteral("FormaDePago")};
    return nombres;
}

FilaBuffer::FilaBuffer(const QVariantList& clave, const QString& tipo) : valores(kCuantas, QStringLiteral("")) {
    for (qsizetype i = 0; i < clave.size() && i < Tipo; ++i) valores[i] = clave[i];
    valores[Tipo] = tipo;
}

void Corrida::agregarFila(FilaBuffer fila) {
    SinNulos(fila.valores);
    filas.add(std::move(fila.valores));
}

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo, FilasBuffer& filas) {
    const int posicion = c.lineasTitulo / 2;
    const int cuantas = std::max<int>(c.lineasTitulo, 1);
    for (int fila = 0; fila < cuantas; ++fila) {
        if (fila == posicion)
            filas.push_back(FilaBuffer(c.claveFila(), QStringLiteral("M")).con(FilaBuffer::Seccion, titulo));
        else
            filas.push_back(FilaBuffer(c.claveFila(), QStringLiteral("3")));
    }
}

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo) {
    FilasBuffer filas;
    GeneraAuxiliarTitulo(c, titulo, filas);
    for (FilaBuffer& f : filas) c.agregarFila(std::move(f));
    c.escribirFilas();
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
