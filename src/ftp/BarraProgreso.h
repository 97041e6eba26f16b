#pragma once
#include <QElapsedTimer>
#include <QProgressBar>
#include <QtGlobal>

// A progress bar fed with byte counts. Transfers report every block of 255 bytes; drawing the
// bar that often costs more than the transfer itself, so the bar takes a new value only when it
// moves by a thousandth of its range and a frame's time (40 ms) has passed since it was last
// drawn (the clock read at most once per such step), and always at its ends. Counts past 2 GB
// are scaled to the bar's 32-bit range.
class BarraProgreso : public QProgressBar {
    Q_OBJECT
public:
    explicit BarraProgreso(QWidget* parent = nullptr) : QProgressBar(parent) { setTextVisible(false); }

    void setRango(qint64 minimo, qint64 maximo);
    void setValor(qint64 valor);
    qint64 maximo() const { return maximo_; }
    qint64 valorPedido() const { return valor_; }  // the last value written, shown or not

private:
    int escalar(qint64 v) const { return static_cast<int>(v / escala_); }
    qint64 minimo_ = 0;
    qint64 maximo_ = 100;
    qint64 escala_ = 1;
    qint64 valor_ = 0;
    qint64 paso_ = 1;  // the least change that is drawn
    qint64 revisado_ = 0;  // the value at which the clock was last read
    QElapsedTimer dibujado_;
};
