#include "util/VistaPreviaRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "util/ImpresoraSistema.h"
#include "windows/Twips.h"
#include "util/frmPreview.h"

namespace {

// One laid-out line: where it sits in the document (pixels) and its first document position.
struct Linea {
    qreal arriba;
    qreal abajo;
    int posicion;
};

std::vector<Linea> lineas(QTextDocument& d) {
    std::vector<Linea> r;
    QAbstractTextDocumentLayout* layout = d.documentLayout();
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l) continue;
        const qreal y = layout->blockBoundingRect(b).top();
        const QTextBlockFormat formato = b.blockFormat();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine linea = l->lineAt(i);
            // A paragraph's own line height (fixed, minimum, proportional) is the room it takes.
            const qreal alto = std::max(linea.height(), formato.lineHeight(linea.height(), 1.0));
            r.push_back({y + linea.y(), y + linea.y() + alto, b.position() + linea.textStart()});
        }
    }
    std::stable_sort(r.begin(), r.end(), [](const Linea& a, const Linea& b) { return a.arriba < b.arriba; });
    return r;
}

}  // namespace

void VistaPreviaRTF(const QTextDocument& documento, double izquierdo, double superior, double derecho, double inferior,
                    int orientacion) {
    QPrinter& impresora = ImpresoraSistema();
    impresora.setPageOrientation(orientacion == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QPageLayout pagina = impresora.pageLayout();
    const QRectF completa = pagina.fullRectPoints();
    const int anchoPagina = qRound(completa.width() * 20);  // 20 twips a point
    const int altoPagina = qRound(completa.height() * 20);
    const QRect texto(qRound(izquierdo), qRound(superior), anchoPagina - qRound(derecho) - qRound(izquierdo),
                      altoPagina - qRound(inferior) - qRound(superior));

    frmPreview* vista = frmPreview::instance();
    vista->SizePreview(anchoPagina, altoPagina);

    // The composer's document, laid out on a copy at the text's width (screen pixels, as the
    // page pictures are drawn).
    std::unique_ptr<QTextDocument> d(documento.clone());
    d->setDocumentMargin(0);
    const qreal anchoTexto = std::max(1, Twips::px(texto.width()));
    const qreal altoTexto = Twips::px(texto.height());
    d->setTextWidth(anchoTexto);
    d->documentLayout()->documentSize();
    const std::vector<Linea> todas = lineas(*d);
    const size_t total = todas.size();

    size_t k = 0;  // the first line not yet on a page
    for (int numero = 1; numero <= 32767; ++numero) {
        if (numero >= 2) vista->AddPage(numero);
        const qreal y0 = k < total ? todas[k].arriba : 0;
        size_t j = k;
        while (j < total && todas[j].abajo - y0 <= altoTexto) ++j;
        // A line that does not fit whole waits for the next page; the page shows up to it.
        const qreal alto = j < total && j > k ? todas[j].arriba - y0 : altoTexto;
        QPainter p(&vista->picPreview(numero - 1));
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(Twips::px(texto.left()), Twips::px(texto.top()) - y0);
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.clip = QRectF(0, y0, anchoTexto, std::max<qreal>(0, alto));
        p.setClipRect(contexto.clip);
        d->documentLayout()->draw(&p, contexto);
        p.end();
        // The end of the text, or a page that took nothing (no room, or a line taller than
        // the page): no more pages.
        if (j >= total || j == k) break;
        k = j;
    }
    vista->mostrarModal();
}
