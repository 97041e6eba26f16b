/*
 * Mostrar prepares the window, writes the style sheet, lets a local GeneradorStock write the page
 * to rutaPagina_ and then navigates to it. The generator lives for one call, while the writer it
 * is given stays with the window.
 */
#include "viewers/FrmRiveravOruduvavareTCSTOCK.h"

#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "viewers/GeneradorStock.h"

FrmRiveravOruduvavareTCSTOCK::FrmRiveravOruduvavareTCSTOCK()
    : VentanaPagina(QStringLiteral("FrmRiveravOruduvavareTCSTOCK"), QStringLiteral("Detalle del Comprobante"),
                    DespachoEnlaces::Manejador::Stock) {}

FrmRiveravOruduvavareTCSTOCK::~FrmRiveravOruduvavareTCSTOCK() = default;

void FrmRiveravOruduvavareTCSTOCK::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                           const QString& iLetra, bool EsVenta) {
    PrepararPagina(QStringLiteral("FrmRiveravOruduvavareTCSTOCK.htm"),
                   QStringLiteral("Detalle del Comprobante ") + iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
    if (!escritor_) escritor_ = std::make_unique<clsVavoVuzu_HTM>();
    try {
        // The style sheet is a file of its own in the temporary folder; a BuzonError here leaves
        // the page without it and the call goes on.
        escritor_->writeStyleCSS(carpetaTemporal_);
    } catch (const BuzonError&) {
        // The page is still worth showing without its colours.
    }
    GeneradorStock generador(
        ConexionPrincipal(),
        [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *escritor_);
    generador.Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra, EsVenta);
    NavegarArchivo(rutaPagina_);
}

void FrmRiveravOruduvavareTCSTOCK::Form_Unload() {
    // Hiding comes first because deleteLater leaves the object alive until control returns to the
    // event loop.
    hide();
    deleteLater();
}
