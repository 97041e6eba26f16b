// The voucher print buffer run over 1,000 invoices (header note, footer note, one other concept,
// CAE) against the same bound INSERTs and UPDATEs in one transaction, in the same run: the
// rows a run writes, the image row included (with the bytes of one image made beforehand).
// Rounds alternate the two sides; the line prints the ratio of the fastest rounds and the
// median of the rounds' ratios.
// Each side starts with the write-ahead log empty, so neither pays for the other's pages.
// Run by hand: build/bench/buffer_comprobantes [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

// The upper end of the range asked of the run in main is written out as 00001000, so it has to
// change together with this number.
constexpr int kComprobantes = 1000;

// Four digits, the number padded to eight, and the letter: id(7) is 000100000007A. The seeding and
// the reference both build their keys here, so they name the same invoices.
QString id(int i) { return QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0')); }

// The statements of a run, bound, with no reads, savepoints or images to make.
void referencia(DataAccess& db, const QString& usuario, const QByteArray& imagen) {
    Transaction t(db);
    // The rows are cleared once for the whole run, not per invoice. Without this each round would
    // add 6,000 rows to those already there.
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {usuario});
    const QString fila = QStringLiteral(
        "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Encabezado) VALUES (?,?,?,?,'',?)");
    for (int i = 1; i <= kComprobantes; ++i) {
        // The placeholders are positional: these four values go first in the INSERTs and last in
        // the UPDATEs, whose WHERE follows the SET.
        const QVariantList clave = {usuario, QStringLiteral("FC"), id(i), 0};
        db.Run(fila, clave + QVariantList{QStringLiteral("Atención: Sr. Juan Pérez - Compras")});
        db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?"),
               {QStringLiteral("FC"), id(i)});
        db.Run(QStringLiteral(
                   "INSERT INTO AUX_MV_CPTEQR (Usuario,TC,IdComprobante,muestra_logo,QR_AFIP,IMG_AFIP,LOGO_EMPRESA) "
                   "VALUES (?,?,?,'NO',?,?,?)"),
               {usuario, QStringLiteral("FC"), id(i), imagen, QByteArray(), QByteArray()});
        // Three section rows for each invoice: the titled M row stands between two of type 3 with
        // an empty title.
        for (int r = 0; r < 3; ++r)
            db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion) "
                                  "VALUES (?,?,?,?,?,?)"),
                   clave + QVariantList{
                               r == 1 ? QStringLiteral("M") : QStringLiteral("3"),
                               r == 1 ? QStringLiteral("Otros Conceptos - Observaciones - Comentarios") : QString("")});
        // Only five columns vary here: the text in Columna2, the amounts in 6 and 7, and the date
        // and trip in 12 and 13. The rest are literals, so the bound list is the key plus five
        // values.
        db.Run(
            QStringLiteral(
                "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Columna1,Columna2,Columna3,"
                "Columna4,Columna5,Columna6,Columna7,Columna8,Columna12,Columna13) "
                "VALUES (?,?,?,?,'OC','',?,'','','',?,?,'',?,?)"),
            clave + QVariantList{QStringLiteral("Flete incluido"), QStringLiteral("100,00"), QStringLiteral("100,00"),
                                 QStringLiteral("2026-12-01 00:00:00"), QStringLiteral("V-1")});
        db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,PieDePagina) "
                              "VALUES (?,?,?,?,'',?)"),
               clave + QVariantList{QStringLiteral("Gracias por su compra.")});
        // The filter has no row type, so each UPDATE below touches all six rows of the invoice:
        // header, three sections, concept and footer. They have to come after the INSERTs, or they
        // would find nothing to change.
        const QString filtro =
            QStringLiteral(" WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
        db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ?") + filtro,
               QVariantList{QStringLiteral(" un mil doscientos diez Pesos con 00/100")} + clave);
        db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET Encabezado = ?") + filtro,
               QVariantList{QStringLiteral("Atención: Sr. Juan Pérez - Compras")} + clave);
        db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET FormaDePago = ?") + filtro,
               QVariantList{QStringLiteral("Contado")} + clave);
    }
    // The commit is inside the timed function, so its cost counts for this side.
    t.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform variable when the application is built, so this has to come first.
    // Being declared first it is also destroyed last, and the temporary folder outlives everything
    // that uses it.
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    // At least 1 whatever the argument says, so the minimum and the median below have a value to
    // take.
    const int rondas = rondasPedidas(argc, argv, 5);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_buffer"));
    if (!base) return 1;
    DataAccess& db = *base;
    {
        // One transaction for the 5,002 seeding INSERTs, five per invoice and two settings,
        // instead of a commit for each. The block ends it before any round is timed.
        Transaction t(db);
        db.Run(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux, GRUPO) VALUES ('FORMADEPAGO_UN_1', "
                           "'x', 'Contado', 'DATOS')"));
        db.Run(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('CFGFECHAINICIOEFACARCA', "
                           "'01/12/2024', 'DATOS')"));
        for (int i = 1; i <= kComprobantes; ++i) {
            // The amount 1210 is the one the reference spells out in IMPORTEENLETRAS; change both
            // together.
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, UNEGOCIO, Moneda, "
                                  "Importe, CodCpteAfip, "
                                  "DOCUMENTOTIPO, DOCUMENTONUMERO) VALUES ('FC', ?, 0, '2026-12-01 10:30:00', '   1', "
                                  "'   1', 1210, 1, "
                                  "'80', '30-70999888-5')"),
                   {id(i)});
            // One statement serves the three notes of an invoice, with the kind and the text
            // bound. The texts are repeated in the reference, and its 100,00 is IMPORTE_S_IVA, not
            // the 121 of IMPORTE.
            const QString nota = QStringLiteral(
                "INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, "
                "IMPORTE, IMPORTE_S_IVA, fechavj, NroViaje) VALUES ('FC', ?, 0, ?, ?, 121, 100, "
                "'2026-12-01 00:00:00', 'V-1')");
            db.Run(nota, {id(i), QStringLiteral("EN"), QStringLiteral("Atención: Sr. Juan Pérez - Compras")});
            db.Run(nota, {id(i), QStringLiteral("PP"), QStringLiteral("Gracias por su compra.")});
            db.Run(nota, {id(i), QStringLiteral("OC"), QStringLiteral("Flete incluido")});
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CAE) VALUES "
                                  "('FC', ?, 0, ?)"),
                   {id(i), QStringLiteral("76483921045532")});
        }
        t.commit();
    }
    const QString usuario = BufferImpresion::ClaveUsuario();

    std::vector<double> run, ref, ratios;
    for (int r = 0; r < rondas; ++r) {
        // The type and the result are made anew each round, so nothing a call leaves in them
        // reaches the next.
        QString tc = QStringLiteral("FC");
        ResultadoGeneracion res;
        vaciarLog(db);
        const double a = elapsedMs([&] {
            res = GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), QStringLiteral("00000001"),
                                             QStringLiteral("A"), QStringLiteral("0"), 3, QStringLiteral("0001"),
                                             QStringLiteral("00001000"), QStringLiteral("A"), QStringLiteral("0"),
                                             QString(), QString(), QString(), false);
        });
        // A run that skipped or failed invoices would do less work and give a flattering ratio, so
        // the bench stops instead of printing it.
        if (res.comprobantes != kComprobantes || res.fallas != 0) {
            std::fprintf(stderr, "la corrida dio %d comprobantes y %d fallas\n", res.comprobantes, res.fallas);
            return 1;
        }
        // The image is taken from what the run has just written, which is why the run goes first
        // in each round. Any row will do, as the reference binds the same bytes to all 1,000.
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT QR_AFIP FROM AUX_MV_CPTEQR LIMIT 1"), rs);
        const QByteArray imagen = rs.Fields(0).Value().toByteArray();
        // Closed before the checkpoint, because a read left open on the connection would keep
        // SQLite from emptying the log.
        rs.Close();
        vaciarLog(db);
        const double b = elapsedMs([&] { referencia(db, usuario, imagen); });
        run.push_back(a);
        ref.push_back(b);
        // Both times of a ratio come from the same round, so a slow spell of the machine tends to
        // weigh on both.
        ratios.push_back(a / b);
    }
    // The two ratios can differ, since the fastest run and the fastest reference may belong to
    // different rounds. With runs of 30, 24 and 28 ms against 20, 20 and 14, the best give 24 / 14
    // = 1.71, while the rounds give 1.50, 1.20 and 2.00, whose median is 1.50.
    std::printf(
        "buffer de %d comprobantes: corrida %.1f ms, sentencias solas %.1f ms; razon (mejores) %.2f, mediana %.2f\n",
        kComprobantes, *std::min_element(run.begin(), run.end()), *std::min_element(ref.begin(), ref.end()),
        *std::min_element(run.begin(), run.end()) / *std::min_element(ref.begin(), ref.end()), median(ratios));
    return 0;
}
