/*
 * Mostrar prepares the window with a file name and a caption, writes the style sheet, lets a local
 * GeneradorComprobante write the page and then navigates to it. The page has to be written before
 * NavegarArchivo shows it, and escritor_ has to outlive the generator, which works through a
 * reference to it.
 */
#include "viewers/FrmRiveravOruduvavareCBTEDetalle.h"

#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "viewers/GeneradorComprobante.h"

FrmRiveravOruduvavareCBTEDetalle::FrmRiveravOruduvavareCBTEDetalle()
    : VentanaPagina(QStringLiteral("FrmRiveravOruduvavareCBTEDetalle"), QStringLiteral("Detalle del Comprobante"),
                    DespachoEnlaces::Manejador::Comprobante) {}

FrmRiveravOruduvavareCBTEDetalle::~FrmRiveravOruduvavareCBTEDetalle() = default;

void FrmRiveravOruduvavareCBTEDetalle::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                               const QString& iLetra, bool EsVenta, const QString& Cuenta) {
    PrepararPagina(QStringLiteral("FrmRiveravOruduvavareCBTEDetalle.htm"),
                   QStringLiteral("Detalle del Comprobante ") + iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
    // Made at the first call and kept in the window, so a second Mostrar uses the same writer.
    if (!escritor_) escritor_ = std::make_unique<clsVavoVuzu_HTM>();
    try {
        escritor_->writeStyleCSS(carpetaTemporal_);
    } catch (const BuzonError&) {
        // The page is still worth showing without its colours.
    }
    GeneradorComprobante generador(
        ConexionPrincipal(),
        [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *escritor_);
    generador.Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra, EsVenta, Cuenta);
    NavegarArchivo(rutaPagina_);
}

void FrmRiveravOruduvavareCBTEDetalle::Form_Unload() {
    hide();
    // deleteLater waits for the event loop, so a handler still running in this window can finish
    // first.
    deleteLater();
}
