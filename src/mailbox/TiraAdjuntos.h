#pragma once
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QScrollBar;

// The "Adjuntos:" strip of a message (the control arrays ImgAdjuntos and LblAdjuntos): an icon
// and a link with the name of each file of the message's folder, on a single line. The intake
// saves every part of a message, thousands of them when the sender wants, so the strip is one
// control that makes nothing per file but its name in a list: it draws, and measures, only the
// files on the line. When they do not all fit, a scroll bar at the line's right end moves the
// line a file at a time, so every file is reached (the mouse wheel moves it too).
class TiraAdjuntos : public QWidget {
    Q_OBJECT
    // A file on the line: where its icon and its name go, and the name as it fits.
    struct Elemento {
        int indice;
        QRect icono;
        QRect nombre;
        QString texto;
    };

public:
    // At (izquierda, arriba) of `padre`, in pixels, one line high; hidden while it shows no file.
    TiraAdjuntos(QWidget* padre, int izquierda, int arriba);

    // CargaAdjuntos: the files the folder shows, the line from its first.
    void cargar(const QString& carpeta);

    int cantidad() const { return nombres_.size(); }
    QString nombre(int i) const { return nombres_.value(i); }
    // The number of its icon in ImageList1.
    int icono(int i) const;
    // Where the strip draws file i's name (its link) and its icon now, in the strip's own
    // coordinates; empty while the file is not on the line.
    QRect rectNombre(int i) const { return enLaLinea(i, &Elemento::nombre); }
    QRect rectIcono(int i) const { return enLaLinea(i, &Elemento::icono); }
    // The scroll bar that moves the line, its value the first file shown.
    QScrollBar* barra() const { return barra_; }
    // The height of the line, for the windows' layouts.
    int altoLinea() const;

    // The picture of an icon number of the message window's image list (ImageList1, 1 to 7),
    // made once per number.
    static QPixmap ImageList1(int numero);

Q_SIGNALS:
    // LblAdjuntos_Click(Index).
    void adjuntoPulsado(int indice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The files on the line now, from the first the bar shows, the last perhaps cut by the line's end.
    QList<Elemento> enLinea() const;
    // Where a part of file i is drawn now, within the line; empty when it is not drawn.
    QRect enLaLinea(int i, QRect Elemento::*parte) const;
    // How many files from `desde` (backwards when `haciaAtras`) fit whole in `ancho` pixels.
    int cuantosCaben(int desde, int ancho, bool haciaAtras) const;
    int anchoElemento(int i, int ancho) const;
    int anchoLinea() const;
    int indiceEn(const QPoint& punto) const;
    void acomodar();

    QStringList nombres_;
    QScrollBar* barra_;
    int pulsado_ = -1;
};
