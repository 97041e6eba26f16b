/*
 * Prints one voucher: it collects the company data, formulas, printer settings and selection,
 * settles the destination and then runs the reports. ImprimirComprobante fills a Pedido through a
 * chain of StepRunner steps, and Impresion prints from that same Pedido afterwards, as numbered
 * copies or as one named report. The steps rely on values left by earlier ones, so their order
 * matters. An accounting voucher is handed to ImprimirAsientosComprobante instead, and the steps
 * after it do nothing. The report output is a shared object, which is why the request ends by
 * resetting it.
 */
#include "printing/comprobantes/ImprimirComprobante.h"

#include <cmath>
#include <functional>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/DatosEmpresa.h"
#include "core/MostrarError.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "printing/comprobantes/AsientosComprobante.h"
#include "printing/comprobantes/ImpresoraComprobante.h"
#include "printing/comprobantes/MediosDePago.h"
#include "printing/comprobantes/SalidaReportes.h"
#include "printing/comprobantes/SeleccionComprobante.h"
#include "printing/tickets/TicketCocinaRuteo.h"
#include "reports/ReportPrinter.h"

// The third copy and those after it share a word: 1 gives ORIGINAL, 2 DUPLICADO, 3 and 4 both
// TRIPLICADO. Zero or less counts as the first copy.
QString PalabraCopia(int copia) {
    if (copia <= 1) return QStringLiteral("ORIGINAL");
    if (copia == 2) return QStringLiteral("DUPLICADO");
    return QStringLiteral("TRIPLICADO");
}

namespace {

constexpr qint16 kPantalla = ReportPrinter::ScreenDestination;
constexpr qint16 kImpresora = ReportPrinter::PrinterDestination;
constexpr qint16 kCorreo = ReportPrinter::MailDestination;

// Blanks around the type and its case do not matter: " fc " matches "FC".
bool esUno(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* t : lista) {
        if (tipo.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool igual(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// One print request: the values the steps share.
struct Pedido {
    QString tc, id, complemento, codigoReporte, fecha, reporte;
    bool todos = false, unaCopia = false;
    // These four point at the caller's own arguments, so what the selection step writes there is
    // what the prints read. The request must not outlive the call.
    QStringList* ordenamiento = nullptr;
    QString* seleccion = nullptr;
    qint16* destino = nullptr;
    bool* esContable = nullptr;

    QStringList listaFormulas;
    // Starts as the report code; the selection step may replace it.
    QString archivoReporte;
    // One form per copy, for copies 1 to 4.
    QStringList reportesCopia;
    bool esStock = false, esElectronico = false;
    DatosFiscales empresa;
    QString impresora, destinoDefault, usuarioImpresora;
    qint16 copias = 0, lineas = 0;
    QStringList formulasT3;
};

class Impresion {
public:
    // Request and runner are held by reference: both must outlive this object, and values set in
    // the request after construction are seen by the prints.
    Impresion(Pedido& p, const StepRunner& pasos) : p_(p), pasos_(pasos), salida_(salidaReportes()) {}

    // False when the operator chose to leave.
    bool paso(const std::function<void()>& fn) { return pasos_.step(fn); }

    void fijarImpresora(const QString& texto) {
        const ImpresoraYPuerto i = SepararImpresora(texto);
        salida_.setPrinter(i.nombre, i.nombre, i.puerto);
    }

    // The position in the list counts as well as the formula's name: the word of the copy goes in
    // the fourth of five places.
    QStringList juegoPalabra(const QString& palabra) const {
        return {QString(), QString(), QString(), QStringLiteral("Encabezado = '") + palabra + QLatin1Char('\''), QString()};
    }
    // The formula names do not tell what they carry here: Localidad takes the gross income number,
    // Direccion the start of activities, Encabezado the address, and CodigoPostal the word of the
    // copy. Whoever changes a form for electronic vouchers has to read them that way.
    QStringList juegoElectronico(const QString& palabra, bool enCopia) const {
        return {QStringLiteral("NombreEmpresa='") + p_.empresa.razonSocial + QLatin1Char('\''),
                QStringLiteral("Localidad='Ingresos Brutos: ") + p_.empresa.ingresosBrutos + QLatin1Char('\''),
                QStringLiteral("Direccion='Inicio de Actividades: ") + p_.empresa.inicioActividades + QLatin1Char('\''),
                QStringLiteral("Encabezado='") + p_.empresa.domicilio + QLatin1Char('\''),
                QStringLiteral("CodigoPostal='") + palabra + (enCopia ? QStringLiteral("' ") : QStringLiteral("'"))};
    }

    // False when a copy's form is missing (the box is shown and the copy is not printed).
    bool formulario(const QString& reporte) {
        if (salida_.ExisteFormulario(reporte)) return true;
        Dialogs::MsgBox(QStringLiteral("No se encuentra el Formulario ") + reporte, Dialogs::Information | Dialogs::OKOnly,
                        QStringLiteral("Atención"));
        return false;
    }

    // `otraSeleccion` is a flag of its own so that an empty selection can be passed on purpose;
    // without it the request's selection is used. The result is false only when the operator left,
    // which ends the callers' loops.
    bool imprimir(const QString& reporte, const QStringList& formulas = {}, const QStringList& subreportes = {},
                  const QString& seleccion = QString(), bool otraSeleccion = false) {
        return paso([&] {
            salida_.PrintReport(reporte, *p_.ordenamiento, otraSeleccion ? seleccion : *p_.seleccion, formulas, subreportes);
        });
    }

    // The order note's items again, each kitchen printer its own.
    bool cocinas(const QString& reporte, const QString& palabra) {
        // Each printer gets the request's selection narrowed to item rows and to its own
        // condition. The last kitchen printer stays set afterwards; copias() sets the voucher's
        // printer again before the next copy.
        QList<TicketCocinaRuteo::ImpresoraCocina> impresoras;
        if (!paso([&] { impresoras = TicketCocinaRuteo::impresorasDeCocina(ConexionPrincipal(), p_.tc.trimmed(), p_.id); })) return false;
        for (const auto& i : impresoras) {
            if (!paso([&] { fijarImpresora(i.impresora); })) return false;
            // The supply rows carry their article in COLUMNA1.
            const QString seleccion = *p_.seleccion + QStringLiteral(" AND {AUX_MV_CPTE.TIPO} = 'IN'") + i.condicionItems;
            if (!imprimir(reporte, juegoPalabra(palabra), {}, seleccion, true)) return false;
        }
        return true;
    }

    // Prints the copies in order, choosing form, formulas and subreports by voucher type. A
    // missing form skips only that copy, while a print the operator left returns false and ends
    // them all. A negative number of copies prints nothing.
    bool copias() {
        static const QStringList compras = {QStringLiteral("RMC"), QStringLiteral("OC"), QStringLiteral("FCC"), QStringLiteral("NCCP"),
                                            QStringLiteral("NCC"), QStringLiteral("LNCC"), QStringLiteral("NDC"), QStringLiteral("LNDC"),
                                            QStringLiteral("FPC")};
        const QStringList subCompras = {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")};
        // Withholding reports are recognised by the report code, not by the voucher type as in the
        // other branches.
        const bool retencion = esUno(p_.codigoReporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"});
        int k = 0;
        QString anterior;
        for (int n = 1; n <= p_.copias; ++n) {
            // Set again for each copy, because the kitchen prints of the copy before may have
            // changed it.
            if (salida_.Destination() == kImpresora && !paso([&] { fijarImpresora(p_.impresora); })) return false;
            // Form and word are counted apart: the fifth copy uses the fourth form again, while
            // `n` goes on to 5 for the word.
            k = std::min(k + 1, 4);
            const QString reporte = p_.reportesCopia.value(k - 1);
            // These types leave the loop body before the repetition test, so on screen each copy
            // is shown even when its form is the same as the last.
            if (esUno(p_.tc, {"T3", "LQ"})) {
                if (formulario(reporte) && !imprimir(reporte, p_.formulasT3)) return false;
                anterior = reporte;
                continue;
            }
            const bool existe = formulario(reporte);
            // On screen a copy whose form equals the previous one is not shown again: forms A, A,
            // B give two previews. Only the copy just before is compared, so A, B, A gives three.
            // On the printer every copy counts.
            const bool repetida = salida_.Destination() == kPantalla && !anterior.isEmpty() && reporte == anterior;
            anterior = reporte;
            if (!existe || repetida) continue;
            if (compras.contains(p_.tc.trimmed(), Qt::CaseInsensitive)) {
                if (!imprimir(reporte, {}, subCompras)) return false;
            } else if (retencion) {
                if (!imprimir(p_.archivoReporte)) return false;
            } else if (esUno(p_.tc, {"OPG", "PG"})) {
                // The setting ImpresionPagosConSubReporte must be "SI" for the payment order to
                // carry its subreport; otherwise the name goes in empty.
                const bool sub = igual(Cfg(QStringLiteral("ImpresionPagosConSubReporte")), "SI");
                if (!imprimir(reporte, {}, {sub ? QStringLiteral("OPGSR") : QString(), {}, {}})) return false;
            } else if (esUno(p_.tc, {"OP"})) {
                if (!imprimir(reporte, {}, {QStringLiteral("opSub"), {}, {}})) return false;
            } else {
                const QString palabra = PalabraCopia(n);
                if (p_.esElectronico) {
                    if (!imprimir(reporte, juegoElectronico(palabra, true))) return false;
                } else {
                    if (!imprimir(reporte, juegoPalabra(palabra))) return false;
                    // Runs inside the loop, so an order note with two printed copies also sends
                    // its items to the kitchens twice.
                    if (esUno(p_.tc, {"NP"}) && !cocinas(reporte, palabra)) return false;
                }
            }
        }
        return true;
    }

    // Prints the one report the caller named, once, whatever the number of copies. A missing form
    // returns true, since the operator did not ask to leave. The printer is not set here: this
    // relies on the step that set it after the destination was known.
    bool unReporte() {
        const QString reporte = p_.reporte;
        if (esUno(p_.tc, {"T3", "LQ"})) return !formulario(reporte) || imprimir(reporte, p_.formulasT3);
        if (!formulario(reporte)) return true;
        if (esUno(p_.tc, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"})) {
            return imprimir(reporte, {}, {QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")});
        }
        if (esUno(p_.archivoReporte, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"}))
            return imprimir(p_.archivoReporte);
        // A single report has no copy number, so the word stays empty.
        if (p_.esElectronico) return imprimir(reporte, juegoElectronico(QString(), false));
        return imprimir(reporte);
    }

private:
    Pedido& p_;
    const StepRunner& pasos_;
    SalidaReportes& salida_;
};

void agregarFormula(QStringList& lista, const QString& texto) {
    // The list always ends with one empty entry, as the suite's component received it.
    if (lista.isEmpty()) lista.append(QString());
    // The new text takes the place of the empty last entry and a fresh one follows: an empty list
    // becomes [a, ""], and then [a, b, ""].
    lista.last() = texto;
    lista.append(QString());
}

}  // namespace

// `destino`, `seleccion`, `ordenamiento` and `esContable` are also results. A destination of -1
// asks for the default of the printer settings and comes back as the code chosen; selection and
// order come back as ArmarSeleccionComprobante left them. For an accounting voucher only
// `esContable` is written.
void ImprimirComprobante(const QString& tc, const QString& idComprobante, const QString& idComplemento,
                         const QString& codigoReporte, QStringList& ordenamiento, QString& seleccion,
                         const QStringList& formulasAdicionales, qint16& destino, bool todosLosComprobantes,
                         const QString& fecha, const QString& reporte, bool& esContable, bool unaCopia) {
    Pedido p;
    p.tc = tc;
    p.id = idComprobante;
    p.complemento = idComplemento;
    p.codigoReporte = codigoReporte;
    p.fecha = fecha;
    p.reporte = reporte;
    p.todos = todosLosComprobantes;
    p.unaCopia = unaCopia;
    p.ordenamiento = &ordenamiento;
    p.seleccion = &seleccion;
    p.destino = &destino;
    p.esContable = &esContable;
    p.archivoReporte = codigoReporte;
    // Four empty names, matching the four forms that copias() can reach.
    p.reportesCopia = QStringList(4, QString());

    DataAccess& db = ConexionPrincipal();
    SalidaReportes& salida = salidaReportes();
    const StepRunner pasos(QStringLiteral("ImprimirComprobante"), mostrarErrorReporter());
    Impresion impresion(p, pasos);
    const QString tipo = tc.trimmed();
    bool terminado = false;   // the request ended on purpose (accounting voucher)
    // Set when the default destination of the printer settings rules out the normal reports; the
    // reset at the end still runs.
    bool sinImpresion = false;

    const StepsOutcome completo = pasos.run({
        [&] {
            Recordset rs;
            // The type is accounting when V_TA_CPTE lists it under CONTABLE; NCPE and RN count as
            // such without being listed.
            esContable = db.FindRecord(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("CODIGO"), rs, 8,
                                       QStringLiteral("SISTEMA = 'CONTABLE'")) ||
                         esUno(tipo, {"NCPE", "RN"});
        },
        [&] {
            Recordset rs;
            // Stock vouchers go without the company formulas and without the caller's additional
            // ones.
            p.esStock = db.FindRecord(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("CODIGO"), rs, 8, QStringLiteral("SISTEMA = 'STOCK'"));
        },
        [&] {
            if (!esContable) return;
            // Set before the print, so that an ignored error there does not let the later steps
            // print the entry as an ordinary voucher.
            terminado = true;
            ImprimirAsientosComprobante(tc, idComprobante, fecha, igual(reporte, "Asientos con Centro de Costo"));
        },
        [&] {
            if (terminado) return;
            QString unidad;
            // UNegocio is looked up for these types only. For the others, and for a voucher
            // without a row, DatosEmpresa gets an empty text.
            if (esUno(tipo, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK", "TKFC", "CB",
                             "CBFP", "CBCT", "OPG", "PG", "REC"})) {
                Recordset rs;
                db.OpenRecordset(QStringLiteral("Select UNegocio from v_mv_cpte WHERE TC = ? AND IDCOMPROBANTE = ?"), rs, Ado::adOpenForwardOnly,
                                 Ado::adLockReadOnly, {tc, idComprobante});
                if (!rs.Eof()) unidad = CommonTools::NullToText(rs.value(QStringLiteral("UNegocio")));
            }
            DatosEmpresa(unidad, p.empresa);
        },
        [&] {
            if (terminado) return;
            if (!esUno(tipo, {"IR"}) && !p.esStock) {
                agregarFormula(p.listaFormulas, QStringLiteral("NombreEmpresa = '") + p.empresa.razonSocial + QLatin1Char('\''));
                agregarFormula(p.listaFormulas, QStringLiteral("Direccion = '") + p.empresa.domicilio + QLatin1Char('\''));
                agregarFormula(p.listaFormulas, QStringLiteral("Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QLatin1Char('\''));
                agregarFormula(p.listaFormulas, QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QLatin1Char('\''));
                agregarFormula(p.listaFormulas, QStringLiteral("Telefono= 'Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed() + QLatin1Char('\''));
            }
        },
        [&] {
            if (terminado) return;
            if (!esUno(codigoReporte, {"STK5", "STK7", "RMC", "STK5CLIENTE"}) && !esUno(tipo, {"T3", "IR"}) &&
                !p.esStock) {
                // The company data holds the code of the VAT condition; the form shows its
                // description.
                const QString descripcion = CommonTools::NullToText(
                    db.LookupValue(QStringLiteral("TA_CONDIVA"), p.empresa.condicionIva, QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"), 8));
                agregarFormula(p.listaFormulas, QStringLiteral("Condicion IVA= 'IVA:") + descripcion + QLatin1Char('\''));
                agregarFormula(p.listaFormulas, QStringLiteral("CUIT= 'CUIT:") + p.empresa.cuit + QLatin1Char('\''));
            }
        },
        [&] {
            if (terminado || p.esStock) return;
            for (const QString& f : formulasAdicionales) agregarFormula(p.listaFormulas, f);
        },
        [&] {
            if (terminado) return;
            // Keeps the closing empty entry even when no step added a formula, as can happen with
            // type IR.
            if (p.listaFormulas.isEmpty()) p.listaFormulas.append(QString());
            // PEC has no lookup of its own and uses the printer settings of PE. The letter is
            // character 13 of the voucher key, at index 12.
            const QString tipoImpresora = esUno(tipo, {"PEC"}) ? QStringLiteral("PE") : tc;
            ObtieneImpresoraComprobante(tipoImpresora, idComprobante.mid(12, 1), p.impresora, p.copias, p.lineas, p.destinoDefault,
                                        p.usuarioImpresora);
        },
        [&] {
            if (terminado) return;
            Recordset rs;
            db.OpenRecordset(QStringLiteral("SELECT TC FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"), rs,
                             Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tc, idComprobante});
            if (rs.Eof()) return;
            const double v = std::round(CommonTools::ToCurrency(Cfg(QStringLiteral("copias_efactura"))));
            // For an electronic voucher the setting replaces the copies of the printer settings: 2
            // gives two copies, 0 or a negative number gives one, and the upper limit keeps the
            // value within qint16.
            p.copias = v <= 0 ? 1 : static_cast<qint16>(std::min(v, 32767.0));
            p.esElectronico = true;
        },
        [&] {
            // Comes after both sources of the copy count, so that the caller's wish for one copy
            // overrides them.
            if (!terminado && unaCopia) p.copias = 1;
        },
        [&] {
            if (terminado) return;
            // The values are copied in and taken back only once the call has returned, so an error
            // inside leaves the request and the caller's selection as they were.
            SeleccionComprobante s;
            s.tc = tc;
            s.idComprobante = idComprobante;
            s.idComplemento = idComplemento;
            s.codigoReporte = codigoReporte;
            s.todosLosComprobantes = todosLosComprobantes;
            s.esStock = p.esStock;
            s.destinoDefault = p.destinoDefault;
            s.seleccion = seleccion;
            s.ordenamiento = ordenamiento;
            s.archivoReporte = p.archivoReporte;
            s.reportesCopia = p.reportesCopia;
            ArmarSeleccionComprobante(s);
            seleccion = s.seleccion;
            ordenamiento = s.ordenamiento;
            p.archivoReporte = s.archivoReporte;
            p.reportesCopia = s.reportesCopia;
            if (s.forzarImpresora) {
                // The caller's value changes too, because the destination step further down
                // applies `destino` again and would undo the line below.
                destino = kImpresora;
                salida.setDestination(kImpresora);
            }
        },
        [&] {
            if (terminado || !esUno(tipo, {"FC", "FP"})) return;
            const MediosDePago m = ObtenerMediosDePago(tc, idComprobante);
            // The payment footer has to be in the list before the step that hands the formulas to
            // the output.
            agregarFormula(p.listaFormulas, FormulaPieDePagina(m, Cfg(QStringLiteral("LEYENDACOMPROBANTES"))));
        },
        [&] {
            if (terminado) return;
            // The company set of T3 and LQ, once per request.
            p.formulasT3 = {QStringLiteral("Empresa='") + Cfg(QStringLiteral("Nombre")) + QLatin1Char('\''), {}, {}, {}, {}};
            // A stock voucher sends just the company name; the other four places stay empty but
            // keep their positions.
            if (!p.esStock) {
                p.formulasT3[1] = QStringLiteral("Direccion = '") + p.empresa.domicilio + QLatin1Char('\'');
                p.formulasT3[2] = QStringLiteral(" Localidad= '") + Cfg(QStringLiteral("LOCALIDAD")) + QLatin1Char('\'');
                p.formulasT3[3] = QStringLiteral("CodigoPostal= '") + Cfg(QStringLiteral("CPOSTAL")) + QLatin1Char('\'');
                p.formulasT3[4] = QStringLiteral("Telefono= 'Telefono:") + Cfg(QStringLiteral("TELEFONO")).trimmed() + QLatin1Char('\'');
            }
        },
        [&] {
            if (!terminado) salida.SetFormulas(p.listaFormulas);
        },
        [&] {
            if (terminado) return;
            // The default word counts only when the caller left the choice open with -1; a blank
            // default ends as 0.
            if (destino == -1) {
                const QString d = p.destinoDefault.trimmed();
                // Any other word is the code 0 (which is the preview here).
                destino = igual(d, "Pantalla") || igual(d, "Ninguno") ? kPantalla
                          : igual(d, "Impresora")                     ? kImpresora
                          : igual(d, "E-M@ail")                       ? kCorreo
                                                                      : qint16(0);
            }
            if (destino == -1) destino = 0;
            salida.setDestination(destino);
        },
        [&] {
            // Has to follow the destination step, since it asks the output where it is going; a
            // preview needs no printer.
            if (!terminado && salida.Destination() == kImpresora) impresion.fijarImpresora(p.impresora);
        },
        [&] {
            // A count of 0 comes from a missing settings row or one without a number; the voucher
            // is still printed once.
            if (!terminado && p.copias == 0) p.copias = 1;
        },
        [&] {
            if (terminado) return;
            const QString d = p.destinoDefault.trimmed();
            // These default words apply whatever destination the caller chose, even one passed
            // explicitly.
            if (igual(d, "Selectivo")) {
                sinImpresion = true;
            } else if (igual(d, "Controlador Fiscal:")) {
                const QString diferido = Cfg(QStringLiteral("PROGRAMA_IMPRESION_DIFERIDA")).trimmed();
                // Only the program named in PROGRAMA_IMPRESION_DIFERIDA prints such a voucher
                // here; with the setting blank, or naming another program, the reports are
                // skipped.
                sinImpresion = diferido.isEmpty() || diferido.compare(NombreEjecutable(), Qt::CaseInsensitive) != 0;
            } else if (d.contains(QLatin1String("Comandera"), Qt::CaseInsensitive)) {
                sinImpresion = true;
                // The voucher goes out as a kitchen ticket in place of the reports, not in
                // addition to them.
                TicketCocinaRuteo::imprimirEnComandera(db, tipo, idComprobante, d);
            }
        },
    });
    if (completo == StepsOutcome::Completed && !terminado && !sinImpresion) {
        // A print the operator left ends the copies; the reset below still runs.
        if (reporte.trimmed().isEmpty() || igual(reporte, "Todos")) {
            impresion.copias();
        } else {
            impresion.unReporte();
        }
    }
    // An accounting voucher's entries reset the engine each; every other way out resets here.
    if (!terminado || completo != StepsOutcome::Completed) salida.ResetAfterPrint(30);
}
