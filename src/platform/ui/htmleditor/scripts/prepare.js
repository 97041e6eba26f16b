// What every script of the editor's own that places or moves the caret needs in the page, put
// there once (the page's own scripts are off: this runs in the program's own world):
// - the line over each held paste (the plain box's own, in the page's style sheet, so it is no
//   text of the page and goes nowhere);
// - where to write after a block the user cannot write inside (buzonEscribible), and where a
//   block of ours goes (buzonPoner: after the block the caret is in, then a paragraph of its own
//   that takes the caret); buzonEnPunto puts the caret where a middle click or a drop landed;
// - the caret never rests inside such a block (the head, the quote, a held paste): a click or a
//   key that puts it there moves it to the first place to write after it, so every key lands
//   where it shows. A drag that selects from it to copy is left alone until the button is up;
// - the engine's own ways of putting what comes from outside into the page (a paste, the middle
//   click's primary selection, a drop) are closed: the program takes them, and gives the page
//   what the page maker made of them.
(function (avisoRetenido) {
    if (window.buzonPreparada) return;
    window.buzonPreparada = true;
    const estilo = document.createElement('style');
    estilo.setAttribute('data-buzon-propio', '');
    estilo.textContent = '[data-buzon-retenido]::before { content: ' + JSON.stringify(avisoRetenido) +
        '; display: block; white-space: normal; font-style: italic; color: #666; margin-bottom: 4px; }';
    (document.head || document.documentElement).appendChild(estilo);

    window.buzonEscribible = (e) => {
        let n = e.nextSibling;
        while (n && !(n.nodeType === 1 ? !n.matches('[contenteditable="false"]')
                                       : n.nodeType === 3 && n.data.trim()))
            n = n.nextSibling;
        if (!n) {
            n = document.createElement('p');
            n.appendChild(document.createElement('br'));
            e.parentNode.appendChild(n);
        }
        return n;
    };

    window.buzonPoner = (d) => {
        const b = document.body;
        const s = getSelection();
        const a = s.rangeCount ? s.getRangeAt(0) : null;
        let n = a ? a.endContainer : null;
        if (n === b) n = a.endOffset > 0 ? b.childNodes[a.endOffset - 1] : null;
        while (n && n.parentNode !== b) n = n.parentNode;
        if (n && n.nodeType === 1 && n.hasAttribute('data-buzon-encabezado')) n = null;
        const p = document.createElement('p');
        p.appendChild(document.createElement('br'));
        if (n) {
            n.after(d, p);
        } else {
            const e = b.querySelector(':scope > [data-buzon-encabezado]');
            if (e) e.after(d, p);
            else b.prepend(d, p);
        }
        const r = document.createRange();
        r.setStart(p, 0);
        r.collapse(true);
        s.removeAllRanges();
        s.addRange(r);
        window.buzonSucio = true;
    };

    // The caret where the page shows the point (x, y) of the view, when one is given.
    window.buzonEnPunto = (x, y) => {
        if (x === null || y === null) return;
        const r = document.caretRangeFromPoint(x, y);
        if (!r || !document.body || !document.body.contains(r.startContainer)) return;
        const s = getSelection();
        s.removeAllRanges();
        s.addRange(r);
    };

    let boton = false;
    const fuera = () => {
        const s = getSelection();
        const b = document.body;
        if (boton || !b || !s || !s.rangeCount || !s.isCollapsed) return;
        const a = s.anchorNode;
        let sale = null;
        const e = (window.buzonEncabezado || [])[0];
        if (e && e.isConnected) {
            const padre = e.parentNode;
            const antes = a === padre && s.anchorOffset <= Array.prototype.indexOf.call(padre.childNodes, e);
            if (e.contains(a) || antes || a === document.documentElement) sale = e;
        }
        if (!sale && a && a !== b && b.contains(a)) {
            let n = (a.nodeType === 1 ? a : a.parentElement).closest('[contenteditable="false"]');
            while (n && b.contains(n)) {
                sale = n;
                n = n.parentElement && n.parentElement.closest('[contenteditable="false"]');
            }
        }
        if (!sale) return;
        const r = document.createRange();
        r.setStart(window.buzonEscribible(sale), 0);
        r.collapse(true);
        s.removeAllRanges();
        s.addRange(r);
    };
    document.addEventListener('mousedown', () => { boton = true; }, true);
    document.addEventListener('mouseup', () => { boton = false; fuera(); }, true);
    document.addEventListener('selectionchange', fuera);

    const cerrar = (e) => { e.preventDefault(); e.stopImmediatePropagation(); };
    for (const tipo of ['paste', 'drop']) document.addEventListener(tipo, cerrar, true);
    document.addEventListener('beforeinput', (e) => {
        if (e.inputType === 'insertFromPaste' || e.inputType === 'insertFromDrop' ||
            e.inputType === 'insertFromYank' || e.inputType === 'insertFromPasteAsQuotation')
            cerrar(e);
    }, true);
})
