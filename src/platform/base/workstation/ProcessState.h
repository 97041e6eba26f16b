#pragma once
#include <functional>

// What a process holds once for all its windows: a singleton's values, a single window, the
// core's registry. Each holder adds, on its first use, how it goes back to the state a fresh
// process starts in; a test runs them all before it starts (tests/fixtures/ProcesoNuevo.h), so
// no test finds what an earlier one left, whatever their order in one process.
namespace ProcessState {

// Adds `reset` to what reset() runs. A holder calls it once, when it is first built.
void onReset(std::function<void()> reset);

// Runs every reset added, the latest first (a window goes before the state it reads).
void reset();

// The one object of T in the process, built on first use; reset() gives it back as T{} builds
// it. For state objects whose every member has its starting value in the class.
template <typename T>
T& single() {
    static T object;
    static const bool added = (onReset([] { object = T(); }), true);
    (void)added;
    return object;
}

}  // namespace ProcessState
