/*
 * Translates a voucher type into the engine's record selection, sort fields and report files.
 * ArmarSeleccionComprobante works in place on one struct: it sets defaults, applies the stock
 * part, then runs at most one branch of the type chain, whose small lambdas edit the selection,
 * the sort and the files. Report names come from salidaReportes().NombreReporte. An error raised
 * midway leaves the struct partly filled, so its contents should not be used after a BuzonError.
 */
#include "printing/comprobantes/SeleccionComprobante.h"

#include <algorithm>

#include "commontools/FixedWidth.h"
#include "core/Sesion.h"
#include "errors/ErrorInfo.h"
#include "printing/comprobantes/SalidaReportes.h"
#include "workstation/Workstation.h"

// "O'Brien" becomes 'O''Brien'; a single apostrophe would end the literal early and break the
// formula.
QString LiteralFormula(const QString& texto) {
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString ComplementoFormula(const QString& idComplemento) {
    bool ok = false;
    // The text is parsed and written again from the number, because it enters the formula without
    // quotes: " 007 " comes out as "7". An empty text does not parse and raises the error.
    const qlonglong n = idComplemento.trimmed().toLongLong(&ok);
    if (!ok) {
        throw BuzonError(13, QStringLiteral("El complemento del comprobante \"%1\" no es un número entero").arg(idComplemento),
                         QStringLiteral("ImprimirComprobante"));
    }
    return QString::number(n);
}

namespace {

// Ignores case but does not trim, so callers pass the already trimmed type.
bool es(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* t : lista) {
        if (tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// The report file with the "2" variant of its name ("OT.json" -> "OT2.rpt": the engine finds
// reports by base name).
QString variante2(const QString& archivo) {
    if (archivo.size() < 4) {
        throw BuzonError(5, QStringLiteral("El nombre del reporte \"%1\" es demasiado corto para su variante 2").arg(archivo),
                         QStringLiteral("ImprimirComprobante"));
    }
    const qsizetype punto = archivo.lastIndexOf(QLatin1Char('.'));
    const qsizetype barra = std::max(archivo.lastIndexOf(QLatin1Char('/')), archivo.lastIndexOf(QLatin1Char('\\')));
    // A dot counts as the start of the extension only after the last path separator, so one in a
    // folder name is ignored. With no such dot the last four characters are cut, which is why
    // shorter names are refused above.
    const QString sinExtension = punto > barra ? archivo.left(punto) : archivo.left(archivo.size() - 4);
    return sinExtension + QStringLiteral("2.rpt");
}

}  // namespace

void ArmarSeleccionComprobante(SeleccionComprobante& s) {
    SalidaReportes& salida = salidaReportes();
    const QString tipo = s.tc.trimmed();
    // Several branches compare TC with this form from PadCode at width 4, while others use
    // unpadded literals such as 'PE' or 'IR'. The two are not interchangeable within a branch.
    const QString t4 = LiteralFormula(CommonTools::PadCode(s.tc, 4));
    const QString id = s.idComprobante.trimmed();
    // Taken from the untrimmed id, where position matters: type "FC" with "000100001234A" gives
    // the key "FC-A". A shorter id gives an empty letter and the key "FC-".
    const QString letra = s.idComprobante.mid(12, 1);
    const QString clave = s.tc + QLatin1Char('-') + letra;
    // Buffer rows are filtered by USUARIO with one of two identities: the sales and AutOt branches
    // use this "machine|user" text, the payment and receipt branches the session's section. The
    // filter must match the value stored in the rows or the report finds none.
    const QString usuario = Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName();
    const QString estacion = Sesion::instance().SeccionIni;
    const bool todos = s.todosLosComprobantes;
    static const QStringList retenciones = {QStringLiteral("RETIGAN"), QStringLiteral("RETIBR"), QStringLiteral("RETIVA"),
                                            QStringLiteral("RETSUSS")};
    const bool retencion = retenciones.contains(s.codigoReporte, Qt::CaseInsensitive);

    // This default survives when no branch looks a report up, as for an "OPG" withholding
    // certificate, whose report code is itself the file.
    if (s.archivoReporte.isEmpty()) s.archivoReporte = s.codigoReporte;
    while (s.reportesCopia.size() < 4) s.reportesCopia.append(QString());
    // Joins with AND only when a condition is already there: "A" plus "B" gives "A AND B", and an
    // empty selection just takes "B". The caller's own condition is kept this way.
    auto agregar = [&](const QString& parte) {
        if (!s.seleccion.trimmed().isEmpty()) s.seleccion += QStringLiteral(" AND ");
        s.seleccion += parte;
    };
    // Unlike agregar, this discards what the caller and the stock part put in the selection.
    auto fijar = [&](const QString& texto) { s.seleccion = texto; };
    auto buscar = [&](const QString& claveReporte, const QString& sw = QString(), const QString& idBuscado = QString()) {
        s.archivoReporte = salida.NombreReporte(claveReporte, sw, &s.reportesCopia, idBuscado);
    };
    // Replaces only the first sort field; further ones the caller passed remain.
    auto ordenar = [&](const QString& texto) {
        if (s.ordenamiento.isEmpty()) s.ordenamiento.append(QString());
        s.ordenamiento[0] = texto;
    };
    // Built only when called, so a complement that is not a whole number raises its error only in
    // the branches that use it, and not when all vouchers are wanted.
    auto condicionVenta = [&] {
        return QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {V_MV_CPTE.IDCOMPLEMENTO} = ") +
               ComplementoFormula(s.idComplemento) + QStringLiteral(" AND {Aux_MV_CPte.USUARIO} = ") + LiteralFormula(usuario);
    };

    // Not exclusive with the chain below: a stock voucher whose type is also listed there has its
    // selection extended or replaced, and its report is looked up again.
    if (s.esStock) {
        agregar(QStringLiteral(" {V_MV_STOCK.TC} = ") + LiteralFormula(s.tc));
        if (!todos) agregar(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + LiteralFormula(id) + QLatin1Char(' '));
        ordenar(QString());
        buscar(QStringLiteral("STK5"));
    }

    if (es(tipo, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "REC", "EEFC", "EENC", "EEND"})) {
        agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + t4);
        if (!todos) agregar(condicionVenta());
        // The only lookup that passes the voucher id, so NombreReporte can take the single voucher
        // into account here.
        buscar(clave, QString(), id);
        // Depends on the report code, not the type. The copy files change together with the main
        // one, so an empty copy name also raises the "too short" error.
        if (s.codigoReporte.trimmed().compare(QLatin1String("OT2"), Qt::CaseInsensitive) == 0) {
            s.archivoReporte = variante2(s.archivoReporte);
            for (QString& c : s.reportesCopia) c = variante2(c);
        }
    } else if (es(tipo, {"OP"})) {
        agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + t4);
        if (!todos) agregar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QLatin1Char(' '));
        ordenar(QStringLiteral("+{V_Mv_CpteInsumos.Id}"));
        buscar(clave);
    } else if (es(tipo, {"PE"})) {
        // Adds no condition: the caller's selection goes through as it came.
        ordenar(QString());
        buscar(QStringLiteral("ParteConsumoPE"));
    } else if (es(tipo, {"IR"})) {
        agregar(QStringLiteral(" {V_MV_STOCK.TC} = 'IR'"));
        if (!todos) agregar(QStringLiteral("{V_MV_STOCK.IDCOMPROBANTE} = ") + LiteralFormula(id) + QLatin1Char(' '));
        ordenar(QString());
        buscar(QStringLiteral("IR-OC"));
    } else if (es(tipo, {"PEC", "PECO", "PEBA", "PEBR"})) {
        // These types are all stored as 'PE'; the type asked for only chooses the order-ticket
        // layout. The id always filters, even when all vouchers are asked for.
        agregar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'PE'"));
        // Applies to "PEC" alone. The flag is only ever raised here, never cleared, so a struct
        // used again keeps it.
        if (es(tipo, {"PEC"}) && s.destinoDefault.trimmed().compare(QLatin1String("Impresora"), Qt::CaseInsensitive) == 0) {
            s.forzarImpresora = true;
        }
        buscar(es(tipo, {"PEC"})    ? QStringLiteral("COMANDA")
               : es(tipo, {"PECO"}) ? QStringLiteral("COMANDA_COCINA")
               : es(tipo, {"PEBA"}) ? QStringLiteral("COMANDA_BAR")
                                    : QStringLiteral("COMANDA_BAR2"));
    } else if (es(tipo, {"T3"})) {
        if (!todos) {
            // The caller's condition is replaced only for a single voucher; for all of them it
            // stays as passed.
            fijar(QStringLiteral("({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" )"));
        }
        buscar(QStringLiteral("RP_MV_3ros"), estacion);
    } else if (es(tipo, {"LQ"})) {
        fijar(QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {V_MV_CPTE.TC} = 'OT'"));
        buscar(QStringLiteral("RP_Liq_Com"), estacion);
    } else if (es(tipo, {"STK5", "STK7"})) {
        // Adds no condition of its own; the selection comes from the stock block when esStock is
        // set. "STK5CLIENTE" keeps the file chosen so far instead of looking one up.
        if (s.codigoReporte.compare(QLatin1String("STK5CLIENTE"), Qt::CaseInsensitive) != 0) buscar(clave);
    } else if (es(tipo, {"OPG"})) {
        fijar(QStringLiteral("{V_MV_CPTE.TC} = ") + t4);
        if (!retencion) buscar(clave);
        if (!todos) {
            if (retencion) {
                // A withholding certificate is selected by voucher alone; the ordinary payment
                // order also needs the buffer rows of this station.
                agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id));
            } else {
                agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" and {AUX_MV_CPTE.USUARIO} = ") +
                        LiteralFormula(estacion));
            }
        }
    } else if (es(tipo, {"PG", "PGFP"}) && retencion) {
        fijar(QStringLiteral("{V_MV_CPTE.TC} = ") + t4);
        if (!todos) agregar(QStringLiteral(" {V_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id));
        buscar(s.codigoReporte);
    } else if (es(tipo, {"PG", "PGFP"})) {
        fijar(QStringLiteral("{AUX_MV_CPTE.TC} = ") + t4);
        agregar(QStringLiteral("{AUX_MV_CPTE.USUARIO} = ") + LiteralFormula(estacion));
        if (!todos) {
            agregar(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") +
                    ComplementoFormula(s.idComplemento));
        }
        buscar(QStringLiteral("LiqOPG"));
    } else if (es(tipo, {"CB", "CBCT", "CBFP"})) {
        agregar(QStringLiteral(" {AUX_MV_CPTE.TC} = ") + t4);
        agregar(QStringLiteral(" {AUX_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {AUX_MV_CPTE.IDCOMPLEMENTO} = ") +
                ComplementoFormula(s.idComplemento));
        agregar(QStringLiteral(" {AUX_MV_CPTE.USUARIO} = ") + LiteralFormula(estacion));
        // Replaces the whole sort list, not just its first entry as ordenar does.
        s.ordenamiento = QStringList{QString()};
        buscar(clave);
    } else if (es(tipo, {"AutOt"})) {
        // The type is compared ignoring case, and the records selected are those of work orders,
        // "OT".
        agregar(QStringLiteral(" {V_MV_CPTE.TC} = ") + LiteralFormula(CommonTools::PadCode(QStringLiteral("OT"), 4)));
        if (!todos) agregar(condicionVenta());
        ordenar(QStringLiteral("+{Aux_Mv_Cpte.ID}"));
        buscar(QStringLiteral("AutOT"));
        // Every copy uses the main report, whatever copy files the lookup returned.
        for (QString& c : s.reportesCopia) c = s.archivoReporte;
    } else if (es(tipo, {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
        // Purchase vouchers are matched by the trimmed, unpadded type, and the id always filters,
        // even when all vouchers are asked for.
        agregar(QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = ") + LiteralFormula(id) + QStringLiteral(" AND {C_MV_CPTE.TC} = ") +
                LiteralFormula(tipo));
        buscar(clave);
    }
}
