// BackSpace (`atras`) or Delete where the page holds a held paste: after everything was selected
// (`todo`; selected again here: the engine may not have had the key yet) the held pastes go with
// the rest; at the start of the block right after one (or, for Delete, at the end of the block
// right before one) that paste goes; else the engine deletes as the key does. Answers how many
// held pastes are left.
(function (atras, todo) {
    const b = document.body;
    const s = getSelection();
    if (!b || !s) return 0;
    const cuantos = () => b.querySelectorAll('[data-buzon-retenido]').length;
    if (todo) {
        for (const e of Array.from(b.querySelectorAll('[data-buzon-retenido]'))) e.remove();
        s.selectAllChildren(b);
    } else if (s.rangeCount && s.isCollapsed) {
        const c = s.getRangeAt(0);
        let n = c.startContainer;
        while (n && n.parentNode !== b) n = n.parentNode;
        let v = n ? (atras ? n.previousSibling : n.nextSibling) : null;
        while (v && v.nodeType === 3 && !v.data.trim()) v = atras ? v.previousSibling : v.nextSibling;
        if (v && v.nodeType === 1 && v.hasAttribute('data-buzon-retenido')) {
            const r = document.createRange();
            if (atras) {
                r.setStart(n, 0);
                r.setEnd(c.startContainer, c.startOffset);
            } else {
                r.setStart(c.startContainer, c.startOffset);
                r.setEnd(n, n.childNodes.length);
            }
            if (!r.toString()) {
                v.remove();
                window.buzonSucio = true;
                return cuantos();
            }
        }
    }
    document.execCommand(atras ? 'delete' : 'forwardDelete');
    return cuantos();
})
