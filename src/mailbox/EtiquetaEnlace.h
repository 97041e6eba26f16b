#pragma once
#include <QLabel>

// A label that acts as a link: blue, underlined, a pointing hand, and a click signal.
class EtiquetaEnlace : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaEnlace(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
