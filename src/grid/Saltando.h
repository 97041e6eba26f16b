#pragma once
#include <exception>

// Runs a step whose failure the grid ignores (layout, creation, the property bag), as the
// grid's hosts expect of it: one step that fails leaves the others to run.
template <typename F>
void saltando(F&& paso) {
    try {
        paso();
    } catch (const std::exception&) {}
}
