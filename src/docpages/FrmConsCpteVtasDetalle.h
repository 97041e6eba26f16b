#pragma once
#include <QString>
#include <memory>

#include "docpages/VentanaPagina.h"
#include "docpages/clsConsCptesVtas.h"
#include "windows/VentanaUnica.h"

// The window "Detalle del Comprobante": the detail page of one sales or purchase document,
// written into the private temporary folder and shown in a browser under a toolbar that finds
// text, previews, prints, sets up the page, mails the page and closes the window. Its links open
// the viewers of the linked documents (a sales voucher modal over this window).
//
// One window per process (instance()).
class FrmConsCpteVtasDetalle : public VentanaPagina, public VentanaUnica<FrmConsCpteVtasDetalle> {
    Q_OBJECT
    friend class VentanaUnica<FrmConsCpteVtasDetalle>;

public:
    ~FrmConsCpteVtasDetalle() override;

    // Writes the style sheet and the page of the document, then shows the page. The texts go
    // unchanged into the caption and the page; the queries use them as bound values.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta);

    void Form_Unload() override;

    bool EsSPNL = false;  // the purchase request page; nothing in this program sets it

protected:
    void Mail() override;

private:
    FrmConsCpteVtasDetalle();

    std::unique_ptr<clsConsCptesVtas> escritor_;
};
