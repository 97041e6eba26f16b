// libxlsxwriter loaded at the first export rather than at start-up (workstation/DeferredLibrary.h):
// with it come its zip writer and the whole of libcrypto, which a session that exports nothing
// never touches. A function the workbook starts to use gets its line here.
#include <xlsxwriter.h>

#include "workstation/DeferredLibrary.h"

namespace {
constexpr const char* kLibxlsxwriter = "libxlsxwriter.so.4";
}

// Fixes the library so that each line below gives just the return type, name, parameters and
// arguments. The last two carry their own parentheses because they are pasted whole, the
// parameters into both the definition and the pointer type.
#define BUZON_XLSX(tipo, nombre, parametros, argumentos) \
    DEFERRED_FUNCTION(kLibxlsxwriter, tipo, nombre, parametros, argumentos)

// Each line defines a function with the library's own name. The first workbook_close(libro), for
// example, looks up "workbook_close" through the library's handle, which finds the real function
// and not this one, keeps the address in a static and passes `libro` on; later calls go straight
// to it.
BUZON_XLSX(lxw_workbook*, workbook_new_opt, (const char* archivo, lxw_workbook_options* opciones), (archivo, opciones))
BUZON_XLSX(lxw_worksheet*, workbook_add_worksheet, (lxw_workbook * libro, const char* nombre), (libro, nombre))
BUZON_XLSX(lxw_format*, workbook_add_format, (lxw_workbook * libro), (libro))
BUZON_XLSX(lxw_error, workbook_close, (lxw_workbook * libro), (libro))
BUZON_XLSX(char*, lxw_strerror, (lxw_error error), (error))
BUZON_XLSX(void, format_set_num_format, (lxw_format * f, const char* numero), (f, numero))
BUZON_XLSX(void, format_set_pattern, (lxw_format * f, uint8_t indice), (f, indice))
BUZON_XLSX(void, format_set_bg_color, (lxw_format * f, lxw_color_t color), (f, color))
BUZON_XLSX(void, format_set_bold, (lxw_format * f), (f))
BUZON_XLSX(void, format_set_font_color, (lxw_format * f, lxw_color_t color), (f, color))
BUZON_XLSX(void, format_set_font_size, (lxw_format * f, double tamano), (f, tamano))
BUZON_XLSX(void, format_set_border, (lxw_format * f, uint8_t estilo), (f, estilo))
BUZON_XLSX(lxw_error, worksheet_write_string,
           (lxw_worksheet * h, lxw_row_t fila, lxw_col_t col, const char* texto, lxw_format* f),
           (h, fila, col, texto, f))
BUZON_XLSX(lxw_error, worksheet_write_number,
           (lxw_worksheet * h, lxw_row_t fila, lxw_col_t col, double valor, lxw_format* f), (h, fila, col, valor, f))
BUZON_XLSX(lxw_error, worksheet_write_datetime,
           (lxw_worksheet * h, lxw_row_t fila, lxw_col_t col, lxw_datetime* fecha, lxw_format* f),
           (h, fila, col, fecha, f))
BUZON_XLSX(lxw_error, worksheet_write_blank, (lxw_worksheet * h, lxw_row_t fila, lxw_col_t col, lxw_format* f),
           (h, fila, col, f))
BUZON_XLSX(lxw_error, worksheet_write_formula,
           (lxw_worksheet * h, lxw_row_t fila, lxw_col_t col, const char* formula, lxw_format* f),
           (h, fila, col, formula, f))
BUZON_XLSX(void, worksheet_set_landscape, (lxw_worksheet * h), (h))
BUZON_XLSX(lxw_error, worksheet_set_column,
           (lxw_worksheet * h, lxw_col_t desde, lxw_col_t hasta, double ancho, lxw_format* f),
           (h, desde, hasta, ancho, f))
#undef BUZON_XLSX
