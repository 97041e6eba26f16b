/*
 * Builds the page of one voucher's entry and shows it in the window. Mostrar prepares the page and
 * its title, writes the style sheet, has GeneradorAsiento write the page to rutaPagina_ and
 * navigates there last, once the file has been generated.
 */
#include "viewers/FrmRiveravOruduvavareCBTECTABLE.h"

#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "viewers/GeneradorAsiento.h"

FrmRiveravOruduvavareCBTECTABLE::FrmRiveravOruduvavareCBTECTABLE()
    : VentanaPagina(QStringLiteral("FrmRiveravOruduvavareCBTECTABLE"),
                    QStringLiteral("Detalle del Comprobante Contable"), DespachoEnlaces::Manejador::Asiento) {}

FrmRiveravOruduvavareCBTECTABLE::~FrmRiveravOruduvavareCBTECTABLE() = default;

void FrmRiveravOruduvavareCBTECTABLE::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                              const QString& iLetra, const QString& iCuenta) {
    // Only the type is set apart in the title: FC, 0001, 00000012 and A end it as "FC
    // 000100000012A".
    PrepararPagina(
        QStringLiteral("FrmRiveravOruduvavareCBTECTABLE.htm"),
        QStringLiteral("Detalle del Comprobante Contable ") + iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
    // Made on the first call and kept, so later entries shown in this window use the same writer.
    if (!escritor_) escritor_ = std::make_unique<clsVavoVuzu_HTM>();
    try {
        escritor_->writeStyleCSS(carpetaTemporal_);
    } catch (const BuzonError&) {
        // The page is still worth showing without its colours.
    }
    GeneradorAsiento generador(
        ConexionPrincipal(),
        [](const ErrorInfo& e, int botones, const QString& rutina) { return MostrarError(e, botones, rutina); },
        *escritor_);
    generador.Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra, iCuenta);
    NavegarArchivo(rutaPagina_);
}

void FrmRiveravOruduvavareCBTECTABLE::Form_Unload() { liberar(this); }
