#include "spreadsheet/ExportarLista.h"

#include <QStringList>
#include <algorithm>

#include "commontools/NumberText.h"
#include "spreadsheet/LibroExcel.h"

namespace {

constexpr int kAnchoMinimo = 50;

// A day-first date "d/m/yyyy" or "dd/mm/yy..." with an optional time after it, as the regional
// settings read it; the time is not kept (the sheet shows the day).
bool leerFecha(const QString& t, QDate* fecha) {
    const int barra = t.indexOf(QLatin1Char('/'));
    if (barra < 2) return false;  // no "/" or one at the second character: not a date here
    const QString s = t.trimmed();
    const int blanco = s.indexOf(QLatin1Char(' '));
    const QString dia = blanco < 0 ? s : s.left(blanco);
    const QStringList partes = dia.split(QLatin1Char('/'));
    if (partes.size() != 3) return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int d = partes[0].toInt(&ok1);
    const int m = partes[1].toInt(&ok2);
    int a = partes[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || partes[2].size() == 3 || partes[2].size() > 4) return false;
    if (partes[2].size() <= 2) a += a < 30 ? 2000 : 1900;
    const QDate f(a, m, d);
    if (!f.isValid()) return false;
    if (blanco >= 0) {
        const QString hora = s.mid(blanco + 1).trimmed();
        if (!QTime::fromString(hora, QStringLiteral("H:mm:ss")).isValid() &&
            !QTime::fromString(hora, QStringLiteral("H:mm")).isValid())
            return false;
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
                libro.Texto(fila + 1, hoja, t, 0);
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
                case ClaseCelda::Texto: libro.Texto(fila + 1, hoja, t, 0); break;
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
