// The grid's workbook export of 100,000 rows against libxlsxwriter alone writing the same cells
// (the same values, number formats and fills, read beforehand into memory), in the same run.
// The export side is the whole road of the "Excel" button: the query read, the cell rules, the
// header, the progress callback that could cancel, and the rename into place.
// Run by hand: build/bench/grid_exportar [rounds]
#include <xlsxwriter.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "grid/export/ExportarConsulta.h"
#include "workstation/Locale.h"

#include "BenchSesion.h"

namespace {

constexpr int kFilas = 100000;

// The name is already UTF-8 and the date already an lxw_datetime, the forms libxlsxwriter takes,
// so the reference side spends no time on conversions while its clock runs.
struct Fila {
    int id;
    QByteArray nombre;
    double importe;
    lxw_datetime fecha;
};

double soloLibxlsxwriter(const std::vector<Fila>& filas, const QString& ruta) {
    QElapsedTimer t;
    // The clock covers everything from creating the workbook to closing it, as the library
    // assembles the finished file only in workbook_close.
    t.start();
    lxw_workbook_options o{};
    // In this mode a row goes to disk once a later one is begun, so cells must be written in row
    // order. The loop below does so; a change that went back to an earlier row would lose its
    // cells.
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(ruta.toUtf8().constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    workbook_add_worksheet(wb, nullptr);
    lxw_format* cab = workbook_add_format(wb);
    format_set_bold(cab);
    format_set_bg_color(cab, 0x0000FF);
    format_set_pattern(cab, LXW_PATTERN_SOLID);
    lxw_format* gris = workbook_add_format(wb);
    format_set_bg_color(gris, 0xC0C0C0);
    format_set_pattern(gris, LXW_PATTERN_SOLID);
    // A cell takes a single format, so number format and fill have to be joined in one object:
    // index 0 is the plain variant, index 1 the grey one.
    lxw_format* monto[2] = {workbook_add_format(wb), workbook_add_format(wb)};
    lxw_format* fecha[2] = {workbook_add_format(wb), workbook_add_format(wb)};
    for (int i = 0; i < 2; ++i) {
        format_set_num_format(monto[i], "#,##0.00");
        format_set_num_format(fecha[i], "hh:mm:ss");
    }
    for (lxw_format* f : {monto[1], fecha[1]}) {
        format_set_bg_color(f, 0xC0C0C0);
        format_set_pattern(f, LXW_PATTERN_SOLID);
    }
    const char* titulos[] = {"Nombre", "Importe", "Fecha"};
    for (int c = 0; c < 3; ++c) worksheet_write_string(ws, 0, c, titulos[c], cab);
    int r = 1;
    for (const Fila& f : filas) {
        // Row 0 is the header, so data starts at r = 1: (1 + 1) % 2 = 0 gives a plain row, r = 2
        // gives 1 and a grey one, and so on by turns.
        const int s = (r + 1) % 2;
        worksheet_write_string(ws, r, 0, f.nombre.constData(), s ? gris : nullptr);
        worksheet_write_number(ws, r, 1, f.importe, monto[s]);
        worksheet_write_datetime(ws, r, 2, const_cast<lxw_datetime*>(&f.fecha), fecha[s]);
        ++r;
    }
    workbook_close(wb);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = rondasPedidas(argc, argv, 3);

    DataAccess* base = abrirBaseBench(QStringLiteral("bench_exportar"));
    if (!base) return 1;
    DataAccess& principal = *base;
    std::vector<Fila> filas;
    {
        principal.Run(QStringLiteral("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, Nombre NVARCHAR(50) COLLATE SQLSERVER, "
                                     "Importe DECIMAL(14,2), Fecha DATETIME)"));
        Transaction guard(principal);
        for (int i = 1; i <= kFilas; ++i) {
            // The dates run through 2026 and wrap: i = 1 is 2 January, i = 364 is 31 December, i =
            // 365 is 1 January again. The time is 9:30 on every row.
            const QDateTime f(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 30));
            principal.Run(QStringLiteral("INSERT INTO MOVS VALUES (?, ?, ?, ?)"),
                          {i, QStringLiteral("Cliente %1").arg(i), i * 1.25, f});
            // With year, month and day at zero the library stores the time alone, as a fraction of
            // a day: 9:30 is 34200 / 86400, about 0.396.
            filas.push_back({i, QStringLiteral("Cliente %1").arg(i).toUtf8(), i * 1.25, {0, 0, 0, 9, 30, 0}});
        }
        guard.commit();
    }
    const QString ruta = entorno.datos.filePath(QStringLiteral("bench.xlsx"));
    std::vector<double> propio, referencia;
    for (int r = 0; r < rondas; ++r) {
        // Both sides write to the same path, the reference first, so each export finds a finished
        // workbook there to replace.
        referencia.push_back(soloLibxlsxwriter(filas, ruta));
        OpcionesExportacion o;
        o.sql = QStringLiteral("SELECT ID, Nombre, Importe, Fecha FROM MOVS");
        o.destino = ruta;
        o.fecha = QDate::currentDate();
        // It stays false, so the callback's calls are timed but never ask to stop. The lambda
        // holds it by reference, so it must outlive the export call.
        bool cancelar = false;
        o.progreso = [&](qint64, qint64) { return cancelar; };
        QElapsedTimer t;
        t.start();
        const auto res = ExportarConsulta(principal, o);
        propio.push_back(t.nsecsElapsed() / 1e6);
        if (res != ResultadoExportacion::Completa) {
            std::fprintf(stderr, "la exportación falló\n");
            return 1;
        }
    }
    const double a = *std::min_element(propio.begin(), propio.end());
    const double b = *std::min_element(referencia.begin(), referencia.end());
    std::printf("exportar %d filas: grilla %.0f ms, libxlsxwriter solo %.0f ms, razón %.2fx (meta <= 1.3x)\n", kFilas, a,
                b, a / b);
    return 0;
}
