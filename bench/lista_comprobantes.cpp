// The document list page of one account with 20,000 documents and their item lines (two per
// document, with a credit note and a cancelled document now and then) against reading the same
// rows of the same query through the recordset layer, in the same run: what writing the page
// (text of every value, links, escaping, currency names, Windows-1252, the file) costs beyond
// the read. Each round alternates the two sides; the line prints the ratio of the fastest
// rounds and the median of the rounds' ratios.
// Run by hand: build/bench/lista_comprobantes [rounds]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "docpages/GeneradorListaComprobantes.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

constexpr int kDocumentos = 20000;

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 5);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_lista"));
    if (!base) return 1;
    DataAccess& principal = *base;
    {
        Transaction guard(principal);
        principal.Run(QStringLiteral("INSERT INTO ta_monedas (Codigo, Descripcion) VALUES ('   1', 'Pesos'), ('   2', 'Dólares')"));
        for (int i = 1; i <= kDocumentos; ++i) {
            const QString tc = i % 10 == 0 ? QStringLiteral("NC") : QStringLiteral("FC");
            const QString id = QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0'));
            principal.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, "
                                         "MONEDA, USUARIO, IdVendedor, ANULADA) VALUES (?, ?, 0, ?, 'C0001', 'Cliente & <cía>', "
                                         "?, ?, 'ana', '   1', ?)"),
                          {tc, id, QDateTime(QDate(2026, 1, 1).addDays(i % 340), QTime(9, i % 60)), i * 1.25,
                           i % 7 == 0 ? QStringLiteral("   2") : QStringLiteral("   1"), i % 50 == 0 ? 1 : 0});
            for (int l = 1; l <= 2; ++l)
                principal.Run(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                             "CANTIDAD, COSTO, IMPORTE, TOTAL, ALICIVA) VALUES (?, ?, ?, ?, 'UN', ?, 1, ?, ?, 21)"),
                              {tc, id, QStringLiteral("ART%1").arg(l), QStringLiteral("Artículo %1").arg(l), l, i * 0.5,
                               i * 0.605});
        }
        // Another account's documents, which the filter leaves out.
        for (int i = 1; i <= kDocumentos / 4; ++i)
            principal.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE) "
                                         "VALUES ('FC', ?, 0, '2026-02-01 00:00:00', 'C0002', 'Otro', 1)"),
                          {QStringLiteral("0002%1A").arg(i, 8, 10, QLatin1Char('0'))});
        guard.commit();
    }

    FiltroListaComprobantes filtro;
    filtro.Cuenta_Desde = QStringLiteral("C0001");
    filtro.Cuenta_Hasta = QStringLiteral("C0001");
    filtro.ConDetalle = true;
    QVariantList valores;
    const QString sql = GeneradorListaComprobantes::Consulta(filtro, valores);

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("Lista.htm"));
    clsConsCptesVtas escritor;
    GeneradorListaComprobantes generador(principal, [](const ErrorInfo&, int, const QString&) { return 3; }, escritor);
    qint64 checksum = 0;
    int filas = 0;
    std::vector<double> pagina, lectura, cocientes;
    for (int r = 0; r < rondas; ++r) {
        const double p = elapsedMs([&] { generador.Generar(ruta, QStringLiteral("Cuenta C0001"), filtro); });
        checksum += generador.CantidadLineas();
        const double l = elapsedMs([&] {
            Recordset rs;
            principal.OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            filas = 0;
            for (; !rs.Eof(); rs.MoveNext(), ++filas)
                for (int c = 0; c < rs.FieldCount(); ++c) checksum += rs.Fields(c).Text().size();
        });
        pagina.push_back(p);
        lectura.push_back(l);
        cocientes.push_back(p / l);
    }
    const double mejorPagina = *std::min_element(pagina.begin(), pagina.end());
    const double mejorLectura = *std::min_element(lectura.begin(), lectura.end());
    std::printf("lista_comprobantes: %d comprobantes, %d filas, %d rondas\n", kDocumentos, filas, rondas);
    std::printf("  pagina %.1f ms, lectura %.1f ms: cociente %.2f (mediana %.2f; meta <= 2) (%lld)\n", mejorPagina, mejorLectura,
                mejorPagina / mejorLectura, median(cocientes), static_cast<long long>(checksum % 1000));
    return 0;
}
