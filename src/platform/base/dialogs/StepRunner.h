#pragma once
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

// The error contract of the whole program, in one place: a routine is a sequence of steps;
// when a step fails the reporter is asked, and its answer decides what happens next:
// Retry (4) runs the failing step again, Ignore (5) goes on with the next step, any other
// answer leaves the routine. No routine writes that loop by hand.
using ErrorReporterFn = std::function<int(const ErrorInfo& error, int buttons, const QString& routine)>;

enum class StepsOutcome { Completed, Left };

// What one try of a step came to: done, or failed and the reporter's answer to it.
enum class StepTry { Done, Retry, Ignored, Left };

class StepRunner {
public:
    StepRunner(QString routine, ErrorReporterFn reporter, int buttons = Dialogs::ErrorButtons);

    // Runs every step in order under the contract. Exceptions other than BuzonError are
    // reported as a generic error with their text.
    StepsOutcome run(const std::vector<std::function<void()>>& steps) const;
    StepsOutcome run(std::initializer_list<std::function<void()>> steps) const {
        return run(std::vector<std::function<void()>>(steps));
    }
    // One step: true when it completed or was ignored, false when the routine must leave.
    bool step(const std::function<void()>& fn) const;
    // One try of a step, no loop: for a step whose retry is not a plain call again (one that
    // waits for a worker thread and must be started anew).
    StepTry attempt(const std::function<void()>& fn) const;

    // The error of the step the routine left at (number 0 when it completed).
    const ErrorInfo& lastError() const { return lastError_; }

private:
    QString routine_;
    ErrorReporterFn reporter_;
    int buttons_;
    mutable ErrorInfo lastError_;
};
