/*
 * Lays a report's rows out into pages of positioned items, measured in millimetres, and draws
 * those pages on a painter. Componer runs one Compositor, which walks the rows in order, adds them
 * to running totals and stacks bands downwards from y_, closing the page when a band would pass
 * limite(). A subreport gets a Compositor of its own that hands its bands to the main one, so both
 * share the same pages and position. Page numbers stay as patterns in the items until PintarPagina
 * or textos fills them in, because the page count is known only once the layout ends.
 */
#include "reports/DocumentoReporte.h"

#include <QDateTime>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Fixed to es-AR so that numbers come out the same whatever the system's settings are; built once,
// on the first call.
const QLocale& locale() {
    static const QLocale l(QLocale::Spanish, QLocale::Argentina);
    return l;
}

// Dates are stored as ISO text "YYYY-MM-DD HH:MM:SS" (or reach us as dates from ODBC).
QDateTime comoFecha(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    // Text is tried from the longer pattern down: "2024-03-05 14:30:00.123" is cut to 19
    // characters and keeps its time, while "2024-03-05" fails here and parses on the next line as
    // midnight. The result can still be invalid, so a caller that passes text has to check
    // isValid().
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

QString quitarBlancosFinales(QString t) {
    qsizetype n = t.size();
    while (n > 0 && t[n - 1].isSpace()) --n;
    t.truncate(n);
    return t;
}

// Good for one layout: y_, the totals and doc_ are not reset, so each document needs a new object.
// It keeps references to the definition, rows, formulas and subreports, which must outlive it.
class Compositor {
public:
    Compositor(const DefinicionReporte& d, const DatosReporte& datos, const QMap<QString, QString>& formulas,
               const QList<SubreporteCompuesto>& subs)
        : d_(d), datos_(datos), formulas_(formulas), subs_(subs) {
        rollo_ = d.pagina == QLatin1String("Rollo80");
        // A page name other than Carta or Rollo80 gets the A4 size. The roll starts with height 0
        // and cerrarPagina sets the real one; turning it sideways would swap that 0 into the
        // width, hence the exception below.
        QSizeF t = d.pagina == QLatin1String("Carta") ? QSizeF(215.9, 279.4) : rollo_ ? QSizeF(80, 0) : QSizeF(210, 297);
        if (d.horizontal && !rollo_) t.transpose();
        doc_.tamano = t;
        doc_.titulo = d.titulo.isEmpty() ? d.nombre : d.titulo;
        fuente(d.fuente);
    }

    DocumentoReporte componer() {
        const int grupos = static_cast<int>(d_.grupos.size());
        porGrupo_.resize(grupos);
        nuevaPagina();
        const QVector<QVariant>* primera = datos_.filas.isEmpty() ? nullptr : &datos_.filas.front();
        banda(d_.encabezadoReporte, primera, -1);
        QVector<QVariant> claves(grupos);
        const QVector<QVariant>* anterior = nullptr;
        // Rows must arrive sorted by the group fields: only neighbouring rows are compared, so a
        // value that comes back later opens a new group.
        for (const QVector<QVariant>& fila : datos_.filas) {
            // The outermost group whose value changed closes every inner one too.
            int cambio = anterior ? grupos : 0;
            // With groups TIPO and CLIENTE, going from (A,1) to (A,2) gives cambio = 1 and reopens
            // the inner group only; going from (A,2) to (B,2) gives 0 and reopens both, though
            // CLIENTE is still 2. If nothing changed, cambio stays at the group count and neither
            // loop below runs.
            for (int g = 0; anterior && g < grupos; ++g) {
                const int i = datos_.indice(d_.grupos[g].campo);
                if (fila[i] != (*anterior)[i]) {
                    cambio = g;
                    break;
                }
            }
            if (anterior) {
                // Footers close from the inside out and take the previous row, the last of their
                // group. They must print before the loop below clears the group's totals.
                for (int g = grupos - 1; g >= cambio; --g) banda(d_.grupos[g].pie, anterior, g);
            }
            for (int g = cambio; g < grupos; ++g) {
                porGrupo_[g].clear();
                banda(d_.grupos[g].encabezado, &fila, g);
            }
            // The row is added before its detail band is drawn, so a total inside the detail is a
            // running total that includes this row. A group header, drawn earlier, still sees its
            // totals at zero.
            acumular(fila);
            banda(detalle(fila), &fila, grupos - 1);
            anterior = &fila;
        }
        // Closes the groups left open by the last row; without rows there are none, and anterior
        // is null.
        for (int g = grupos - 1; anterior && g >= 0; --g) banda(d_.grupos[g].pie, anterior, g);
        for (const SubreporteCompuesto& s : subs_) {
            // Static because the sub-compositor keeps a reference to it. The empty list also means
            // that a subreport prints no subreports of its own.
            static const QList<SubreporteCompuesto> ninguno;
            Compositor sub(s.definicion, s.datos, formulas_, ninguno);
            sub.embebido(*this);
        }
        banda(d_.pieReporte, anterior, -1);
        cerrarPagina();
        return doc_;
    }

private:
    // A subreport flows inside its main report's pages: its report header, rows and footer.
    void embebido(Compositor& principal) {
        // From here on banda() forwards to the main report, which decides the page breaks. Groups,
        // page header and page footer of the subreport's definition are not used, and level -1
        // makes its totals cover all its own rows.
        anfitrion_ = &principal;
        const QVector<QVariant>* primera = datos_.filas.isEmpty() ? nullptr : &datos_.filas.front();
        banda(d_.encabezadoReporte, primera, -1);
        const QVector<QVariant>* anterior = nullptr;
        for (const QVector<QVariant>& fila : datos_.filas) {
            acumular(fila);
            banda(detalle(fila), &fila, -1);
            anterior = &fila;
        }
        banda(d_.pieReporte, anterior, -1);
    }

    const BandaReporte& detalle(const QVector<QVariant>& fila) const {
        if (d_.detalle.campoVariante.vacio()) return d_.detalle.banda;
        const QString v = fila[datos_.indice(d_.detalle.campoVariante)].toString().trimmed().toUpper();
        auto it = d_.detalle.variantes.constFind(v);
        if (it == d_.detalle.variantes.constEnd()) it = d_.detalle.variantes.constFind(QStringLiteral("*"));
        // Returned when no variant matches: its presente is false, so banda() draws nothing. The
        // row still counts in the totals, because acumular() ran first.
        static const BandaReporte ninguna;
        return it == d_.detalle.variantes.constEnd() ? ninguna : *it;
    }

    struct Acumulado {
        double suma = 0;
        qint64 cuenta = 0;
    };
    // The empty key of each group counts rows; the other keys count only values that read as
    // numbers. For a column holding 10, null and 5.5 the sum is 15.5 and the count 2, while the
    // row count is 3.
    void acumular(const QVector<QVariant>& fila) {
        ++total_.cuenta;
        for (auto& g : porGrupo_) ++g[QString()].cuenta;
        for (auto it = datos_.columnas.begin(); it != datos_.columnas.end(); ++it) {
            const QVariant& v = fila[it.value()];
            if (v.isNull()) continue;
            bool ok = false;
            const double x = v.toDouble(&ok);
            if (!ok) continue;
            sumas_[it.key()].suma += x;
            ++sumas_[it.key()].cuenta;
            for (auto& g : porGrupo_) {
                g[it.key()].suma += x;
                ++g[it.key()].cuenta;
            }
        }
    }

    int fuente(const FuenteReporte& f) {
        // Equal fonts share one entry, for example "DejaVu Sans|9|0|0" for the default one, so
        // items can hold a small index and the painter can skip repeated font changes.
        const QString k = QStringLiteral("%1|%2|%3|%4").arg(f.familia).arg(f.tamano).arg(f.negrita).arg(f.cursiva);
        if (const auto it = fuentes_.constFind(k); it != fuentes_.constEnd()) return *it;
        QFont q(f.familia);
        q.setPointSizeF(f.tamano);
        q.setBold(f.negrita);
        q.setItalic(f.cursiva);
        q.setKerning(true);
        // A spacing too small to see keeps the shaper from joining "fi" and "fl" into
        // ligatures, so the PDF's text reads back (and searches) as the data says.
        q.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
        Compositor* raiz = anfitrion_ ? anfitrion_ : this;
        raiz->doc_.fuentes.append(q);
        const int i = static_cast<int>(raiz->doc_.fuentes.size() - 1);
        fuentes_.insert(k, i);
        return i;
    }

    // The lowest point a body band may reach, measured from the top. On A4 with a bottom margin of
    // 10 and a page footer of 15 it is 297 - 10 - 15 = 272. The roll's huge value means it never
    // breaks.
    double limite() const { return rollo_ ? 1e9 : doc_.tamano.height() - d_.margenInferior - (d_.piePagina.presente ? d_.piePagina.alto : 0); }

    void nuevaPagina() {
        doc_.paginas.append(PaginaReporte{});
        y_ = d_.margenSuperior;
        // Goes through colocar and not banda, whose overflow check could call back into this
        // method.
        colocar(d_.encabezadoPagina, filaActual_, -1);
    }
    void cerrarPagina() {
        // The height has to be set before the footer moves y_: content ending at 120 with a footer
        // of 10 and a margin of 10 gives a roll of 140. On sheets the footer starts at limite()
        // instead, however short the content is.
        if (rollo_) doc_.tamano.setHeight(y_ + (d_.piePagina.presente ? d_.piePagina.alto : 0) + d_.margenInferior);
        y_ = rollo_ ? y_ : limite();
        colocar(d_.piePagina, filaActual_, -1);
    }

    void banda(const BandaReporte& b, const QVector<QVariant>* fila, int nivel) {
        if (anfitrion_) {
            anfitrion_->bandaAjena(*this, b, fila, nivel);
            return;
        }
        if (!b.presente) return;
        // Set before a possible page break, so the footer of the closing page and the header of
        // the next one read the row of the band being placed.
        filaActual_ = fila;
        // The second test is false when the page holds nothing but its header. A band taller than
        // a whole page is then drawn where it is, since breaking would only leave an empty page
        // behind.
        if (y_ + b.alto > limite() && y_ > d_.margenSuperior + (d_.encabezadoPagina.presente ? d_.encabezadoPagina.alto : 0)) {
            cerrarPagina();
            nuevaPagina();
        }
        colocar(b, fila, nivel);
    }
    // A subreport's band, placed on this report's pages.
    void bandaAjena(Compositor& sub, const BandaReporte& b, const QVector<QVariant>* fila, int nivel) {
        if (!b.presente) return;
        if (y_ + b.alto > limite()) {
            cerrarPagina();
            nuevaPagina();
        }
        // The subreport's own left margin and data apply in colocarEn, so only the height is lent
        // to it; the position that advances is this report's. filaActual_ is left alone because
        // the page header and footer look up their fields in this report's columns, not in the
        // subreport's.
        sub.y_ = y_;
        sub.colocarEn(doc_.paginas.last(), b, fila, nivel);
        y_ += b.alto;
    }

    void colocar(const BandaReporte& b, const QVector<QVariant>* fila, int nivel) {
        if (!b.presente) return;
        colocarEn(doc_.paginas.last(), b, fila, nivel);
        y_ += b.alto;
    }

    void colocarEn(PaginaReporte& pagina, const BandaReporte& b, const QVector<QVariant>* fila, int nivel) {
        for (const ElementoReporte& e : b.elementos) {
            ItemPagina it;
            // A height of 0 means down to the band's bottom: in a band of 12, an element at y = 4
            // gets 8. It never goes negative when the element starts below the band.
            const double alto = e.alto > 0 ? e.alto : std::max(0.0, b.alto - e.y);
            it.rect = QRectF(d_.margenIzquierdo + e.x, y_ + e.y, e.ancho, alto);
            it.fuente = fuente(e.fuente ? *e.fuente : d_.fuente);
            it.flags = static_cast<int>(e.alineacion) | Qt::AlignTop | (e.ajustar ? Qt::TextWordWrap : Qt::TextSingleLine);
            switch (e.tipo) {
            case ElementoReporte::Tipo::Texto:
                it.texto = e.texto;
                break;
            case ElementoReporte::Tipo::Formula:
                // A formula without a value gives empty text, and the item is dropped after the
                // switch.
                it.texto = formulas_.value(e.formula.toUpper());
                break;
            case ElementoReporte::Tipo::Campo:
                it.texto = fila ? FormatearValor((*fila)[datos_.indice(e.campo)], e.formato, e.decimales) : QString();
                break;
            case ElementoReporte::Tipo::Total:
                it.texto = total(e, nivel);
                break;
            case ElementoReporte::Tipo::Pagina:
                it.tipo = ItemPagina::Tipo::NumeroPagina;
                it.texto = e.texto;
                break;
            case ElementoReporte::Tipo::Linea:
                it.tipo = ItemPagina::Tipo::Linea;
                it.rect.setHeight(0);
                break;
            case ElementoReporte::Tipo::Imagen:
                it.tipo = ItemPagina::Tipo::Imagen;
                if (fila) it.imagen = QImage::fromData((*fila)[datos_.indice(e.campo)].toByteArray());
                // Missing or undecodable image bytes leave no item; the continue moves on to the
                // next element of the band.
                if (it.imagen.isNull()) continue;
                break;
            }
            if (it.tipo == ItemPagina::Tipo::Texto && it.texto.isEmpty()) continue;
            pagina.items.append(std::move(it));
        }
    }

    // Group scope needs a valid level; in the report header or footer, at level -1, it falls back
    // to the whole report. A total without a field uses the row counter, and a field with no
    // numeric values gives zero.
    QString total(const ElementoReporte& e, int nivel) const {
        const QString k = e.campo.vacio() ? QString() : (e.campo.tabla + QLatin1Char('.') + e.campo.campo).toUpper();
        Acumulado a;
        if (e.ambito == QLatin1String("grupo") && nivel >= 0 && nivel < porGrupo_.size()) {
            a = porGrupo_[nivel].value(k);
        } else {
            a = k.isEmpty() ? total_ : sumas_.value(k);
        }
        if (e.funcion == QLatin1String("cuenta")) return locale().toString(a.cuenta);
        return FormatearValor(a.suma, e.formato.isEmpty() ? QStringLiteral("numero") : e.formato, e.decimales);
    }

    const DefinicionReporte& d_;
    const DatosReporte& datos_;
    const QMap<QString, QString>& formulas_;
    const QList<SubreporteCompuesto>& subs_;
    DocumentoReporte doc_;
    Compositor* anfitrion_ = nullptr;
    bool rollo_ = false;
    double y_ = 0;
    const QVector<QVariant>* filaActual_ = nullptr;
    QHash<QString, int> fuentes_;
    QHash<QString, Acumulado> sumas_;
    Acumulado total_;
    // One table per group level, outermost first; the level passed to banda() is the index here.
    QVector<QHash<QString, Acumulado>> porGrupo_;
};

}  // namespace

QString FormatearValor(const QVariant& v, const QString& formato, int decimales) {
    if (v.isNull()) return QString();
    if (formato == QLatin1String("sino")) {
        const QString t = v.toString().trimmed();
        // Blank text, "0" and "false" in any case print No; other values print Sí.
        const bool si = !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
        return si ? QStringLiteral("Sí") : QStringLiteral("No");
    }
    if (formato == QLatin1String("fecha") || formato == QLatin1String("fechahora") || formato == QLatin1String("hora")) {
        const QDateTime dt = comoFecha(v);
        if (!dt.isValid()) return quitarBlancosFinales(v.toString());
        if (formato == QLatin1String("fecha")) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        if (formato == QLatin1String("hora")) return dt.toString(QStringLiteral("HH:mm"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    if (formato == QLatin1String("numero") || formato == QLatin1String("entero") || formato == QLatin1String("moneda")) {
        bool ok = false;
        // Blank text counts as zero, while text that is not a number, such as "12a", is printed as
        // it stands. With two decimals 12345.5 becomes "12.345,50", and "moneda" puts "$ " before
        // it.
        const double x = v.toString().trimmed().isEmpty() ? 0 : v.toDouble(&ok);
        if (!ok && !v.toString().trimmed().isEmpty()) return quitarBlancosFinales(v.toString());
        const int dec = formato == QLatin1String("entero") ? 0 : decimales;
        const QString t = locale().toString(x, 'f', dec);
        return formato == QLatin1String("moneda") ? QStringLiteral("$ ") + t : t;
    }
    if (formato.isEmpty()) {
        // Without a format the value's type decides: floating-point values follow the locale,
        // other numbers print without thousands separators, and dates lose their time.
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) return locale().toString(v.toDouble(), 'f', decimales);
        if (EsNumeroReporte(v)) return v.toString();
        if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate) return comoFecha(v).toString(QStringLiteral("dd/MM/yyyy"));
    }
    return quitarBlancosFinales(v.toString());
}

QStringList DocumentoReporte::textos(int pagina) const {
    QList<const ItemPagina*> items;
    for (const ItemPagina& it : paginas[pagina].items) {
        if (it.tipo == ItemPagina::Tipo::Texto || it.tipo == ItemPagina::Tipo::NumeroPagina) items.append(&it);
    }
    // Items are stored in the order of the definition's elements, so they are sorted by position;
    // those at the same spot keep their stored order.
    std::stable_sort(items.begin(), items.end(), [](const ItemPagina* a, const ItemPagina* b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });
    QStringList out;
    for (const ItemPagina* it : items) {
        QString t = it->texto;
        if (it->tipo == ItemPagina::Tipo::NumeroPagina) {
            t.replace(QLatin1String("{N}"), QString::number(pagina + 1)).replace(QLatin1String("{M}"), QString::number(paginas.size()));
        }
        out.append(t);
    }
    return out;
}

DocumentoReporte Componer(const DefinicionReporte& d, const DatosReporte& datos, const QMap<QString, QString>& formulas,
                          const QList<SubreporteCompuesto>& subreportes) {
    return Compositor(d, datos, formulas, subreportes).componer();
}

void PintarPagina(QPainter& p, const DocumentoReporte& doc, int pagina, double s) {
    // No item has index -1, so the first text of the page sets its font and nothing depends on
    // what the painter had before.
    int fuente = -1;
    const QString total = QString::number(doc.paginas.size());
    const QString numero = QString::number(pagina + 1);
    for (const ItemPagina& it : doc.paginas[pagina].items) {
        const QRectF r(it.rect.x() * s, it.rect.y() * s, it.rect.width() * s, it.rect.height() * s);
        switch (it.tipo) {
        case ItemPagina::Tipo::Texto:
        case ItemPagina::Tipo::NumeroPagina:
            if (it.fuente != fuente) {
                p.setFont(doc.fuentes[it.fuente]);
                fuente = it.fuente;
            }
            if (it.tipo == ItemPagina::Tipo::Texto) {
                p.drawText(r, it.flags, it.texto);
            } else {
                QString t = it.texto;
                p.drawText(r, it.flags, t.replace(QLatin1String("{N}"), numero).replace(QLatin1String("{M}"), total));
            }
            break;
        case ItemPagina::Tipo::Linea:
            p.drawLine(r.topLeft(), r.topRight());
            break;
        case ItemPagina::Tipo::Imagen: {
            // Fits the image in its box without distortion, anchored at the top left: 200 x 100
            // pixels in a 40 x 40 box are drawn 40 x 20.
            const QSizeF tam = QSizeF(it.imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), tam), it.imagen);
            break;
        }
        }
    }
}

bool PintarDocumento(const DocumentoReporte& doc, QPagedPaintDevice& device) {
    // Size and margins go in before the painter begins, so that they hold for the first page. The
    // device margins are zero because the item positions already include the report's own.
    device.setPageSize(QPageSize(doc.tamano, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&device)) return false;
    // Device dots per millimetre, an inch being 25.4 mm: 300 dpi gives about 11.8.
    const double s = device.logicalDpiX() / 25.4;
    for (int i = 0; i < doc.paginas.size(); ++i) {
        // begin() already opened the first page, so a new one is asked for only from the second
        // on.
        if (i > 0 && !device.newPage()) return false;
        PintarPagina(p, doc, i, s);
    }
    return p.end();
}
