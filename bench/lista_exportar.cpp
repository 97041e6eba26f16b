// The mailbox's "Excel" over a list of 100,000 messages against libxlsxwriter alone writing the
// same cells (the same texts, numbers and dates, prepared beforehand in memory), in the same run.
// The export side is the whole road of the button below the window: the list's texts as the
// user sees them, the cell rules, the header, the progress callback that could cancel, and the
// rename into place.
// Run by hand: build/bench/lista_exportar [rounds]
#include <xlsxwriter.h>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "mailbox/lista/ModeloMensajes.h"
#include "spreadsheet/ExportarLista.h"
#include "workstation/Locale.h"

namespace {

constexpr int kFilas = 100000;

// Parallel columns: index r in each vector belongs to the message numbered r + 1, so every vector
// except none may be shorter than kFilas. The texts are kept as UTF-8 bytes, the form the library
// takes, so no conversion falls inside the timed part.
struct Celdas {
    std::vector<QByteArray> id, de, asunto, contestado;
    std::vector<lxw_datetime> fecha;
};

double soloLibxlsxwriter(const Celdas& c, const QString& ruta) {
    return elapsedMs([&] {
        lxw_workbook_options o{};
        // In this mode the library keeps only the current row in memory and writes earlier ones
        // out, so rows must be written from top to bottom; a cell for a row already passed would
        // be lost.
        o.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(ruta.toUtf8().constData(), &o);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        workbook_add_worksheet(wb, nullptr);
        lxw_format* cab = workbook_add_format(wb);
        format_set_bold(cab);
        format_set_font_color(cab, 0xFFFFFF);
        format_set_bg_color(cab, 0x0000FF);
        format_set_pattern(cab, LXW_PATTERN_SOLID);
        format_set_border(cab, LXW_BORDER_THIN);
        lxw_format* fecha = workbook_add_format(wb);
        // A date cell holds a serial number (1 January 2024 is 45292); this format is what makes
        // it show as a date.
        format_set_num_format(fecha, "dd/mm/yyyy");
        // The position in this array is the sheet column, so the data below goes to 0, 2, 3, 5 and
        // 8. The untitled columns still get a blank cell with the header's format.
        const char* titulos[] = {"ID", "", "De", "Asunto", "", "Fecha", "", "", "Contestado Por"};
        for (int i = 0; i < 9; ++i) worksheet_write_string(ws, 0, i, titulos[i], cab);
        for (int r = 0; r < kFilas; ++r) {
            // Row 0 holds the header and row 1 stays empty, so r = 0 lands on index 2, the sheet's
            // third row.
            worksheet_write_string(ws, r + 2, 0, c.id[size_t(r)].constData(), nullptr);
            worksheet_write_string(ws, r + 2, 2, c.de[size_t(r)].constData(), nullptr);
            worksheet_write_string(ws, r + 2, 3, c.asunto[size_t(r)].constData(), nullptr);
            // The library's parameter is not const although it only reads the date, hence the
            // cast.
            worksheet_write_datetime(ws, r + 2, 5, const_cast<lxw_datetime*>(&c.fecha[size_t(r)]), fecha);
            if (!c.contestado[size_t(r)].isEmpty())
                worksheet_write_string(ws, r + 2, 8, c.contestado[size_t(r)].constData(), nullptr);
        }
        // Closing assembles the xlsx file and frees the workbook with its sheets and formats, so
        // it has to be inside the timed work.
        workbook_close(wb);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;

    // The list as a load leaves it: message rows with the texts the columns show.
    ModeloMensajes modelo;
    std::vector<FilaMensaje> filas;
    Celdas c;
    for (int i = 1; i <= kFilas; ++i) {
        FilaLeida l;
        // A reference into l, not a copy: the push_back at the end of the loop takes the row as it
        // stands after guardar(l).
        FilaMensaje& f = l.fila;
        f.numero = i;
        f.id = i;
        const QByteArray uidl = QByteArray("U-") + QByteArray::number(i);
        const QByteArray de = QByteArray("cliente") + QByteArray::number(i % 500) + "@example.com";
        const QByteArray deTexto = QByteArray("Cliente ") + QByteArray::number(i % 500) + " | Cuenta " + QByteArray::number(i % 90);
        const QByteArray asunto = QByteArray("Consulta por el pedido ") + QByteArray::number(i);
        // Cycles through 365 days: i = 364 gives 30 December 2024 and i = 365 is back at 1
        // January.
        const QDate d = QDate(2024, 1, 1).addDays(i % 365);
        const QByteArray fecha = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + " 10:30:00";
        // One message in three has an answerer; for the others the reference writes no cell in
        // that column.
        const QByteArray contestadoPor = i % 3 == 0 ? QByteArray("luis") : QByteArray();
        l.textos[FilaMensaje::Uidl] = uidl;
        l.textos[FilaMensaje::De] = de;
        l.textos[FilaMensaje::DeTexto] = deTexto;
        l.textos[FilaMensaje::Asunto] = asunto;
        l.textos[FilaMensaje::Fecha] = fecha;
        l.textos[FilaMensaje::ContestadoPor] = contestadoPor;
        modelo.guardar(l);
        c.id.push_back(QByteArray::number(i));
        c.de.push_back(deTexto);
        c.asunto.push_back(asunto);
        c.contestado.push_back(contestadoPor);
        // Same day as the text given to the model, but at midnight instead of 10:30; the
        // reference's date format shows no time.
        c.fecha.push_back({d.year(), d.month(), d.day(), 0, 0, 0});
        filas.push_back(f);
    }
    modelo.agregar(std::move(filas));

    ListaExportable lista;
    for (int col = 0; col < ModeloMensajes::Columnas; ++col)
        lista.columnas.push_back({QString::fromLatin1(ModeloMensajes::kEncabezados[col]), ModeloMensajes::kAnchos[col], col + 1});
    // Read after agregar, so that the count includes the rows just added.
    lista.items = modelo.filas();
    // Both callbacks hold the model by reference, so it must outlive the list and stay unchanged
    // while an export runs.
    lista.texto = [&](int item, int columna) { return modelo.texto(item, columna); };
    lista.marcado = [&](int item) { return modelo.fila(item).tildada; };

    const QString ruta = dir.filePath(QStringLiteral("bench.xlsx"));
    std::vector<double> propio, referencia;
    // Each round times the library first and then the export, both onto the same path, so the
    // export finds the reference's file already there.
    for (int r = 0; r < rondas; ++r) {
        referencia.push_back(soloLibxlsxwriter(c, ruta));
        OpcionesListaExcel o;
        o.destino = ruta;
        o.vistaPrevia = true;
        bool cancelar = false;
        // Never cancels, as the flag stays false, but the cost of being called is part of the
        // measured export.
        o.progreso = [&](int, int) { return cancelar; };
        // Starts as failed, so only the export's own result can let the round pass; anything but a
        // complete export ends the run before a summary is printed.
        FinExportacionLista fin = FinExportacionLista::Fallida;
        propio.push_back(elapsedMs([&] { fin = ExportarListViewExcel(lista, o); }));
        if (fin != FinExportacionLista::Completa) {
            std::fprintf(stderr, "la exportación falló\n");
            return 1;
        }
    }
    const double a = *std::min_element(propio.begin(), propio.end());
    const double b = *std::min_element(referencia.begin(), referencia.end());
    // Compares the fastest round of each side, which may be different rounds: 1300 ms against 1000
    // ms prints 1.30x. The goal is only printed and does not change the exit code.
    std::printf("exportar la lista de %d mensajes: buzón %.0f ms, libxlsxwriter solo %.0f ms, razón %.2fx (meta <= 1.3x)\n",
                kFilas, a, b, a / b);
    return 0;
}
