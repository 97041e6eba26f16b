// HTML pasted (or dropped), as the page maker made it, in a block of its own that says which
// paste it is (`clave`) while nothing is written inside it; at the point (x, y) of the view first,
// for a middle click or a drop. Answers how many held pastes the page holds.
(function (html, clave, x, y) {
    const b = document.body;
    if (!b) return 0;
    window.buzonEnPunto(x, y);
    const t = document.createElement('template');
    t.innerHTML = html;
    const d = document.createElement('div');
    d.setAttribute('data-buzon-pegado', clave);
    d.appendChild(t.content);
    window.buzonPoner(d);
    (window.buzonPegados || (window.buzonPegados = {}))[clave] = d.innerHTML;
    // The layout the change needs is made within this request: the renderer's time it takes is
    // the program's (VistaWeb::alPedidoPropio), not drawing of the page's own.
    void b.offsetHeight;
    return b.querySelectorAll('[data-buzon-retenido]').length;
})
