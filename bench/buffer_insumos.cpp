// The voucher print buffer run over one invoice of 1,000 supply lines, each with batches (half
// of them with a dispatch record that extends the batch text, one in ten with an empty record
// that gives a dispatch row), against the same bound INSERTs and UPDATEs in one transaction, in
// the same run: the rows the run writes, the image row included (with the bytes of one image
// made beforehand). Rounds alternate the two sides; the line prints the ratio of the fastest
// rounds and the median of the rounds' ratios.
// Each side starts with the write-ahead log empty, so neither pays for the other's pages.
// Run by hand: build/bench/buffer_insumos [rounds]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kLineas = 1000;
// The same voucher that main asks for in parts: 0001, 00000001 and A.
const QString kId = QStringLiteral("000100000001A");

// The first batch of a line: lote(5) is L5a. It is also the key of the line's dispatch record,
// when it has one.
QString lote(int i) { return QStringLiteral("L%1a").arg(i); }
// articulo(5) is ART00005, the key that ties a supply line to its row in V_MA_ARTICULOS.
QString articulo(int i) { return QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')); }

// The statements of a run, bound, with no reads, savepoints or images to make.
void referencia(DataAccess& db, const QString& usuario, const QByteArray& imagen) {
    Transaction t(db);
    // There is one invoice, so its key is built once. The placeholders are positional: the key
    // goes before the other values in the INSERTs and after them in the UPDATEs.
    const QVariantList clave = {usuario, QStringLiteral("FC"), kId, 0};
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {usuario});
    db.Run(QStringLiteral(
               "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Encabezado) VALUES (?,?,?,?,'',?)"),
           clave + QVariantList{QStringLiteral(".")});
    db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ?"), {QStringLiteral("FC"), kId});
    db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTEQR (Usuario,TC,IdComprobante,muestra_logo,QR_AFIP,IMG_AFIP,"
                          "LOGO_EMPRESA) VALUES (?,?,?,'NO',?,?,?)"),
           {usuario, QStringLiteral("FC"), kId, imagen, QByteArray(), QVariant()});
    // The titled M row goes between two rows of type 3 whose title is empty.
    for (int r = 0; r < 3; ++r)
        db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Seccion) "
                              "VALUES (?,?,?,?,?,?)"),
               clave + QVariantList{r == 1 ? QStringLiteral("M") : QStringLiteral("3"),
                                    r == 1 ? QStringLiteral("Insumos - Materiales Utilizados - Productos")
                                           : QStringLiteral("")});
    // Gathers the first batch of each line for the single ZZ row written after the loop. Each one
    // is added with a space before it, and trimmed() drops the first: L1a L2a L3a.
    QString resumen;
    for (int i = 1; i <= kLineas; ++i) {
        const QString columna8 = i % 2 == 0 ? lote(i) + QStringLiteral(" /ADU %1/Orig.ITALIA").arg(i) : lote(i);
        // The column list names COLUMNA17 before Columna16, so the 21 goes to the former and the
        // description to the latter. The bound values follow the list, not the numbers of the
        // columns.
        db.Run(QStringLiteral(
                   "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Columna1,Columna2,Columna3,"
                   "Columna4,Columna5,Columna6,Columna7,Columna8,Columna9,Columna10,Columna11,Columna12,Columna13,"
                   "Columna14,Columna15,CANTIDAD_ORIGEN,COLUMNA17,Columna16,PiedePagina) "
                   "VALUES (?,?,?,?,'IN',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               clave + QVariantList{articulo(i), QStringLiteral("Tornillo de acero inoxidable"),
                                    QStringLiteral("UN"), QStringLiteral("2"), QStringLiteral("100,00"),
                                    QStringLiteral("200,00"), QStringLiteral("100,00"), columna8,
                                    QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("UN"),
                                    QStringLiteral("1"), 2, 21, QStringLiteral("Tornillo de acero inoxidable"),
                                    QStringLiteral("PRV-%1").arg(i)});
        if (i % 10 == 1)
            db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                                  "VALUES (?,?,?,?,'XX',?)"),
                   clave + QVariantList{lote(i) + QStringLiteral(" -  Orig.")});
        resumen += QLatin1Char(' ') + lote(i);
    }
    db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) "
                          "VALUES (?,?,?,?,'ZZ',?)"),
           clave + QVariantList{resumen.trimmed()});
    // The filter names the invoice and no row type, so each of the three UPDATEs rewrites every
    // row inserted above: one header, three sections, 1,000 lines, 100 dispatch rows and one
    // summary, 1,105 in all. Run any earlier, they would miss the rows still to come.
    const QString filtro = QStringLiteral(" WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
    db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ?") + filtro,
           QVariantList{QStringLiteral(" doscientos mil Pesos con 00/100")} + clave);
    db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET Encabezado = ?") + filtro, QVariantList{QStringLiteral(".")} + clave);
    db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET FormaDePago = ?") + filtro,
           QVariantList{QStringLiteral("Contado")} + clave);
    // Committed before returning, so the timed call includes the cost of the commit.
    t.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the application, which reads the platform variable as it is built, and
    // to outlive it, since the data folder is deleted with this object.
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 5);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_insumos"));
    if (!base) return 1;
    DataAccess& db = *base;
    // Agrees with the two decimals of the amounts the reference binds, such as 100,00.
    Sesion::instance().CfgCantidadDecimales = QStringLiteral("2");
    {
        // All the seeding shares one commit, and the block closes the transaction before the
        // rounds begin.
        Transaction t(db);
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux, GRUPO) VALUES "
                              "('FORMADEPAGO_UN_1', 'x', 'Contado', 'DATOS')"));
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES "
                              "('CFGFECHAINICIOEFACARCA', '01/12/2024', 'DATOS')"));
        // The total is 1,000 lines of 200 each, and the reference spells it out as "doscientos
        // mil". A change in the number of lines has to reach both.
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, UNEGOCIO, Moneda, "
                              "Importe, CodCpteAfip, CondicionIva, DOCUMENTOTIPO, DOCUMENTONUMERO) VALUES ('FC', ?, 0, "
                              "'2026-12-01 10:30:00', '   1', '   1', 200000, 1, '1', '80', '30-70999888-5')"),
               {kId});
        db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CAE) VALUES "
                              "('FC', ?, 0, '76483921045532')"),
               {kId});
        for (int i = 1; i <= kLineas; ++i) {
            db.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, "
                                  "DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, IMPORTE_S_IVA, ALICIVA, TOTAL, Nro_Lote, "
                                  "Nro_Serie, IdUnidadBase, Equiv_UDBase, CANTIDAD_ORIGEN) VALUES ('FC', ?, 0, ?, "
                                  "'Tornillo de acero inoxidable', 'UN', 2, 100, 100, 21, 200, ?, '|1|0', 'UN', 1, 2)"),
                   {kId, articulo(i), QStringLiteral("|%1|L%2b").arg(lote(i)).arg(i)});
            // The supplier's code is what the reference writes in PiedePagina. The description
            // here is shorter than the line's own, and the reference carries the line's.
            db.Run(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) "
                                  "VALUES (?, 'Tornillo', ?)"),
                   {articulo(i), QStringLiteral("PRV-%1").arg(i)});
            // Of every ten lines, the five even ones get a full record, the first an empty one,
            // and the third, fifth, seventh and ninth none. That makes 500, 100 and 400 over the
            // whole invoice.
            if (i % 2 == 0)
                db.Run(QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES "
                                      "(?, ?, 'ITALIA')"),
                       {lote(i), QStringLiteral("ADU %1").arg(i)});
            else if (i % 10 == 1)
                db.Run(QStringLiteral("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES "
                                      "(?, '', '')"),
                       {lote(i)});
        }
        t.commit();
    }
    const QString usuario = BufferImpresion::ClaveUsuario();

    std::vector<double> run, ref, ratios;
    for (int r = 0; r < rondas; ++r) {
        QString tc = QStringLiteral("FC");
        ResultadoGeneracion res;
        vaciarLog(db);
        // Only the start of the range is given and its end is left empty; the check below requires
        // that exactly one voucher came out of it.
        const double a = elapsedMs([&] {
            res = GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), QStringLiteral("00000001"),
                                             QStringLiteral("A"), QStringLiteral("0"), 3, QString(), QString(),
                                             QString(), QString(), QString(), QString(), QString(), false);
        });
        Recordset rs;
        // Counted outside the timed call. The three types should add up to 1,000 + 100 + 1 = 1,101
        // rows, and rows left over from an earlier round would raise the count, so the check also
        // shows that the run cleared the buffer.
        db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TIPO IN ('IN', 'XX', 'ZZ')"), rs);
        const int filas = rs.Fields(0).Value().toInt();
        rs.Close();
        if (res.comprobantes != 1 || res.fallas != 0 || filas != kLineas + kLineas / 10 + 1) {
            std::fprintf(stderr, "la corrida dio %d comprobantes, %d fallas y %d filas\n", res.comprobantes,
                         res.fallas, filas);
            return 1;
        }
        // Read after the run, which writes the image, and before the reference, which deletes that
        // row and inserts it again with these bytes.
        db.OpenRecordset(QStringLiteral("SELECT QR_AFIP FROM AUX_MV_CPTEQR LIMIT 1"), rs);
        const QByteArray imagen = rs.Fields(0).Value().toByteArray();
        // No read may stay open here, or SQLite could not empty the log in the next step.
        rs.Close();
        vaciarLog(db);
        const double b = elapsedMs([&] { referencia(db, usuario, imagen); });
        run.push_back(a);
        ref.push_back(b);
        // Each round is compared with itself, so what slows the machine for a while tends to
        // affect both times.
        ratios.push_back(a / b);
    }
    // The first ratio pairs the fastest time of each side, even from different rounds, and the
    // second is the median of the rounds' own ratios. With an even number of rounds, median()
    // takes the upper of the two middle values.
    std::printf("buffer de %d lineas de insumos con lotes: corrida %.1f ms, sentencias solas %.1f ms; razon (mejores) "
                "%.2f, mediana %.2f\n",
                kLineas, *std::min_element(run.begin(), run.end()), *std::min_element(ref.begin(), ref.end()),
                *std::min_element(run.begin(), run.end()) / *std::min_element(ref.begin(), ref.end()), median(ratios));
    return 0;
}
