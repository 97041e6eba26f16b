#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "windows/VentanaUnica.h"

class QLabel;

// The suite's wait window: a small borderless box that tells the operator what a long step is
// doing. It never blocks: Show returns at once and the caller goes on working; the box repaints
// itself on every change because the caller usually keeps the event loop busy meanwhile.
// One window per process (instance()). It stays on top of the program's windows, so it steps
// aside while any modal window (a box, a dialog) is up and comes back when the last one goes:
// nothing the operator must answer is ever hidden behind it.
class ProgressWindow : public QWidget, public VentanaUnica<ProgressWindow> {
    Q_OBJECT
    friend class VentanaUnica<ProgressWindow>;

public:
    // The message line (the step being done). `flag` is accepted for the callers' sake and
    // changes nothing.
    void SetText(const QString& text, bool flag = false);
    // Shows the window with its title, the program's name and the message. `modal` keeps the
    // other windows of the program from taking input while it shows; the call never waits.
    void Show(bool modal, const QString& title, const QString& programName, const QString& message);
    // Hides the window; calling it when the window is not shown does nothing.
    void Close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgressWindow();
    void refresh();
    bool hayModales();

    // Shown by Show and not closed since: what to bring back when the modal windows are gone.
    bool mostrada_ = false;
    QList<QPointer<QWidget>> modales_;

    QLabel* titulo_;
    QLabel* programa_;
    QLabel* mensaje_;
    QLabel* texto_;
};
