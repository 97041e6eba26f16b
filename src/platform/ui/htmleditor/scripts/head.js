// The head the composer puts at the body's start, as a block of its own the user cannot write
// inside, in place of the one put last (its nodes are remembered in the program's own world,
// which lives as long as the page): `fijo` (a long text held in the box the head comes from),
// then `html`, each a block of its own. The head is no place to write: a page with nothing after
// it gets an empty paragraph (buzonEscribible).
(function (fijo, html) {
    const b = document.body;
    if (!b) return false;
    for (const n of (window.buzonEncabezado || [])) n.remove();
    window.buzonEncabezado = [];
    window.buzonAbierto = null;
    if (!fijo && !html) return true;
    const d = document.createElement('div');
    d.setAttribute('data-buzon-encabezado', '');
    d.contentEditable = 'false';
    const parte = (h) => {
        const t = document.createElement('template');
        t.innerHTML = h;
        const e = document.createElement('div');
        e.appendChild(t.content);
        d.appendChild(e);
        return e;
    };
    if (fijo) parte(fijo);
    window.buzonAbierto = parte(html);
    window.buzonEncabezado = [d];
    b.insertBefore(d, b.firstChild);
    window.buzonEscribible(d);
    // The layout the change needs is made within this request: the renderer's time it takes is
    // the program's (VistaWeb::alPedidoPropio), not drawing of the page's own.
    void b.offsetHeight;
    return true;
})
