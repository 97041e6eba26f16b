// Counts the keys that write as the page takes them (window.buzonTeclas), from the moment its
// document is made: the editor runs it there, before any key can reach the page, so that every
// read says how many of the keys it gave the page holds, the first read too. What a page lost
// took and no read showed is given again to the page made again; a key taken uncounted would be
// given twice. The same keys as the editor keeps: no Ctrl, Alt or Meta; a character, Backspace,
// Delete or Enter.
(function () {
    window.buzonTeclas = 0;
    document.addEventListener('keydown', (e) => {
        if (!e.ctrlKey && !e.altKey && !e.metaKey &&
            ([...e.key].length === 1 || e.key === 'Backspace' || e.key === 'Delete' || e.key === 'Enter'))
            ++window.buzonTeclas;
    }, true);
})
