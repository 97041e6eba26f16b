// The data grid's search over all pages against a plain bound query through SQLite's C API, in
// the same run: 100,000 rows at 2,000 a page, a text typed into the search box and Enter. The
// grid's side is the whole search: the condition built, the one count over the query and the
// first page loaded into the grid. The reference counts the same rows with a bound LIKE and
// reads the first 2,000 of them as text. Rounds alternate the two sides; the line prints the
// ratio of the fastest rounds and the median of the rounds' ratios.
// Run by hand: build/bench/grid_buscar [rounds]
#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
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

// COUNT of the matching rows and their first page, both with the pattern bound.
double plainSearch(sqlite3* db, const QByteArray& patron, qint64& total, qint64& checksum) {
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM MOVS WHERE Nombre LIKE ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, patron.constData(), static_cast<int>(patron.size()), SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) total = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT ID, Nombre, Importe, Fecha FROM MOVS WHERE Nombre LIKE ? ORDER BY ID LIMIT ?", -1,
                           &st, nullptr);
        sqlite3_bind_text(st, 1, patron.constData(), static_cast<int>(patron.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, kPagina);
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

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_buscar"));
    if (!base) return 1;
    DataAccess& principal = *base;
    crearMovimientos(principal, kFilas);
    sqlite3* plain = abrirSoloLectura(principal);

    KvDbGrid grid;
    grid.InitProperties();
    grid.pColorIntercalado = true;
    grid.setSql(QStringLiteral("SELECT ID, Nombre, Importe, Fecha FROM MOVS"));
    grid.setPageSize(kPagina);
    grid.LoadKvDBGrid();

    // "9" is in about a third of the names: the count and a full first page both matter.
    const QString texto = QStringLiteral("9");
    const QByteArray patron = QByteArray("%") + texto.toUtf8() + "%";
    qint64 checksum = 0;
    std::vector<double> grilla, referencia, cocientes;
    qint64 esperado = 0;
    for (int r = 0; r < rondas; ++r) {
        grid.Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
        grid.CboFiltroCampo->setCurrentText(QStringLiteral("Nombre"));
        grid.txtBuscar->setText(texto);
        const double g = elapsedMs([&] { QTest::keyClick(grid.txtBuscar, Qt::Key_Return); });
        const double p = plainSearch(plain, patron, esperado, checksum);
        grilla.push_back(g);
        referencia.push_back(p);
        cocientes.push_back(g / p);
    }
    const bool bien = grid.TotalRegistros == esperado && grid.MsFlexGrid->Rows() == kPagina + 1;
    const double a = *std::min_element(grilla.begin(), grilla.end());
    const double b = *std::min_element(referencia.begin(), referencia.end());
    std::printf("grid_buscar: %d filas, \"%s\" en Nombre: %lld coinciden (grilla %lld)%s\n", kFilas,
                texto.toUtf8().constData(), static_cast<long long>(esperado),
                static_cast<long long>(grid.TotalRegistros), bien ? "" : "  RESULTADO EQUIVOCADO");
    std::printf("  busqueda en todas las paginas: grilla %.2f ms, consulta plana %.2f ms, cociente %.2fx (mediana %.2fx)\n",
                a, b, a / b, median(cocientes));
    std::printf("  (checksum %lld)\n", static_cast<long long>(checksum));
    sqlite3_close(plain);
    return bien ? 0 : 1;
}
