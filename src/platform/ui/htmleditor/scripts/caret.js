// The caret put back in a page made again from the model, where the model's last read found it
// (`ruta`: the child numbers from the body down, the head left out, then its offset; a page made
// again may have the head back before it or not yet), with the keyboard. Answers whether the
// page has the keyboard.
//
// A selection set while the page has no keyboard (its window behind another, or the engine not
// yet told that the page has it) takes no typing once the keyboard comes: the page counts the
// keys and writes none, until the selection is set again. So it is set again then, where it
// stands.
(function (ruta) {
    const b = document.body;
    if (!b) return false;
    const s = getSelection();
    const hijos = p => Array.prototype.filter.call(
        p.childNodes, c => !(p === b && c.nodeType === 1 && c.hasAttribute('data-buzon-encabezado')));
    let n = b;
    let ok = ruta.length > 0;
    for (let k = 0; ok && k < ruta.length - 1; ++k) {
        const h = hijos(n)[ruta[k]];
        if (h) n = h;
        else ok = false;
    }
    window.focus();
    if (!ok) {
        s.selectAllChildren(b);
        s.collapseToEnd();
    } else {
        const o = ruta[ruta.length - 1];
        let d = 0;
        if (n.nodeType === 3) {
            d = Math.min(o, n.length);
        } else {
            const h = hijos(n);
            d = o < h.length ? Array.prototype.indexOf.call(n.childNodes, h[o]) : n.childNodes.length;
        }
        const r = document.createRange();
        r.setStart(n, d);
        r.collapse(true);
        s.removeAllRanges();
        s.addRange(r);
    }
    if (document.hasFocus()) return true;
    window.addEventListener('focus', () => {
        const t = getSelection();
        if (!t.rangeCount) return;
        const r = t.getRangeAt(0);
        t.removeAllRanges();
        t.addRange(r);
    }, {once: true});
    return false;
})
