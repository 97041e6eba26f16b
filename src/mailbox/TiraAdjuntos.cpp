#include "mailbox/TiraAdjuntos.h"

#include <QAbstractListModel>
#include <QBrush>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <vector>

#include "mailbox/AdjuntosMensaje.h"

namespace {
// In pixels, as the strip was designed in twips: the icon 195 x 180, and 100 between a name and
// the next icon.
constexpr QSize kIconoTira(13, 12);
constexpr int kEntreAdjuntos = 6;
// The scroll bar's width: a third of the line, at most this many times its height.
constexpr int kBarraEnAltos = 10;

// Each file's place on the line: its own (the name's) or the width all share, never wider than
// the line, and the line's height.
class DelegadoTira : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::vector<int> anchos;  // each file's own width, while each has its own
    int comun = 0;            // the width every file takes; 0: each its own
    int maximo = 1;           // the line's width
    int alto = 1;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& indice) const override {
        const auto fila = static_cast<size_t>(indice.row());
        const int propio = fila < anchos.size() ? anchos[fila] : maximo;
        return {comun > 0 ? comun : qMin(propio, maximo), alto};
    }
    // The width the style lays file `indice` out in with its whole name: its icon, the name
    // and every margin the style draws them with.
    int anchoPropio(const QStyleOptionViewItem& base, const QModelIndex& indice) const {
        return QStyledItemDelegate::sizeHint(base, indice).width();
    }
    // The option a file is drawn with, at `rect`.
    QStyleOptionViewItem opcionDe(const QStyleOptionViewItem& base, const QModelIndex& indice,
                                  const QRect& rect) const {
        QStyleOptionViewItem o = base;
        initStyleOption(&o, indice);
        o.rect = rect;
        return o;
    }
};

}  // namespace

// The folder's files by name: each named to accessibility tools and, whole, in its tooltip.
class ModeloTira : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    QStringList nombres;

    void poner(QStringList n) {
        beginResetModel();
        nombres = std::move(n);
        endResetModel();
    }
    int rowCount(const QModelIndex& padre = QModelIndex()) const override {
        return padre.isValid() ? 0 : static_cast<int>(nombres.size());
    }
    QVariant data(const QModelIndex& indice, int rol) const override {
        if (!indice.isValid() || indice.row() >= nombres.size()) return {};
        const QString& nombre = nombres.at(indice.row());
        switch (rol) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
            case Qt::AccessibleTextRole: return nombre;
            case Qt::AccessibleDescriptionRole: return QStringLiteral("Adjunto: Enter lo abre");
            case Qt::DecorationRole: {
                QString ext = AdjuntosMensaje::extension(nombre);
                return TiraAdjuntos::ImageList1(AdjuntosMensaje::ObtieneIcono(ext));
            }
            // The names are links, drawn as the window's link labels are.
            case Qt::ForegroundRole: return QBrush(Qt::blue);
            default: return {};
        }
    }
};

TiraAdjuntos::TiraAdjuntos(QWidget* padre, int izquierda, int arriba)
    : QListView(padre), modelo_(new ModeloTira(this)), barra_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("LblAdjuntos"));
    setAccessibleName(QStringLiteral("Adjuntos"));
    setItemDelegate(new DelegadoTira(this));
    setModel(modelo_);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setResizeMode(QListView::Adjust);
    setSpacing(kEntreAdjuntos / 2);
    setIconSize(kIconoTira);
    // A name longer than its place keeps its start and its extension.
    setTextElideMode(Qt::ElideMiddle);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    // The bar at the line's end stands for the list's own, which the view keeps in step with
    // what it shows (the arrow keys move it too).
    barra_->setObjectName(QStringLiteral("BarraAdjuntos"));
    barra_->hide();
    QScrollBar* propia = horizontalScrollBar();
    connect(propia, &QScrollBar::rangeChanged, barra_, [this](int minimo, int maximo) {
        barra_->setRange(minimo, maximo);
        barra_->setPageStep(horizontalScrollBar()->pageStep());
    });
    connect(propia, &QScrollBar::valueChanged, barra_, &QScrollBar::setValue);
    connect(barra_, &QScrollBar::valueChanged, propia, &QScrollBar::setValue);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { Q_EMIT adjuntoPulsado(i.row()); });
    setGeometry(izquierda, arriba, qMax(1, padre->width() - izquierda), altoLinea());
    hide();
}

int TiraAdjuntos::cantidad() const { return static_cast<int>(modelo_->nombres.size()); }

QString TiraAdjuntos::nombre(int i) const { return modelo_->nombres.value(i); }

int TiraAdjuntos::altoLinea() const { return qMax(fontMetrics().height(), kIconoTira.height()) + 4; }

int TiraAdjuntos::icono(int i) const {
    QString ext = AdjuntosMensaje::extension(nombre(i));
    return AdjuntosMensaje::ObtieneIcono(ext);
}

void TiraAdjuntos::cargar(const QString& carpeta) {
    modelo_->poner(AdjuntosMensaje::listar(carpeta));
    setVisible(cantidad() > 0);
    acomodar();
}

void TiraAdjuntos::acomodar() {
    // Not yet while the constructor sets the strip up.
    auto* delegado = dynamic_cast<DelegadoTira*>(itemDelegate());
    if (!delegado) return;
    const int n = cantidad();
    // Measured: the first files, each as the style lays it out with its whole name (so a name
    // that fits is never cut). More than those share the widest's width.
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    int mayor = 1;
    std::vector<int> anchos;
    for (int i = 0; i < qMin(n, kMedidos); ++i) {
        anchos.push_back(delegado->anchoPropio(base, modelo_->index(i)));
        mayor = qMax(mayor, anchos.back());
    }
    const bool comun = n > kMedidos;
    // The list sets each file a spacing after the one before, from a spacing in.
    const auto ocupa = [&](int linea) {
        qint64 total = spacing();
        if (comun) return total + qint64(n) * (qMin(mayor, linea) + spacing());
        for (const int a : anchos) total += qMin(a, linea) + spacing();
        return total;
    };
    const bool cabe = ocupa(width()) <= width();
    const int anchoBarra = qMin(width() / 3, kBarraEnAltos * height());
    const int linea = cabe ? width() : qMax(1, width() - anchoBarra - kEntreAdjuntos);
    setViewportMargins(0, 0, width() - linea, 0);
    barra_->setVisible(!cabe);
    if (!cabe) barra_->setGeometry(width() - anchoBarra, 0, anchoBarra, height());
    delegado->maximo = qMax(1, linea - 2 * spacing());
    delegado->alto = qMax(1, height() - 2 * spacing());
    delegado->comun = comun ? qMin(mayor, delegado->maximo) : 0;
    delegado->anchos = comun ? std::vector<int>() : std::move(anchos);
    setUniformItemSizes(comun);
    doItemsLayout();
    barra_->setSingleStep(qMax(1, comun ? delegado->comun : mayor / 2));
    viewport()->update();
}

QRect TiraAdjuntos::enLaLinea(int i, QStyle::SubElement parte) const {
    if (!isVisible() || i < 0 || i >= cantidad()) return {};
    const QModelIndex indice = modelo_->index(i);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const auto* delegado = dynamic_cast<const DelegadoTira*>(itemDelegate());
    if (!delegado) return {};
    const QStyleOptionViewItem o = delegado->opcionDe(base, indice, visualRect(indice));
    const QRect r = style()->subElementRect(parte, &o, this) & viewport()->rect();
    return r.isEmpty() ? QRect() : r.translated(viewport()->pos());
}

void TiraAdjuntos::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    acomodar();
}

void TiraAdjuntos::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) acomodar();
}

void TiraAdjuntos::keyPressEvent(QKeyEvent* event) {
    // Enter opens the file as a click does, and goes no further (no default button takes it).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        event->accept();
        Q_EMIT adjuntoPulsado(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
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
