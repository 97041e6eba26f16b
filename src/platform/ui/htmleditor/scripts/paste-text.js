// Plain text pasted (or dropped) that fits editing: typed in at the caret as the engine types a
// key's text, at the point (x, y) of the view first, for a middle click or a drop. Answers how
// many held pastes the page holds.
(function (texto, x, y) {
    const b = document.body;
    if (!b) return 0;
    window.buzonEnPunto(x, y);
    document.execCommand('insertText', false, texto);
    // The layout the change needs is made within this request: the renderer's time it takes is
    // the program's (VistaWeb::alPedidoPropio), not drawing of the page's own.
    void b.offsetHeight;
    return b.querySelectorAll('[data-buzon-retenido]').length;
})
