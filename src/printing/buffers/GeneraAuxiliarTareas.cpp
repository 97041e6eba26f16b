#include "printing/buffers/GeneraAuxiliarTareas.h"

#include "core/Fechas.h"
#include "core/Montos.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/buffers/CorridaBuffer.h"
#include "printing/buffers/ReemplazaAcentosRtf.h"

namespace {

const QString kInsertarTarea = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario,TC,IdComprobante,IdComplemento,Tipo,Columna1,Columna2,Columna3,Columna4,"
    "Columna5,Columna6,Columna7) VALUES (?,?,?,?,'TA',?,?,?,?,?,?,?)");

bool esTexto(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString titulo(const Corrida& c) {
    const QString t = c.tc.trimmed();
    return esTexto(t, "PR") || esTexto(t, "OT") ? QStringLiteral("Detalles de Tareas a Realizar")
                                                : QStringLiteral("Detalles de Tareas Realizadas");
}

// The hours of a minutes column. A work order hides them behind six blanks when the amounts
// of work orders are not shown; a blank value shows as no time rather than losing the row.
QString horas(const Corrida& c, const Field& minutos) {
    if (esTexto(c.tc, "OT") && c.noMostrarImportes) return QString(6, QLatin1Char(' '));
    const bool blanco = minutos.IsNull() || minutos.Text().trimmed().isEmpty();
    return MinutosAHoras(blanco ? 0.0 : minutos.Number());
}

QString importe(const Field& campo) { return FmtMoneda(TextoLeido(campo), -1, false); }

bool esTextoRico(const QString& texto) {
    return texto.contains(QLatin1String("{\\rtf1\\ansi"), Qt::CaseInsensitive) ||
           texto.contains(QLatin1String("{\\rtf1\\fbidis"), Qt::CaseInsensitive);
}

void lineasDeTareas(Corrida& c, Recordset& rs) {
    GeneraAuxiliarTitulo(c, titulo(c));
    for (; !rs.Eof(); rs.MoveNext()) {
        c.paso([&] {
            const QString tarea = TextoLeido(rs.Fields(QStringLiteral("IDTAREA"))).trimmed();
            const bool escrita = c.escribir(
                kInsertarTarea, c.claveFila() << tarea << TextoLeido(rs.Fields(QStringLiteral("Descripcion"))).trimmed()
                                              << QStringLiteral(" ") << horas(c, rs.Fields(QStringLiteral("Horas")))
                                              << importe(rs.Fields(QStringLiteral("ValorHora")))
                                              << importe(rs.Fields(QStringLiteral("Total")))
                                              << importe(rs.Fields(QStringLiteral("valorHora_S_Iva"))));
            if (!escrita) return;
            // The rich-text description goes on a row of its own right after its task's row.
            QString adicional = TextoLeido(rs.Fields(QStringLiteral("descripcionadicional")));
            if (!esTextoRico(adicional.trimmed())) return;
            const QString cero = QStringLiteral("0");
            c.escribir(kInsertarTarea, c.claveFila() << tarea << ReemplazaAcentosRtf(adicional) << QStringLiteral("")
                                                     << cero << cero << cero << cero);
        });
    }
}

// The time log of the one task the run prints: a row per entry, its observations (when it has
// any) after the description in a rich-text form the voucher forms print as two lines.
void diarioDeLaTarea(Corrida& c) {
    Recordset rs;
    c.db.OpenRecordset(QStringLiteral("SELECT * FROM V_MV_DIARIOS") + kCondicionCpte +
                           QStringLiteral(" AND IDTAREA = ? ORDER BY ID"),
                       rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, c.filtroCpte() << c.idtarea);
    GeneraAuxiliarTitulo(c, titulo(c));
    for (; !rs.Eof(); rs.MoveNext()) {
        c.paso([&] {
            const QString descripcion = TextoLeido(rs.Fields(QStringLiteral("Descripcion"))).trimmed();
            const QString observaciones = TextoLeido(rs.Fields(QStringLiteral("Observaciones")));
            // The form's rich-text field is left open, as the forms have always received it.
            const QString texto = observaciones.trimmed().isEmpty()
                                      ? descripcion
                                      : QStringLiteral("{\\rtf1\\ansi ") + descripcion + QStringLiteral("\r\n ") +
                                            observaciones;
            const QString cero = QStringLiteral("0");
            c.escribir(kInsertarTarea, c.claveFila() << TextoLeido(rs.Fields(QStringLiteral("IDTAREA"))).trimmed()
                                                     << texto << QStringLiteral(" ")
                                                     << horas(c, rs.Fields(QStringLiteral("Minutos"))) << cero << cero
                                                     << cero);
        });
    }
}

}  // namespace

void GeneraAuxiliarTareas(Corrida& c) {
    Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTETAREAS") + kCondicionCpte;
    QVariantList valores = c.filtroCpte();
    if (!c.idtarea.isEmpty()) {
        sql += QStringLiteral(" AND IDTAREA = ?");
        valores << c.idtarea;
    }
    c.db.OpenRecordset(sql + QStringLiteral(" ORDER BY ID"), rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
    if (!rs.Eof()) {
        lineasDeTareas(c, rs);
        return;
    }
    rs.Close();
    if (!c.idtarea.isEmpty()) diarioDeLaTarea(c);
}
