#include "mailbox/TiraAdjuntos.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>

#include "mailbox/AdjuntosMensaje.h"

namespace {
// In pixels, as the strip was designed in twips: the icon 195 x 180, its name 45 after it, and
// 100 between a name and the next icon.
constexpr QSize kIcono(13, 12);
constexpr int kTrasIcono = 3;
constexpr int kEntre = 6;
// The scroll bar's width: a third of the line, at most this many times its height.
constexpr int kBarraEnAltos = 10;
}  // namespace

TiraAdjuntos::TiraAdjuntos(QWidget* padre, int izquierda, int arriba)
    : QWidget(padre), barra_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("LblAdjuntos"));
    // The names are links, drawn as the window's link labels are.
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setMouseTracking(true);
    barra_->setObjectName(QStringLiteral("BarraAdjuntos"));
    barra_->hide();
    connect(barra_, &QScrollBar::valueChanged, this, [this] {
        barra_->setPageStep(qMax(1, cuantosCaben(barra_->value(), anchoLinea(), false)));
        update();
    });
    setGeometry(izquierda, arriba, qMax(1, padre->width() - izquierda), altoLinea());
    hide();
}

int TiraAdjuntos::altoLinea() const { return fontMetrics().height() + 2; }

int TiraAdjuntos::icono(int i) const {
    QString ext = AdjuntosMensaje::extension(nombres_.value(i));
    return AdjuntosMensaje::ObtieneIcono(ext);
}

void TiraAdjuntos::cargar(const QString& carpeta) {
    nombres_ = AdjuntosMensaje::listar(carpeta);
    pulsado_ = -1;
    barra_->setValue(0);
    setVisible(!nombres_.isEmpty());
    acomodar();
}

int TiraAdjuntos::anchoLinea() const { return barra_->isHidden() ? width() : qMax(0, barra_->x() - kEntre); }

int TiraAdjuntos::anchoElemento(int i, int ancho) const {
    const int paraNombre = qMax(0, ancho - kIcono.width() - kTrasIcono);
    return kIcono.width() + kTrasIcono + qMin(paraNombre, fontMetrics().horizontalAdvance(nombres_.at(i)));
}

int TiraAdjuntos::cuantosCaben(int desde, int ancho, bool haciaAtras) const {
    int usado = -kEntre;
    int cuantos = 0;
    for (int i = desde; i >= 0 && i < nombres_.size(); i += haciaAtras ? -1 : 1) {
        usado += kEntre + anchoElemento(i, ancho);
        if (usado > ancho) break;
        ++cuantos;
    }
    return cuantos;
}

void TiraAdjuntos::acomodar() {
    const int n = static_cast<int>(nombres_.size());
    if (cuantosCaben(0, width(), false) >= n) {
        barra_->hide();
        barra_->setRange(0, 0);
    } else {
        const int ancho = qMin(width() / 3, kBarraEnAltos * height());
        barra_->setGeometry(width() - ancho, 0, ancho, height());
        barra_->show();
        // The last file whole at the line's end.
        barra_->setRange(0, n - qMax(1, cuantosCaben(n - 1, anchoLinea(), true)));
        barra_->setPageStep(qMax(1, cuantosCaben(barra_->value(), anchoLinea(), false)));
    }
    update();
}

QList<TiraAdjuntos::Elemento> TiraAdjuntos::enLinea() const {
    QList<Elemento> r;
    const int ancho = anchoLinea();
    const QFontMetrics fm = fontMetrics();
    const int paraNombre = qMax(0, ancho - kIcono.width() - kTrasIcono);
    for (int i = barra_->value(), x = 0; i < nombres_.size() && x < ancho; ++i) {
        // A name longer than the whole line keeps its start and its extension.
        const QString texto = fm.elidedText(nombres_.at(i), Qt::ElideMiddle, paraNombre);
        const QRect icono(QPoint(x, (height() - kIcono.height()) / 2), kIcono);
        const QRect nombre(icono.right() + 1 + kTrasIcono, 0, fm.horizontalAdvance(texto), height());
        r.append({i, icono, nombre, texto});
        x = nombre.right() + 1 + kEntre;
    }
    return r;
}

QRect TiraAdjuntos::enLaLinea(int i, QRect Elemento::*parte) const {
    if (!isVisible()) return {};
    for (const Elemento& e : enLinea())
        if (e.indice == i) return e.*parte & QRect(0, 0, anchoLinea(), height());
    return {};
}

int TiraAdjuntos::indiceEn(const QPoint& punto) const {
    if (punto.x() >= anchoLinea()) return -1;
    for (const Elemento& e : enLinea())
        if (e.nombre.contains(punto)) return e.indice;
    return -1;
}

void TiraAdjuntos::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setClipRect(0, 0, anchoLinea(), height());
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.setPen(Qt::blue);
    for (const Elemento& e : enLinea()) {
        g.drawPixmap(e.icono, ImageList1(icono(e.indice)));
        g.drawText(e.nombre, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e.texto);
    }
}

void TiraAdjuntos::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar();
}

void TiraAdjuntos::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) acomodar();
}

void TiraAdjuntos::mousePressEvent(QMouseEvent* event) {
    pulsado_ = event->button() == Qt::LeftButton ? indiceEn(event->position().toPoint()) : -1;
}

void TiraAdjuntos::mouseReleaseEvent(QMouseEvent* event) {
    const int pulsado = std::exchange(pulsado_, -1);
    if (event->button() == Qt::LeftButton && pulsado >= 0 && indiceEn(event->position().toPoint()) == pulsado)
        Q_EMIT adjuntoPulsado(pulsado);
}

void TiraAdjuntos::mouseMoveEvent(QMouseEvent* event) {
    if (indiceEn(event->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TiraAdjuntos::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(barra_, event); }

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
    const QString clave = QStringLiteral("TiraAdjuntos::ImageList1/%1").arg(numero);
    QPixmap p;
    if (QPixmapCache::find(clave, &p)) return p;
    const Dibujo& d = dibujos[numero - 1];
    p = QPixmap(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.fillRect(2, 1, 12, 14, d.color);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(2, 1, 12, 14), Qt::AlignCenter, QString::fromLatin1(d.letra));
    g.end();
    QPixmapCache::insert(clave, p);
    return p;
}
