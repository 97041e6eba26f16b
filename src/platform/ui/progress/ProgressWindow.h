#pragma once
#include <QString>
#include <QWidget>

#include "windows/VentanaUnica.h"

class QLabel;

// The suite's wait window: a small borderless box that tells the operator what a long step is
// doing. It never blocks: Show returns at once and the caller goes on working; the box repaints
// itself on every change because the caller usually keeps the event loop busy meanwhile.
// One window per process (instancia()).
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

private:
    ProgressWindow();
    void refresh();

    QLabel* titulo_;
    QLabel* programa_;
    QLabel* mensaje_;
    QLabel* texto_;
};
