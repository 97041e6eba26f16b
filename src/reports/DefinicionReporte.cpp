/*
 * Turns the JSON text of a report into a checked DefinicionReporte. The text is parsed, the chain
 * of bases named by "extiende" is folded in, and only the merged object is read key by key,
 * stopping at the first fault with an error that names the file and the place. Larger pieces are
 * built from smaller ones: the definition from bands, bands from elements, elements from fields
 * and fonts. Field names are checked only for their form here; whether they exist is settled when
 * the rows are read, from the tables and fields gathered out of the finished definition.
 */
#include "reports/DefinicionReporte.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "errors/ErrorInfo.h"
#include "reports/FallaReporte.h"

namespace {

// A closed list: fuente refuses any other family, and its message prints these names. The
// comparison is exact, so "dejavu sans" is refused too.
const QStringList kFamilias = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"),
                               QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Serif Condensed")};
const QStringList kFormatos = {QStringLiteral("texto"), QStringLiteral("numero"), QStringLiteral("entero"), QStringLiteral("moneda"),
                               QStringLiteral("fecha"), QStringLiteral("fechahora"), QStringLiteral("hora"), QStringLiteral("sino")};

// Reads one definition, raising the file's own message for every fault.
class Lector {
public:
    explicit Lector(QString archivo) : archivo_(std::move(archivo)) {}

    // Being noreturn, it lets the callers use a value right after the check that would have called
    // it, as campo does with *c. An empty place is left out of the message along with its colon.
    [[noreturn]] void falla(const QString& donde, const QString& que) const {
        fallaReporte(QStringLiteral("El reporte %1 no es válido: %2%3")
                         .arg(archivo_, donde.isEmpty() ? QString() : donde + QStringLiteral(": "), que));
    }
    // A misspelt key raises instead of being ignored, so "anchoo" is reported and does not
    // silently leave a default in place. A new key must be added to the list its caller passes, or
    // files that use it are refused.
    void soloClaves(const QJsonObject& o, const QStringList& permitidas, const QString& donde) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!permitidas.contains(it.key())) falla(donde, QStringLiteral("clave desconocida \"%1\"").arg(it.key()));
        }
    }
    // A key that is absent reads as an undefined value, which is not an object. Calling this
    // without a contains check first therefore makes the key mandatory, and the same holds for
    // lista, texto, numero, logico and campo.
    QJsonObject objeto(const QJsonValue& v, const QString& donde) const {
        if (!v.isObject()) falla(donde, QStringLiteral("se esperaba un objeto"));
        return v.toObject();
    }
    QJsonArray lista(const QJsonValue& v, const QString& donde) const {
        if (!v.isArray()) falla(donde, QStringLiteral("se esperaba una lista"));
        return v.toArray();
    }
    QString texto(const QJsonValue& v, const QString& donde) const {
        if (!v.isString()) falla(donde, QStringLiteral("se esperaba un texto"));
        return v.toString();
    }
    double numero(const QJsonValue& v, const QString& donde, double minimo = 0, double maximo = 2000) const {
        if (!v.isDouble()) falla(donde, QStringLiteral("se esperaba un número"));
        const double d = v.toDouble();
        // Both limits are accepted. With the defaults a negative position or size is refused, so
        // elements cannot start left of or above the origin of their band.
        if (d < minimo || d > maximo) falla(donde, QStringLiteral("fuera de rango (%1 a %2)").arg(minimo).arg(maximo));
        return d;
    }
    bool logico(const QJsonValue& v, const QString& donde) const {
        if (!v.isBool()) falla(donde, QStringLiteral("se esperaba true o false"));
        return v.toBool();
    }
    CampoReporte campo(const QJsonValue& v, const QString& donde) const {
        const auto c = CampoReporte::leer(texto(v, donde));
        if (!c) falla(donde, QStringLiteral("se esperaba un campo {TABLA.CAMPO}"));
        return *c;
    }
    // Reads a list of two-field lists, such as [["{A.ID}", "{B.ID}"]]. The order inside a pair is
    // kept and matters to the links of a subreport, where the first field belongs to the main
    // report.
    QList<QPair<CampoReporte, CampoReporte>> pares(const QJsonValue& v, const QString& donde) const {
        QList<QPair<CampoReporte, CampoReporte>> out;
        for (const QJsonValue& p : lista(v, donde)) {
            const QJsonArray par = lista(p, donde);
            if (par.size() != 2) falla(donde, QStringLiteral("cada par lleva dos campos"));
            out.append({campo(par[0], donde), campo(par[1], donde)});
        }
        return out;
    }

    // The base comes by value and only the keys present change it: over a bold base of size 10,
    // {"tamano": 14} gives bold at 14. The caller's own font is left untouched.
    FuenteReporte fuente(const QJsonValue& v, FuenteReporte base, const QString& donde) const {
        const QJsonObject o = objeto(v, donde);
        soloClaves(o, {QStringLiteral("familia"), QStringLiteral("tamano"), QStringLiteral("negrita"), QStringLiteral("cursiva")}, donde);
        if (o.contains(QLatin1String("familia"))) {
            base.familia = texto(o[QLatin1String("familia")], donde);
            if (!kFamilias.contains(base.familia)) falla(donde, QStringLiteral("la familia debe ser una de: ") + kFamilias.join(QStringLiteral(", ")));
        }
        if (o.contains(QLatin1String("tamano"))) base.tamano = numero(o[QLatin1String("tamano")], donde + QStringLiteral(".tamano"), 4, 72);
        if (o.contains(QLatin1String("negrita"))) base.negrita = logico(o[QLatin1String("negrita")], donde);
        if (o.contains(QLatin1String("cursiva"))) base.cursiva = logico(o[QLatin1String("cursiva")], donde);
        return base;
    }

    // Works in two passes: first each key present is read and checked by itself, whatever the type
    // of element, then the switch at the end demands what that type cannot do without. A key the
    // type has no use for, such as "decimales" on a line, is accepted and stored.
    ElementoReporte elemento(const QJsonValue& v, const FuenteReporte& fuenteReporte, const QString& donde) const {
        const QJsonObject o = objeto(v, donde);
        soloClaves(o,
                   {QStringLiteral("tipo"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("ancho"), QStringLiteral("alto"),
                    QStringLiteral("texto"), QStringLiteral("campo"), QStringLiteral("formula"), QStringLiteral("formato"),
                    QStringLiteral("decimales"), QStringLiteral("funcion"), QStringLiteral("ambito"), QStringLiteral("alineacion"),
                    QStringLiteral("ajustar"), QStringLiteral("fuente")},
                   donde);
        ElementoReporte e;
        // Built once, on the first element read. A new type needs an entry here, and a case in the
        // switch below if it has a mandatory key.
        static const QMap<QString, ElementoReporte::Tipo> tipos = {
            {QStringLiteral("texto"), ElementoReporte::Tipo::Texto},   {QStringLiteral("campo"), ElementoReporte::Tipo::Campo},
            {QStringLiteral("formula"), ElementoReporte::Tipo::Formula}, {QStringLiteral("imagen"), ElementoReporte::Tipo::Imagen},
            {QStringLiteral("total"), ElementoReporte::Tipo::Total},   {QStringLiteral("pagina"), ElementoReporte::Tipo::Pagina},
            {QStringLiteral("linea"), ElementoReporte::Tipo::Linea}};
        const QString tipo = texto(o[QLatin1String("tipo")], donde + QStringLiteral(".tipo"));
        if (!tipos.contains(tipo)) falla(donde, QStringLiteral("tipo desconocido \"%1\"").arg(tipo));
        e.tipo = tipos.value(tipo);
        // Position x and width are mandatory, while y and height fall back to 0 when their keys
        // are missing.
        e.x = numero(o[QLatin1String("x")], donde + QStringLiteral(".x"));
        e.y = o.contains(QLatin1String("y")) ? numero(o[QLatin1String("y")], donde + QStringLiteral(".y")) : 0;
        e.ancho = numero(o[QLatin1String("ancho")], donde + QStringLiteral(".ancho"));
        e.alto = o.contains(QLatin1String("alto")) ? numero(o[QLatin1String("alto")], donde + QStringLiteral(".alto")) : 0;
        if (o.contains(QLatin1String("texto"))) e.texto = texto(o[QLatin1String("texto")], donde);
        if (o.contains(QLatin1String("formula"))) e.formula = texto(o[QLatin1String("formula")], donde).trimmed();
        if (o.contains(QLatin1String("campo"))) e.campo = campo(o[QLatin1String("campo")], donde + QStringLiteral(".campo"));
        if (o.contains(QLatin1String("formato"))) {
            e.formato = texto(o[QLatin1String("formato")], donde);
            if (!kFormatos.contains(e.formato)) falla(donde, QStringLiteral("formato desconocido \"%1\"").arg(e.formato));
        }
        // The range is checked before the cast, which then drops any fraction: 2.7 is stored as 2,
        // while 6.5 is refused for being over 6.
        if (o.contains(QLatin1String("decimales"))) e.decimales = static_cast<int>(numero(o[QLatin1String("decimales")], donde, 0, 6));
        if (o.contains(QLatin1String("funcion"))) {
            e.funcion = texto(o[QLatin1String("funcion")], donde);
            if (e.funcion != QLatin1String("suma") && e.funcion != QLatin1String("cuenta")) falla(donde, QStringLiteral("función desconocida"));
        }
        if (o.contains(QLatin1String("ambito"))) {
            e.ambito = texto(o[QLatin1String("ambito")], donde);
            if (e.ambito != QLatin1String("reporte") && e.ambito != QLatin1String("grupo")) falla(donde, QStringLiteral("ámbito desconocido"));
        }
        if (o.contains(QLatin1String("alineacion"))) {
            const QString a = texto(o[QLatin1String("alineacion")], donde);
            if (a == QLatin1String("izquierda")) e.alineacion = Qt::AlignLeft;
            else if (a == QLatin1String("centro")) e.alineacion = Qt::AlignHCenter;
            else if (a == QLatin1String("derecha")) e.alineacion = Qt::AlignRight;
            else falla(donde, QStringLiteral("alineación desconocida \"%1\"").arg(a));
        }
        if (o.contains(QLatin1String("ajustar"))) e.ajustar = logico(o[QLatin1String("ajustar")], donde);
        // The element's font starts from the report's font, so it need only name what differs.
        // Without the key nothing is copied here and e.fuente keeps its initial value.
        if (o.contains(QLatin1String("fuente"))) e.fuente = fuente(o[QLatin1String("fuente")], fuenteReporte, donde + QStringLiteral(".fuente"));
        switch (e.tipo) {
        case ElementoReporte::Tipo::Campo:
        case ElementoReporte::Tipo::Imagen:
            if (e.campo.vacio()) falla(donde, QStringLiteral("falta \"campo\""));
            break;
        case ElementoReporte::Tipo::Total:
            // Counting rows needs no field, but a sum does, so only "cuenta" may go without one.
            if (e.campo.vacio() && e.funcion != QLatin1String("cuenta")) falla(donde, QStringLiteral("falta \"campo\""));
            break;
        case ElementoReporte::Tipo::Formula:
            if (e.formula.isEmpty()) falla(donde, QStringLiteral("falta \"formula\""));
            break;
        case ElementoReporte::Tipo::Pagina:
            // An empty or missing text gets this default, so a page element always has one to
            // show.
            if (e.texto.isEmpty()) e.texto = QStringLiteral("Página {N} de {M}");
            break;
        default:
            break;
        }
        return e;
    }

    // Marks the band as present even when it has no elements, which tells a band the file declares
    // from one it leaves out. The height is mandatory; the list of elements is not.
    BandaReporte banda(const QJsonValue& v, const FuenteReporte& f, const QString& donde) const {
        const QJsonObject o = objeto(v, donde);
        soloClaves(o, {QStringLiteral("alto"), QStringLiteral("elementos")}, donde);
        BandaReporte b;
        b.presente = true;
        b.alto = numero(o[QLatin1String("alto")], donde + QStringLiteral(".alto"), 0, 500);
        int i = 0;
        if (o.contains(QLatin1String("elementos"))) {
            for (const QJsonValue& e : lista(o[QLatin1String("elementos")], donde)) {
                // The index goes into the place, so a bad x in the third element of the detail is
                // reported at bandas.detalle.elementos[2].x.
                b.elementos.append(elemento(e, f, QStringLiteral("%1.elementos[%2]").arg(donde).arg(i++)));
            }
        }
        return b;
    }

    // Reads the merged object in an order that matters in one place: the report's font must be
    // settled before any group or band, because their elements build on d.fuente. Keys left out
    // keep the values a new DefinicionReporte starts with. Expects "extiende" to be gone already,
    // since it is not among the keys allowed here.
    DefinicionReporte definicion(const QJsonObject& o) const {
        soloClaves(o,
                   {QStringLiteral("nombre"), QStringLiteral("descripcion"), QStringLiteral("titulo"), QStringLiteral("pagina"),
                    QStringLiteral("fuente"), QStringLiteral("origen"), QStringLiteral("orden"), QStringLiteral("grupos"),
                    QStringLiteral("bandas"), QStringLiteral("formulas"), QStringLiteral("subreportes")},
                   QString());
        DefinicionReporte d;
        d.archivo = archivo_;
        if (o.contains(QLatin1String("nombre"))) d.nombre = texto(o[QLatin1String("nombre")], QStringLiteral("nombre"));
        // Only checked to be a text; the value is not kept in the definition.
        if (o.contains(QLatin1String("descripcion"))) texto(o[QLatin1String("descripcion")], QStringLiteral("descripcion"));
        if (o.contains(QLatin1String("titulo"))) d.titulo = texto(o[QLatin1String("titulo")], QStringLiteral("titulo"));
        if (o.contains(QLatin1String("pagina"))) {
            const QJsonObject p = objeto(o[QLatin1String("pagina")], QStringLiteral("pagina"));
            soloClaves(p, {QStringLiteral("tamano"), QStringLiteral("orientacion"), QStringLiteral("margenes")}, QStringLiteral("pagina"));
            if (p.contains(QLatin1String("tamano"))) {
                d.pagina = texto(p[QLatin1String("tamano")], QStringLiteral("pagina.tamano"));
                if (d.pagina != QLatin1String("A4") && d.pagina != QLatin1String("Carta") && d.pagina != QLatin1String("Rollo80")) {
                    falla(QStringLiteral("pagina.tamano"), QStringLiteral("debe ser A4, Carta o Rollo80"));
                }
            }
            if (p.contains(QLatin1String("orientacion"))) {
                const QString orient = texto(p[QLatin1String("orientacion")], QStringLiteral("pagina.orientacion"));
                if (orient != QLatin1String("vertical") && orient != QLatin1String("horizontal")) {
                    falla(QStringLiteral("pagina.orientacion"), QStringLiteral("debe ser vertical u horizontal"));
                }
                d.horizontal = orient == QLatin1String("horizontal");
            }
            if (p.contains(QLatin1String("margenes"))) {
                const QJsonArray m = lista(p[QLatin1String("margenes")], QStringLiteral("pagina.margenes"));
                // The margins go by position, so a short list could not tell which one is missing.
                // [10, 15, 10, 20] gives left 10, top 15, right 10 and bottom 20.
                if (m.size() != 4) falla(QStringLiteral("pagina.margenes"), QStringLiteral("van cuatro: izquierdo, superior, derecho, inferior"));
                d.margenIzquierdo = numero(m[0], QStringLiteral("pagina.margenes"), 0, 100);
                d.margenSuperior = numero(m[1], QStringLiteral("pagina.margenes"), 0, 100);
                d.margenDerecho = numero(m[2], QStringLiteral("pagina.margenes"), 0, 100);
                d.margenInferior = numero(m[3], QStringLiteral("pagina.margenes"), 0, 100);
            }
        }
        // The definition's starting font serves as the base, so a partial font here changes only
        // the keys it names.
        if (o.contains(QLatin1String("fuente"))) d.fuente = fuente(o[QLatin1String("fuente")], d.fuente, QStringLiteral("fuente"));
        if (o.contains(QLatin1String("origen"))) {
            const QJsonObject og = objeto(o[QLatin1String("origen")], QStringLiteral("origen"));
            soloClaves(og, {QStringLiteral("tabla"), QStringLiteral("uniones")}, QStringLiteral("origen"));
            d.tabla = texto(og[QLatin1String("tabla")], QStringLiteral("origen.tabla")).trimmed();
            int i = 0;
            if (og.contains(QLatin1String("uniones"))) {
                for (const QJsonValue& uv : lista(og[QLatin1String("uniones")], QStringLiteral("origen.uniones"))) {
                    const QString donde = QStringLiteral("origen.uniones[%1]").arg(i++);
                    const QJsonObject u = objeto(uv, donde);
                    soloClaves(u, {QStringLiteral("tabla"), QStringLiteral("izquierda"), QStringLiteral("columnas")}, donde);
                    UnionReporte un;
                    un.tabla = texto(u[QLatin1String("tabla")], donde + QStringLiteral(".tabla")).trimmed();
                    if (u.contains(QLatin1String("izquierda"))) un.izquierda = logico(u[QLatin1String("izquierda")], donde);
                    un.columnas = pares(u[QLatin1String("columnas")], donde + QStringLiteral(".columnas"));
                    // The pairs become the ON condition of the join, joined by AND; with none, the
                    // statement would have an empty condition.
                    if (un.columnas.isEmpty()) falla(donde, QStringLiteral("una unión necesita al menos un par de columnas"));
                    d.uniones.append(un);
                }
            }
        }
        // Checked outside the block above so that one test covers both a missing "origen" and a
        // table name that is blank after trimming.
        if (d.tabla.isEmpty()) falla(QStringLiteral("origen.tabla"), QStringLiteral("falta la tabla o vista de origen"));
        if (o.contains(QLatin1String("orden"))) {
            // Kept as plain texts: they are parsed only when the rows are read, and only if the
            // caller gives no order of its own.
            for (const QJsonValue& s : lista(o[QLatin1String("orden")], QStringLiteral("orden"))) d.orden.append(texto(s, QStringLiteral("orden")));
        }
        if (o.contains(QLatin1String("grupos"))) {
            int i = 0;
            for (const QJsonValue& gv : lista(o[QLatin1String("grupos")], QStringLiteral("grupos"))) {
                const QString donde = QStringLiteral("grupos[%1]").arg(i++);
                const QJsonObject g = objeto(gv, donde);
                soloClaves(g, {QStringLiteral("campo"), QStringLiteral("encabezado"), QStringLiteral("pie")}, donde);
                GrupoReporte gr;
                // The order of this list is the order of nesting in the sort: with groups on
                // {V.ZONA} and {V.CLIENTE}, rows are sorted by zone and then by client within it.
                gr.campo = campo(g[QLatin1String("campo")], donde + QStringLiteral(".campo"));
                if (g.contains(QLatin1String("encabezado"))) gr.encabezado = banda(g[QLatin1String("encabezado")], d.fuente, donde + QStringLiteral(".encabezado"));
                if (g.contains(QLatin1String("pie"))) gr.pie = banda(g[QLatin1String("pie")], d.fuente, donde + QStringLiteral(".pie"));
                d.grupos.append(gr);
            }
        }
        // Mandatory, as is "detalle" inside it: a file without either raises, even if the detail
        // would be empty. An empty detail still has to be written out with its height.
        const QJsonObject b = objeto(o[QLatin1String("bandas")], QStringLiteral("bandas"));
        soloClaves(b,
                   {QStringLiteral("encabezadoReporte"), QStringLiteral("encabezadoPagina"), QStringLiteral("detalle"),
                    QStringLiteral("piePagina"), QStringLiteral("pieReporte")},
                   QStringLiteral("bandas"));
        // A band missing from the file leaves its target as it was, not marked present.
        auto bandaOpcional = [&](const char* clave, BandaReporte& destino) {
            if (b.contains(QLatin1String(clave))) destino = banda(b[QLatin1String(clave)], d.fuente, QStringLiteral("bandas.") + QLatin1String(clave));
        };
        bandaOpcional("encabezadoReporte", d.encabezadoReporte);
        bandaOpcional("encabezadoPagina", d.encabezadoPagina);
        bandaOpcional("piePagina", d.piePagina);
        bandaOpcional("pieReporte", d.pieReporte);
        const QJsonObject det = objeto(b[QLatin1String("detalle")], QStringLiteral("bandas.detalle"));
        // The detail comes in two forms, told apart by this key: one plain band, or several bands
        // of which a field's value picks one. The forms cannot be mixed, since each refuses the
        // keys of the other; "alto" beside "variantes" raises.
        if (det.contains(QLatin1String("variantes"))) {
            soloClaves(det, {QStringLiteral("campo"), QStringLiteral("variantes")}, QStringLiteral("bandas.detalle"));
            d.detalle.campoVariante = campo(det[QLatin1String("campo")], QStringLiteral("bandas.detalle.campo"));
            const QJsonObject vs = objeto(det[QLatin1String("variantes")], QStringLiteral("bandas.detalle.variantes"));
            for (auto it = vs.begin(); it != vs.end(); ++it) {
                // Keys are trimmed and upper-cased, so a lookup must do the same to the field's
                // value. Keys that differ only in case, such as "a" and "A", fall on one entry and
                // the last one inserted stays.
                d.detalle.variantes.insert(it.key().trimmed().toUpper(),
                                           banda(it.value(), d.fuente, QStringLiteral("bandas.detalle.variantes.") + it.key()));
            }
        } else {
            d.detalle.banda = banda(det, d.fuente, QStringLiteral("bandas.detalle"));
        }
        if (o.contains(QLatin1String("formulas"))) {
            const QJsonObject fs = objeto(o[QLatin1String("formulas")], QStringLiteral("formulas"));
            for (auto it = fs.begin(); it != fs.end(); ++it) {
                // Names are normalised as the variants are. The formula text is stored as written,
                // without being parsed here, so a faulty formula does not stop the definition from
                // loading.
                d.formulas.insert(it.key().trimmed().toUpper(), texto(it.value(), QStringLiteral("formulas.") + it.key()));
            }
        }
        if (o.contains(QLatin1String("subreportes"))) {
            int i = 0;
            for (const QJsonValue& sv : lista(o[QLatin1String("subreportes")], QStringLiteral("subreportes"))) {
                const QString donde = QStringLiteral("subreportes[%1]").arg(i++);
                const QJsonObject s = objeto(sv, donde);
                soloClaves(s, {QStringLiteral("nombre"), QStringLiteral("reporte"), QStringLiteral("enlaces")}, donde);
                SubreporteReporte sr;
                sr.nombre = texto(s[QLatin1String("nombre")], donde + QStringLiteral(".nombre")).trimmed();
                // When no report is named, the subreport's own name serves as the name of its
                // definition.
                sr.reporte = s.contains(QLatin1String("reporte")) ? texto(s[QLatin1String("reporte")], donde).trimmed() : sr.nombre;
                // Links are optional; when given, the first field of each pair is read with the
                // main report's rows, since campos gathers it.
                if (s.contains(QLatin1String("enlaces"))) sr.enlaces = pares(s[QLatin1String("enlaces")], donde + QStringLiteral(".enlaces"));
                d.subreportes.append(sr);
            }
        }
        return d;
    }

private:
    QString archivo_;
};

// Text that parses but holds a list at the top is refused as well, because the rest of the reading
// needs an object. The offset in the message comes from the parser.
QJsonObject leerObjeto(const QByteArray& json, const QString& archivo) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        fallaReporte(QStringLiteral("El reporte %1 no es válido: el texto no es JSON (%2, posición %3)")
                         .arg(archivo, error.errorString())
                         .arg(error.offset));
    }
    return doc.object();
}

// Any failure to open raises with the FileNotFound number, which lets a caller tell it from a
// definition that was read but is not valid.
QByteArray leerArchivo(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        fallaReporte(QStringLiteral("No se puede leer el reporte %1").arg(archivo), ErrorNumbers::FileNotFound);
    }
    return f.readAll();
}

// The definition with its bases folded in: each key of the file replaces the base's, and the
// bands one by one.
QJsonObject resolver(QJsonObject o, const QString& archivo, const std::function<QString(const QString&)>& buscar, QSet<QString> vistos) {
    // End of the recursion: a definition with no base is returned as it is.
    if (!o.contains(QLatin1String("extiende"))) return o;
    // Taken out, not just read: it must not reach the merged object, where definicion would refuse
    // it as an unknown key.
    const QJsonValue ev = o.take(QLatin1String("extiende"));
    if (!ev.isString()) Lector(archivo).falla(QStringLiteral("extiende"), QStringLiteral("se esperaba un texto"));
    const QString nombre = ev.toString().trimmed();
    // Stops a circle of bases. If A extends B and B extends A, the set grows to B, then to B and
    // A, and coming back to A finds B already there and raises. Names are compared in upper case,
    // so spelling one differently does not hide the circle.
    if (vistos.contains(nombre.toUpper())) Lector(archivo).falla(QStringLiteral("extiende"), QStringLiteral("\"%1\" se extiende a sí mismo").arg(nombre));
    vistos.insert(nombre.toUpper());
    // Without a search function no base can be found, so a definition that extends another raises
    // below, while one that stands alone loads normally.
    const QString baseArchivo = buscar ? buscar(nombre) : QString();
    if (baseArchivo.isEmpty()) Lector(archivo).falla(QStringLiteral("extiende"), QStringLiteral("no se encuentra el reporte \"%1\"").arg(nombre));
    // The base is resolved in full before anything is laid over it, so in a chain of three the
    // nearest definition wins over the middle one, and that one over the farthest.
    QJsonObject base = resolver(leerObjeto(leerArchivo(baseArchivo), baseArchivo), baseArchivo, buscar, vistos);
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Only here does the merge go one level down: if the base has "detalle" and "piePagina"
        // and this file gives only "piePagina", the base's detail stays. A band that is given
        // replaces the base's band whole, elements included.
        if (it.key() == QLatin1String("bandas") && it.value().isObject() && base.value(QLatin1String("bandas")).isObject()) {
            QJsonObject bandas = base.value(QLatin1String("bandas")).toObject();
            const QJsonObject propias = it.value().toObject();
            for (auto b = propias.begin(); b != propias.end(); ++b) bandas.insert(b.key(), b.value());
            base.insert(QStringLiteral("bandas"), bandas);
        } else {
            // The other keys are replaced whole: a "pagina" that holds only margins discards the
            // paper size of the base, which then falls back to the default.
            base.insert(it.key(), it.value());
        }
    }
    return base;
}

}  // namespace

std::optional<CampoReporte> CampoReporte::leer(const QString& texto) {
    const QString t = texto.trimmed();
    // Five characters is the shortest possible field, {A.B}.
    if (t.size() < 5 || t.front() != QLatin1Char('{') || t.back() != QLatin1Char('}')) return std::nullopt;
    const QString dentro = t.mid(1, t.size() - 2);
    const qsizetype punto = dentro.indexOf(QLatin1Char('.'));
    // Splits at the first dot and wants something on both sides. A second dot would land in the
    // column part, where the pattern below refuses it, so {A.B.C} is not a field.
    if (punto <= 0 || punto == dentro.size() - 1) return std::nullopt;
    // Blanks around either part are dropped: { VENTAS . TOTAL } gives VENTAS and TOTAL.
    CampoReporte c{dentro.left(punto).trimmed(), dentro.mid(punto + 1).trimmed()};
    // Stricter than the pattern for columns because a table name goes into the statement without
    // brackets: letters, digits and underscores, with one optional @ in front. LeerDatosReporte
    // relies on this when it tests its table names, so loosening it changes what may reach the
    // SQL.
    static const QRegularExpression tabla(QStringLiteral("^@?[A-Za-z_][A-Za-z0-9_]*$"));
    // Column names may hold blanks and dashes ("NUMERO ASIENTO", "DEBE-HABER"): they are checked
    // against the database and bracketed in the statement.
    static const QRegularExpression columna(QStringLiteral("^[A-Za-z_ÁÉÍÓÚÑáéíóúñ][A-Za-z0-9_ ÁÉÍÓÚÑáéíóúñ-]*$"));
    if (!tabla.match(c.tabla).hasMatch() || !columna.match(c.campo).hasMatch()) return std::nullopt;
    return c;
}

// The main table comes first, then the joined ones in file order. These are the tables whose
// columns can be used in the report; a field of any other table raises when the rows are read.
QStringList DefinicionReporte::tablas() const {
    QStringList t{tabla};
    for (const UnionReporte& u : uniones) t.append(u.tabla);
    return t;
}

// Gathers the fields whose values the report needs from the database, repeats included;
// LeerDatosReporte drops the repeats as it builds its columns. A new place in the definition that
// holds a field must be added here, or its value is never read and indice gives -1 for it.
QList<CampoReporte> DefinicionReporte::campos() const {
    QList<CampoReporte> out;
    auto deBanda = [&](const BandaReporte& b) {
        for (const ElementoReporte& e : b.elementos) {
            if (!e.campo.vacio()) out.append(e.campo);
        }
    };
    deBanda(encabezadoReporte);
    deBanda(encabezadoPagina);
    deBanda(piePagina);
    deBanda(pieReporte);
    deBanda(detalle.banda);
    for (const BandaReporte& b : detalle.variantes) deBanda(b);
    // Read even when no element prints it, since its value is what picks the band of the row.
    if (!detalle.campoVariante.vacio()) out.append(detalle.campoVariante);
    for (const GrupoReporte& g : grupos) {
        out.append(g.campo);
        deBanda(g.encabezado);
        deBanda(g.pie);
    }
    for (const SubreporteReporte& s : subreportes) {
        // Only the first field of the pair comes from this report's rows; the second belongs to
        // the subreport's own statement.
        for (const auto& e : s.enlaces) out.append(e.first);
    }
    return out;
}

// Folds in the bases before checking anything else, so a definition may leave out mandatory keys
// that its base supplies. Faults found in the merged object name the file given here, even when
// the key came from a base.
DefinicionReporte LeerDefinicionTexto(const QByteArray& json, const QString& archivo, const std::function<QString(const QString&)>& buscar) {
    const QJsonObject o = resolver(leerObjeto(json, archivo), archivo, buscar, {});
    return Lector(archivo).definicion(o);
}

// The search function is used only to find bases; the file itself is opened by the path given.
DefinicionReporte LeerDefinicion(const QString& archivo, const std::function<QString(const QString&)>& buscar) {
    return LeerDefinicionTexto(leerArchivo(archivo), archivo, buscar);
}
