#pragma once
// A page that never went through the page maker, given to a message pane: a page file the test
// wrote (markup as a sender would write it, or a page timed by the test), or markup written to the
// pane's own page. The program shows only pages the page maker made (NavegadorMensaje::mostrarCuerpo);
// the pane lets this seam of the tests alone do otherwise.
#include <QString>
#include <QUrl>

#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/PreparadorPagina.h"
#include "motorweb/EngineHost.h"

struct PaginaSinPreparar {
    // Shows the page file `archivo`, already written. The page asked for before leaves the screen.
    static void mostrarPagina(NavegadorMensaje& n, const QString& archivo) {
        n.preparador_->cancelar();
        ++n.pedidos_;
        n.pedir(QUrl::fromLocalFile(archivo), true);
    }
    // Writes `html` to the pane's own page and shows it.
    static void mostrarHtml(NavegadorMensaje& n, const QString& html) {
        const QString propia = n.host_->paginaPropia();
        PaginaMensaje::escribirPagina(propia, html);
        mostrarPagina(n, propia);
    }
};
