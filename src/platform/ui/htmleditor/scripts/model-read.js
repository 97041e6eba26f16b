// The editor's read of its page into its model (EditorModel), run in the program's own world.
// Null when nothing was written and the caret did not move since the last read (unless
// `siempre`). Each element that is not editable (and inside none) is numbered (from `desde`) the
// first time it is seen and handed over once; a read after it copies the body's other children
// alone, so the cost of a read is what is written. The head the composer puts at the body's
// start and what a page made again adds for the engine alone are none of what was written; each
// paste of markup is its number's mark (`marca` + ':p' + number) while nothing is written inside
// it.
//
// The first read sets the page to say when something changed: the first change after a read
// leaves one console message, `marca` + ':cambio', which the program takes as the time to read
// again. So an editor nobody writes in is never asked anything.
//
// `ruta`, when given, is where the caret is taken to stand instead of the page's selection (as
// `cursor` below counts it; empty for none): a page made again is read as it loads, before its
// caret is put back, and the engine's own caret there (the document's start) is no place the
// user left it.
(function (marca, desde, siempre, ruta) {
    if (!window.buzonEscucha) {
        window.buzonEscucha = true;
        const avisar = () => {
            if (window.buzonAvisado) return;
            window.buzonAvisado = true;
            console.debug(marca + ':cambio');
        };
        document.addEventListener('input', () => { window.buzonSucio = true; avisar(); }, true);
        document.addEventListener('selectionchange', () => { window.buzonCursor = true; avisar(); });
    }
    window.buzonAvisado = false;
    if (!siempre && !window.buzonSucio && !window.buzonCursor) return null;
    const escrito = !!window.buzonSucio;
    window.buzonSucio = false;
    window.buzonCursor = false;
    const b = document.body;
    if (!b) return null;

    // A paste written inside is the user's text from then on. A held one cannot be written
    // inside, and is never serialised again to find out.
    const pegados = window.buzonPegados || (window.buzonPegados = {});
    for (const e of Array.from(b.querySelectorAll('[data-buzon-pegado]'))) {
        if (e.hasAttribute('data-buzon-retenido')) continue;
        const k = e.getAttribute('data-buzon-pegado');
        if (!(k in pegados)) {
            pegados[k] = e.innerHTML;
        } else if (pegados[k] !== e.innerHTML) {
            e.removeAttribute('data-buzon-pegado');
            delete pegados[k];
        }
    }

    // The caret, as the child numbers from the body down (the head left out), then its offset.
    const cuenta = (p, hasta) => {
        let i = 0;
        for (let c = p.firstChild; c && c !== hasta; c = c.nextSibling)
            if (!(p === b && c.nodeType === 1 && c.hasAttribute('data-buzon-encabezado'))) ++i;
        return i;
    };
    const cursor = Array.isArray(ruta) ? (ruta.length ? ruta : null) : (() => {
        const s = getSelection();
        if (!s || !s.rangeCount) return null;
        const r = s.getRangeAt(0);
        let n = r.endContainer;
        const ruta = [n === b ? cuenta(b, b.childNodes[r.endOffset] || null) : r.endOffset];
        while (n !== b) {
            const p = n.parentNode;
            if (!p) return null;
            if (p === b && n.nodeType === 1 && n.hasAttribute('data-buzon-encabezado')) return null;
            ruta.unshift(cuenta(p, n));
            n = p;
        }
        return ruta;
    })();

    const nuevas = [];
    let id = desde;
    for (const e of b.querySelectorAll('[contenteditable="false"]')) {
        if (e.hasAttribute('data-buzon-pieza') || e.closest('[data-buzon-encabezado], [data-buzon-pegado]')) continue;
        if (e.parentElement && e.parentElement.closest('[contenteditable="false"]')) continue;
        e.setAttribute('data-buzon-pieza', String(++id));
        nuevas.push([String(id), e.outerHTML,
                     Array.from(e.querySelectorAll('img'), i => i.getAttribute('src') || '').filter(f => f),
                     e.getAttributeNames()]);
    }
    const marcar = e => document.createComment(marca + ':' + e.getAttribute('data-buzon-pieza'));
    const d = document.documentElement.cloneNode(false);
    let copia = null;
    for (const n of document.documentElement.childNodes) {
        if (n !== b) {
            d.appendChild(n.cloneNode(true));
            continue;
        }
        const c = b.cloneNode(false);
        copia = c;
        d.appendChild(c);
        for (const h of b.childNodes) {
            if (h.nodeType === 1 && h.hasAttribute('data-buzon-encabezado')) continue;
            // A held paste of markup goes as its mark alone: it was pasted, and cannot change.
            const apartado = h.nodeType === 1 && h.hasAttribute('data-buzon-pieza');
            const retenido = h.nodeType === 1 && h.hasAttribute('data-buzon-retenido') && h.hasAttribute('data-buzon-pegado');
            c.appendChild(apartado ? marcar(h) : retenido ? h.cloneNode(false) : h.cloneNode(true));
        }
    }
    for (const e of Array.from(d.querySelectorAll('[data-buzon-pegado]')))
        e.replaceWith(document.createComment(marca + ':p' + e.getAttribute('data-buzon-pegado')));
    for (const e of Array.from(d.querySelectorAll('[data-buzon-pieza]'))) e.replaceWith(marcar(e));
    for (const e of Array.from(d.querySelectorAll('[data-buzon-rehecha], [data-buzon-propio]'))) e.remove();
    const imagenes = [];
    const w = document.createTreeWalker(d, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);
    for (let n = w.nextNode(); n; n = w.nextNode()) {
        if (n.nodeType === 8) {
            if (n.data.startsWith(marca + ':')) imagenes.push('\u0001' + n.data.slice(marca.length + 1));
        } else if (n.localName === 'img' && n.getAttribute('src')) {
            imagenes.push(n.getAttribute('src'));
        }
    }
    // Where the caret stands, as a mark of its own in the copy: the keys the page took after this
    // read (and those that wait for a page that will not come back) go there in a send from the
    // model. Walked as `cursor` counts (the head left out at the body's level); a caret inside
    // something the copy holds as a mark leaves none.
    if (cursor && copia) {
        let n = copia;
        for (let i = 0; n && i < cursor.length - 1; ++i) n = n.childNodes[cursor[i]];
        const off = cursor[cursor.length - 1];
        const m = document.createComment(marca + ':cursor');
        if (n && n.nodeType === 3) {
            n.parentNode.insertBefore(m, n.splitText(Math.min(off, n.length)));
        } else if (n && n.nodeType === 1) {
            n.insertBefore(m, n.childNodes[off] || null);
        }
    }
    // The page's own declaration: a page made again from the model is laid out in its mode.
    const tipo = document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '';
    return [d.outerHTML, imagenes, nuevas, id, cursor, window.buzonTeclas || 0, escrito, tipo];
})
