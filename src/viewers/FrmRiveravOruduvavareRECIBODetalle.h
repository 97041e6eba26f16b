#pragma once
#include <QString>
#include <memory>

#include "docpages/VentanaPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The viewer of a collection receipt or payment order; its links open the settled documents, its entry and the article
// program. A new window for every link that opens one, owned by nobody: closing it (Salir, the close box or Ctrl+Break)
// hides and deletes it. Every window of this kind writes the same page file; a window keeps the page it showed until it
// shows another.
class FrmRiveravOruduvavareRECIBODetalle : public VentanaPagina {
    Q_OBJECT

public:
    FrmRiveravOruduvavareRECIBODetalle();
    ~FrmRiveravOruduvavareRECIBODetalle() override;

    // Writes the style sheet and the page, then shows the page. The texts go unchanged into the
    // caption and the page; the queries use them as bound values.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta);

    void Form_Unload() override;

private:
    std::unique_ptr<clsVavoVuzu_HTM> escritor_;
};
