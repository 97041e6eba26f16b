/*
 * Drives steps by the reporter's answers: run() walks the list, step() repeats one step while the
 * answer is Retry, and attempt() makes a single call and turns its exception into that answer.
 */
#include "dialogs/StepRunner.h"

StepRunner::StepRunner(QString routine, ErrorReporterFn reporter, int buttons)
    : routine_(std::move(routine)), reporter_(std::move(reporter)), buttons_(buttons) {}

StepTry StepRunner::attempt(const std::function<void()>& fn) const {
    ErrorInfo error;
    try {
        fn();
        return StepTry::Done;
    } catch (const BuzonError& e) {
        error = e.info();
    } catch (const std::exception& e) {
        error = ErrorInfo{ErrorNumbers::Generic, QString::fromUtf8(e.what()), QStringLiteral("buzon")};
    }
    lastError_ = error;
    // Without a reporter the answer is 0, neither Retry nor Ignore, so the first failure leaves
    // the routine.
    const int answer = reporter_ ? reporter_(error, buttons_, routine_) : 0;
    if (answer == Dialogs::Retry) return StepTry::Retry;
    return answer == Dialogs::Ignore ? StepTry::Ignored : StepTry::Left;
}

bool StepRunner::step(const std::function<void()>& fn) const {
    for (;;) {
        const StepTry t = attempt(fn);
        if (t != StepTry::Retry) return t != StepTry::Left;
    }
}

StepsOutcome StepRunner::run(const std::vector<std::function<void()>>& steps) const {
    lastError_ = ErrorInfo{};
    for (const auto& s : steps) {
        if (!step(s)) return StepsOutcome::Left;
    }
    return StepsOutcome::Completed;
}
