#pragma once
#include <QListView>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

class QScrollBar;
class ModeloTira;

// The "Adjuntos:" strip of a message (the control arrays ImgAdjuntos and LblAdjuntos): an icon
// and a link with the name of each file of the message's folder, on a single line. A one-row
// list: reached by Tab, moved along by the arrow keys, a file opened by Enter as by a click, each
// file named to accessibility tools by its name. The intake saves every part of a message,
// thousands of them when the sender wants, so the strip makes nothing per file but its name in
// a list and the view draws and measures only the files on the line: a few files are measured
// each by its name, more all share one width (that of the widest of the first few), and a name
// longer than its place is cut in its middle, keeping its extension, with the whole name as its
// tooltip. When they do not all fit, a scroll bar at the line's right end moves the line, so
// every file is reached (the mouse wheel moves it too).
class TiraAdjuntos : public QListView {
    Q_OBJECT
public:
    // At (izquierda, arriba) of `padre`, in pixels, one line high; hidden while it shows no file.
    TiraAdjuntos(QWidget* padre, int izquierda, int arriba);

    // CargaAdjuntos: the files the folder shows, the line from its first.
    void cargar(const QString& carpeta);

    int cantidad() const;
    QString nombre(int i) const;
    // The number of its icon in ImageList1.
    int icono(int i) const;
    // Where the strip draws file i's name (its link) and its icon now, in the strip's own
    // coordinates; empty while the file is not on the line.
    QRect rectNombre(int i) const { return enLaLinea(i, QStyle::SE_ItemViewItemText); }
    QRect rectIcono(int i) const { return enLaLinea(i, QStyle::SE_ItemViewItemDecoration); }
    // The scroll bar that moves the line.
    QScrollBar* barra() const { return barra_; }
    // The height of the line, for the windows' layouts.
    int altoLinea() const;

    // The picture of an icon number of the message window's image list (ImageList1, 1 to 7),
    // made once per number.
    static QPixmap ImageList1(int numero);

    // Files up to which each is measured by its own name.
    static constexpr int kMedidos = 64;

Q_SIGNALS:
    // LblAdjuntos_Click(Index).
    void adjuntoPulsado(int indice);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect enLaLinea(int i, QStyle::SubElement parte) const;
    // The bar shown at the line's end when the files do not all fit, and the list's geometry.
    void acomodar();

    ModeloTira* modelo_;
    QScrollBar* barra_;
};
