// Ctrl+Z where the page holds a held paste: right after one (nothing written in the paragraph
// under it) it takes that paste away, and the caret goes back where it was before it; else the
// engine undoes. Answers how many held pastes are left.
(function () {
    const b = document.body;
    const s = getSelection();
    if (!b || !s) return 0;
    let n = s.rangeCount ? s.getRangeAt(0).startContainer : null;
    while (n && n.parentNode !== b) n = n.parentNode;
    let antes = n ? n.previousSibling : null;
    while (antes && antes.nodeType === 3 && !antes.data.trim()) antes = antes.previousSibling;
    if (n && s.isCollapsed && antes && antes.nodeType === 1 && antes.hasAttribute('data-buzon-retenido') &&
        !n.textContent.trim() && !(n.nodeType === 1 && n.querySelector('img'))) {
        const previo = antes.previousSibling;
        antes.remove();
        n.remove();
        const r = document.createRange();
        if (previo && !(previo.nodeType === 1 && previo.matches('[contenteditable="false"]'))) {
            r.selectNodeContents(previo);
            r.collapse(false);
        } else {
            r.setStart(previo ? window.buzonEscribible(previo)
                              : (b.firstChild || b.appendChild(document.createElement('p'))), 0);
            r.collapse(true);
        }
        s.removeAllRanges();
        s.addRange(r);
        window.buzonSucio = true;
    } else {
        document.execCommand('undo');
    }
    return b.querySelectorAll('[data-buzon-retenido]').length;
})
