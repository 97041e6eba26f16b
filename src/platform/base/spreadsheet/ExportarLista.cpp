#include "spreadsheet/ExportarLista.h"

#include <QStringList>
#include <algorithm>

#include "commontools/NumberText.h"
#include "spreadsheet/LibroExcel.h"

namespace {

constexpr int kAnchoMinimo = 50;

// A day-first date "d/m/yyyy" or "dd/mm/yy..." with an optional time after it, as the regional
// settings read it; the time is not kept (the sheet shows the day). Read by hand: a list of a
// hundred thousand rows has a date in every one.
bool leerFecha(const QString& t, QDate* fecha) {
    const int barra = t.indexOf(QLatin1Char('/'));
    if (barra < 2) return false;  // no "/" or one at the second character: not a date here
    const QChar* p = t.constData();
    const int n = int(t.size());
    int i = 0;
    while (i < n && p[i] == QLatin1Char(' ')) ++i;
    // The digits at the cursor, at most `maximo` of them; -1 when there are none.
    const auto numero = [&](int maximo, int* digitos) {
        int v = 0, d = 0;
        while (i < n && d < maximo && p[i].isDigit()) {
            v = v * 10 + p[i].digitValue();
            ++i;
            ++d;
        }
        *digitos = d;
        return d == 0 ? -1 : v;
    };
    int d1 = 0, d2 = 0, d3 = 0;
    const int dia = numero(2, &d1);
    if (dia < 0 || i >= n || p[i] != QLatin1Char('/')) return false;
    ++i;
    const int mes = numero(2, &d2);
    if (mes < 0 || i >= n || p[i] != QLatin1Char('/')) return false;
    ++i;
    int anio = numero(4, &d3);
    if (anio < 0 || d3 == 3) return false;
    if (d3 <= 2) anio += anio < 30 ? 2000 : 1900;
    const QDate f(anio, mes, dia);
    if (!f.isValid()) return false;
    if (i < n) {
        // Only a time of day may follow the date.
        if (p[i] != QLatin1Char(' ')) return false;
        while (i < n && p[i] == QLatin1Char(' ')) ++i;
        if (i < n) {
            int h1 = 0, h2 = 0, h3 = 0;
            const int hora = numero(2, &h1);
            if (hora < 0 || hora > 23 || i >= n || p[i] != QLatin1Char(':')) return false;
            ++i;
            const int minuto = numero(2, &h2);
            if (h2 != 2 || minuto > 59) return false;
            if (i < n && p[i] == QLatin1Char(':')) {
                ++i;
                const int segundo = numero(2, &h3);
                if (h3 != 2 || segundo > 59) return false;
            }
            while (i < n && p[i] == QLatin1Char(' ')) ++i;
            if (i < n) return false;
        }
    }
    *fecha = f;
    return true;
}

// Whether the text could be an amount at all: a digit, and nothing but the characters of one.
bool pareceNumero(const QString& t) {
    bool digito = false;
    for (const QChar c : t) {
        if (c.isDigit()) {
            digito = true;
        } else if (c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('+') &&
                   c != QLatin1Char(' ') && c != QLatin1Char('$')) {
            return false;
        }
    }
    return digito;
}

// A whole number written plainly ("12", "-3", "0"; no leading zero, no grouping): the
// spreadsheet program reads such a text as a number wherever it is written, so the list's
// numbers (the first column's above all) sort and add up as numbers. "007" stays text, as
// reading it would lose its zeros.
bool enteroSimple(const QString& t, double* valor) {
    const int signo = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int digitos = int(t.size()) - signo;
    if (digitos < 1 || digitos > 15) return false;
    if (digitos > 1 && t.at(signo) == QLatin1Char('0')) return false;
    for (int i = signo; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9')) return false;
    bool ok = false;
    *valor = t.toLongLong(&ok);
    return ok;
}

// A cell of the text class: a plain whole number as a number, anything else as text.
void escribirTexto(LibroExcel& libro, int fila, int col, const QString& t) {
    double entero = 0;
    if (enteroSimple(t, &entero)) libro.Numero(fila, col, entero, 0);
    else libro.Texto(fila, col, t, 0);
}

}  // namespace

ClaseCelda ClasificarCelda(const QString& texto, double* numero, QDate* fecha) {
    if (pareceNumero(texto)) {
        const double v = CommonTools::ToCurrency(texto);
        if (v > 0) {
            *numero = v;
            return ClaseCelda::Numero;
        }
    }
    if (leerFecha(texto, fecha)) return ClaseCelda::Fecha;
    return ClaseCelda::Texto;
}

FinExportacionLista ExportarListViewExcel(const ListaExportable& lista, const OpcionesListaExcel& o, QString* error) {
    // The columns that take part and where they go: each at its display position, so the sheet
    // keeps the list's layout (the columns between them stay empty and narrow).
    int ultima = 0;
    for (const ColumnaLista& c : lista.columnas)
        if (c.ancho > kAnchoMinimo) ultima = std::max(ultima, c.posicion);
    EncabezadoExcel e;
    e.titulos.assign(size_t(ultima), QString());
    e.anchos.assign(size_t(ultima), 0);
    std::vector<int> destino(lista.columnas.size(), 0);  // sheet column per list column; 0: left out
    for (size_t c = 0; c < lista.columnas.size(); ++c) {
        const ColumnaLista& col = lista.columnas[c];
        if (col.ancho <= kAnchoMinimo || col.posicion < 1) continue;
        destino[c] = col.posicion;
        e.titulos[size_t(col.posicion - 1)] = col.texto;
        e.anchos[size_t(col.posicion - 1)] = col.ancho;
    }

    LibroExcel libro(o.destino, 2);
    FormatearEncabezado(libro, e);
    for (int f : {o.columnaFecha1, o.columnaFecha2, o.columnaFecha3})
        if (f > 0) libro.FormatoColumna(f, QStringLiteral("dd/mm/yyyy"));
    FormatoCelda numeroF;
    numeroF.numero = QStringLiteral("#,##0.00");
    FormatoCelda fechaF;
    fechaF.numero = QStringLiteral("dd/mm/yyyy");
    const int estiloNumero = libro.Estilo(numeroF);
    const int estiloFecha = libro.Estilo(fechaF);
    std::vector<bool> columnaConFechas(size_t(ultima) + 1, false);

    // The header sits in row 1 and the items follow from row 3, as the suite's sheets always had.
    int fila = 1;
    for (int i = 0; i < lista.items; ++i) {
        if (o.progreso && o.progreso(i, lista.items)) {
            libro.Descartar();
            return FinExportacionLista::Cancelada;
        }
        if (o.soloMarcados && !(lista.marcado && lista.marcado(i))) continue;
        ++fila;
        for (size_t c = 0; c < lista.columnas.size(); ++c) {
            const int hoja = destino[c];
            if (hoja == 0) continue;
            const QString t = lista.texto(i, int(c)).trimmed();
            if (c == 0) {
                escribirTexto(libro, fila + 1, hoja, t);
                continue;
            }
            double numero = 0;
            QDate fecha;
            switch (ClasificarCelda(t, &numero, &fecha)) {
                case ClaseCelda::Numero: libro.Numero(fila + 1, hoja, numero, estiloNumero); break;
                case ClaseCelda::Fecha:
                    libro.Fecha(fila + 1, hoja, QDateTime(fecha, QTime(0, 0)), estiloFecha);
                    columnaConFechas[size_t(hoja)] = true;
                    break;
                case ClaseCelda::Texto: escribirTexto(libro, fila + 1, hoja, t); break;
            }
        }
    }
    // A column that received a date takes the date format as a whole. The widths stay those of
    // the list (fitting would open the narrow columns between the exported ones).
    for (int c = 1; c <= ultima; ++c)
        if (columnaConFechas[size_t(c)]) libro.FormatoColumna(c, QStringLiteral("dd/mm/yyyy"));
    if (o.vistaPrevia) libro.Apaisado();
    if (!libro.Guardar(error)) return FinExportacionLista::Fallida;
    return FinExportacionLista::Completa;
}
