/*
 * Shows a frameless pop-up that takes no focus and offers one of four choices: a table size, a
 * palette colour, a font or a text size. ShowPopMenu resets the state and lays out the item
 * rectangles for the kind asked for; pointer moves and SelectIndex then pass through dibujar,
 * which works out the highlight and requests a repaint. paintEvent draws from that stored state. A
 * choice made by mouse or through Acept is written to the public result fields before the window
 * hides, and hiding emits oculto, so a listener reads the results at that point.
 */
#include "picker/FrmSuperMenu.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const QColor kMarco(0x8F, 0x8F, 0x73);
const QColor kFondo(0xFC, 0xFC, 0xF9);

// A rectangle given by its edges, right and bottom outside, as the items are described.
QRect rectangulo(int izquierda, int arriba, int derecha, int abajo) {
    // QRect built from two points includes both corners, hence the 1 taken off. Edges 4 and 24
    // give pixels 4 to 23, so a neighbour that starts at 24 shares none of them.
    return QRect(QPoint(izquierda, arriba), QPoint(derecha - 1, abajo - 1));
}

// Swaps the red and blue bytes, so red ends up in the lowest one: 0x993300 becomes 0x003399. deBgr
// undoes it when painting.
long bgr(unsigned rgb) {
    return static_cast<long>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

QColor deBgr(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int redondeo(double v) { return static_cast<int>(std::nearbyint(v)); }  // halves to even

const QStringList kFuentes = {QStringLiteral("Arial"),          QStringLiteral("Bookman Old Style"),
                              QStringLiteral("Courier"),        QStringLiteral("Garamond"),
                              QStringLiteral("Lucida Console"), QStringLiteral("Symbol"),
                              QStringLiteral("Tahoma"),         QStringLiteral("Times New Roman"),
                              QStringLiteral("Verdana")};

// One row of the size list: the point size its label is drawn at, and its top and bottom edges,
// the bottom one outside the row.
struct ItemTamanio {
    int puntos, arriba, abajo;
};
constexpr ItemTamanio kTamanios[] = {{7, 2, 14},    {8, 16, 30},   {10, 32, 48}, {14, 50, 72},
                                     {18, 74, 100}, {24, 102, 138}, {38, 140, 196}};

// Window sizes indexed by the kind of menu, so their order must follow the values of Tabla to
// Tamanio. The item rectangles are laid out to fit them: nine font rows of 30 pixels plus 2 make
// the 272 of the third.
constexpr QSize kTamanioVentana[] = {{154, 140}, {168, 147}, {235, 272}, {217, 198}};

}  // namespace

// Where the timer reads the global pointer position. It returns a reference to one shared
// function, so assigning to it changes the source for all menus at once.
std::function<QPoint()>& FrmSuperMenu::posicionPuntero() {
    static std::function<QPoint()> f = [] { return QCursor::pos(); };
    return f;
}

// `peso` is the share of `c1` out of 255; `c2` gets the rest. With a weight of 120, channels 0 and
// 252 give 135 * 252 / 255 = 133.4, so 133.
QColor FrmSuperMenu::MezclarColor(const QColor& c1, const QColor& c2, int peso) {
    const auto canal = [peso](int a, int b) { return redondeo((peso * a + (255 - peso) * b) / 255.0); };
    return QColor(canal(c1.red(), c2.red()), canal(c1.green(), c2.green()), canal(c1.blue(), c2.blue()));
}

const QVector<long>& FrmSuperMenu::paleta() {
    static const QVector<long> p = [] {
        const unsigned rgb[40] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
            0x800000, 0xFF6600, 0x808000, 0x808080, 0x008080, 0x0000FF, 0x666699, 0x808080,
            0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999,
            0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
            0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
        };
        QVector<long> v;
        for (unsigned c : rgb) v << bgr(c);
        v << 0 << 0 << 0;  // "Automático", "Más Colores..." and the sample square
        return v;
    }();
    return p;
}

FrmSuperMenu::FrmSuperMenu(QWidget* parent)
    // A tool window keeps out of the taskbar; the platform gives it its drop shadow.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FrmSuperMenu"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, moves would arrive only while a button is held, and nothing would
    // highlight on hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    // Each start() begins the 100 ms again, so the timer fires once the pointer has stopped
    // sending moves, either at rest or gone from the window.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &FrmSuperMenu::Timer1_Timer);
}

void FrmSuperMenu::ShowPopMenu(int tipo, const QPoint& posicion) {
    relleno_ = MezclarColor(palette().color(QPalette::Highlight), kFondo, 120);
    tipo_ = tipo;
    actual_ = -1;
    elegido_ = false;
    // A kind out of range must not reach the size table below; the window then shows just its
    // frame and background.
    if (tipo < Tabla || tipo > Tamanio) {
        show();
        return;
    }
    // Must come before the rectangles are built: the font and size rows take their right edge from
    // width(). It also undoes any growth of the table grid from an earlier use.
    setGeometry(QRect(posicion, kTamanioVentana[tipo]));
    rect_.clear();
    textos_.clear();
    switch (tipo) {
        case Tabla: {
            QFont f(QStringLiteral("MS Sans Serif"));
            setFont(f);
            break;
        }
        case Color: {
            MoreColor = false;
            // -1 stands for no colour, since 0 is black. It stays -1 when "Más Colores..." is
            // chosen, which sets MoreColor instead.
            ResultColor = -1;
            QFont f = font();
            f.setPointSize(12);
            setFont(f);
            colores_ = paleta();
            rect_.resize(43);
            for (int j = 0; j < 40; ++j) {
                const int c = j % 8;
                const int r = j / 8;
                // Eight cells of 20 pixels to a row, below the "Automático" label: item 10 is
                // column 2, row 1, with its corner at (44, 44).
                rect_[j] = rectangulo(4 + 20 * c, 24 + 20 * r, 24 + 20 * c, 44 + 20 * r);
            }
            rect_[40] = rectangulo(4, 4, 165, 24);
            rect_[41] = rectangulo(4, 124, 165, 144);
            // The sample square lies inside item 40, so hit tests stop at 41 and a click on it
            // counts as "Automático".
            rect_[42] = rectangulo(7, 7, 21, 21);
            break;
        }
        case Fuente:
            ResultFontName.clear();
            for (int i = 0; i < kFuentes.size(); ++i) rect_ << rectangulo(2, 30 * i + 2, width() - 2, 30 * i + 30);
            textos_ = kFuentes;
            break;
        case Tamanio:
            ResultSize = 0;
            for (const ItemTamanio& t : kTamanios) {
                rect_ << rectangulo(2, t.arriba, width() - 2, t.abajo);
                textos_ << QString::number(t.puntos);
            }
            break;
    }
    dibujar(0, 0);
    show();
}

// Index of the last rectangle ShowPopMenu builds for the current kind; the two must change
// together. The -1 leaves loops up to it with nothing to do.
int FrmSuperMenu::ultimo() const {
    switch (tipo_) {
        case Color: return 42;
        case Fuente: return 8;
        case Tamanio: return 6;
        default: return -1;
    }
}

// The first item up to `hasta` that holds the point, or -1 in a gap or outside the items.
int FrmSuperMenu::itemEn(const QPoint& p, int hasta) const {
    for (int i = 0; i <= hasta && i < rect_.size(); ++i)
        if (rect_.at(i).contains(p)) return i;
    return -1;
}

// Recomputes the highlight for a pointer at (x, y), in window coordinates. When the pointer is in
// the gap between two rows no item holds it, so the current one stays highlighted.
void FrmSuperMenu::dibujar(int x, int y) {
    if (tipo_ == Tabla) {
        DibujarTabla(x, y);
        return;
    }
    puntero_ = QPoint(x, y);
    resaltados_.clear();
    // In index order: the item under the pointer, or the current one at that moment, shows
    // highlighted and becomes current; the sample square is never highlighted.
    const int hasta = tipo_ == Color ? 41 : ultimo();
    // (0, 0) means "no pointer": only the current item is highlighted then. SelectIndex and the
    // first drawing rely on it.
    const bool hayPuntero = x != 0 || y != 0;
    for (int i = 0; i <= hasta && i < rect_.size(); ++i) {
        if ((hayPuntero && rect_.at(i).contains(puntero_)) || i == actual_) {
            resaltados_ << i;
            actual_ = i;
        }
    }
    update();
}

// Turns a pointer position into a table size and its caption. TablaX and TablaY are either both 0,
// which reads "Cancelar", or both at least 1, because a cell counts only when the pointer is past
// its left and top edges.
void FrmSuperMenu::DibujarTabla(int x, int y) {
    puntero_ = QPoint(x, y);
    TablaX = 0;
    TablaY = 0;
    // The last column and row index, from the present window size: 154 by 140 gives 5 and 3.
    // Column 5 then starts at x = 154, just outside, so five columns and four rows are visible.
    const int n = redondeo(width() / 30.0);
    const int m = redondeo((height() - 50) / 30.0);
    celdasTabla_ = QRect(0, 0, n + 1, m + 1);
    for (int c = 0; c <= n; ++c) {
        for (int r = 0; r <= m; ++r) {
            // At (70, 40) the last cell passed is column 2 (edge 62), row 1 (edge 32), which gives
            // "3 por 2 Tabla".
            if (x > 30 * c + 2 && y > 30 * r + 2) {
                TablaX = c + 1;
                TablaY = r + 1;
            }
        }
    }
    leyenda_ = TablaX != 0 || TablaY != 0 ? QStringLiteral("%1 por %2 Tabla").arg(TablaX).arg(TablaY)
                                          : QStringLiteral("Cancelar");
    update();
}

void FrmSuperMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor resalte = palette().color(QPalette::Highlight);
    const QColor textoResaltado = palette().color(QPalette::HighlightedText);
    const QColor texto = palette().color(QPalette::WindowText);
    p.setPen(kMarco);
    p.setBrush(kFondo);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const auto caja = [&](const QRect& r, bool marcado) {
        p.setPen(marcado ? resalte : kMarco);
        p.setBrush(marcado ? relleno_ : kFondo);
        p.drawRect(r);
    };
    switch (tipo_) {
        case Tabla: {
            for (int c = 0; c < celdasTabla_.width(); ++c) {
                for (int r = 0; r < celdasTabla_.height(); ++r) {
                    // The same edge tests as in DibujarTabla, so the cells filled match the size
                    // in the caption.
                    caja(rectangulo(30 * c + 4, 30 * r + 4, 30 * c + 30, 30 * r + 30),
                         puntero_.x() > 30 * c + 2 && puntero_.y() > 30 * r + 2);
                }
            }
            p.setPen(texto);
            p.drawText(QRect(0, height() - 18, width(), 18), Qt::AlignHCenter | Qt::AlignTop, leyenda_);
            break;
        }
        case Color: {
            for (int i = 0; i <= 41; ++i) {
                // The highlight goes first and the colour swatch, 3 pixels smaller on each side,
                // over it, which leaves the highlight as a border.
                if (resaltado(i)) caja(rect_.at(i), true);
                if (i < 40) {
                    p.setPen(kMarco);
                    p.setBrush(deBgr(colores_.at(i)));
                    p.drawRect(rect_.at(i).adjusted(3, 3, -3, -3));
                }
            }
            const auto rotulo = [&](int item, const QString& t) {
                const bool marcado = rect_.at(item).contains(puntero_) || actual_ == item;
                p.setPen(marcado ? textoResaltado : texto);
                p.drawText(rect_.at(item), Qt::AlignHCenter | Qt::AlignTop, t);
            };
            rotulo(40, QStringLiteral("Automático"));
            rotulo(41, QStringLiteral("Más Colores..."));
            // Painted last, or the highlight box of item 40 would cover it.
            p.setPen(kMarco);
            p.setBrush(QColor(0, 0, 0));
            p.drawRect(rect_.at(42));
            break;
        }
        case Fuente:
        case Tamanio: {
            for (int i = 0; i < rect_.size(); ++i) {
                const bool marcado = resaltado(i);
                caja(rect_.at(i), marcado);
                QFont f = font();
                if (tipo_ == Fuente) {
                    f.setFamily(textos_.at(i));  // a face missing here falls back; the row still reads
                    f.setPointSize(16);
                } else {
                    f.setFamily(QStringLiteral("Times New Roman"));
                    f.setPointSize(textos_.at(i).toInt());
                }
                p.setFont(f);
                p.setPen(marcado ? textoResaltado : texto);
                // The label shows the position in the list, not the points: the fourth row reads
                // "Tamaño 4", is drawn at 14 points and yields a ResultSize of 4.
                const QString t = tipo_ == Fuente ? textos_.at(i) : QStringLiteral("Tamaño %1").arg(i + 1);
                QRect r = rect_.at(i);
                if (tipo_ == Fuente) {
                    const int alto = QFontMetrics(f).height();
                    // Centres the text vertically by its own height: in a row 28 high starting at
                    // 2, a font 24 high starts at 2 + 14 - 12 = 4.
                    r.setTop(r.top() + r.height() / 2 - alto / 2);
                    r.setHeight(alto);
                }
                p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, t);
            }
            break;
        }
        default: break;
    }
}

void FrmSuperMenu::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (tipo_ == Tabla) {
        if (event->buttons() == Qt::LeftButton) {
            // Dragging past the right edge or into the bottom strip grows the grid by whole cells.
            Timer1.stop();
            // The steps keep the 30n + 4 width and 30n + 50 height that the grid count expects. At
            // a height of 140, dragging to y = 130 gives 4 * 30 + 50 = 170, one row more. Neither
            // size shrinks during a drag.
            if (pos.x() > width()) resize(redondeo(pos.x() / 30.0) * 30 + 4, height());
            if (pos.y() > height() - 15) resize(width(), redondeo(pos.y() / 30.0) * 30 + 50);
        } else {
            Timer1.start();
        }
        // Runs after the resize, so it counts cells on the grown grid. Over the caption strip the
        // size is left as it was until the timer resets it.
        if (pos.y() < height() - 20) DibujarTabla(pos.x(), pos.y());
        return;
    }
    if (tipo_ < Color || tipo_ > Tamanio) return;
    Timer1.start();
    dibujar(pos.x(), pos.y());
}

void FrmSuperMenu::mousePressEvent(QMouseEvent* event) {
    if (tipo_ == Tabla && event->button() == Qt::LeftButton && event->position().y() > height() - 20)
        elegirYOcultar();
}

void FrmSuperMenu::mouseReleaseEvent(QMouseEvent* event) {
    // Acts when the left button goes up and no other is still held.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::NoButton) return;
    const QPoint pos = event->position().toPoint();
    switch (tipo_) {
        // Closes even at "Cancelar", with elegido_ true and a size of 0 by 0, so the caller has to
        // look at TablaX and TablaY too.
        case Tabla: elegirYOcultar(); return;
        case Color: {
            const int i = itemEn(pos, 41);
            if (i < 0) return;
            if (i == 41) {
                MoreColor = true;
            } else {
                ResultColor = colores_.at(i);
            }
            elegirYOcultar();
            return;
        }
        case Fuente: {
            const int i = itemEn(pos, 8);
            if (i < 0) return;
            ResultFontName = textos_.at(i);
            elegirYOcultar();
            return;
        }
        case Tamanio: {
            const int i = itemEn(pos, 6);
            if (i < 0) return;
            ResultSize = i + 1;
            elegirYOcultar();
            return;
        }
        default: return;
    }
}

// Clears the highlight if the pointer has left the window, as no further move would arrive to do
// so. For the table the caption strip counts as outside, which turns the caption to "Cancelar". A
// drag stops this timer, since its pointer may rightly be outside.
void FrmSuperMenu::Timer1_Timer() {
    const QPoint p = mapFromGlobal(posicionPuntero()());
    if (tipo_ == Tabla) {
        if (p.x() > width() || p.y() > height() - 20 || p.x() < 0 || p.y() < 0) DibujarTabla(0, 0);
        return;
    }
    if (!rect().contains(p)) {
        // Must be cleared first: dibujar(0, 0) would otherwise keep the current item highlighted.
        actual_ = -1;
        dibujar(0, 0);
    }
}

// Moves the current item without the pointer. With none current (-1), a step of 1 gives the first
// and a step of -1 the last; a step past either end lands on the opposite end, whatever its
// length.
void FrmSuperMenu::SelectIndex(int paso) {
    if (tipo_ < Color || tipo_ > Tamanio) return;
    actual_ += paso;
    if (actual_ > ultimo()) actual_ = 0;
    if (actual_ < 0) actual_ = ultimo();
    dibujar(0, 0);
}

// Takes the current item as a click would; the table ignores it. With no item current the palette
// stays open, while the font and size lists close with an empty name or a size of 0.
void FrmSuperMenu::Acept() {
    switch (tipo_) {
        case Color:
            if (actual_ < 0) return;
            if (actual_ == 41) {
                MoreColor = true;
            } else {
                ResultColor = colores_.at(actual_);
            }
            elegirYOcultar();
            return;
        case Fuente:
            if (actual_ >= 0) ResultFontName = textos_.at(actual_);
            elegirYOcultar();
            return;
        case Tamanio:
            if (actual_ >= 0) ResultSize = actual_ + 1;
            elegirYOcultar();
            return;
        default: return;
    }
}

void FrmSuperMenu::elegirYOcultar() {
    // Set before hide(), which runs hideEvent at once: listeners of oculto can then tell a choice
    // from a plain dismissal.
    elegido_ = true;
    hide();
}

void FrmSuperMenu::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A pending timeout must not redraw a menu that is already hidden.
    Timer1.stop();
    Q_EMIT oculto();
}
