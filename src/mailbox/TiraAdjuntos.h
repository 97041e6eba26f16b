#pragma once
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

class QLabel;
class QWidget;
class EtiquetaEnlace;

// The "Adjuntos:" strip of a message: the control arrays ImgAdjuntos and LblAdjuntos (element
// 0 made with the window, the others loaded as needed), one icon and name per attachment on a
// single line that grows to the right. Object names "ImgAdjuntos_i" and "LblAdjuntos_i".
class TiraAdjuntos : public QObject {
    Q_OBJECT
public:
    // Element 0 at (izquierda, arriba) of `padre`, in pixels, hidden.
    TiraAdjuntos(QWidget* padre, int izquierda, int arriba);

    // CargaAdjuntos: the elements above 0 unloaded, then one per file the folder shows.
    void cargar(const QString& carpeta);

    // The strip moved whole so that element 0 starts at (izquierda, arriba), in pixels.
    void mover(int izquierda, int arriba);

    int cantidad() const { return visibles_; }
    EtiquetaEnlace* LblAdjuntos(int i) const { return etiquetas_.value(i); }
    QLabel* ImgAdjuntos(int i) const { return iconos_.value(i); }

    // The picture of an icon number of the message window's image list (ImageList1, 1 to 7).
    static QPixmap ImageList1(int numero);

Q_SIGNALS:
    // LblAdjuntos_Click(Index).
    void adjuntoPulsado(int indice);

private:
    void cargarElemento(int i);
    QWidget* padre_;
    QList<QLabel*> iconos_;
    QList<EtiquetaEnlace*> etiquetas_;
    int visibles_ = 0;
};
