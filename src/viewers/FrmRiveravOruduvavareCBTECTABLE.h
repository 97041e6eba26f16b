#pragma once
#include <QString>
#include <memory>

#include "docpages/VentanaPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"
#include "windows/VentanaUnica.h"

// The viewer of a voucher's accounting entry, "Detalle del Comprobante Contable". One window
// for the whole process (instance()): every entry link shows its entry in it; closing it
// (Salir, the close box or Ctrl+Break) hides and deletes it, and the next entry link makes a
// new one.
class FrmRiveravOruduvavareCBTECTABLE : public VentanaPagina, public VentanaUnica<FrmRiveravOruduvavareCBTECTABLE> {
    Q_OBJECT
    friend class VentanaUnica<FrmRiveravOruduvavareCBTECTABLE>;

public:
    ~FrmRiveravOruduvavareCBTECTABLE() override;

    // Writes the style sheet and the page, then shows the page. With an account the page shows
    // the entry that holds a line of that account; without, every entry line of the voucher.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 const QString& iCuenta = QString());

    void Form_Unload() override;

private:
    FrmRiveravOruduvavareCBTECTABLE();

    std::unique_ptr<clsVavoVuzu_HTM> escritor_;
};
