#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPicture>
#include <QPointer>
#include <QSize>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;
class clsMW;

// The print preview: one page picture per page, one page shown at a time at a zoom between
// 30 and 200 percent, a tab per page, and "Imprimir", which prints every page, each copy as a
// print job of its own. It knows nothing of what the pages show: VistaPreviaRTF sizes the
// pages, draws them and shows the window. Sizes are in twips; the pages are laid out at the
// screen's resolution and printed as drawn, text as text. Closing the window discards it with its pages.
class frmPreview : public QDialog {
    Q_OBJECT
public:
    // The window, created and loaded on first use.
    static frmPreview* instance();
    // The window when it exists, else nullptr.
    static frmPreview* actual();

    void SizePreview(int lWidth, int lHeight);
    void AddPage(int PageNumber);
    // The drawing surface of page picture `indice` (0: page 1), in screen pixels. It keeps what
    // is drawn as drawing commands: the screen shows it at its resolution, the printer at its own.
    QPicture& picPreview(int indice) { return paginas_[indice]; }
    // Page `indice` as the screen shows it at 100 %.
    QImage congelar(int indice) const;
    int paginas() const { return static_cast<int>(paginas_.size()); }
    QSize tamanoPagina() const { return tamano_; }  // twips
    void PictureShow();
    int zoom() const { return zoom_; }
    int mostrarModal() { return exec(); }

    QWidget* picToolbar;
    QPushButton* btnPreview[3];
    QComboBox* cboPercent;
    QPushButton* cmdClose;
    QFrame* picParent;
    QScrollBar* hscPreview;
    QScrollBar* vscPreview;
    QLabel* imgCorner;
    QLabel* picChild;
    QTabBar* tabPreview;

Q_SIGNALS:
    // A print job ended: copy `copia` of the pages went to the printer.
    void trabajoImpreso(int copia);

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    frmPreview();
    void CargarZoom();
    void ZoomMas();
    void ZoomMenos();
    void AjustarVista();
    void ImprimirPaginas();
    void mostrarPagina(int indice);
    void ubicarBarras();

    QList<QPicture> paginas_;
    QSize tamano_;  // of every page, twips
    int zoom_ = 100;
    bool cargando_ = false;
    clsMW* rueda_;
};
