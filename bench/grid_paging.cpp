// The data grid's page loads against a plain bound query of the same rows through SQLite's C
// API, in the same run: 100,000 rows at 2,000 a page, the first, a middle and the last page.
// Rounds alternate the two sides; each line prints the ratio of the fastest rounds and the
// median of the rounds' ratios. The grid's side is the whole page load: the page statement,
// the read into the page model, column sizes, ordinals and alternate colours.
// Run by hand: build/bench/grid_paging [rounds]
#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "grid/KvDbGrid.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"
#include "MovimientosBench.h"
#include "BenchSupport.h"

namespace {

constexpr int kFilas = 100000;
constexpr int kPagina = 2000;

// The reference: the page's rows by LIMIT and OFFSET with bound values, every cell kept as the
// text a grid shows.
double plainPage(sqlite3* db, int pagina, qint64& checksum) {
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, Nombre, Importe, Fecha FROM MOVS ORDER BY ID LIMIT ? OFFSET ?", -1, &st,
                           nullptr);
        sqlite3_bind_int(st, 1, kPagina);
        sqlite3_bind_int(st, 2, (pagina - 1) * kPagina);
        const std::vector<std::vector<QString>> celdas = leerCeldas(st);
        checksum += static_cast<qint64>(celdas.size()) + celdas.front()[1].toLongLong();
    });
}

// The same rows with the grid's own select list (dates and amounts converted as the grid shows
// them), read the same way: what the grid's machinery costs beyond its SQL.
double plainPageList(sqlite3* db, const QByteArray& lista, int pagina, qint64& checksum) {
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "SELECT " + lista + " FROM MOVS ORDER BY ID LIMIT ? OFFSET ?";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_int(st, 1, kPagina);
        sqlite3_bind_int(st, 2, (pagina - 1) * kPagina);
        const std::vector<std::vector<QString>> celdas = leerCeldas(st);
        checksum += static_cast<qint64>(celdas.size());
    });
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 7);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_grid"));
    if (!base) return 1;
    DataAccess& principal = *base;
    crearMovimientos(principal, kFilas);
    sqlite3* plain = abrirSoloLectura(principal);

    KvDbGrid grid;
    grid.InitProperties();
    grid.pColorIntercalado = true;
    grid.setSql(QStringLiteral("SELECT ID, Nombre, Importe, Fecha FROM MOVS"));
    grid.setPageSize(kPagina);
    qint64 checksum = 0;
    const double carga = elapsedMs([&] { grid.LoadKvDBGrid(); });
    const double cuentaPlana = elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(plain, "SELECT COUNT(*) FROM MOVS", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) checksum += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    });
    std::printf("grid_paging: %d filas, %d por pagina, %d paginas (%lld contadas)\n", kFilas, kPagina,
                grid.UltimaPagina(), static_cast<long long>(grid.TotalRegistros));
    std::printf("  carga inicial (sonda, cuenta, primera pagina): %.1f ms; cuenta plana %.1f ms\n", carga, cuentaPlana);

    // The grid's select list as SQLite runs it (the CONVERTs of its date and amount columns).
    const QByteArray lista =
        principal
            .PrepareSql(QStringLiteral("SELECT ") + QString(grid.Campos()).replace(QLatin1Char('|'), QLatin1Char(',')))
            .mid(7)
            .toUtf8();
    const int paginas[] = {1, kFilas / kPagina / 2, kFilas / kPagina};
    const char* nombres[] = {"primera", "del medio", "ultima"};
    bool bien = true;
    for (int i = 0; i < 3; ++i) {
        std::vector<double> grilla, referencia, referenciaLista, cocientes, cocientesLista;
        for (int r = 0; r < rondas; ++r) {
            // Another page first, so the page asked for is loaded anew.
            grid.CargarPagina(paginas[i] == 1 ? 2 : 1);
            const double g = elapsedMs([&] { grid.CargarPagina(paginas[i]); });
            const double p = plainPage(plain, paginas[i], checksum);
            const double l = plainPageList(plain, lista, paginas[i], checksum);
            grilla.push_back(g);
            referencia.push_back(p);
            referenciaLista.push_back(l);
            cocientes.push_back(g / p);
            cocientesLista.push_back(g / l);
        }
        const QString primero = grid.MsFlexGrid->TextMatrix(1, 1);
        const bool filasBien =
            grid.MsFlexGrid->Rows() == kPagina + 1 && primero.toLongLong() == qint64(paginas[i] - 1) * kPagina + 1;
        bien = bien && filasBien;
        const double mejor =
            *std::min_element(grilla.begin(), grilla.end()) / *std::min_element(referencia.begin(), referencia.end());
        std::printf("  pagina %-9s (%2d): grilla %.2f ms, consulta plana %.2f ms, cociente %.2fx (mediana %.2fx)%s\n",
                    nombres[i], paginas[i], *std::min_element(grilla.begin(), grilla.end()),
                    *std::min_element(referencia.begin(), referencia.end()), mejor, median(cocientes),
                    filasBien ? "" : "  FILAS EQUIVOCADAS");
        std::printf("  %-24s con la misma lista de columnas %.2f ms, cociente %.2fx (mediana %.2fx)\n", "",
                    *std::min_element(referenciaLista.begin(), referenciaLista.end()),
                    *std::min_element(grilla.begin(), grilla.end()) /
                        *std::min_element(referenciaLista.begin(), referenciaLista.end()),
                    median(cocientesLista));
    }
    sqlite3_close(plain);
    std::printf("  (checksum %lld)\n", static_cast<long long>(checksum));
    return bien ? 0 : 1;
}
