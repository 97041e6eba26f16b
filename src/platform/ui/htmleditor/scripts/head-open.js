// The head's part after its fixed part, given again alone while the fixed part stays as it was:
// a key typed under a long paste costs the engine what the key changed.
(function (html) {
    const a = window.buzonAbierto;
    if (!a) return false;
    const t = document.createElement('template');
    t.innerHTML = html;
    a.replaceChildren(t.content);
    return true;
})
