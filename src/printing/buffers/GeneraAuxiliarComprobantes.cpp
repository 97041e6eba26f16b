/*
 * Fills the print buffer with the rows of the selected vouchers. The selection becomes a condition
 * with bound values, or is refused before the connection is asked for; the run's switches follow,
 * and one transaction then covers the clearing, the voucher loop and the queued images. For each
 * voucher the state in Corrida is reset and filled, and the helpers build its rows from it. These
 * steps run inside Corrida::paso, so a failing one costs only its own part. A voucher's rows
 * either wait to go in with later ones, texts included, or are written at once and get their texts
 * by UPDATE.
 */
#include "printing/buffers/GeneraAuxiliarComprobantes.h"

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Montos.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorLog.h"
#include "printing/buffers/BufferImpresion.h"
#include "printing/buffers/ComprobantesJuntos.h"
#include "printing/buffers/CorridaBuffer.h"
#include "printing/buffers/GeneraAuxiliarInsumos.h"
#include "printing/buffers/GeneraAuxiliarTareas.h"
#include "printing/buffers/ImagenesComprobante.h"
#include "printing/buffers/LecturasCorrida.h"
#include "printing/buffers/ValoresComprobante.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");
constexpr int kLargoFormaDePagoAuxiliar = 250;

bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool esSi(const QString& valor) { return igual(valor.trimmed(), "SI"); }

// "12, 15,7": whole numbers separated by commas. Null when the text is not that form.
std::optional<QVariantList> listaDeNumeros(const QString& texto) {
    // At most 18 digits, so the number fits the 64-bit integer it becomes. An empty part, as in
    // "12,,15", refuses the whole list, and so does a blank text.
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?[0-9]{1,18})\\s*$"));
    QVariantList valores;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        const auto m = numero.match(parte);
        if (!m.hasMatch()) return std::nullopt;
        valores << m.captured(1).toLongLong();
    }
    return valores;
}

// "'000100000001A', '000100000002A'": voucher ids of 13 characters, each between apostrophes.
std::optional<QVariantList> listaDeComprobantes(const QString& texto) {
    // The text is split at the commas before this is matched, so an id holding a comma refuses the
    // list. Blanks inside the apostrophes count among the 13 characters and are kept.
    static const QRegularExpression id(QStringLiteral("^\\s*'([^']{13})'\\s*$"));
    QVariantList valores;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        const auto m = id.match(parte);
        if (!m.hasMatch()) return std::nullopt;
        valores << m.captured(1);
    }
    return valores;
}

// The placeholders of an IN list: 3 gives "?,?,?". The caller binds as many values, in the same
// order.
QString marcas(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// The regional text of a stored number, as the words and the amount columns read it.
QString textoNumero(const QVariant& valor) { return CommonTools::NullToText(valor); }

// The quoted literal a value of a date or text column would have had, without its quotes: the
// stored text is the same as when the literal was pasted into the statement.
QVariant textoDeLiteral(const DataAccess& db, const QVariant& valor) {
    const QString literal = db.SqlValue(valor, QStringLiteral("'"));
    // Only a literal between apostrophes is unwrapped, its doubled apostrophes made single again;
    // for any other form the value is bound as it came.
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('\'')) || !literal.endsWith(QLatin1Char('\'')))
        return valor;
    return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

// The header row: the first header note (or ".") on a row of its own, the voucher's first.
std::optional<FilaBuffer> filaEncabezado(Corrida& c) {
    // A task run (idtarea set) has no header row; the empty optional tells the caller that there
    // is nothing to write or hold.
    if (!c.idtarea.isEmpty()) return std::nullopt;
    const QStringList& notas = c.notas().en;
    return FilaBuffer(c.claveFila(), QString())
        .con(FilaBuffer::Encabezado, notas.isEmpty() ? QStringLiteral(".") : notas.first());
}

void imagenes(Corrida& c, Recordset& fila) {
    ComprobanteImagenes img;
    img.tc = c.tc;
    img.logoPos = c.logoPos;
    img.sucursalCpte = c.v.sucursalCpte;
    img.numeroCpte = c.v.numeroCpte;
    img.letraCpte = c.v.letraCpte;
    img.idComplemento = static_cast<int>(c.v.idComplemento());
    img.cae = c.v.cae;
    img.esFCE = c.v.esFCE;
    img.codigoMoneda = c.v.codigoMoneda;
    // The row being printed is the voucher's row the image step would read again by its key.
    if (fila.Fields(QStringLiteral("IdComprobante")).Text().trimmed() == img.idComprobante())
        img.fila = ComprobanteImagenes::Fila{
            fila.Fields(QStringLiteral("Fecha")).Text(), fila.Fields(QStringLiteral("Importe")).Value().toDouble(),
            fila.Fields(QStringLiteral("documentotipo")).Text(), fila.Fields(QStringLiteral("documentonumero")).Text()};
    // Queued here; the voucher loop calls the queue's escribir when more than kImagenesEnCurso are
    // pending, and the end of the run empties it.
    c.imagenes.agregar(PrepararImagenesComprobante(img, c.recursosImagenes));
}

// Other concepts: a title block, then one "OC" row per note in ID order.
void otrosConceptos(Corrida& c, FilasBuffer& filas) {
    if (!c.idtarea.isEmpty()) return;
    const std::vector<Corrida::NotaOC>& notas = c.notas().oc;
    if (notas.empty()) return;
    GeneraAuxiliarTitulo(c, QStringLiteral("Otros Conceptos - Observaciones - Comentarios"), filas);
    const auto importe = [&c](const QString& texto) -> QString {
        if (c.ignoraImportesCeroEnOC && CommonTools::ToCurrency(texto) == 0) return QString();
        return FmtMoneda(texto, -1, false);
    };
    for (const Corrida::NotaOC& nota : notas) {
        // A step for each note: one that fails loses its own row, while the title block and the
        // other notes stay in `filas`.
        c.paso([&] {
            // The id's last character is the voucher's letter. For letter A Columna6 shows the
            // amount without VAT, for the others the one with it; Columna7 holds the amount
            // without VAT whatever the letter.
            const QString letra = nota.idComprobante.trimmed().right(1);
            const QString conIva = textoNumero(nota.importe);
            const QString sinIva = textoNumero(nota.importeSinIva);
            // The concept's text is printed without apostrophes, as the forms have always shown it.
            const QString texto = QString(nota.observacion).trimmed().remove(QLatin1Char('\''));
            const QVariant fecha = textoDeLiteral(c.db, nota.fechavj);
            const QVariant viaje = textoDeLiteral(c.db, nota.nroViaje);
            filas.push_back(FilaBuffer(c.claveFila(), QStringLiteral("OC"))
                                .con(FilaBuffer::Columna2, texto)
                                .con(FilaBuffer::Columna6, importe(igual(letra, "A") ? sinIva : conIva))
                                .con(FilaBuffer::Columna7, importe(sinIva))
                                .con(FilaBuffer::Columna12, fecha)
                                .con(FilaBuffer::Columna13, viaje));
        });
    }
}

// The footer row: the first footer note on a row of its own.
void filaPieDePagina(Corrida& c, FilasBuffer& filas) {
    if (!c.idtarea.isEmpty()) return;
    const QStringList& notas = c.notas().pp;
    // Unlike the header, which falls back to ".", a voucher without footer notes gets no row at
    // all.
    if (notas.isEmpty()) return;
    filas.push_back(FilaBuffer(c.claveFila(), QString()).con(FilaBuffer::PieDePagina, notas.first()));
}

// The amount in words, the header text and the payment terms every row of the voucher carries.
TextosComprobante textosDelComprobante(Corrida& c) {
    TextosComprobante textos;
    textos.filtro = c.filtroFilas();
    std::vector<TextosComprobante::Columna>& columnas = textos.columnas;
    // Added outside any step, so the list holds at least this column; each step below can fail and
    // lose only its own.
    columnas.push_back({FilaBuffer::ImporteEnLetras, QStringLiteral(" ") + c.v.importeEnLetras});
    c.paso([&] {
        if (!c.idtarea.isEmpty()) return;
        const QStringList& notas = c.notas().en;
        // The same text as on filaEncabezado's row, with the same "." when there are no notes,
        // here for all the voucher's rows.
        columnas.push_back({FilaBuffer::Encabezado, notas.isEmpty() ? QStringLiteral(".") : notas.first()});
    });
    c.paso([&] {
        const QString unidad = c.unidadNegocio.trimmed();
        if (unidad.isEmpty()) return;
        // One reading per business unit and run.
        auto leida = c.formasDePago.constFind(unidad);
        // An empty setting is kept too, so a unit without payment terms is not looked up again at
        // its next voucher. What is kept is already trimmed and cut to 250 characters.
        if (leida == c.formasDePago.constEnd())
            leida = c.formasDePago.insert(
                unidad, CfgAux(QStringLiteral("FormaDePago_UN_") + unidad).trimmed().left(kLargoFormaDePagoAuxiliar));
        if (!leida->isEmpty()) columnas.push_back({FilaBuffer::FormaDePago, *leida});
    });
    return textos;
}

// The company-logo position of the run: the logo key of the voucher type, then left or centre.
QString posicionLogo(const QString& tipo) {
    const QString t = tipo.trimmed();
    QString clave;
    if (igual(t, "FC") || igual(t, "NC") || igual(t, "ND") || igual(t, "FCE"))
        clave = QStringLiteral("PrintLogo_FC_NC_ND");
    else if (igual(t, "FP") || igual(t, "NCFP"))
        clave = QStringLiteral("PrintLogo_Proforma");
    else
        clave = QStringLiteral("PrintLogo_Otros");
    // The type's own switch decides first: unless it is "SI" the answer is "NO" and the left
    // setting is not read.
    if (!esSi(Cfg(clave))) return QStringLiteral("NO");
    return esSi(Cfg(QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA"))) ? QStringLiteral("IZ") : QStringLiteral("CE");
}

}  // namespace

ResultadoGeneracion GeneraAuxiliarComprobantes(QString& tc, const QString& sucursal, const QString& numero,
                                               const QString& letra, const QString& idcomplemento, qint16 lineasTitulo,
                                               const QString& sucursalHasta, const QString& numeroHasta,
                                               const QString& letraHasta, const QString& idcomplementoHasta,
                                               const QString& listaIDs, const QString& listaIdComprobantes,
                                               const QString& idtarea, bool flag) {
    ResultadoGeneracion rechazo;
    rechazo.aceptada = false;
    // Refusals all go this way: the reason is kept for the caller and logged, and the function
    // returns before `tc` is assigned or the buffer is cleared.
    const auto rechazar = [&rechazo](const QString& motivo) {
        rechazo.motivo = motivo;
        LogErrorOnly(ErrorInfo{ErrorNumbers::Generic, motivo, kRutina}, kRutina);
        return rechazo;
    };
    const bool todo = igual(tc.trimmed(), "Todo");

    // The selection, checked whole before anything is read or cleared.
    QString condicion;
    QVariantList valores;
    QVariantList ids;
    const std::optional<QVariantList> idsLeidos = listaDeNumeros(listaIDs);
    if (idsLeidos) ids = *idsLeidos;
    const QString tipo = CommonTools::PadCode(tc, 4);
    // The three ways to select have an order: a list of voucher ids wins over a list of row ids,
    // and the range counts only when both are blank.
    if (!listaIdComprobantes.trimmed().isEmpty()) {
        const auto lista = listaDeComprobantes(listaIdComprobantes);
        if (!lista) {
            return rechazar(
                QStringLiteral("La lista de comprobantes \"%1\" no es válida: se esperan números de 13 caracteres "
                               "entre apóstrofos, separados por comas.")
                    .arg(listaIdComprobantes));
        }
        condicion = QStringLiteral("TC = ? AND IdComprobante IN (%1)").arg(marcas(lista->size()));
        valores = QVariantList{tipo} + *lista;
    } else if (listaIDs.trimmed().isEmpty()) {
        static const QRegularExpression entero(QStringLiteral("^\\s*[+-]?[0-9]{1,18}\\s*$"));
        // Checked only here, as the range is the one selection that uses the complement.
        if (!entero.match(idcomplemento).hasMatch()) {
            return rechazar(
                QStringLiteral("El complemento \"%1\" del comprobante no es un número entero.").arg(idcomplemento));
        }
        const qint64 desdeComplemento = idcomplemento.trimmed().toLongLong();
        // The bounds are compared as joined texts, so the parts have to come at full width:
        // "0001", "00000001" and "A" give "000100000001A", the 13 characters of an id.
        const QString desde = (sucursal + numero + letra).trimmed();
        const QString hasta = (sucursalHasta + numeroHasta + letraHasta).trimmed();
        condicion = QStringLiteral("TC = ? AND (IDCOMPROBANTE >= ? AND IDCOMPLEMENTO >= ?)");
        valores = {tipo, desde, desdeComplemento};
        // A start without an end selects just that id and complement, the same values closing the
        // range. With both blank only the lower bounds remain. With an end given, the upper
        // complement comes from idcomplementoHasta.
        if (hasta.isEmpty() && !desde.isEmpty()) {
            condicion += QStringLiteral(" AND (IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?)");
            valores << desde << desdeComplemento;
        } else if (!hasta.isEmpty()) {
            condicion += QStringLiteral(" AND IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?");
            valores << hasta << static_cast<qint64>(ValorInicial(idcomplementoHasta));
        }
    } else {
        if (!idsLeidos) {
            return rechazar(
                QStringLiteral("La lista de identificadores \"%1\" no es válida: se esperan números enteros "
                               "separados por comas.")
                    .arg(listaIDs));
        }
        if (todo) {
            condicion = QStringLiteral("ID IN (%1)").arg(marcas(ids.size()));
            valores = ids;
        } else {
            condicion = QStringLiteral("TC = ? AND ID IN (%1)").arg(marcas(ids.size()));
            valores = QVariantList{tipo} + ids;
        }
    }

    DataAccess& db = ConexionPrincipal();
    Corrida c(db, BufferImpresion::ClaveUsuario());
    const auto registrar = [&c](const BuzonError& e) { c.registrar(e); };
    c.lineasTitulo = lineasTitulo;
    c.idtarea = idtarea;

    // The run's switches.
    c.paso([&] {
        // The switches share one step: a read that fails leaves its switch and those after it at
        // the defaults of Corrida.
        c.noMostrarImportes = igual(Cfg(QStringLiteral("NoMostrarImportesEnOT")), "SI");
        c.ignoraImportesCeroEnOC = igual(Cfg(QStringLiteral("IgnoraImportesCeroEnOC")), "SI");
        c.retail = igual(Cfg(QStringLiteral("RETAIL")), "SI");
        // Read once for the run: nothing the run writes changes the configuration.
        c.robaIvaProforma = igual(Cfg(QStringLiteral("RobaIvaProforma")), "SI");
        c.maderera = Sesion::instance().CfgMaderera;
    });
    if (todo) {
        // The logo follows the first voucher of the list.
        c.paso([&] {
            if (ids.isEmpty()) return;
            Recordset rs;
            db.OpenRecordset(
                QStringLiteral("SELECT TC FROM V_MV_CPTE WHERE ID IN (%1) ORDER BY ID").arg(marcas(ids.size())), rs,
                Ado::adOpenForwardOnly, Ado::adLockReadOnly, ids);
            if (rs.Eof()) return;
            const QString primero = rs.Fields(0).Text().trimmed();
            // A first voucher of any other type keeps logoPos at its default "NO"; posicionLogo is
            // not asked about it.
            for (const char* t : {"FC", "NC", "ND", "FCE", "FP", "NCFP"})
                if (igual(primero, t)) c.logoPos = posicionLogo(primero);
        });
    } else {
        c.paso([&] { c.logoPos = posicionLogo(tc); });
    }
    tc = tipo;

    try {
        Transaction transaccion(db);
        Recordset rs;
        // Tells a failed query from one without rows: while it is false, the read-ahead and the
        // voucher loop are skipped.
        bool leida = false;
        c.paso([&] {
            db.OpenRecordset(
                QStringLiteral("SELECT * FROM V_MV_CPTE WHERE ") + condicion + QStringLiteral(" ORDER BY ID"), rs,
                Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            leida = true;
        });
        // With `flag` set, the user's earlier rows stay in the buffer. The clearing has to come
        // before juntos.empezar, which enables joining only if it finds no row of this user.
        if (!flag) c.paso([&] { BufferImpresion::BorrarUsuario(db, c.usuario); });
        LecturasCorrida lecturas;
        ComprobantesJuntos juntos;
        if (leida && !todo) {
            lecturas.leer(db, condicion, valores, tipo, c.idtarea.isEmpty(), c.maderera);
            // Without this call libre answers false for each voucher, and all of them write their
            // own rows.
            if (lecturas.activa() && c.idtarea.isEmpty()) juntos.empezar(db, c.usuario);
        }
        bool primero = true;
        while (leida && !rs.Eof()) {
            c.tc = todo ? CommonTools::PadCode(rs.Fields(QStringLiteral("TC")).Text(), 4) : tipo;
            if (todo && primero) tc = c.tc;
            primero = false;
            // What the previous voucher left is dropped before the steps that fill it again:
            // should one of them fail, its fields stay blank instead of showing another voucher's
            // values.
            c.olvidarComprobante();
            c.unidadNegocio.clear();
            c.condicionIva.clear();
            c.comprobanteOrigen.clear();
            c.tcOrigen.clear();
            c.v = ValoresComprobante();
            // With a key, the notes, the CAE and the absence of tasks or supplies can come from
            // the read-ahead; without one, the steps below do their own reading.
            const std::optional<qint64> clave = lecturas.clave(rs);
            if (clave) {
                if (std::optional<Corrida::NotasComprobante> notas = lecturas.notas(*clave))
                    c.usarNotas(std::move(*notas));
            }
            c.paso([&] {
                // When this fails, `c.v` keeps the blank values set above and the voucher's other
                // steps still run.
                c.v = CalcularValoresComprobante(db, c.tc, rs.Fields(QStringLiteral("IdComprobante")).Text(),
                                                 rs.Fields(QStringLiteral("IdComplemento")).Text(),
                                                 rs.Fields(QStringLiteral("CodCpteAfip")).Text(),
                                                 rs.Fields(QStringLiteral("Moneda")).Text(),
                                                 textoNumero(rs.Fields(QStringLiteral("Importe")).Value()),
                                                 &c.resultado.fallas, clave ? lecturas.cae(*clave) : std::nullopt);
                c.unidadNegocio = rs.Fields(QStringLiteral("UNegocio")).Text();
            });
            // Must follow the step that sets the id and complement: the rows built from here on
            // take this stored key from claveFila, and a later change to `c.v` would not reach it.
            c.fijarClave();
            c.paso([&] {
                c.condicionIva = rs.Fields(QStringLiteral("CondicionIva")).Text();
                c.comprobanteOrigen = rs.Fields(QStringLiteral("ComprobanteOrigen")).Value();
                c.tcOrigen = rs.Fields(QStringLiteral("TcOrigen")).Text();
            });
            // A voucher known to have no task or supply line has nothing to read or write there.
            const bool sinTareas = clave && lecturas.sinTareas(*clave);
            const bool sinInsumos = clave && lecturas.sinInsumos(*clave);
            // Such a voucher goes through InsumosPendientesDelPedido below, so it does not join
            // the others.
            const bool pendientes = igual(c.tc.trimmed(), "RM") && c.retail;
            // Its rows then join the next vouchers' rows, texts included; any other voucher
            // writes what waits before its first row.
            const bool junto =
                juntos.libre(c.tc, c.v.idComprobante(), c.v.idComplemento()) && sinTareas && sinInsumos && !pendientes;
            // `libre` stands first in the condition above because it records the key: behind
            // another operand, a false one would skip the call, and a later voucher with the same
            // key would pass as new.
            if (!junto) c.escribirFilas();
            std::optional<FilaBuffer> encabezado;
            c.paso([&] {
                encabezado = filaEncabezado(c);
                // A voucher on its own writes the header row now, ahead of the rows of the task
                // and supply steps. For a joining one it is held and put in front of its other
                // rows further down.
                if (encabezado && !junto) {
                    c.agregarFila(*encabezado);
                    c.escribirFilas();
                }
            });
            c.paso([&] { imagenes(c, rs); });
            if (!sinTareas) c.paso([&] { GeneraAuxiliarTareas(c); });
            if (c.idtarea.isEmpty() && !sinInsumos) c.paso([&] { GeneraAuxiliarInsumos(c); });
            if (pendientes) c.paso([&] { InsumosPendientesDelPedido(c); });
            // The concepts' and the footer's rows go in together.
            FilasBuffer filas;
            c.paso([&] { otrosConceptos(c, filas); });
            c.paso([&] { filaPieDePagina(c, filas); });
            if (junto) {
                c.paso([&] {
                    // The header goes to the front, giving the same order of rows as when the
                    // voucher is written on its own.
                    if (encabezado) filas.insert(filas.begin(), std::move(*encabezado));
                    ComprobantesJuntos::agregar(c, std::move(filas), textosDelComprobante(c));
                });
            } else {
                for (FilaBuffer& f : filas) c.agregarFila(std::move(f));
                // The rows have to be in the table before EscribirTextos, whose UPDATE reaches
                // only rows already written.
                c.escribirFilas();
                c.paso([&] { EscribirTextos(c, textosDelComprobante(c)); });
            }
            // Keeps the queue from growing with the number of vouchers; the loop after the last
            // one calls it with 0 until nothing is pending.
            if (c.imagenes.pendientes() > kImagenesEnCurso) c.paso([&] { c.imagenes.escribir(kImagenesEnCurso, registrar); });
            // A voucher counts even when some of its steps failed; those failures show in
            // `fallas`.
            ++c.resultado.comprobantes;
            try {
                rs.MoveNext();
            } catch (const BuzonError& e) {
                // Without the next row the loop cannot go on, but the vouchers done so far are
                // still completed and committed.
                c.registrar(e);
                break;
            }
        }
        rs.Close();
        // Rows of joined vouchers may still be waiting after the last one; they have to go in
        // before the commit.
        c.escribirFilas();
        while (c.imagenes.pendientes() > 0) c.paso([&] { c.imagenes.escribir(0, registrar); });
        CamposGrabacion().clear();
        transaccion.commit();
    } catch (const BuzonError& e) {
        // The run's transaction could not be opened or kept: nothing of it was written.
        c.registrar(e);
        // The vouchers counted before the failure are not in the buffer, so the count returns to
        // 0, while `fallas` keeps its total.
        c.resultado.comprobantes = 0;
    }
    // Reached from the catch as well, so the fields are also cleared when the run ended before the
    // clearing above.
    CamposGrabacion().clear();
    return c.resultado;
}
