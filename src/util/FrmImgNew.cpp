/*
 * Loads a picture from disk and draws it, scaled and centred, on a white canvas the size of the
 * window's label. Abrir sets pImagen before Form_Load, whose steps read the file into Image1 and
 * then draw it. Image1 stays at full size, so a resize draws again from the original and not from
 * an already shrunk copy. Sizes are worked out in twips and turned into pixels for painting.
 */
#include "util/FrmImgNew.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>

#include "core/MostrarError.h"
#include "dialogs/StepRunner.h"
#include "util/Rt_ImgThumbs.h"
#include "windows/Twips.h"

FrmImgNew::FrmImgNew() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmImgNew"));
    setWindowTitle(QStringLiteral("Ver imagen"));
    setStyleSheet(QStringLiteral("QDialog#FrmImgNew { background: white; }"));
    // Qt holds back the resize event of a hidden window until it is shown, so resizeEvent does not
    // run while Picture1 is still unset.
    resize(Twips::px(tamanoTwips_.width()), Twips::px(tamanoTwips_.height()));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(Twips::rect(0, 0, 7575, 7215));
    Picture1->setFrameShape(QFrame::Box);
}

FrmImgNew* FrmImgNew::Abrir(const QString& imagen) {
    FrmImgNew* w = instance();
    w->pImagen = imagen;
    w->Form_Load();
    return mostrar();
}

void FrmImgNew::Form_Load() {
    // Set before the steps run, so showEvent does not load a second time, even after a failed
    // read.
    cargado_ = true;
    const StepRunner pasos(QStringLiteral("Load"), mostrarErrorReporter());
    pasos.run({
        [this] { setWindowTitle(pImagen); },
        [this] {
            Image1 = QImage();
            const QString ruta = ResolverRutaImagen(pImagen);
            if (ruta.isEmpty()) return;
            QImageReader lector(ruta);
            QImage imagen = lector.read();
            if (imagen.isNull())
                throw BuzonError(481,
                                 QStringLiteral("No se pudo cargar la imagen %1: %2").arg(ruta, lector.errorString()),
                                 QStringLiteral("FrmImgNew"));
            Image1 = imagen;
        },
        [this] { Escalar_Imagen(Image1, Picture1); },
    });
}

void FrmImgNew::Escalar_Imagen(const QImage& Img1, QLabel* Destino) {
    if (Img1.isNull()) return;
    Destino->clear();
    // The picture's natural size: its dots at its own resolution (96 dpi when it gives none).
    const double dpmX = Img1.dotsPerMeterX() > 0 ? Img1.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = Img1.dotsPerMeterY() > 0 ? Img1.dotsPerMeterY() : 96 / 0.0254;
    // Pixels over dots per metre gives metres, then hundredths of a millimetre, then twips: 800
    // pixels at 96 dpi are 12000.
    const float w = static_cast<float>(Img1.width() / dpmX * 100000.0 * 1440.0 / 2540.0);
    const float h = static_cast<float>(Img1.height() / dpmY * 100000.0 * 1440.0 / 2540.0);
    const float W = static_cast<float>(Destino->width() * Twips::kPorPixel);
    const float H = static_cast<float>(Destino->height() * Twips::kPorPixel);
    float ancho = 0;
    float alto = 0;
    AjustarProporcion(w, h, W, H, ancho, alto);
    dibujado_ = QRectF((W - ancho) / 2, (H - alto) / 2, ancho, alto);
    QPixmap lienzo(Destino->size());
    lienzo.fill(Qt::white);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(dibujado_.x() / Twips::kPorPixel, dibujado_.y() / Twips::kPorPixel, ancho / Twips::kPorPixel,
                       alto / Twips::kPorPixel),
                Img1);
    p.end();
    Destino->setPixmap(lienzo);
}

void FrmImgNew::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The label goes first: Escalar_Imagen fits the picture to the label's current size.
    Picture1->resize(size());
    Escalar_Imagen(Image1, Picture1);
}

void FrmImgNew::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!cargado_) Form_Load();
}

void FrmImgNew::changeEvent(QEvent* e) {
    // Each activation leaves the window 10 twips larger each way, as it always did.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The size adds up in twips because 10 are less than a pixel at 96 dpi (1440 / 96 = 15). A
        // size set by dragging is not recorded here, so the next activation replaces it.
        tamanoTwips_ += QSizeF(10, 10);
        resize(Twips::px(tamanoTwips_.width()), Twips::px(tamanoTwips_.height()));
    }
    QDialog::changeEvent(e);
}
