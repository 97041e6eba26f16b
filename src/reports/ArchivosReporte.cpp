/*
 * Writes a laid-out report to disk as HTML, RTF, a spreadsheet or a saved report in JSON, and
 * reads the saved report back. The first three take their content from LineasPagina, which turns a
 * page's placed items into rows of text, so pictures and lines are left out of them. The saved
 * report keeps the items with their boxes, fonts and flags, plus the request and the data rows,
 * and the reader rebuilds the document from these. Writer and reader share key names, type names
 * and a version number, so they must change together.
 */
#include "reports/ArchivosReporte.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "errors/ErrorInfo.h"
#include "reports/DatosReporte.h"
#include "reports/FallaReporte.h"
#include "richtext/RtfWriter.h"
#include "spreadsheet/LibroExcel.h"

// A new output type has to be added to this test as well, or it counts as unknown.
bool TipoArchivoReporte::conocido(int tipo) {
    return tipo == Guardado || tipo == Rtf || tipo == Html || tipo == Planilla || tipo == Pdf;
}

namespace {

// Written at the root of a saved report and compared on reading, so changing either this mark or
// kVersion makes the reports already saved unreadable.
constexpr auto kFormato = "buzon-reporte-guardado";
constexpr int kVersion = 1;
// A saved report is read back from a folder other programs can write: sizes are bounded so a
// hostile file cannot make us allocate without end.
constexpr int kMaxPaginas = 10000;
// Applied twice by the reader: to each page's list and to the running total of the whole report.
constexpr int kMaxItems = 100000;
// Upper bound for the page size and for the coordinates and sizes of the item boxes.
constexpr double kMaxMm = 10000;

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
// write leaves an earlier file of that name as it was. The three conditions run in order, and the
// first that fails ends the call through fallaReporte.
void escribir(const QString& archivo, const QByteArray& bytes) {
    const QString ruta = QDir::fromNativeSeparators(archivo.trimmed());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        fallaReporte(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString()),
                     ErrorNumbers::FileNotFound);
    }
}

// Page numbers are resolved here, when the text is exported, because the items hold just the
// marks. With pagina 0 of a three-page report, "{N}/{M}" becomes "1/3". Ordinary text containing
// the same marks is left alone.
QString textoItem(const DocumentoReporte& doc, int pagina, const ItemPagina& it) {
    QString t = it.texto;
    if (it.tipo == ItemPagina::Tipo::NumeroPagina) {
        t.replace(QLatin1String("{N}"), QString::number(pagina + 1)).replace(QLatin1String("{M}"), QString::number(doc.paginas.size()));
    }
    return t;
}

// Brings a data value down to what JSON can hold. Numbers become doubles, and bytes are wrapped in
// an object so that valorDeJson can tell them from text. Types without a case of their own are
// stored as their text and come back as strings.
QJsonValue valorJson(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QJsonValue::Null;
    if (EsNumeroReporte(v)) return v.toDouble();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QByteArray:
        return QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(v.toByteArray().toBase64())}};
    default:
        return v.toString();
    }
}

// The inverse of valorJson, choosing by JSON type. An object can only stand for bytes here, and
// one without a "base64" key gives an empty array.
QVariant valorDeJson(const QJsonValue& v) {
    if (v.isNull()) return QVariant();
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble();
    if (v.isObject()) return QByteArray::fromBase64(v.toObject().value(QStringLiteral("base64")).toString().toLatin1());
    return v.toString();
}

// These names are the ones LeerReporteGuardadoTexto accepts. A new item type needs its name in
// both places, since it would otherwise be saved as "texto" and come back as plain text.
QString tipoItem(ItemPagina::Tipo t) {
    switch (t) {
    case ItemPagina::Tipo::Imagen: return QStringLiteral("imagen");
    case ItemPagina::Tipo::Linea: return QStringLiteral("linea");
    case ItemPagina::Tipo::NumeroPagina: return QStringLiteral("pagina");
    default: return QStringLiteral("texto");
    }
}

// The checks of the reader: each names the file and what is wrong.
class LectorArchivos {
public:
    explicit LectorArchivos(QString archivo) : archivo_(std::move(archivo)) {}
    // Being noreturn, it lets the checks below use the value straight after the test, with no else
    // branch.
    [[noreturn]] void mal(const QString& que) const {
        fallaReporte(QStringLiteral("El archivo %1 no es un reporte guardado válido: %2").arg(archivo_, que));
    }
    QJsonObject objeto(const QJsonValue& v, const QString& que) const {
        if (!v.isObject()) mal(que);
        return v.toObject();
    }
    // max is inclusive, and a missing key fails like any value that is not an array. Callers that
    // need an exact length check the lower side themselves.
    QJsonArray lista(const QJsonValue& v, const QString& que, qsizetype max) const {
        if (!v.isArray()) mal(que);
        const QJsonArray a = v.toArray();
        if (a.size() > max) mal(que + QStringLiteral(" (demasiados elementos)"));
        return a;
    }
    // Both limits are inclusive. Callers that cast the result to int rely on this range to keep
    // the cast defined.
    double numero(const QJsonValue& v, const QString& que, double min, double max) const {
        if (!v.isDouble()) mal(que);
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max) mal(que);
        return d;
    }
    // A missing key counts as empty text, which the writer depends on when it leaves out an empty
    // "texto". A JSON null is not the same as missing and is refused.
    QString texto(const QJsonValue& v, const QString& que) const {
        if (v.isUndefined()) return {};
        if (!v.isString()) mal(que);
        return v.toString();
    }

private:
    QString archivo_;
};

}  // namespace

// Rebuilds the text lines of a page from item positions: sort from top to bottom, group the items
// of nearly equal height, then order each group from left to right. pagina must be a valid index.
// The pointers refer into doc, which has to stay unchanged meanwhile.
QList<QStringList> LineasPagina(const DocumentoReporte& doc, int pagina) {
    QList<const ItemPagina*> items;
    for (const ItemPagina& it : doc.paginas[pagina].items) {
        if (it.tipo == ItemPagina::Tipo::Texto || it.tipo == ItemPagina::Tipo::NumeroPagina) items.append(&it);
    }
    // The comparison uses exact positions, with no tolerance, because a tolerant one would not be
    // a consistent ordering for the sort. Near matches are handled by the grouping that follows.
    // Being stable, it leaves items at the same position in page order.
    std::stable_sort(items.begin(), items.end(), [](const ItemPagina* a, const ItemPagina* b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });
    QList<QStringList> lineas;
    QList<QList<const ItemPagina*>> grupos;
    double arriba = -1e9;
    for (const ItemPagina* it : items) {
        // The distance is measured from the first item of the group, not from the previous one, so
        // a line cannot drift downwards. Tops of 10.0, 10.4 and 10.6 give two lines: 10.4 joins
        // the first, while 10.6 is more than 0.5 away from 10.0 and starts another.
        if (grupos.isEmpty() || it->rect.top() - arriba > 0.5) {
            grupos.append(QList<const ItemPagina*>());
            arriba = it->rect.top();
        }
        grupos.last().append(it);
    }
    for (auto& g : grupos) {
        // Needed because the first sort put height before left: within a group, an item slightly
        // higher but further right would otherwise come first.
        std::stable_sort(g.begin(), g.end(), [](const ItemPagina* a, const ItemPagina* b) { return a->rect.left() < b->rect.left(); });
        QStringList linea;
        for (const ItemPagina* it : g) linea.append(textoItem(doc, pagina, *it));
        lineas.append(linea);
    }
    return lineas;
}

// One table per page with a rule between pages. A row has as many cells as its line has items, so
// columns follow the order of the items and not their horizontal position.
void GuardarHtml(const DocumentoReporte& doc, const QString& archivo) {
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n")
                       .arg(doc.titulo.toHtmlEscaped());
    for (int p = 0; p < doc.paginas.size(); ++p) {
        if (p > 0) html += QStringLiteral("<hr>\n");
        html += QStringLiteral("<table class=\"Pagina\">\n");
        for (const QStringList& linea : LineasPagina(doc, p)) {
            html += QStringLiteral("<tr>");
            // Escaping keeps characters such as < and & in report data from being read as markup.
            for (const QString& t : linea) html += QStringLiteral("<td>") + t.toHtmlEscaped() + QStringLiteral("</td>");
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    escribir(archivo, html.toUtf8());
}

void GuardarRtf(const DocumentoReporte& doc, const QString& archivo) {
    QTextDocument texto;
    // The first font of the report serves the whole text; the fonts and positions of single items
    // are not carried over.
    if (!doc.fuentes.isEmpty()) texto.setDefaultFont(doc.fuentes.front());
    QTextCursor c(&texto);
    bool primera = true;
    for (int p = 0; p < doc.paginas.size(); ++p) {
        for (const QStringList& linea : LineasPagina(doc, p)) {
            // A new QTextDocument already holds one empty block, so the first line goes into it.
            // Inserting a block there too would open the document with a blank line.
            if (!primera) c.insertBlock();
            primera = false;
            c.insertText(linea.join(QLatin1Char('\t')));
        }
        if (p + 1 < doc.paginas.size()) {
            // Each page of the report starts a page of the document.
            QTextBlockFormat salto = c.blockFormat();
            salto.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
            c.setBlockFormat(salto);
        }
    }
    escribir(archivo, RtfWriter::write(&texto).toLatin1());
}

// The cells receive the text as it was printed, not the values of the data rows. Rows and columns
// count from 1, hence col + 1.
void GuardarPlanilla(const DocumentoReporte& doc, const QString& archivo) {
    LibroExcel libro(QDir::fromNativeSeparators(archivo.trimmed()), 1);
    if (!libro.Abierto())
        fallaReporte(QStringLiteral("No se pudo crear el libro %1").arg(archivo), ErrorNumbers::FileNotFound);
    int fila = 1;
    for (int p = 0; p < doc.paginas.size(); ++p) {
        // With three lines on the first page, fila is 4 when the page ends and this moves it to 5,
        // leaving row 4 empty.
        if (p > 0) ++fila;  // one empty row between pages
        for (const QStringList& linea : LineasPagina(doc, p)) {
            for (int col = 0; col < linea.size(); ++col) libro.Texto(fila, col + 1, linea[col]);
            ++fila;
        }
    }
    libro.AjustarColumnas();
    QString error;
    if (!libro.Guardar(&error))
        fallaReporte(QStringLiteral("No se pudo escribir el libro %1: %2").arg(archivo, error),
                     ErrorNumbers::FileNotFound);
}

// Saves the printed pages together with the request and the data rows behind them, so that reading
// the file can give back all three.
void GuardarReporte(const DocumentoReporte& doc, const DatosReporte& datos, const PedidoGuardado& pedido, const QString& archivo) {
    QJsonObject formulas;
    for (auto it = pedido.formulas.constBegin(); it != pedido.formulas.constEnd(); ++it) formulas.insert(it.key(), it.value());
    QJsonArray columnas;
    // datos.columnas goes from name to position, and the file needs the names in position order.
    // With a at 1 and b at 0 the list is b, a. Positions outside the list are skipped, and a
    // position no name points to keeps an empty name.
    QStringList nombres(datos.columnas.size());
    for (auto it = datos.columnas.constBegin(); it != datos.columnas.constEnd(); ++it) {
        if (it.value() >= 0 && it.value() < nombres.size()) nombres[it.value()] = it.key();
    }
    for (const QString& n : nombres) columnas.append(n);
    QJsonArray filas;
    for (const QVector<QVariant>& f : datos.filas) {
        QJsonArray fila;
        for (const QVariant& v : f) fila.append(valorJson(v));
        filas.append(fila);
    }
    QJsonArray fuentes;
    for (const QFont& f : doc.fuentes) {
        fuentes.append(QJsonObject{{QStringLiteral("familia"), f.family()}, {QStringLiteral("tamano"), f.pointSizeF()},
                                   {QStringLiteral("negrita"), f.bold()}, {QStringLiteral("cursiva"), f.italic()}});
    }
    QJsonArray paginas;
    for (const PaginaReporte& p : doc.paginas) {
        QJsonArray items;
        for (const ItemPagina& it : p.items) {
            QJsonObject o{{QStringLiteral("tipo"), tipoItem(it.tipo)},
                          {QStringLiteral("caja"), QJsonArray{it.rect.x(), it.rect.y(), it.rect.width(), it.rect.height()}},
                          {QStringLiteral("fuente"), it.fuente},
                          {QStringLiteral("flags"), it.flags}};
            // Left out when empty to keep the file small; the reader takes the missing key as
            // empty text.
            if (!it.texto.isEmpty()) o.insert(QStringLiteral("texto"), it.texto);
            // An image item without a picture is saved without this key, and the reader accepts it
            // and leaves the picture null.
            if (it.tipo == ItemPagina::Tipo::Imagen && !it.imagen.isNull()) {
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                it.imagen.save(&b, "PNG");
                o.insert(QStringLiteral("imagen"), QString::fromLatin1(png.toBase64()));
            }
            items.append(o);
        }
        paginas.append(items);
    }
    const QJsonObject raiz{{QStringLiteral("formato"), QLatin1String(kFormato)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("reporte"), pedido.reporte},
                           {QStringLiteral("titulo"), doc.titulo},
                           {QStringLiteral("seleccion"), pedido.seleccion},
                           {QStringLiteral("formulas"), formulas},
                           {QStringLiteral("columnas"), columnas},
                           {QStringLiteral("filas"), filas},
                           {QStringLiteral("tamano"), QJsonArray{doc.tamano.width(), doc.tamano.height()}},
                           {QStringLiteral("fuentes"), fuentes},
                           {QStringLiteral("paginas"), paginas}};
    escribir(archivo, QJsonDocument(raiz).toJson(QJsonDocument::Compact));
}

// Rebuilds a document from the JSON text, stopping at the first value that breaks a rule. archivo
// is used just to name the file in messages. pedido and datos may be null when the caller does not
// want them, and they are filled after the pages have been accepted.
DocumentoReporte LeerReporteGuardadoTexto(const QByteArray& texto, const QString& archivo, PedidoGuardado* pedido, DatosReporte* datos) {
    const LectorArchivos l(archivo);
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(texto, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) l.mal(QStringLiteral("no es JSON"));
    const QJsonObject raiz = json.object();
    if (raiz.value(QStringLiteral("formato")).toString() != QLatin1String(kFormato)) l.mal(QStringLiteral("falta el formato"));
    // A version that is missing or not a whole number reads as -1, which differs from kVersion and
    // is refused too.
    if (raiz.value(QStringLiteral("version")).toInt(-1) != kVersion) l.mal(QStringLiteral("versión desconocida"));

    DocumentoReporte doc;
    doc.titulo = l.texto(raiz.value(QStringLiteral("titulo")), QStringLiteral("titulo"));
    const QJsonArray tamano = l.lista(raiz.value(QStringLiteral("tamano")), QStringLiteral("tamano"), 2);
    // lista has already refused more than two elements, so this catches the shorter lists before
    // they are indexed.
    if (tamano.size() != 2) l.mal(QStringLiteral("tamano"));
    doc.tamano = QSizeF(l.numero(tamano[0], QStringLiteral("tamano"), 1, kMaxMm), l.numero(tamano[1], QStringLiteral("tamano"), 1, kMaxMm));
    // At most 1000 fonts, which matches the 0 to 999 allowed for an item's font index. The fonts
    // are read before the pages because each text item is checked against them.
    for (const QJsonValue& v : l.lista(raiz.value(QStringLiteral("fuentes")), QStringLiteral("fuentes"), 1000)) {
        const QJsonObject o = l.objeto(v, QStringLiteral("fuentes"));
        QFont f(l.texto(o.value(QStringLiteral("familia")), QStringLiteral("familia")));
        f.setPointSizeF(l.numero(o.value(QStringLiteral("tamano")), QStringLiteral("tamano de fuente"), 1, 200));
        f.setBold(o.value(QStringLiteral("negrita")).toBool());
        f.setItalic(o.value(QStringLiteral("cursiva")).toBool());
        doc.fuentes.append(f);
    }
    qsizetype total = 0;
    for (const QJsonValue& pv : l.lista(raiz.value(QStringLiteral("paginas")), QStringLiteral("paginas"), kMaxPaginas)) {
        PaginaReporte pagina;
        for (const QJsonValue& iv : l.lista(pv, QStringLiteral("paginas"), kMaxItems)) {
            // The limit on each list does not bound the sum. Two pages of 60000 items both pass on
            // their own, and the count stops the second one at item 100001 overall.
            if (++total > kMaxItems) l.mal(QStringLiteral("demasiados elementos"));
            const QJsonObject o = l.objeto(iv, QStringLiteral("elemento"));
            ItemPagina it;
            const QString tipo = o.value(QStringLiteral("tipo")).toString();
            if (tipo == QLatin1String("texto")) it.tipo = ItemPagina::Tipo::Texto;
            else if (tipo == QLatin1String("imagen")) it.tipo = ItemPagina::Tipo::Imagen;
            else if (tipo == QLatin1String("linea")) it.tipo = ItemPagina::Tipo::Linea;
            else if (tipo == QLatin1String("pagina")) it.tipo = ItemPagina::Tipo::NumeroPagina;
            else l.mal(QStringLiteral("tipo de elemento \"%1\"").arg(tipo));
            const QJsonArray caja = l.lista(o.value(QStringLiteral("caja")), QStringLiteral("caja"), 4);
            if (caja.size() != 4) l.mal(QStringLiteral("caja"));
            // An item may start left of or above the page, so x and y can be negative, but width
            // and height cannot.
            it.rect = QRectF(l.numero(caja[0], QStringLiteral("caja"), -kMaxMm, kMaxMm), l.numero(caja[1], QStringLiteral("caja"), -kMaxMm, kMaxMm),
                             l.numero(caja[2], QStringLiteral("caja"), 0, kMaxMm), l.numero(caja[3], QStringLiteral("caja"), 0, kMaxMm));
            it.fuente = static_cast<int>(l.numero(o.value(QStringLiteral("fuente")), QStringLiteral("fuente"), 0, 999));
            // Text and page numbers must point to a font that exists. Images and lines may carry
            // an index beyond the list, even when the report has no fonts.
            if ((it.tipo == ItemPagina::Tipo::Texto || it.tipo == ItemPagina::Tipo::NumeroPagina) && it.fuente >= doc.fuentes.size())
                l.mal(QStringLiteral("fuente"));
            // The upper limit is the largest 32-bit int, so the cast from double stays in range.
            it.flags = static_cast<int>(l.numero(o.value(QStringLiteral("flags")), QStringLiteral("flags"), 0, 0x7fffffff));
            it.texto = l.texto(o.value(QStringLiteral("texto")), QStringLiteral("texto"));
            if (it.tipo == ItemPagina::Tipo::Imagen) {
                const QByteArray png = QByteArray::fromBase64(l.texto(o.value(QStringLiteral("imagen")), QStringLiteral("imagen")).toLatin1());
                // No data is a valid item with a null picture, while data that does not decode as
                // PNG is refused.
                if (!png.isEmpty() && !it.imagen.loadFromData(png, "PNG")) l.mal(QStringLiteral("imagen"));
            }
            pagina.items.append(it);
        }
        doc.paginas.append(pagina);
    }
    if (doc.paginas.isEmpty()) l.mal(QStringLiteral("no tiene páginas"));
    if (pedido) {
        pedido->reporte = l.texto(raiz.value(QStringLiteral("reporte")), QStringLiteral("reporte"));
        pedido->seleccion = l.texto(raiz.value(QStringLiteral("seleccion")), QStringLiteral("seleccion"));
        // Formulas left in the caller's object from an earlier read must not mix with those of
        // this report.
        pedido->formulas.clear();
        // Read leniently: a missing or wrong "formulas" gives no formulas, and a value that is not
        // text becomes an empty string.
        const QJsonObject f = raiz.value(QStringLiteral("formulas")).toObject();
        for (auto it = f.constBegin(); it != f.constEnd(); ++it) pedido->formulas.insert(it.key(), it.value().toString());
    }
    if (datos) {
        *datos = DatosReporte();
        const QJsonArray columnas = l.lista(raiz.value(QStringLiteral("columnas")), QStringLiteral("columnas"), 10000);
        // A column's place in the list becomes its position again, undoing the inversion in
        // GuardarReporte. If a name is repeated, the last position wins.
        for (int i = 0; i < columnas.size(); ++i) datos->columnas.insert(columnas[i].toString(), i);
        for (const QJsonValue& fv : l.lista(raiz.value(QStringLiteral("filas")), QStringLiteral("filas"), 10000000)) {
            // A row may be shorter than the column list but not longer, so code that looks up a
            // column in a row should check the row's size first.
            const QJsonArray fila = l.lista(fv, QStringLiteral("filas"), columnas.size());
            QVector<QVariant> valores;
            for (const QJsonValue& v : fila) valores.append(valorDeJson(v));
            datos->filas.append(valores);
        }
    }
    return doc;
}

// Takes the path in the same form as escribir, trimmed and with native separators converted, so a
// name used for saving also opens. The cleaned path is the one shown in the messages.
DocumentoReporte LeerReporteGuardado(const QString& archivo, PedidoGuardado* pedido, DatosReporte* datos) {
    const QString ruta = QDir::fromNativeSeparators(archivo.trimmed());
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        fallaReporte(QStringLiteral("No se pudo leer el reporte guardado %1: %2").arg(ruta, f.errorString()),
                     ErrorNumbers::FileNotFound);
    return LeerReporteGuardadoTexto(f.readAll(), ruta, pedido, datos);
}
