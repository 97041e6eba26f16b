/*
 * Reads numbers and dates out of mail protocol text, looks up and adds rows over the program's
 * main connection, and writes a small HTML page to disk. The number readers share valor, which
 * gives 0 for text that begins with no number. GenerarUIDL leaves results in shared state, the
 * current UIDL and the window's Guardar flag, besides the path it returns. RegistrarMensaje and
 * writeHTMLInicio run their work inside a StepRunner that is handed an error reporter; the other
 * routines have no handler of their own, so an exception reaches their caller.
 */
#include "mailbox/RecepcionAnterior.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/EstadoCorreo.h"
#include "core/FileHelpers.h"
#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dialogs/StepRunner.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "workstation/Clock.h"
#include "workstation/DataFolder.h"

namespace RecepcionAnterior {

namespace {

ErrorReporterFn reportadorRecepcion() {
    return [](const ErrorInfo& e, int botones, const QString& rutina) {
        return CommonTools::ReportError(e, botones, rutina);
    };
}

// The number a text begins with (blanks before it skipped); 0 when it begins with none.
double valor(const QString& texto) {
    // Matches a plain decimal with a point and nothing more: "12.5 KB" gives 12.5, "3,7" gives 3,
    // "1e3" gives 1 and "+OK" gives 0.
    static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = numero.match(texto);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
long redondeo(double v) { return static_cast<long>(std::nearbyint(v)); }

// Empty parts are kept, so a doubled or trailing blank shifts the positions: "+OK 3 1200 " ends in
// an empty part, which makes ValorUltimo 0 and ValorPenultimo 1200.
QStringList partes(const QString& linea) { return linea.split(QLatin1Char(' ')); }

}  // namespace

long ValorPenultimo(const QString& linea) {
    const QStringList p = partes(linea);
    if (p.size() < 2) throw BuzonError(9, QStringLiteral("Subíndice fuera del intervalo"));
    return redondeo(valor(p.at(p.size() - 2)));
}

// Splitting an empty line still yields one empty part, so last() has an element to return and the
// result is 0.
long ValorUltimo(const QString& linea) { return redondeo(valor(partes(linea).last())); }

void CompararEstado(long numero, bool& distinto) {
    static const long guardado = 0;  // nothing ever keeps a number here
    distinto = numero != guardado;
}

QString GenerarUIDL(long n) {
    // A reference, so each assignment below changes the shared UIDL at once; if the query throws,
    // it is left empty.
    QString& uidl = EstadoCorreo::instance().UIDLActual;
    FrmHistoricoEstado& e = FrmHistoricoEstado::instance();
    uidl.clear();
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("select max(id) as ID from v_ma_emailmov"), rs);
    // max(id) over an empty table still returns one row, holding null, so Eof alone does not
    // detect that case; the null reads as 0 through valor.
    const double maximo = rs.Eof() ? 0.0 : valor(CommonTools::NullToText(rs.value(QStringLiteral("ID"))));
    rs.Close();
    // The cast to an integer matters: QString::number on a double keeps six significant digits and
    // would turn 1234567 into "1.23457e+06". A largest id of 57 gives "57"; an empty table with n
    // = 3 gives "4".
    uidl = maximo > 0 ? QString::number(static_cast<qint64>(maximo)) : QString::number(static_cast<qint64>(maximo) + 1 + n);
    if (ArchivoExiste(e.CarpetaMails + uidl + QStringLiteral(".eml"))) {
        e.Guardar = false;
        return e.CarpetaMails + QString::number(n) + QStringLiteral(".eml");
    }
    e.Guardar = true;
    return e.CarpetaMails + uidl + QStringLiteral(".eml");
}

void RegistrarMensaje(const QString& UIDL, const QString& De, const QString& Para, const QString& Asunto,
                      const QVariant& FechaHora, const QString& NombreDe, const QString& CC, const QString& Tipo,
                      const QString& Cuenta, const QString& Adjunto) {
    const StepRunner pasos(QString(), reportadorRecepcion());
    pasos.step([&] {
        DataAccess& db = ConexionPrincipal();
        // With an empty table the step ends here: nothing is inserted and no error is reported.
        if (!HayMensajes(db)) return;
        // The values are bound by position, so their list must keep the order of the columns.
        // Leido and Eliminado are literal zeros and take no value from it.
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, Asunto, FechaHora, NombreDe, CC, Tipo, Cuenta, "
                              "Adjunto, CuentaEmail, Usuario, Leido, Eliminado) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
               {UIDL, De, Para, Asunto, FechaHora, NombreDe, CC, Tipo, Cuenta, Adjunto,
                FrmHistoricoEstado::instance().CfgUsuario, db.User});
    });
}

bool HayMensajes(DataAccess& cn) {
    Recordset rs;
    // One row is enough to answer, so the table is not counted.
    cn.OpenRecordset(QStringLiteral("select top 1 ID from V_MA_EMAILMOV"), rs);
    return !rs.Eof();
}

QString FechaCorrecta(const QString& Fecha) {
    // Tested before trimming: a header made only of blanks does not give the current time.
    if (Fecha.isEmpty()) {
        const QDateTime ahora = Clock::now();
        return ahora.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + ahora.toString(QStringLiteral("HH:mm:ss"));
    }
    QString t = Fecha.trimmed();
    // 37 characters is the 31-character form plus a six-character zone name such as " (ART)",
    // which is cut so that the layout below fits.
    if (t.size() == 37) t = t.left(t.size() - 6).trimmed();
    QString dia, mes, anio, hora;
    // Positions count from 1, as the header's fixed layout gives them.
    const auto parte = [&t](int desde, int largo) { return t.mid(desde - 1, largo).trimmed(); };
    // The length tells a two-digit day (31) from a one-digit day (30). Any other length leaves all
    // four parts empty, and the result is then "// ".
    if (t.size() == 31 || t.size() == 30) {
        const bool dosDigitos = t.size() == 31;
        t = t.left(t.size() - 5).trimmed();
        // A one-digit day moves the time one place left. The other fields are cut one character
        // wide, and trimming absorbs the shift: positions 8 to 11 hold " Apr" or "Apr ".
        hora = parte(dosDigitos ? 18 : 17, 8);
        mes = parte(8, 4);
        dia = parte(5, 3);
        anio = parte(12, 5);
    }
    if (mes == QLatin1String("Apr")) mes = QStringLiteral("04");
    // "Mon, 5 Apr 2024 10:20:30 -0300" therefore ends as "05/04/2024 10:20:30".
    if (dia.size() == 1) dia.prepend(QLatin1Char('0'));
    return dia + QLatin1Char('/') + mes + QLatin1Char('/') + anio + QLatin1Char(' ') + hora;
}

QString VerificaCtaAsociadad(const QString& Correo) {
    // No address means no query, so contacts stored with an empty email are not matched.
    if (Correo.isEmpty()) return {};
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("select CuentaRel from ma_contactos where email = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, {Correo});
    // The query has no ordering, so when several contacts share the address the database decides
    // which one comes first.
    const QString cuenta = rs.Eof() ? QString() : CommonTools::NullToText(rs.value(QStringLiteral("CuentaRel")));
    rs.Close();
    return cuenta;
}

QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames) {
    const QString dos = QStringLiteral("\"\"");
    QString h = QStringLiteral("<HTML><HEAD>");
    h += QStringLiteral("<META NAME=") + dos + QStringLiteral("; GENERATOR; ") + dos + QStringLiteral("; CONTENT = ") +
         dos + QStringLiteral("eMail") + dos + QStringLiteral(" > ");
    h += QStringLiteral("<META HTTP-EQUIV=") + dos + QStringLiteral("Content-Type") + dos +
         QStringLiteral("; CONTENT = ") + dos + QStringLiteral("; Text / html; Charset = iso - 8859 - 1; ") + dos +
         QStringLiteral(" > ");
    h += QStringLiteral("<!-- Generado por Rizazer ez Uvurovizire - ") +
         Clock::now().date().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->");
    h += QStringLiteral("<TITLE> ") + Titulo + QStringLiteral("</TITLE>");
    h += QStringLiteral("<LINK REL ='stylesheet' TYPE='text/css' HREF='Style_VavoVUZU.css' TITLE='Style'></HEAD>");
    // A page with frames takes a frameset in place of a body, so the tag is left out; otherwise
    // the caller has to close it, as writeHTMLInicio does.
    if (!blnWithFrames) h += QStringLiteral("<BODY>");
    return h;
}

void writeHTMLInicio(const QString& strNombreArchivo, const QString& Cual) {
    const StepRunner pasos(QStringLiteral("Generar"), reportadorRecepcion());
    pasos.step([&] {
        QFile f(strNombreArchivo);
        // Truncation replaces an earlier page. A failed open throws inside the step, so it goes to
        // the step's error handling instead of straight to the caller.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw BuzonError(75, QStringLiteral("No se pudo escribir %1: %2").arg(strNombreArchivo, f.errorString()));
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open.
        QTextStream out(&f);
        const auto linea = [&out](const QString& t) { out << t << '\n'; };
        linea(getCabeceraHTML(QStringLiteral("ANALISIS DE STOCK"), false));
        for (const char* t : {"<p>&nbsp;</p>", "<table border=0 width=100% id=table1>", "<tr>", "<td>",
                              "<p align=center><b><font size=5 color=#000000>Zeda e-Mail</font></b></td>", "</tr>",
                              "<tr>", "<td>"})
            linea(QString::fromUtf8(t));
        linea(QStringLiteral("<p align=center><strong><em><font color=#006600>Recepción de Email</font></em></strong></td>"));
        linea(QStringLiteral("</tr>"));
        linea(QStringLiteral("</table>"));
        const QString carpeta = CommonTools::WithBackslash(DataFolder::path()) + QStringLiteral("imagenes/");
        const auto imagen = [&](const char* nombre) {
            // The path is returned only when the file exists; an empty result lets the default
            // branch below leave the picture out.
            const QString ruta = carpeta + QString::fromLatin1(nombre);
            return ArchivoExiste(ruta) ? ruta : QString();
        };
        const QString c = Cual.toUpper();
        // Cual is compared in upper case, so "pe" works like "PE". PE takes V.JPG, GV and GC share
        // ENCO.JPG, and any other value falls to Mail.JPG.
        if (c == QLatin1String("PE") || c == QLatin1String("GV") || c == QLatin1String("GC")) {
            const QString ruta = imagen(c == QLatin1String("PE") ? "V.JPG" : "ENCO.JPG");
            linea(QStringLiteral("<P><img border=0 src=file:///") + ruta + QStringLiteral(" align=right></p>"));
        } else if (const QString ruta = imagen("Mail.JPG"); !ruta.isEmpty()) {
            linea(QStringLiteral("<P align=center>&nbsp;</p>"));
            linea(QStringLiteral("<P align=center><img border=0 src=file:///") + ruta + QStringLiteral(" align=center></p>"));
        }
        linea(QStringLiteral("</BODY>"));
        linea(QStringLiteral("</HTML>"));
    });
}

}  // namespace RecepcionAnterior
