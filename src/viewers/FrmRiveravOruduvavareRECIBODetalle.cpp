/*
 * Mostrar prepares the window, writes the style sheet, lets a local GeneradorRecibo write the page
 * to rutaPagina_ and then navigates to that file. Errors met while the page is written go to
 * MostrarError through the lambda handed to the generator, whose answer goes back to it.
 */
#include "viewers/FrmRiveravOruduvavareRECIBODetalle.h"

#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "viewers/GeneradorRecibo.h"

FrmRiveravOruduvavareRECIBODetalle::FrmRiveravOruduvavareRECIBODetalle()
    : VentanaPagina(QStringLiteral("FrmRiveravOruduvavareRECIBODetalle"), QStringLiteral("Detalle del Recibo"),
                    DespachoEnlaces::Manejador::Recibo) {}

FrmRiveravOruduvavareRECIBODetalle::~FrmRiveravOruduvavareRECIBODetalle() = default;

void FrmRiveravOruduvavareRECIBODetalle::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                                 const QString& iLetra, bool EsVenta) {
    PrepararPagina(QStringLiteral("FrmRiveravOruduvavareRECIBODetalle.htm"),
                   QStringLiteral("Detalle de ") + iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
    // The generator gets a reference to this object, so it is created before the generator and
    // owned by the window.
    if (!escritor_) escritor_ = std::make_unique<clsVavoVuzu_HTM>();
    try {
        escritor_->writeStyleCSS(carpetaTemporal_);
    } catch (const BuzonError&) {
        // The page is still worth showing without its colours.
    }
    GeneradorRecibo generador(
        ConexionPrincipal(),
        [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *escritor_);
    generador.Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra, EsVenta);
    NavegarArchivo(rutaPagina_);
}

void FrmRiveravOruduvavareRECIBODetalle::Form_Unload() {
    // The window disappears at once; the object itself goes later, from the event loop, so it has
    // to be created with new.
    hide();
    deleteLater();
}
