// The document as a send reads it, from a copy (the page on screen stays as the user left it).
// Nothing of the editor's own goes: its head, what it adds for the engine, and the marks it puts
// on elements (with the contenteditable that came with them). The first element carrying the
// attribute `atributo` (the quote) becomes the text `marca`; each paste nobody wrote in (a held
// one never is) becomes a comment `pegado` + its number, for the program to put back as pasted.
// Answers the markup, the pictures' sources in document order, and how many come before `marca`
// (-1: no element was replaced).
(function (atributo, marca, pegado) {
    const d = document.documentElement.cloneNode(true);
    for (const n of d.querySelectorAll('[data-buzon-encabezado], [data-buzon-rehecha], [data-buzon-propio]'))
        n.remove();
    const citada = atributo ? d.querySelector('[' + CSS.escape(atributo) + ']') : null;
    let t = null;
    if (citada) {
        t = document.createTextNode(marca);
        citada.replaceWith(t);
    }
    const pegados = window.buzonPegados || {};
    for (const e of Array.from(d.querySelectorAll('[data-buzon-pegado]'))) {
        const k = e.getAttribute('data-buzon-pegado');
        if (e.hasAttribute('data-buzon-retenido') || pegados[k] === e.innerHTML)
            e.replaceWith(document.createComment(pegado + k));
    }
    for (const e of d.querySelectorAll('*')) {
        const marcas = e.getAttributeNames().filter(a => a.startsWith('data-buzon-'));
        if (!marcas.length) continue;
        for (const a of marcas) e.removeAttribute(a);
        e.removeAttribute('contenteditable');
    }
    const imagenes = Array.from(d.querySelectorAll('img'), i => i.getAttribute('src') || '').filter(f => f);
    let antes = -1;
    if (t) {
        antes = 0;
        for (const i of d.querySelectorAll('img'))
            if (i.getAttribute('src') && (t.compareDocumentPosition(i) & Node.DOCUMENT_POSITION_PRECEDING)) ++antes;
    }
    return [d.outerHTML, imagenes, antes];
})
