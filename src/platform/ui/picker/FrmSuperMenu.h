#pragma once
#include <QColor>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <functional>

// The owner-drawn drop-down of the HTML composer's toolbar: a table size, a colour, a font name
// or a font size. It opens under a button without taking the focus, highlights the item under
// the pointer (or the one the opener's arrow keys reach), takes the choice on the left button's
// release or on Enter, keeps it in its results and hides itself. Hiding is the end: the opener
// (MdlSuperMenu) reads the results and deletes the window, so every opening starts afresh.
//
// Geometry is in pixels of the client area; an item holds a point by the usual rectangle rule
// (left and top edges inside, right and bottom outside).
class FrmSuperMenu : public QWidget {
    Q_OBJECT
public:
    enum Tipo { Tabla = 0, Color = 1, Fuente = 2, Tamanio = 3 };

    explicit FrmSuperMenu(QWidget* parent = nullptr);

    // Sets the window up for `tipo`, places its top-left corner at `posicion` (screen pixels),
    // draws it and shows it on top without activating it.
    void ShowPopMenu(int tipo, const QPoint& posicion);
    // Moves the current item by `paso` (+1 Down, -1 Up), wrapping round, and redraws.
    void SelectIndex(int paso);
    // Takes the current item as the choice and hides.
    void Acept();

    // The results; a fresh window holds "nothing chosen" in each.
    long TablaX = 0;
    long TablaY = 0;
    long ResultSize = 0;
    QString ResultFontName;
    bool MoreColor = false;
    long ResultColor = -1;  // 0x00BBGGRR; -1 nothing chosen

    // Whether the window hid itself on a choice (a release, Enter, the table's caption strip);
    // false when the opener dismissed it.
    bool elegido() const { return elegido_; }
    int tipo() const { return tipo_; }
    int actual() const { return actual_; }
    // The caption of the table picker as last drawn.
    QString leyendaTabla() const { return leyenda_; }
    // The rectangles and texts of the items, as the drawing uses them.
    const QVector<QRect>& rectangulos() const { return rect_; }
    const QStringList& textos() const { return textos_; }
    // The colour-table entry of an item, 0x00BBGGRR.
    long colorDe(int item) const { return item >= 0 && item < colores_.size() ? colores_.at(item) : 0; }
    // Whether an item showed highlighted in the last drawing.
    bool resaltado(int item) const { return resaltados_.contains(item); }
    QColor rellenoResaltado() const { return relleno_; }

    // Where the pointer is on the screen (the hover timer asks); tests put their own.
    static std::function<QPoint()>& posicionPuntero();
    // (colour1 × weight + colour2 × (255 − weight)) / 255 per channel, halves to even.
    static QColor MezclarColor(const QColor& c1, const QColor& c2, int peso);
    // The five by eight palette and its three extra entries, 0x00BBGGRR.
    static const QVector<long>& paleta();

Q_SIGNALS:
    void oculto();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Timer1_Timer();
    // The drawing with the pointer at (x, y); (0, 0) is no pointer.
    void dibujar(int x, int y);
    void DibujarTabla(int x, int y);
    int ultimo() const;
    int itemEn(const QPoint& p, int hasta) const;
    void elegirYOcultar();

    int tipo_ = -1;
    int actual_ = -1;
    QVector<QRect> rect_;
    QStringList textos_;
    QVector<long> colores_;
    QVector<int> tamanios_;
    QList<int> resaltados_;
    QRect celdasTabla_;
    QString leyenda_;
    QPoint puntero_;
    QColor relleno_;
    bool elegido_ = false;
    QTimer Timer1;
};
