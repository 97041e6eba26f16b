#include <gtest/gtest.h>

#include "errors/StepRunner.h"

namespace {

// A reporter that answers from a list and records which routine asked.
struct ListReporter {
    std::vector<int> answers;
    std::vector<QString> routines;
    ErrorReporterFn fn() {
        return [this](const ErrorInfo& e, int buttons, const QString& routine) {
            routines.push_back(routine);
            EXPECT_EQ(buttons, 18);
            EXPECT_NE(e.number, 0);
            const int a = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
    }
};

TEST(StepRunner, RetryRepeatsIgnoreSkipsOtherAnswersLeave) {
    struct Case {
        std::vector<int> answers;
        std::vector<int> expectedTrace;  // which steps completed, in order
        StepsOutcome outcome;
    };
    // Step 1 fails the first two times it runs.
    const std::vector<Case> cases = {
        {{4, 4}, {0, 1, 2}, StepsOutcome::Completed},  // Retry twice: step 1 finally succeeds
        {{4, 5}, {0, 2}, StepsOutcome::Completed},     // Retry, then Ignore: step 1 skipped
        {{5}, {0, 2}, StepsOutcome::Completed},        // Ignore at once
        {{3}, {0}, StepsOutcome::Left},                // Abort leaves
        {{2}, {0}, StepsOutcome::Left},                // Cancel leaves
        {{4, 3}, {0}, StepsOutcome::Left},             // Retry, then Abort
    };
    for (const auto& c : cases) {
        ListReporter reporter{c.answers, {}};
        std::vector<int> trace;
        int failures = 0;
        StepRunner runner("MiRutina", reporter.fn());
        const auto outcome = runner.run({
            [&] { trace.push_back(0); },
            [&] {
                if (failures < 2) {
                    ++failures;
                    throw BuzonError(3021, "No hay registro actual", "DataAccess");
                }
                trace.push_back(1);
            },
            [&] { trace.push_back(2); },
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(trace, c.expectedTrace);
        for (const auto& r : reporter.routines) EXPECT_EQ(r, "MiRutina");
        if (outcome == StepsOutcome::Left) {
            EXPECT_EQ(runner.lastError().number, 3021);
        }
    }
}

TEST(StepRunner, ForeignExceptionsAreReportedWithTheirText) {
    QString seen;
    StepRunner runner("R", [&](const ErrorInfo& e, int, const QString&) {
        seen = e.description;
        return 5;
    });
    bool after = false;
    EXPECT_EQ(runner.run({[] { throw std::runtime_error("falló"); }, [&] { after = true; }}), StepsOutcome::Completed);
    EXPECT_EQ(seen, QString::fromUtf8("falló"));
    EXPECT_TRUE(after);
}

}  // namespace
