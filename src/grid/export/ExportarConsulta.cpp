#include "grid/export/ExportarConsulta.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "spreadsheet/LibroExcel.h"

QString LetraColumna(int indice) {
    if (indice < 0) throw std::out_of_range("LetraColumna");
    constexpr int kUltimaColumna = 16383;  // XFD
    if (indice > kUltimaColumna) return QString();
    QString letras;
    for (int n = indice + 1; n > 0; n = (n - 1) / 26) letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

namespace {

// A text that reads as a date: dd/mm/yyyy or yyyy-mm-dd, with an optional time of day.
QDateTime fechaDeTexto(const QString& t) {
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:(\d{1,2})/(\d{1,2})/(\d{4})|(\d{4})-(\d{2})-(\d{2}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return {};
    const QDate d = m.capturedLength(1) ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                        : QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid()) return {};
    QTime h(0, 0);
    if (m.capturedLength(7)) h = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt());
    if (!h.isValid()) return {};
    return QDateTime(d, h);
}

// Cheap tests that spare the costly readings of most cells. CommonTools::ToCurrency gives 0 for a
// text holding anything but digits, points, commas, a sign and blanks; a date starts with a digit.
bool podriaSerNumero(const QString& t) {
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!(c.isDigit() || u == u'.' || u == u',' || u == u'+' || u == u'-' || c.isSpace())) return false;
    }
    return true;
}
bool podriaSerFecha(const QString& t) {
    for (const QChar c : t) {
        if (!c.isSpace()) return c.isDigit();
    }
    return false;
}

// A number the field holds as a number whose text surely reads back as a non-zero amount (four
// decimals, within what CommonTools::ToCurrency can hold): written without going through text.
bool montoSeguro(const QVariant& v, double& n) {
    const int id = v.typeId();
    if (id != QMetaType::Double && id != QMetaType::LongLong) return false;
    n = v.toDouble();
    const double a = std::fabs(n);
    return a >= 0.0001 && a < 1e14;
}

struct Columna {
    int campo;  // position in the query
    int hoja;   // sheet column, from 1
};

}  // namespace

ResultadoExportacion ExportarConsulta(DataAccess& db, const OpcionesExportacion& o, QString* error) {
    const Qt::CaseSensitivity cs = o.ignorarMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive;
    Recordset rs;
    try {
        db.OpenRecordset(o.sql, rs);
    } catch (const std::exception&) {
        return ResultadoExportacion::SinFilas;
    }
    if (rs.Eof()) return ResultadoExportacion::SinFilas;

    // Fields named "ID" are left out of the headers, the data and the totals alike, so every
    // title stands over its own data.
    std::vector<Columna> columnas;
    EncabezadoExcel e;
    e.titulo = o.titulo;
    e.subtitulo = o.subtitulo;
    e.fecha = o.fecha;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const Field& f = rs.Fields(i);
        if (f.Name().compare(QLatin1String("ID"), cs) == 0) continue;
        columnas.push_back({i, int(columnas.size()) + 1});
        e.titulos.push_back(f.Name());
        e.anchos.push_back(std::max(500, f.DefinedSize()));
    }
    if (!o.aplicarUltimoAncho && !e.anchos.empty()) e.anchos.pop_back();

    LibroExcel libro(o.destino, 2);
    if (!libro.Abierto()) {
        if (error) *error = QStringLiteral("No se pudo crear el libro %1.").arg(o.destino);
        return ResultadoExportacion::Fallida;
    }
    const int encabezado = FormatearEncabezado(libro, e);
    int fila = encabezado;
    // Counting a streamed query reads it twice: the caller passes the count it already has.
    const qint64 total = o.total;
    qint64 hechos = 0;

    // The formats are made once: by kind of cell and by shade (0 or 15).
    enum Tipo { kNada, kMonto, kTexto, kFecha, kHora, kTipos };
    const QString numeros[kTipos] = {QString(), QStringLiteral("#,##0.00"), QStringLiteral("@"),
                                     QStringLiteral("dd/mm/yyyy"), QStringLiteral("hh:mm:ss")};
    int estilos[kTipos][2];
    for (int k = 0; k < kTipos; ++k)
        for (int s = 0; s < 2; ++s) {
            FormatoCelda f;
            f.numero = numeros[k];
            f.relleno = s ? 15 : 0;
            estilos[k][s] = libro.Estilo(f);
        }
    std::vector<bool> conFecha(columnas.size() + 1, false);
    // The number format each column last took from a date (-1 none yet).
    std::vector<int> formatoFecha(columnas.size() + 1, -1);
    while (!rs.Eof()) {
        if (o.progreso && o.progreso(hechos, total)) return ResultadoExportacion::Cancelada;
        const int destino = fila + 1;
        const int s = destino % 2 == 0 ? 0 : 1;
        for (const Columna& c : columnas) {
            const Field& campo = rs.Fields(c.campo);
            const int tipo = campo.Type();
            const bool numerico = tipo == Ado::adNumeric || tipo == Ado::adCurrency;
            if (campo.IsNull()) {
                // The cell takes its field's number format and stays empty.
                libro.Vacia(destino, c.hoja, estilos[numerico ? kMonto : tipo == Ado::adInteger ? kNada : kTexto][s]);
                continue;
            }
            const bool esFecha = DataAccess::IsDateType(tipo);
            if (tipo == Ado::adInteger || numerico) {
                double n = 0;
                if (montoSeguro(campo.Value(), n)) {
                    libro.Numero(destino, c.hoja, n, estilos[tipo == Ado::adInteger ? kNada : kMonto][s]);
                    continue;
                }
            }
            const QString t = esFecha ? QString() : campo.Text();
            if (!esFecha && podriaSerNumero(t) && CommonTools::ToCurrency(t) != 0) {
                if (tipo == Ado::adInteger)
                    libro.Numero(destino, c.hoja, campo.Number(), estilos[kNada][s]);
                else if (numerico)
                    libro.Numero(destino, c.hoja, campo.Number(), estilos[kMonto][s]);
                else  // every other type goes in as text, leading zeros and all
                    libro.Texto(destino, c.hoja, t, estilos[kTexto][s]);
                continue;
            }
            const QDateTime fecha = esFecha ? campo.Date() : podriaSerFecha(t) ? fechaDeTexto(t.trimmed()) : QDateTime();
            if (fecha.isValid()) {
                // A date-time with a time of day reads with ":"; midnight reads as the date alone.
                const bool conHora = esFecha ? fecha.time() != QTime(0, 0) : t.contains(u':');
                const bool hora = conHora && campo.Name().compare(QLatin1String("FhUltimoCosto"), cs) != 0;
                if (hora)
                    libro.Fecha(destino, c.hoja, QDateTime(QDate(), fecha.time()), estilos[kHora][s]);
                else
                    libro.Fecha(destino, c.hoja, QDateTime(fecha.date(), QTime(0, 0)), estilos[kFecha][s]);
                // The column takes the format of the last date written in it.
                const int formato = hora ? kHora : kFecha;
                if (formatoFecha[size_t(c.hoja)] != formato) {
                    formatoFecha[size_t(c.hoja)] = formato;
                    libro.FormatoColumna(c.hoja, numeros[formato]);
                }
                if (!conFecha[size_t(c.hoja)]) {
                    conFecha[size_t(c.hoja)] = true;
                    libro.AjustarColumnas();
                }
                continue;
            }
            libro.Texto(destino, c.hoja, t.trimmed(), estilos[kNada][s]);
        }
        ++fila;
        ++hechos;
        // A move that fails ends the records here instead of reading the same row again.
        try {
            rs.MoveNext();
        } catch (const std::exception&) {
            break;
        }
    }
    if (o.progreso && o.progreso(hechos, total)) return ResultadoExportacion::Cancelada;

    if (!o.camposTotaliza.isEmpty() && fila > encabezado) {
        FormatoCelda negrita;
        negrita.negrita = true;
        const QStringList nombres = o.camposTotaliza.split(u',');
        for (const QString& nombre : nombres)
            for (const Columna& c : columnas) {
                if (rs.Fields(c.campo).Name().compare(nombre, cs) != 0) continue;
                const QString l = LetraColumna(c.hoja - 1);
                libro.Formula(fila + 1, c.hoja,
                              QStringLiteral("=SUM(%1%2:%1%3)").arg(l).arg(encabezado + 1).arg(fila), negrita);
            }
    }
    QString motivo;
    if (!libro.Guardar(&motivo)) {
        if (error) *error = motivo;
        return ResultadoExportacion::Fallida;
    }
    return ResultadoExportacion::Completa;
}
