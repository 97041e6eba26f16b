/*
 * Builds a bordered frame whose constructor stacks a coloured title label over an empty body
 * widget. The styling sits in a static method that takes any label, so a header elsewhere can get
 * the same look. The body has no layout until its user gives it one.
 */
#include "workorders/MarcoTitulado.h"

#include <QColor>
#include <QLabel>
#include <QVBoxLayout>

const QColor& MarcoTitulado::azul() {
    static const QColor color(0, 0, 0xC0);
    return color;
}

void MarcoTitulado::pintarEncabezado(QLabel* etiqueta) {
    // Without this the label would not paint its own background, and the Window colour set below
    // would not show.
    etiqueta->setAutoFillBackground(true);
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::Window, azul());
    p.setColor(QPalette::WindowText, Qt::white);
    etiqueta->setPalette(p);
    QFont letra = etiqueta->font();
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    etiqueta->setFont(letra);
    // A blank band keeps the height of a line of text.
    etiqueta->setMinimumHeight(etiqueta->fontMetrics().height() + 2);
}

MarcoTitulado::MarcoTitulado(const QString& nombre, const QString& titulo, QWidget* padre) : QFrame(padre) {
    setObjectName(nombre);
    setFrameShape(QFrame::StyledPanel);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(1, 1, 1, 1);
    capas->setSpacing(2);
    encabezado_ = new QLabel(titulo, this);
    encabezado_->setObjectName(nombre + QStringLiteral("_titulo"));
    pintarEncabezado(encabezado_);
    capas->addWidget(encabezado_);
    cuerpo_ = new QWidget(this);
    cuerpo_->setObjectName(nombre + QStringLiteral("_cuerpo"));
    capas->addWidget(cuerpo_, 1);
}
