/*
 * Runs short lists of steps, some of which throw, and checks how the reporter's answer steers the
 * runner: Retry repeats the step, Ignore moves on to the next, Abort and Cancel leave.
 * ListReporter plays the user by handing out prepared answers, and a trace of completed steps
 * shows the path taken.
 */
#include <gtest/gtest.h>

#include "dialogs/StepRunner.h"

namespace {

// A reporter that answers from a list and records which routine asked.
struct ListReporter {
    std::vector<int> answers;
    std::vector<QString> routines;
    ErrorReporterFn fn() {
        // The returned function captures this, so the ListReporter must outlive the runner that
        // holds it.
        return [this](const ErrorInfo& e, int buttons, const QString& routine) {
            routines.push_back(routine);
            EXPECT_EQ(buttons, Dialogs::ErrorButtons);
            EXPECT_NE(e.number, 0);
            // Once the answers run out it returns 0, so an unexpected extra question does not read
            // past the list.
            const int a = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return a;
        };
    }
};

TEST(StepRunner, ReintentarRepiteIgnorarSaltaOtrasRespuestasSalen) {
    struct Case {
        std::vector<int> answers;
        std::vector<int> expectedTrace;  // which steps completed, in order
        StepsOutcome outcome;
    };
    // Step 1 fails the first two times it runs.
    const std::vector<Case> cases = {
        {{Dialogs::Retry, Dialogs::Retry}, {0, 1, 2}, StepsOutcome::Completed},  // step 1 finally succeeds
        {{Dialogs::Retry, Dialogs::Ignore}, {0, 2}, StepsOutcome::Completed},   // step 1 skipped
        {{Dialogs::Ignore}, {0, 2}, StepsOutcome::Completed},                   // Ignore at once
        {{Dialogs::Abort}, {0}, StepsOutcome::Left},                            // Abort leaves
        {{Dialogs::Cancel}, {0}, StepsOutcome::Left},                           // Cancel leaves
        {{Dialogs::Retry, Dialogs::Abort}, {0}, StepsOutcome::Left},
    };
    for (const auto& c : cases) {
        ListReporter reporter{c.answers, {}};
        std::vector<int> trace;
        // Lives outside the steps so that it survives retries: with Retry twice, attempts one and
        // two throw and the third records 1.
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
        // The last error is checked only when the run was left, since that is when a step's
        // failure ended it.
        if (outcome == StepsOutcome::Left) {
            EXPECT_EQ(runner.lastError().number, 3021);
        }
    }
}

TEST(StepRunner, LasExcepcionesAjenasSeInformanConSuTexto) {
    QString seen;
    // This reporter always answers Ignore, so an exception that is not a BuzonError must be
    // reported with its what() text, decoded as UTF-8, and the next step must still run.
    StepRunner runner("R", [&](const ErrorInfo& e, int, const QString&) {
        seen = e.description;
        return Dialogs::Ignore;
    });
    bool after = false;
    EXPECT_EQ(runner.run({[] { throw std::runtime_error("falló"); }, [&] { after = true; }}), StepsOutcome::Completed);
    EXPECT_EQ(seen, QString::fromUtf8("falló"));
    EXPECT_TRUE(after);
}

}  // namespace
