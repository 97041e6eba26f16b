#pragma once
#include <QString>
#include <memory>

#include "docpages/VentanaPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The viewer of a sales or purchase voucher; with an account, a purchase voucher of that supplier, and the account
// carried into its links. A new window for every link that opens one, owned by nobody: closing it (Salir, the close box
// or Ctrl+Break) hides and deletes it. Every window of this kind writes the same page file; a window keeps the page it
// showed until it shows another.
class FrmRiveravOruduvavareCBTEDetalle : public VentanaPagina {
    Q_OBJECT

public:
    FrmRiveravOruduvavareCBTEDetalle();
    ~FrmRiveravOruduvavareCBTEDetalle() override;

    // Writes the style sheet and the page, then shows the page. The texts go unchanged into the
    // caption and the page; the queries use them as bound values.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta, const QString& Cuenta = QString());

    void Form_Unload() override;

private:
    std::unique_ptr<clsVavoVuzu_HTM> escritor_;
};
