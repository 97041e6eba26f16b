#pragma once
#include <QFrame>
#include <QString>

class QLabel;

// A frame of the task window: a band of white bold text on blue across its top (blank when the
// frame has no title) and its controls below. The band is the label `<name>_titulo`.
class MarcoTitulado : public QFrame {
public:
    MarcoTitulado(const QString& nombre, const QString& titulo, QWidget* padre);
    QLabel* encabezado() const { return encabezado_; }
    // Where the frame's controls go.
    QWidget* cuerpo() const { return cuerpo_; }
    // The band's look, for other headers of the window (the quick-load area's column titles).
    static void pintarEncabezado(QLabel* etiqueta);
    static const QColor& azul();

private:
    QLabel* encabezado_;
    QWidget* cuerpo_;
};
