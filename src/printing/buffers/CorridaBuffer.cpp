/*
 * Carries out the writes of a voucher buffer run and decides what a failure costs. Statements go
 * through escribirEntero and rows through the batch writer `filas`, both with null strings made
 * empty first. In paso and escribir a failure is logged and counted by registrar, unless the
 * transaction is over, when absorber raises it again to end the run. The current voucher's notes
 * are read on demand and kept, a failed read included, until olvidarComprobante.
 */
#include "printing/buffers/CorridaBuffer.h"

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "printing/buffers/LecturasCorrida.h"
#include "dataaccess/Savepoint.h"

#include <QLocale>

#include <algorithm>

namespace {
const QString kRutinaCorrida = QStringLiteral("GeneraAuxiliarComprobantes");
}  // namespace

Corrida::Corrida(DataAccess& conexion, QString clave)
    : db(conexion),
      usuario(std::move(clave)),
      filas(conexion, QStringLiteral("AUX_MV_CPTE"), FilaBuffer::columnas(),
            [this](const QVariantList&, const BuzonError& e) { registrar(e); }) {}

void Corrida::registrar(const BuzonError& e) {
    LogErrorOnly(e.info(), kRutinaCorrida);
    ++resultado.fallas;
}

void Corrida::paso(const std::function<void()>& f) {
    try {
        f();
    } catch (const BuzonError& e) {
        absorber(e);
    }
}

void Corrida::absorber(const BuzonError& e) {
    // Once the run's transaction has ended nothing more can be written: every later step would
    // fail alike, so the run ends here with this one failure.
    if (db.Connection().transactionEnded()) throw;
    registrar(e);
}

// Only values of string type are changed, so a null QVariant meant as NULL, such as the one
// NumeroLeido returns, stays null.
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
        // An ended transaction has to travel up even from here: returning false would send the
        // caller on to write the parts one by one with nothing left to write into.
        if (db.Connection().transactionEnded()) throw;
        return false;
    }
}

bool Corrida::escribir(const QString& sql, QVariantList valores, QString* falla) {
    try {
        escribirEntero(db, sql, std::move(valores));
        return true;
    } catch (const BuzonError& e) {
        absorber(e);
        if (falla) *falla = e.info().description;
        return false;
    }
}

const Corrida::NotasComprobante& Corrida::notas() {
    if (notas_) return *notas_;
    // A failed read is not tried again for this voucher: the kept error is thrown to each step
    // that asks for the notes.
    if (fallaNotas_) throw *fallaNotas_;
    try {
        notas_ = LecturasCorrida::leerNotas(db, LecturasCorrida::uno(v.idComprobante().trimmed(), v.idComplemento()), tc)
                     .value(0);
    } catch (const BuzonError& e) {
        fallaNotas_ = e;
        throw;
    }
    return *notas_;
}

const QStringList& FilaBuffer::columnas() {
    // The order must match the enum Columna, whose values index both this list and a row's
    // `valores`.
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
    // The key fills the positions before Tipo; surplus key values are dropped and missing ones
    // stay ''.
    for (qsizetype i = 0; i < clave.size() && i < Tipo; ++i) valores[i] = clave[i];
    valores[Tipo] = tipo;
}

void Corrida::agregarFila(FilaBuffer fila) {
    SinNulos(fila.valores);
    filas.add(std::move(fila.valores));
}

void GeneraAuxiliarTitulo(Corrida& c, const QString& titulo, FilasBuffer& filas) {
    // Integer division: with lineasTitulo 5 the title is row 2 of 0 to 4, with 4 it is row 2 of 0
    // to 3, and with 0 or 1 it is the only row.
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
    // Written at once, after any rows already waiting, so the block keeps its place before
    // whatever the caller writes next.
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
        // The regional reading comes first, so "1,5" gives 1.5 where the comma is the decimal
        // sign; a text it refuses gets a second reading in the C locale.
        double d = QLocale().toDouble(texto, &ok);
        if (!ok) d = QLocale::c().toDouble(texto, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    }
}
