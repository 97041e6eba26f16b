#pragma once
#include <QString>
#include <QWidget>

#include "docpages/DespachoEnlaces.h"

class QLineEdit;
class QPrinter;
class QTextBrowser;
class QToolBar;

// The frame every document window shares: a page written into the private temporary folder
// and shown in a browser under a toolbar that finds text, previews, prints, sets up the page
// and closes the window (MAIL and CONSULTAR do nothing unless the window says otherwise).
//
// Every load runs the start-up routine again (it checks the user and adds an access-log row);
// a user who cancels that check closes only this window. Ctrl+Break hides the window and
// unloads it; Escape does nothing.
//
// A click on a link never navigates: the window's link rules (DespachoEnlaces) decide, and a
// viewer is opened through AbridorVisores. Nothing is fetched from outside the page.
class VentanaPagina : public QWidget {
    Q_OBJECT

public:
    ~VentanaPagina() override;

    // The toolbar, by the key of its button (compared without regard to case).
    void Toolbar1_ButtonClick(const QString& key);
    // Prints the page shown into `printer` (the print button, the preview and tests).
    void ImprimirEn(QPrinter* printer);
    // The link handler: what a click on `URL` does; `Cancel` tells whether the browser stays.
    void wbExplorer_BeforeNavigate2(const QString& URL, bool& Cancel);
    // The unload handler: hides the window and releases it.
    virtual void Form_Unload() = 0;

    const QString& RutaPagina() const { return rutaPagina_; }

    QToolBar* Toolbar1;
    QTextBrowser* wbExplorer;
    QWidget* BarraBuscar;
    QLineEdit* txtBuscar;

protected:
    VentanaPagina(const QString& nombre, const QString& caption, DespachoEnlaces::Manejador manejador);

    // The first steps of Mostrar: the temporary folder, the page path and the caption.
    void PrepararPagina(const QString& archivo, const QString& caption);
    // Shows the page file (Windows-1252 as written) with the style sheet beside it.
    void NavegarArchivo(const QString& ruta);
    // The MAIL button.
    virtual void Mail() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString carpetaTemporal_;
    QString rutaPagina_;

private:
    void buscarSiguiente();

    DespachoEnlaces::Manejador manejador_;
    QString anclaPulsada_;  // the exact text of the link under the last click
};

// Starts the suite's article program on `codigo` when it is installed in the program folder
// (nothing happens otherwise).
void LanzarProgramaArticulos(const QString& codigo);
