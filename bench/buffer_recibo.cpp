// The receipt print buffer of a receipt with 1,000 applied vouchers and 1,000 entry lines
// (cash, cheques and cards), against the same bound INSERTs of the rows it writes in one
// transaction, in the same run. Rounds alternate the two sides; the line prints the ratio of
// the fastest rounds and the median of the rounds' ratios. A second line prints the same
// receipt once the database also holds 20,000 other vouchers (sales with their applications
// to other receipts, and purchases): the receipt's print should not grow with them.
// Each side starts with the write-ahead log empty, so neither pays for the other's pages. A
// third side, the floor, reads the receipt's two lists plainly before the same statements. A
// fourth, the goal's reference, makes the print's own reads and the same writes through SQLite's
// C API in one transaction: the run's last ratio is to it.
// Run by hand: build/bench/buffer_recibo [rounds]
#include <QApplication>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "receipts/GeneraAuxiliarRecibo.h"
#include "receipts/ReciboImpresion.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kFilas = 1000;
constexpr int kOtros = 20000;
const QString kRecibo = QStringLiteral("000100000001X");
const QString kEstacion = QStringLiteral("BENCH|OPERADOR");

QString factura(int i) { return QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0')); }

const QString kColumnas = QStringLiteral(
    "USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, "
    "COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13");

// The rows the run wrote, to write them again the plain way.
std::vector<QVariantList> filasEscritas(DataAccess& db) {
    std::vector<QVariantList> filas;
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID").arg(kColumnas), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {kEstacion});
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList v;
        for (int i = 0; i < rs.FieldCount(); ++i) v << rs.Fields(i).Value();
        filas.push_back(v);
    }
    return filas;
}

// The buffer's reset and the rows' bound INSERTs, inside the caller's transaction.
void sentencias(DataAccess& db, const std::vector<QVariantList>& filas) {
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {kEstacion});
    const QString sql =
        QStringLiteral("INSERT INTO AUX_MV_CPTE (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumnas);
    for (const QVariantList& f : filas) db.Run(sql, f);
}

void referencia(DataAccess& db, const std::vector<QVariantList>& filas) {
    Transaction t(db);
    sentencias(db, filas);
    t.commit();
}

// The print's reads and writes with nothing of ours around them, through SQLite's C API on the
// print's own connection, in one transaction: the applications with each one's balance and first
// origin row (the print's own statement on SQLite), the entry lines, every value of both read,
// then the buffer's reset and the rows' bound INSERTs. The run's goal is set against this side.
// False when a list did not read the receipt's rows.
// The statements' texts as SQLite takes them, rewritten once, before any timing.
struct TextosApi {
    explicit TextosApi(DataAccess& db)
        : aplicaciones(db.PrepareSql(ReciboImpresion::consultaAplicaciones(false)).toUtf8()),
          lineas(db.PrepareSql(ReciboImpresion::consultaLineas()).toUtf8()),
          borrar(db.PrepareSql(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?")).toUtf8()),
          insertar(db.PrepareSql(QStringLiteral("INSERT INTO AUX_MV_CPTE (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                     .arg(kColumnas))
                       .toUtf8()) {}
    QByteArray aplicaciones, lineas, borrar, insertar;
};

bool lecturasYEscrituras(DataAccess& db, const TextosApi& textos, const std::vector<QVariantList>& filas) {
    sqlite3* h = db.Connection().sqliteStatements()->db();
    const auto preparar = [&](const QByteArray& texto) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
            return static_cast<sqlite3_stmt*>(nullptr);
        }
        return st;
    };
    const auto ligar = [](sqlite3_stmt* st, const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
    };
    const auto leer = [&](const QByteArray& sql, const QVariantList& valores) {
        sqlite3_stmt* st = preparar(sql);
        if (!st) return -1;
        ligar(st, valores);
        int leidas = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++leidas;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                sqlite3_column_text(st, i);
                bytes += std::size_t(sqlite3_column_bytes(st, i));
            }
        }
        sqlite3_finalize(st);
        return bytes > 0 ? leidas : -1;
    };
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    const bool leido = leer(textos.aplicaciones, {QStringLiteral("CB"), kRecibo}) == kFilas &&
                       leer(textos.lineas, {QStringLiteral("CB"), QStringLiteral("0001"), QStringLiteral("00000001"),
                                            QStringLiteral("X")}) == kFilas;
    sqlite3_stmt* borrar = preparar(textos.borrar);
    ligar(borrar, {kEstacion});
    sqlite3_step(borrar);
    sqlite3_finalize(borrar);
    sqlite3_stmt* insertar = preparar(textos.insertar);
    for (const QVariantList& f : filas) {
        ligar(insertar, f);
        sqlite3_step(insertar);
        sqlite3_reset(insertar);
    }
    sqlite3_finalize(insertar);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return leido;
}

// The least any run must do: the plain statements, after reading the receipt's two lists as
// the print reads them but plainly (no balance, no origin voucher, nothing formatted). Its ratio
// to the plain statements is the floor the run's ratio cannot go below. False when a list did
// not read the receipt's rows.
bool piso(DataAccess& db, const std::vector<QVariantList>& filas) {
    Transaction t(db);
    const std::pair<QString, QVariantList> listas[] = {
        {ReciboImpresion::consultaListaAplicaciones(), {QStringLiteral("CB"), kRecibo}},
        {ReciboImpresion::consultaLineas(),
         {QStringLiteral("CB"), QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("X")}}};
    for (const auto& [sql, valores] : listas) {
        Recordset rs;
        db.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
        int leidas = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++leidas) {
            QVariantList v;
            for (int i = 0; i < rs.FieldCount(); ++i) v << rs.Fields(i).Value();
        }
        if (leidas != kFilas) return false;
    }
    sentencias(db, filas);
    t.commit();
    return true;
}

// Rounds of the run against the plain statements; prints one line.
bool medir(DataAccess& db, int rondas, const QString& etiqueta) {
    std::vector<double> run, ref, ratios, pisos, ratiosApi, apis;
    const TextosApi textos(db);
    for (int r = 0; r < rondas; ++r) {
        QStringList formulas{QString()};
        bool completo = false;
        vaciarLog(db);
        const double a = elapsedMs([&] {
            completo = GeneraAuxiliarRecibo_PagoCobranza(QStringLiteral("CB"), QStringLiteral("0001"),
                                                         QStringLiteral("00000001"), QStringLiteral("X"), QString(),
                                                         formulas, 1, -1);
        });
        const std::vector<QVariantList> filas = filasEscritas(db);
        if (!completo || filas.size() != static_cast<size_t>(kFilas) || formulas.size() != 13) {
            std::fprintf(stderr, "la corrida no se completó (%zu filas)\n", filas.size());
            return false;
        }
        vaciarLog(db);
        const double b = elapsedMs([&] { referencia(db, filas); });
        vaciarLog(db);
        bool leido = false;
        const double c = elapsedMs([&] { leido = piso(db, filas); });
        if (!leido) {
            std::fprintf(stderr, "el piso no leyo las listas del recibo\n");
            return false;
        }
        vaciarLog(db);
        bool completa = false;
        const double d = elapsedMs([&] { completa = lecturasYEscrituras(db, textos, filas); });
        if (!completa) {
            std::fprintf(stderr, "la referencia de la API de SQLite no leyo las listas del recibo\n");
            return false;
        }
        run.push_back(a);
        ref.push_back(b);
        apis.push_back(d);
        ratios.push_back(a / b);
        pisos.push_back(c / b);
        ratiosApi.push_back(a / d);
    }
    std::printf(
        "%s: corrida %.1f ms, sentencias solas %.1f ms; razon (mejores) %.2f, mediana %.2f; "
        "piso (las dos listas leidas y las sentencias) mediana %.2f; lecturas y escrituras por la API de SQLite %.1f ms, "
        "razon a ellas mediana %.2f\n",
        qPrintable(etiqueta), *std::min_element(run.begin(), run.end()), *std::min_element(ref.begin(), ref.end()),
        *std::min_element(run.begin(), run.end()) / *std::min_element(ref.begin(), ref.end()), median(ratios),
        median(pisos), *std::min_element(apis.begin(), apis.end()), median(ratiosApi));
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 5);
    DataAccess* base = abrirBaseBench(QStringLiteral("bench_recibo"));
    if (!base) return 1;
    DataAccess& db = *base;
    Sesion::instance().SeccionIni = kEstacion;
    Sesion::instance().CfgCantidadDecimales = QStringLiteral("2");
    {
        Transaction t(db);
        db.Run(
            QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, MedioDePago) VALUES ('C0001', "
                           "'Cliente', NULL, NULL), "
                           "('1.1.01', 'Caja', NULL, 'EF'), ('1.1.02', 'Valores a depositar', NULL, 'CH'), ('1.1.06', "
                           "'VISA', NULL, 'TJ')"));
        db.Run(QStringLiteral(
            "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  11', 'Banco de la Nación Argentina')"));
        db.Run(QStringLiteral("INSERT INTO V_TA_CPTE (Codigo, SISTEMA) VALUES ('FC', 'VENTAS')"));
        const char* cuentas[] = {"1.1.01", "1.1.02", "1.1.06"};
        for (int i = 1; i <= kFilas; ++i) {
            db.Run(QStringLiteral(
                       "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Fecha, Importe) VALUES "
                       "('FC', ?, 0, 'C0001', '2026-12-01 10:30:00', 1210)"),
                   {factura(i)});
            db.Run(
                QStringLiteral(
                    "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, "
                    "SUCURSAL_ORIGEN, "
                    "NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                    "('CB', '0001', '00000001', 'X', ?, 'C0001', 'FC', ?, ?, 'A', ?, 1000, 'CB', ?)"),
                {kRecibo, factura(i).left(4), factura(i).mid(4, 8), factura(i), kRecibo});
            db.Run(QStringLiteral("INSERT INTO MV_ASIENTOS (ID, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                                  "[DEBE-HABER], IMPORTE, "
                                  "DETALLE, MONEDA, COTIZACION, IDBANCO, NROCOMPROBANTEBANCARIO, VENCIMIENTO, "
                                  "TJ_NROCUPON, TJ_NROSOCIO, "
                                  "TJ_CUOTAS) VALUES (?, 'CB', '0001', '00000001', 'X', ?, ?, 'D', 1000, 'Cobranza', ' "
                                  "  1', 1, '  11', "
                                  "?, '2026-12-20 00:00:00', 'C1', '4455', 3)"),
                   {i, i, QLatin1String(cuentas[i % 3]), QString::number(10000 + i)});
        }
        t.commit();
    }

    if (!medir(db, rondas, QStringLiteral("recibo de %1 aplicaciones y %2 lineas").arg(kFilas).arg(kFilas))) return 1;
    {
        Transaction t(db);
        for (int i = 1; i <= kOtros; ++i) {
            const QString id = QStringLiteral("0002%1B").arg(i, 8, 10, QLatin1Char('0'));
            if (i % 4 == 0) {
                db.Run(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, IMPORTE) VALUES "
                                      "('FCC', ?, 'P0001', '2026-12-01 10:30:00', 500)"),
                       {id});
                continue;
            }
            db.Run(QStringLiteral(
                       "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, Fecha, Importe) VALUES "
                       "('FC', ?, 0, 'C0001', '2026-12-01 10:30:00', 1210)"),
                   {id});
            db.Run(
                QStringLiteral(
                    "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, "
                    "SUCURSAL_ORIGEN, "
                    "NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                    "('CB', '0002', ?, 'X', ?, 'C0001', 'FC', ?, ?, 'B', ?, 600, 'CB', ?)"),
                {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                 QStringLiteral("0002%1X").arg(i, 8, 10, QLatin1Char('0')), id.left(4), id.mid(4, 8), id,
                 QStringLiteral("0002%1X").arg(i, 8, 10, QLatin1Char('0'))});
        }
        t.commit();
    }
    if (!medir(db, rondas, QStringLiteral("el mismo recibo entre %1 comprobantes mas").arg(kOtros))) return 1;
    return 0;
}
