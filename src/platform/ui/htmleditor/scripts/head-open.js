// The head's part after its fixed part, given again alone while the fixed part stays as it was:
// a key typed under a long paste costs the engine what the key changed.
(function (html) {
    const a = window.buzonAbierto;
    if (!a) return false;
    const t = document.createElement('template');
    t.innerHTML = html;
    a.replaceChildren(t.content);
    // The layout the change needs is made within this request: the renderer's time it takes is
    // the program's (VistaWeb::alPedidoPropio), not drawing of the page's own.
    void document.body.offsetHeight;
    return true;
})
