/*
 * Shows a laid-out report in a window of its own, repainting the current page whenever the page or
 * the zoom changes. The constructor builds the button bar and the scrolled sheet; the buttons
 * change page and zoom only through irA and cambiarZoom, and both end in mostrar, which redraws
 * from doc_, pagina_ and zoom_. Printing and saving hand doc_ itself to ReportPrinter, so the zoom
 * on screen plays no part in them.
 */
#include "reports/VistaPreviaReporte.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/TextoFalla.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include "reports/ReportPrinter.h"

namespace {
// Percentages in ascending order: the zoom buttons take the first match of a scan, so an unsorted
// entry would make them skip steps.
const int kZooms[] = {50, 75, 100, 125, 150, 200};
}

VistaPreviaReporte::VistaPreviaReporte(DocumentoReporte doc, QString impresora, QWidget* parent)
    : QWidget(parent, Qt::Window), doc_(std::move(doc)), impresora_(std::move(impresora)) {
    setObjectName(QStringLiteral("VistaPreviaReporte"));
    // Closing destroys the window, so it must live on the heap and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Reads doc_, since the parameter doc has already been moved from.
    setWindowTitle(QStringLiteral("Vista previa - ") + doc_.titulo);
    auto* barra = new QHBoxLayout;
    auto boton = [&](const char* nombre, const QString& texto, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nombre));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        barra->addWidget(b);
        return b;
    };
    anterior_ = boton("Anterior", QStringLiteral("< Anterior"), [this] { irA(pagina_ - 1); });
    siguiente_ = boton("Siguiente", QStringLiteral("Siguiente >"), [this] { irA(pagina_ + 1); });
    boton("Alejar", QStringLiteral("Alejar"), [this] {
        // Scans from the largest down: at 100 the first smaller value is 75; at 50 nothing matches
        // and the zoom stays.
        for (int i = static_cast<int>(std::size(kZooms)) - 1; i >= 0; --i) {
            if (kZooms[i] < zoom_) return cambiarZoom(kZooms[i]);
        }
    });
    boton("Acercar", QStringLiteral("Acercar"), [this] {
        for (int z : kZooms) {
            if (z > zoom_) return cambiarZoom(z);
        }
    });
    boton("Imprimir", QStringLiteral("Imprimir"), [this] { imprimir(); });
    boton("GuardarPdf", QStringLiteral("Guardar PDF"), [this] { guardarPdf(); });
    numero_ = new QLabel(this);
    numero_->setObjectName(QStringLiteral("NumeroPagina"));
    barra->addStretch();
    barra->addWidget(numero_);

    hoja_ = new QLabel;
    hoja_->setObjectName(QStringLiteral("Hoja"));
    area_ = new QScrollArea(this);
    // The scroll area takes ownership of the sheet, which was created without a parent.
    area_->setWidget(hoja_);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(area_);
    resize(900, 1000);
    // Must come last: mostrar uses the sheet, the page label and both page buttons.
    mostrar();
}

void VistaPreviaReporte::irA(int pagina) {
    if (pagina < 0 || pagina >= doc_.paginas.size()) return;
    pagina_ = pagina;
    mostrar();
}

void VistaPreviaReporte::cambiarZoom(int zoom) {
    zoom_ = zoom;
    mostrar();
}

void VistaPreviaReporte::mostrar() {
    // Pixels per millimetre at 96 dpi: 3.78 at 100%, so a 210 mm wide page gives 794 pixels, and
    // 1191 at 150%.
    const double puntosPorMm = 96.0 / 25.4 * zoom_ / 100.0;
    QImage imagen(qRound(doc_.tamano.width() * puntosPorMm), qRound(doc_.tamano.height() * puntosPorMm), QImage::Format_RGB32);
    // Qt sizes point-based fonts by the image's resolution, so it follows the zoom and is set
    // before the painter starts.
    const int dpm = qRound(puntosPorMm * 1000);
    imagen.setDotsPerMeterX(dpm);
    imagen.setDotsPerMeterY(dpm);
    imagen.fill(Qt::white);
    if (!doc_.paginas.isEmpty()) {
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        PintarPagina(p, doc_, pagina_, puntosPorMm);
    }
    hoja_->setPixmap(QPixmap::fromImage(imagen));
    // The scroll area does not resize its widget by default; without this the sheet would keep its
    // former size after a zoom.
    hoja_->resize(imagen.size());
    numero_->setText(QStringLiteral("Página %1 de %2 - %3%").arg(pagina_ + 1).arg(doc_.paginas.size()).arg(zoom_));
    anterior_->setEnabled(pagina_ > 0);
    siguiente_->setEnabled(pagina_ + 1 < doc_.paginas.size());
}

void VistaPreviaReporte::imprimir() {
    try {
        ReportPrinter::Imprimir(doc_, impresora_);
    } catch (const BuzonError& e) {
        Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, e), Dialogs::Critical | Dialogs::OKOnly,
                        QStringLiteral("Aviso al operador..."));
    }
}

void VistaPreviaReporte::guardarPdf() {
    Dialogs::FileRequest pedido;
    pedido.title = QStringLiteral("Guardar el reporte como PDF");
    pedido.filter = QStringLiteral("Documentos PDF (*.pdf)");
    pedido.save = true;
    const auto archivo = Dialogs::FileName(pedido);
    // A cancelled dialog or a blank name ends quietly.
    if (!archivo || archivo->trimmed().isEmpty()) return;
    QString ruta = archivo->trimmed();
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) ruta += QStringLiteral(".pdf");
    try {
        ReportPrinter::GuardarPdf(doc_, ruta);
    } catch (const BuzonError& e) {
        Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, e), Dialogs::Critical | Dialogs::OKOnly,
                        QStringLiteral("Aviso al operador..."));
    }
}
