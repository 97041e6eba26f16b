#include "mailbox/TiraAdjuntos.h"

#include <QLabel>
#include <QPainter>

#include "mailbox/AdjuntosMensaje.h"
#include "mailbox/EtiquetaEnlace.h"

namespace {
constexpr int kTwTira = 15;  // twips per pixel
}

TiraAdjuntos::TiraAdjuntos(QWidget* padre, int izquierda, int arriba) : QObject(padre), padre_(padre) {
    auto* icono = new QLabel(padre);
    icono->setObjectName(QStringLiteral("ImgAdjuntos_0"));
    icono->setGeometry(izquierda, arriba, 195 / kTwTira, 180 / kTwTira);
    icono->setScaledContents(true);
    icono->hide();
    auto* etiqueta = new EtiquetaEnlace(padre);
    etiqueta->setObjectName(QStringLiteral("LblAdjuntos_0"));
    etiqueta->move(izquierda + 240 / kTwTira, arriba);
    etiqueta->hide();
    connect(etiqueta, &EtiquetaEnlace::clicked, this, [this] { Q_EMIT adjuntoPulsado(0); });
    iconos_ << icono;
    etiquetas_ << etiqueta;
}

void TiraAdjuntos::mover(int izquierda, int arriba) {
    const QPoint desplazamiento = QPoint(izquierda, arriba) - iconos_.first()->pos();
    for (QLabel* icono : iconos_) icono->move(icono->pos() + desplazamiento);
    for (EtiquetaEnlace* etiqueta : etiquetas_) etiqueta->move(etiqueta->pos() + desplazamiento);
}

void TiraAdjuntos::cargarElemento(int i) {
    auto* icono = new QLabel(padre_);
    icono->setObjectName(QStringLiteral("ImgAdjuntos_%1").arg(i));
    icono->setScaledContents(true);
    icono->resize(iconos_.first()->size());
    auto* etiqueta = new EtiquetaEnlace(padre_);
    etiqueta->setObjectName(QStringLiteral("LblAdjuntos_%1").arg(i));
    connect(etiqueta, &EtiquetaEnlace::clicked, this, [this, i] { Q_EMIT adjuntoPulsado(i); });
    const QLabel* anterior = etiquetas_.last();
    icono->move(anterior->x() + anterior->width() + 100 / kTwTira, etiquetas_.first()->y());
    etiqueta->move(icono->x() + icono->width() + 10 / kTwTira, etiquetas_.first()->y());
    iconos_ << icono;
    etiquetas_ << etiqueta;
}

void TiraAdjuntos::cargar(const QString& carpeta) {
    while (iconos_.size() > 1) {
        delete iconos_.takeLast();
        delete etiquetas_.takeLast();
    }
    visibles_ = 0;
    const QStringList archivos = AdjuntosMensaje::listar(carpeta);
    for (const QString& nombre : archivos) {
        const int i = visibles_;
        if (i > 0) cargarElemento(i);
        QString ext = AdjuntosMensaje::extension(nombre);
        const int numero = AdjuntosMensaje::ObtieneIcono(ext);
        EtiquetaEnlace* etiqueta = etiquetas_.at(i);
        etiqueta->setText(nombre);
        etiqueta->adjustSize();
        iconos_.at(i)->setPixmap(ImageList1(numero));
        iconos_.at(i)->setProperty("icono", numero);
        iconos_.at(i)->show();
        etiqueta->show();
        ++visibles_;
    }
    if (visibles_ == 0) {
        iconos_.first()->hide();
        etiquetas_.first()->hide();
    }
}

QPixmap TiraAdjuntos::ImageList1(int numero) {
    struct Dibujo {
        QColor color;
        const char* letra;
    };
    // Word, spreadsheet, picture, PDF, any file, text, archive.
    static const Dibujo dibujos[] = {{QColor(0x2b, 0x57, 0x9a), "W"}, {QColor(0x21, 0x73, 0x46), "X"},
                                     {QColor(0xe0, 0x8a, 0x00), "I"}, {QColor(0xc0, 0x1e, 0x1e), "P"},
                                     {QColor(0x80, 0x80, 0x80), ""},  {QColor(0x50, 0x50, 0x50), "T"},
                                     {QColor(0x8b, 0x5a, 0x2b), "Z"}};
    if (numero < 1 || numero > 7) numero = 5;
    const Dibujo& d = dibujos[numero - 1];
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.fillRect(2, 1, 12, 14, d.color);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(2, 1, 12, 14), Qt::AlignCenter, QString::fromLatin1(d.letra));
    return p;
}
