#pragma once
#include <QString>
#include <QWidget>
#include <memory>

#include "docpages/clsConsCptesVtas.h"
#include "windows/VentanaUnica.h"

class QLineEdit;
class QPrinter;
class QTextBrowser;
class QToolBar;

// The window "Detalle del Comprobante": the detail page of one sales or purchase document,
// written into the private temporary folder and shown in a browser under a toolbar that finds
// text, previews, prints, sets up the page, mails the page and closes the window.
//
// One window per process (instancia()); every load runs the start-up routine again (it checks
// the user and adds an access-log row); a user who cancels that check closes only this window.
// Ctrl+Break hides and unloads the window; Escape does nothing.
class FrmConsCpteVtasDetalle : public QWidget, public VentanaUnica<FrmConsCpteVtasDetalle> {
    Q_OBJECT
    friend class VentanaUnica<FrmConsCpteVtasDetalle>;

public:
    ~FrmConsCpteVtasDetalle() override;

    // Writes the style sheet and the page of the document, then shows the page. The texts go
    // unchanged into the caption and the page; the queries use them as bound values.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta);

    // The toolbar, by the key of its button (compared without regard to case).
    void Toolbar1_ButtonClick(const QString& key);
    // Prints the page shown into `printer` (the print button, the preview and tests).
    void ImprimirEn(QPrinter* printer);
    // The unload handler: hides the window and releases it.
    void Form_Unload();

    const QString& RutaPagina() const { return rutaPagina_; }

    bool EsSPNL = false;  // the purchase request page; nothing in this program sets it
    QToolBar* Toolbar1;
    QTextBrowser* wbExplorer;
    QWidget* BarraBuscar;
    QLineEdit* txtBuscar;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FrmConsCpteVtasDetalle();
    void Navegar(const QString& ruta);
    void buscarSiguiente();

    QString carpetaTemporal_;
    QString rutaPagina_;
    std::unique_ptr<clsConsCptesVtas> escritor_;
};
