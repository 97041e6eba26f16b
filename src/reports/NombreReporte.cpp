/*
 * Chooses the definition file that prints a report key. RutaReporte turns one stored name into a
 * path, with a warning and a substitute when it finds nothing. NombreReporte calls it from a list
 * of steps that share local variables: the early steps work out the machine, the voucher type and
 * the base key, the middle ones search TA_REPORTES until one sets encontrada, and the last two may
 * replace that choice with delivery-note or electronic forms. The order matters, since each step
 * reads what the earlier ones left.
 */
#include "reports/NombreReporte.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

#include "commontools/FixedWidth.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "reports/CarpetasReportes.h"
#include "reports/FallaReporte.h"
#include "reports/ReportPrinter.h"
#include "workstation/Workstation.h"

namespace {

// The first folder where reports are looked up: the program folder of the warnings.
QString carpetaPrincipal() { return CarpetasReportes::carpetas().value(0); }

// When no file is found this still builds a path, such as the main folder plus "/FC-A.json". The
// result may therefore name a file that does not exist.
QString archivoDeClave(const QString& clave) {
    const QString f = ReportPrinter::instance().Ubicar(clave);
    return f.isEmpty() ? carpetaPrincipal() + QLatin1Char('/') + clave + QStringLiteral(".json") : f;
}

QString sistemaDe(const QString& tipo) {
    try {
        return ConexionPrincipal().LookupValue(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("SISTEMA"), QStringLiteral("Codigo"), 8).toString().trimmed();
    } catch (const BuzonError&) {
        return QString();  // an unreadable type is no purchase type
    }
}

bool existe(const QString& nombre) { return !ReportPrinter::instance().Ubicar(nombre).isEmpty(); }

// A column the row does not have reads as empty text, so callers treat a missing column and a
// blank one alike.
QString texto(Recordset& rs, const char* campo) {
    const QString c = QLatin1String(campo);
    return rs.hasField(c) ? rs.Fields(c).Text() : QString();
}

// Dates of the electronic vouchers: ISO from the database, day first when written by hand.
QDate leerFecha(const QString& t, const QString& que) {
    const QString s = t.trimmed();
    // Ten characters drop a time part: "2021-03-01 00:00:00" is read as 2021-03-01.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
    // One-digit days and months make the text shorter, so it is cut at the first blank instead:
    // ten characters of "1/3/2021 10:00" would be "1/3/2021 1", which is no date. An empty text
    // fails all three forms and raises below.
    if (!d.isValid()) d = QDate::fromString(s.section(QLatin1Char(' '), 0, 0), QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) fallaReporte(QStringLiteral("No coinciden los tipos: %1 \"%2\" no es una fecha").arg(que, t), 13);
    return d;
}

}  // namespace

QString RutaReporte(const QString& archivo, const QString& clave) {
    QString nombre = archivo.trimmed();
    // The key's substitutes are tried only for an empty name. A name that was given but cannot be
    // found goes straight to the warning below.
    if (nombre.isEmpty()) {
        nombre = clave;
        if (!existe(nombre)) {
            const qsizetype n = clave.size();
            nombre.clear();
            // Accepts a type of two to four characters, a dash and one more character. "FC-A" has
            // n = 4 and its dash at index 2, so left(2) gives "FC". A key of this shape skips the
            // purchase check on the whole key even when its type has no report.
            if ((n == 4 && clave[2] == QLatin1Char('-')) || (n == 5 && clave[3] == QLatin1Char('-')) || (n == 6 && clave[4] == QLatin1Char('-'))) {
                const QString tipo = clave.left(n - 2);
                if (existe(tipo)) nombre = tipo;
            } else if (sistemaDe(clave).compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0) {
                nombre = QStringLiteral("CpteCompras");
            }
            // Last attempt, on the text before the first dash: it serves dashed keys whose type
            // has no report of its own. For a key without a dash, section returns the whole key.
            if (nombre.isEmpty()) {
                const QString tipo = clave.section(QLatin1Char('-'), 0, 0);
                if (sistemaDe(tipo).compare(QLatin1String("Compras"), Qt::CaseInsensitive) == 0) nombre = QStringLiteral("CpteCompras");
            }
        }
    }
    const QString encontrado = ReportPrinter::instance().Ubicar(nombre);
    if (!encontrado.isEmpty()) return encontrado;
    // Only the text of the warning depends on this: a name with a folder is shown as written, a
    // bare one as the file expected in the main folder.
    const QString mostrado = nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\'))
                                 ? nombre
                                 : carpetaPrincipal() + QLatin1Char('/') + CarpetasReportes::nombreBase(nombre) + QStringLiteral(".json");
    // The substitute is returned without checking that it exists. If it is missing too, the
    // failure is raised later, when ReportPrinter::Preparar looks for it.
    const QString sustituto = archivoDeClave(clave);
    Dialogs::MsgBox(QStringLiteral("No se encuentra el Archivo ") + mostrado + QStringLiteral(" (") + clave + QStringLiteral(")") +
                        QStringLiteral(" por favor verifique la configuración de Reportes") + QStringLiteral("\r\n") +
                        QStringLiteral(" Se tomara en su lugar el formulario ") + sustituto,
                    Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al Operador"));
    return sustituto;
}

QString NombreReporte(const QString& claveReporte, const QString& estacion, QStringList* copias, const QString& idComprobante) {
    DataAccess& db = ConexionPrincipal();
    const QString id = idComprobante.trimmed();
    QString resultado, computadora, tipo, base = claveReporte, fechaCpte;
    bool electronico = false, primeraBusqueda = false, encontrada = false;
    // The steps write indexes 0 to 3 directly, so the list must hold at least four entries before
    // they run.
    if (copias) {
        while (copias->size() < 4) copias->append(QString());
    }
    // Leaves rs on the row for the caller to read and returns false when there is none.
    auto fila = [&](const QString& nombre, Recordset& rs) {
        db.OpenRecordset(QStringLiteral("SELECT * FROM TA_REPORTES with(nolock) WHERE NOMBRE = ?"), rs,
                         Ado::adOpenForwardOnly, Ado::adLockReadOnly, {nombre.trimmed()});
        return !rs.Eof();
    };
    // Copy 1 has no number in its column name: 1 gives "Archivo", 2 gives "Archivo2".
    auto columna = [](int n) { return n == 1 ? QStringLiteral("Archivo") : QStringLiteral("Archivo%1").arg(n); };

    const StepRunner pasos(QStringLiteral("NombreReporte$"), mostrarErrorReporter());
    // A return inside a step leaves that step only, not the function. Results pass between steps
    // through the locals captured by reference.
    pasos.run({
        [&] { computadora = Workstation::MachineName().toUpper().trimmed(); },
        [&] { tipo = claveReporte.contains(QLatin1Char('-')) ? claveReporte.section(QLatin1Char('-'), 0, 0) : QString(); },
        [&] {
            // A key without a type part names no voucher: it is never electronic.
            if (tipo.isEmpty()) return;
            Recordset rs;
            db.OpenRecordset(QStringLiteral("select * from V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"),
                             rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tipo, id});
            if (!rs.Eof()) {
                electronico = true;
                // Kept for the comparison with the QR date in the last step, which parses it only
                // when electronico is set.
                fechaCpte = rs.Fields(QStringLiteral("Fecha_CPTE")).Text();
            }
        },
        [&] {
            static const QStringList ajustadas = {QStringLiteral("EEFC-E"), QStringLiteral("EENC-E"), QStringLiteral("EEND-E")};
            // "EEFC-E" becomes "FC-E" for the searches and form names that follow. tipo was taken
            // from the full key before this and remains "EEFC".
            if (ajustadas.contains(claveReporte, Qt::CaseInsensitive)) base = claveReporte.mid(2);
        },
        [&] {
            // Without estacion the row name is machine, user and key, as in "PC1|ANA|FC-A". With
            // estacion given, the plain key is searched already in this step.
            const QString nombre = estacion.trimmed().isEmpty()
                                       ? Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName() + QLatin1Char('|') + base
                                       : base;
            Recordset rs;
            if (!fila(nombre, rs)) return;
            encontrada = true;
            resultado = RutaReporte(texto(rs, "Archivo"), base);
            if (copias) {
                primeraBusqueda = true;
                // An empty column here goes through RutaReporte with an empty name and so gets the
                // key's own report. The general row below repeats the previous copy instead.
                for (int n = 1; n <= 4; ++n) (*copias)[n - 1] = RutaReporte(texto(rs, columna(n).toLatin1().constData()), base);
            }
        },
        [&] {
            if (encontrada) return;
            Recordset rs;
            if (!fila(base, rs)) return;
            encontrada = true;
            resultado = RutaReporte(texto(rs, "Archivo"), base);
            if (copias) {
                (*copias)[0] = RutaReporte(texto(rs, "Archivo"), base);
                // Runs upwards because an empty column takes the copy before it: with only Archivo
                // = A and Archivo3 = B, the copies are A, A, B, B.
                for (int n = 2; n <= 4; ++n) {
                    const QString valor = texto(rs, columna(n).toLatin1().constData());
                    (*copias)[n - 1] = valor.isEmpty() ? (*copias)[n - 2] : RutaReporte(valor, base);
                }
            }
        },
        [&] {
            if (encontrada) return;
            // "LiqOpg" without a row of its own borrows the row of OPG-X or PG-X. If neither
            // exists, control falls through to the empty name, which RutaReporte resolves from the
            // key.
            if (base.compare(QLatin1String("LiqOpg"), Qt::CaseInsensitive) == 0) {
                Recordset rs;
                db.OpenRecordset(QStringLiteral("SELECT * FROM TA_REPORTES with(nolock) WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X'"), rs);
                if (!rs.Eof()) {
                    encontrada = true;
                    resultado = RutaReporte(texto(rs, "Archivo"), base);
                    if (copias) {
                        for (int n = 1; n <= 4; ++n) (*copias)[n - 1] = RutaReporte(texto(rs, columna(n).toLatin1().constData()), base);
                    }
                    return;
                }
            }
            resultado = RutaReporte(QString(), base);
            if (copias) {
                for (int n = 1; n <= 4; ++n) (*copias)[n - 1] = RutaReporte(QString(), base);
            }
        },
        [&] {
            // Concerns only keys of type RM whose voucher id ends in R, in either case. Others
            // keep what the search found.
            if (tipo.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) != 0 || !id.endsWith(QLatin1Char('R'), Qt::CaseInsensitive)) return;
            const QString unidad = db.LookupValue(QStringLiteral("V_MV_CPTE"), id, QStringLiteral("UNEGOCIO"), QStringLiteral("IDCOMPROBANTE"), 8,
                                                  QStringLiteral("TC = 'RM'"))
                                       .toString();
            if (unidad.trimmed().isEmpty()) return;
            Recordset rs;
            db.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?"), rs,
                             Ado::adOpenForwardOnly, Ado::adLockReadOnly, {CommonTools::PadCode(unidad, 4)});
            const QString carpeta = rs.Eof() ? QString() : texto(rs, "ruta_reporte").trimmed();
            // A unit with a folder of its own ends the step even when RM-R is not in it: the
            // general folder is then not tried.
            if (!carpeta.isEmpty()) {
                const QString f = CarpetasReportes::buscarEn(carpeta, QStringLiteral("RM-R"));
                if (!f.isEmpty() && copias) {
                    for (QString& c : *copias) c = f;
                }
                return;
            }
            const QString v = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
            const QString f = v.trimmed().isEmpty() ? QString() : CarpetasReportes::buscarEn(v, QStringLiteral("RM-R"));
            if (!f.isEmpty()) {
                resultado = f;
                if (copias) {
                    for (QString& c : *copias) c = f;
                }
            }
        },
        [&] {
            // Has to stay last: for an electronic voucher the form found here replaces the result
            // and every copy set by the earlier steps.
            if (!electronico) return;
            QString q = Cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
            if (q.isEmpty()) q = QStringLiteral("01/03/2021");
            // The setting of this machine wins over the general one. It needs computadora from the
            // first step, giving a name like "PC1_RUTA_FORMULARIOS_EFACTURA".
            QString configurada = Cfg(computadora + QStringLiteral("_RUTA_FORMULARIOS_EFACTURA")).trimmed();
            if (configurada.isEmpty()) configurada = Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
            QString carpeta;
            if (id.isEmpty()) {
                carpeta = configurada;
            } else {
                Recordset rs;
                db.OpenRecordset(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV) = ?"), rs,
                                 Ado::adOpenForwardOnly, Ado::adLockReadOnly, {id.left(4).trimmed()});
                if (rs.Eof()) {
                    // With no unit row, a machine and user report found for a caller that asked
                    // for copies is kept: the empty carpeta ends the step below. Otherwise the
                    // configured folder is used.
                    carpeta = primeraBusqueda ? QString() : configurada;
                } else {
                    const QString usa = texto(rs, "usaefc").trimmed();
                    const bool propia = usa == QLatin1String("1") || usa.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                    const QString ruta = texto(rs, "ruta_reporte").trimmed();
                    // The unit's folder counts only when usaefc is 1 or true and ruta_reporte is
                    // filled in; in other cases the configured folder serves.
                    carpeta = propia && !ruta.isEmpty() ? ruta : configurada;
                }
            }
            if (carpeta.isEmpty()) return;
            QString forma = QDir::fromNativeSeparators(carpeta);
            if (!forma.endsWith(QLatin1Char('/'))) forma += QLatin1Char('/');
            // With folder "/forms" and base "FC-A" this gives "/forms/eFC-A.RPT".
            forma += QStringLiteral("e") + base + QStringLiteral(".RPT");
            // The comparison is strict, so a voucher dated on the cut-over day keeps the QR form.
            // With the default date, one of 28/02/2021 takes "eFC-A_SINQR.RPT".
            if (leerFecha(q, QStringLiteral("FechaInicioeFacQR")) > leerFecha(fechaCpte, QStringLiteral("Fecha_CPTE"))) {
                static const QRegularExpression rpt(QStringLiteral("\\.RPT"), QRegularExpression::CaseInsensitiveOption);
                forma.replace(rpt, QStringLiteral("_SINQR.RPT"));
            }
            // A form that cannot be found is warned about here, and the report of base replaces
            // it.
            resultado = RutaReporte(forma, base);
            if (copias) {
                for (QString& c : *copias) c = resultado;
            }
        },
    });
    return resultado;
}
