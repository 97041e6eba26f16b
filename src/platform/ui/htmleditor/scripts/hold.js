// A paste too long to edit (or whose markup is too large to clean), held: its text goes whole
// into a block the user cannot write inside, after the block the caret is in (at the point
// (x, y) of the view first, for a middle click or a drop); the caret goes to a paragraph of its
// own under it. A paste of markup carries its number (`clave`), so that what is sent is what was
// pasted. Answers how many held pastes the page holds.
(function (texto, clave, x, y) {
    const b = document.body;
    if (!b) return 0;
    window.buzonEnPunto(x, y);
    const d = document.createElement('div');
    d.setAttribute('contenteditable', 'false');
    d.setAttribute('data-buzon-retenido', '');
    d.style.whiteSpace = 'pre-wrap';
    d.textContent = texto;
    if (clave !== null) {
        d.setAttribute('data-buzon-pegado', clave);
        (window.buzonPegados || (window.buzonPegados = {}))[clave] = null;
    }
    window.buzonPoner(d);
    // The layout the change needs is made within this request: the renderer's time it takes is
    // the program's (VistaWeb::alPedidoPropio), not drawing of the page's own.
    void b.offsetHeight;
    return b.querySelectorAll('[data-buzon-retenido]').length;
})
