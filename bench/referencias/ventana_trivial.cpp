// The start-up bench's reference: the least Qt widgets program, one empty window shown.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setObjectName(QStringLiteral("VentanaTrivial"));
    w.resize(640, 480);
    w.show();
    return app.exec();
}
