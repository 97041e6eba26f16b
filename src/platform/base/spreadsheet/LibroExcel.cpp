/*
 * Builds an .xlsx workbook under a temporary name and swaps it for the target once it is complete.
 * The constructor reserves that name and opens the workbook. The cell writers then put values on
 * the first sheet, turning each format description into a shared library format and noting text
 * lengths. Widths and column formats only collect in maps until Guardar applies them, closes the
 * workbook and renames the file. Descartar, which the destructor also runs, closes and deletes
 * whatever was not saved. If opening fails, the writers do nothing and Guardar reports the error.
 */
#include "spreadsheet/LibroExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <xlsxwriter.h>

// Orders formats for the formatos_ map. A new field of FormatoCelda has to join both tuples, or
// two formats differing only in it would count as equal and share one library format.
bool FormatoCelda::operator<(const FormatoCelda& o) const {
    return std::tie(numero, relleno, negrita, colorLetra, tamano, borde) <
           std::tie(o.numero, o.relleno, o.negrita, o.colorLetra, o.tamano, o.borde);
}

int LibroExcel::ColorIndice(int indice) {
    // The first entries of the spreadsheet's default palette; the exports use 5 and 15.
    static const int paleta[] = {0x000000, 0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                                 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0,
                                 0x808080};
    // The table covers indices 0 to 16; anything outside gives 0, black.
    if (indice < 0 || indice >= int(std::size(paleta))) return 0;
    return paleta[indice];
}

// Swaps the red and blue bytes, since FormatoCelda keeps colours as BGR and the library takes RGB:
// 255 (0x0000FF) becomes 0xFF0000, red.
static int rgbDeVb(int bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

LibroExcel::LibroExcel(const QString& destino, int hojas) : destino_(destino) {
    // The temporary file sits beside the target, so the final rename stays on one file system.
    const QFileInfo info(destino);
    QTemporaryFile reserva(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.xlsx").arg(info.fileName())));
    // The reserved file must outlive this local object, because the workbook is written over it
    // under the same name.
    reserva.setAutoRemove(false);
    if (!reserva.open()) return;
    temporal_ = reserva.fileName();
    reserva.close();
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    // Kept in a named variable so that the pointer in the options stays valid during the call
    // below.
    const QByteArray tmp = QDir::tempPath().toLocal8Bit();
    opciones.tmpdir = const_cast<char*>(tmp.constData());
    libro_ = workbook_new_opt(QFile::encodeName(temporal_).constData(), &opciones);
    if (!libro_) {
        QFile::remove(temporal_);
        return;
    }
    for (int i = 0; i < std::max(1, hojas); ++i) {
        // Named as the spreadsheet program names a new workbook's sheets in Spanish.
        const QByteArray nombre = QStringLiteral("Hoja%1").arg(i + 1).toUtf8();
        lxw_worksheet* h = workbook_add_worksheet(libro_, nombre.constData());
        // Only the first sheet is kept for writing; the others stay empty.
        if (i == 0) hoja_ = h;
    }
}

LibroExcel::~LibroExcel() { Descartar(); }

// Returns the one library format for a description, creating it on first use. It needs an open
// workbook, so callers check libro_ or hoja_ first. A description with nothing set gives null,
// which the library takes as no format.
lxw_format* LibroExcel::formato(const FormatoCelda& f) {
    if (f.numero.isEmpty() && f.relleno == 0 && !f.negrita && f.colorLetra < 0 && f.tamano == 0 && !f.borde)
        return nullptr;
    auto it = formatos_.find(f);
    if (it != formatos_.end()) return it->second;
    lxw_format* x = workbook_add_format(libro_);
    if (!f.numero.isEmpty()) format_set_num_format(x, f.numero.toUtf8().constData());
    if (f.relleno > 0) {
        format_set_pattern(x, LXW_PATTERN_SOLID);
        format_set_bg_color(x, ColorIndice(f.relleno));
    }
    if (f.negrita) format_set_bold(x);
    if (f.colorLetra >= 0) format_set_font_color(x, rgbDeVb(f.colorLetra));
    if (f.tamano > 0) format_set_font_size(x, f.tamano);
    if (f.borde) format_set_border(x, LXW_BORDER_THIN);
    formatos_.emplace(f, x);
    return x;
}

// Keeps the longest length seen per column, for the fitting in Guardar. Formulas and blank cells
// are not measured.
void LibroExcel::medir(int col, int largo) {
    int& l = largos_[col];
    if (largo > l) l = largo;
}

int LibroExcel::Estilo(const FormatoCelda& f) {
    if (!libro_) return 0;
    lxw_format* x = formato(f);
    if (!x) return 0;
    // formato returns the same pointer for equal descriptions, so asking twice gives the same
    // number. Entry 0 is the null format put there at construction.
    const auto it = std::find(estilos_.begin(), estilos_.end(), x);
    if (it != estilos_.end()) return int(it - estilos_.begin());
    estilos_.push_back(x);
    return int(estilos_.size()) - 1;
}

void LibroExcel::Texto(int fila, int col, const QString& texto, int estilo) {
    if (!hoja_ || fila < 1 || col < 1) return;
    // The library counts rows and columns from 0, hence the - 1. `estilo` must be 0 or a number
    // this object's Estilo returned, as it indexes estilos_ directly.
    worksheet_write_string(hoja_, fila - 1, col - 1, texto.toUtf8().constData(), estilos_[size_t(estilo)]);
    medir(col, texto.size());
}

void LibroExcel::Numero(int fila, int col, double valor, int estilo) {
    if (!hoja_ || fila < 1 || col < 1) return;
    worksheet_write_number(hoja_, fila - 1, col - 1, valor, estilos_[size_t(estilo)]);
    // Room for the digits, the grouping and two decimals, without formatting the number.
    medir(col, 16);
}

void LibroExcel::Fecha(int fila, int col, const QDateTime& valor, int estilo) {
    if (!hoja_ || fila < 1 || col < 1) return;
    const QDate d = valor.date();
    const QTime t = valor.time();
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
    if (!d.isValid()) dt.year = dt.month = dt.day = 0;  // a time of day alone
    worksheet_write_datetime(hoja_, fila - 1, col - 1, &dt, estilos_[size_t(estilo)]);
    // Measured as ten characters, the length of "dd/mm/yyyy", whatever format the cell has.
    medir(col, 10);
}

void LibroExcel::Vacia(int fila, int col, int estilo) {
    if (!hoja_ || fila < 1 || col < 1) return;
    worksheet_write_blank(hoja_, fila - 1, col - 1, estilos_[size_t(estilo)]);
}

// Without a workbook Estilo gives 0 and the numbered overload then returns early, so these forms
// need no check of their own.
void LibroExcel::Texto(int fila, int col, const QString& texto, const FormatoCelda& f) { Texto(fila, col, texto, Estilo(f)); }
void LibroExcel::Numero(int fila, int col, double valor, const FormatoCelda& f) { Numero(fila, col, valor, Estilo(f)); }
void LibroExcel::Fecha(int fila, int col, const QDateTime& valor, const FormatoCelda& f) { Fecha(fila, col, valor, Estilo(f)); }

void LibroExcel::Formula(int fila, int col, const QString& formula, const FormatoCelda& f) {
    if (!hoja_ || fila < 1 || col < 1) return;
    worksheet_write_formula(hoja_, fila - 1, col - 1, formula.toUtf8().constData(), formato(f));
}

void LibroExcel::Vacia(int fila, int col, const FormatoCelda& f) { Vacia(fila, col, Estilo(f)); }

void LibroExcel::AnchoColumna(int col, double ancho) {
    if (col >= 1) anchos_[col] = ancho;
}

void LibroExcel::FormatoColumna(int col, const QString& numero) {
    if (col >= 1) formatoColumna_[col] = numero;
}

void LibroExcel::Apaisado() {
    if (hoja_) worksheet_set_landscape(hoja_);
}

bool LibroExcel::Guardar(QString* error) {
    if (!libro_) {
        if (error) *error = QStringLiteral("No se pudo crear el libro %1.").arg(destino_);
        return false;
    }
    std::map<int, double> anchos = anchos_;
    if (ajustar_)
        for (const auto& [col, largo] : largos_) anchos[col] = std::max(8.43, largo * 1.1 + 1);
    // Gathers each column that has a width or a number format, because one library call sets both:
    // separate calls for the same column would have the second override the first.
    std::map<int, bool> columnas;
    for (const auto& [c, a] : anchos) columnas[c] = true;
    for (const auto& [c, n] : formatoColumna_) columnas[c] = true;
    for (const auto& [c, _] : columnas) {
        const auto a = anchos.find(c);
        const auto n = formatoColumna_.find(c);
        FormatoCelda f;
        if (n != formatoColumna_.end()) f.numero = n->second;
        worksheet_set_column(hoja_, c - 1, c - 1, a == anchos.end() ? LXW_DEF_COL_WIDTH : a->second, formato(f));
    }
    // Closing writes the file and frees the workbook even when it fails, so both pointers are
    // cleared before the result is looked at; otherwise Descartar would close it again.
    const lxw_error r = workbook_close(libro_);
    libro_ = nullptr;
    hoja_ = nullptr;
    if (r != LXW_NO_ERROR) {
        QFile::remove(temporal_);
        if (error) *error = QStringLiteral("No se pudo escribir el libro %1: %2").arg(destino_, QString::fromUtf8(lxw_strerror(r)));
        return false;
    }
    // rename() replaces the target in one step: a reader sees the old workbook or the new one.
    if (std::rename(QFile::encodeName(temporal_).constData(), QFile::encodeName(destino_).constData()) != 0) {
        QFile::remove(temporal_);
        if (error) *error = QStringLiteral("No se pudo reemplazar el libro %1.").arg(destino_);
        return false;
    }
    // The temporary name no longer exists, so Descartar has nothing left to remove.
    temporal_.clear();
    return true;
}

void LibroExcel::Descartar() {
    if (libro_) {
        // Closing is the only way libxlsxwriter frees a workbook; the file it writes is removed.
        workbook_close(libro_);
        libro_ = nullptr;
        hoja_ = nullptr;
    }
    if (!temporal_.isEmpty()) {
        QFile::remove(temporal_);
        temporal_.clear();
    }
}

int FormatearEncabezado(LibroExcel& libro, const EncabezadoExcel& e) {
    int fila = 1;
    const int n = int(e.titulos.size());
    FormatoCelda tituloF;
    // 255 is red here, as the letter colour is in BGR order.
    tituloF.colorLetra = 255;
    tituloF.negrita = true;
    tituloF.tamano = e.tamanoTitulo;
    // An empty title or subtitle takes no row, so the header moves up: with only a subtitle it
    // lands on row 2.
    if (!e.titulo.isEmpty()) {
        libro.Texto(fila, 2, e.titulo, tituloF);
        // The date stands over the last header column.
        if (n >= 1) libro.Texto(fila, n, e.fecha.toString(QStringLiteral("dd/MM")), tituloF);
        ++fila;
    }
    if (!e.subtitulo.isEmpty()) {
        libro.Texto(fila, 1, e.subtitulo, tituloF);
        ++fila;
    }
    FormatoCelda cabecera;
    cabecera.borde = true;
    cabecera.relleno = 5;
    cabecera.colorLetra = 0xFFFFFF;
    cabecera.negrita = true;
    for (int c = 1; c <= n; ++c) libro.Texto(fila, c, e.titulos[c - 1], cabecera);
    // Dividing by 90.0 keeps the fraction: 1000 gives about 11.1. The widths have their own count,
    // which need not match that of the titles.
    for (int c = 1; c <= int(e.anchos.size()); ++c) libro.AnchoColumna(c, e.anchos[c - 1] / 90.0);
    return fila;
}
