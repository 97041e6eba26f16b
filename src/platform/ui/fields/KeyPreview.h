#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// Lets a window see every key pressed in it before the control that has the focus does, as
// the suite's windows with "key preview" did (the data-entry toolbar takes its function keys
// from there). Owned by the window.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget* window);

Q_SIGNALS:
    // A handler sets *keyCode to 0 to keep the key from the control.
    void keyDown(int* keyCode, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};
