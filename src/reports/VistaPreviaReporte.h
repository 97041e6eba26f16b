#pragma once
#include <QWidget>

#include "reports/DocumentoReporte.h"

class QLabel;
class QScrollArea;
class QToolButton;

// The report preview: modeless, one page at a time, with zoom, print and save as PDF. It
// keeps the laid-out report, so what it prints or saves is what it shows.
class VistaPreviaReporte : public QWidget {
    Q_OBJECT
public:
    // `impresora`: the queue of the print request (empty: the default printer).
    VistaPreviaReporte(DocumentoReporte doc, QString impresora, QWidget* parent = nullptr);

    const DocumentoReporte& documento() const { return doc_; }
    int pagina() const { return pagina_; }
    int zoom() const { return zoom_; }

private:
    void mostrar();
    void irA(int pagina);
    void cambiarZoom(int zoom);
    void imprimir();
    void guardarPdf();

    DocumentoReporte doc_;
    QString impresora_;
    int pagina_ = 0;
    int zoom_ = 100;
    QLabel* hoja_ = nullptr;
    QLabel* numero_ = nullptr;
    QScrollArea* area_ = nullptr;
    QToolButton* anterior_ = nullptr;
    QToolButton* siguiente_ = nullptr;
};
