/*
 * Builds the detail page of one document in a file and shows it in the window's browser. Mostrar
 * sets the caption and path, writes the style sheet, lets a generator fill the page and navigates
 * to it last. Mail sends that same file, so it relies on an earlier Mostrar.
 */
#include "docpages/FrmConsCpteVtasDetalle.h"

#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "docpages/GeneradorDetalle.h"
#include "docpages/GeneradorSolicitud.h"
#include "mail_send/FrmEnviar.h"

FrmConsCpteVtasDetalle::FrmConsCpteVtasDetalle()
    : VentanaPagina(QStringLiteral("FrmConsCpteVtasDetalle"), QStringLiteral("Detalle del Comprobante"),
                    DespachoEnlaces::Manejador::Detalle) {}

FrmConsCpteVtasDetalle::~FrmConsCpteVtasDetalle() = default;

void FrmConsCpteVtasDetalle::Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                     const QString& iLetra, bool EsVenta) {
    PrepararPagina(QStringLiteral("FrmConsCpteVtasDetalle.htm"),
                   QStringLiteral("Detalle del Comprobante ") + iTc + QLatin1Char(' ') + iSucursal + iNumero + iLetra);
    // Created on first use and kept for later pages; the generators below only borrow it.
    if (!escritor_) escritor_ = std::make_unique<clsConsCptesVtas>();
    try {
        escritor_->writeStyleCSS(carpetaTemporal_);
    } catch (const BuzonError&) {
        // The page is still worth showing without its colours.
    }
    const auto reportero = [](const ErrorInfo& e, int botones, const QString& rutina) {
        return MostrarError(e, botones, rutina);
    };
    // EsVenta is not passed to the request page, so it has no effect there.
    if (EsSPNL)
        GeneradorSolicitud(ConexionPrincipal(), reportero, *escritor_)
            .Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra);
    else
        GeneradorDetalle(ConexionPrincipal(), reportero, *escritor_)
            .Generar(rutaPagina_, iTc, iSucursal, iNumero, iLetra, EsVenta);
    NavegarArchivo(rutaPagina_);
}

// An error in mailing is shown here and goes no further.
void FrmConsCpteVtasDetalle::Mail() {
    try {
        FrmEnviar::EnviarMail_Especial(QString(), rutaPagina_);
    } catch (const BuzonError& e) {
        MostrarError(e.info(), Dialogs::OKOnly | Dialogs::Critical, QStringLiteral("Toolbar1_ButtonClick"));
    }
}

void FrmConsCpteVtasDetalle::Form_Unload() { liberar(this); }
