#include "workstation/ProcessState.h"

#include <vector>

namespace ProcessState {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}
}  // namespace

void onReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void reset() {
    // By index: a reset may build a holder that adds its own (it is then fresh already).
    for (std::size_t i = resets().size(); i-- > 0;) {
        const std::function<void()> r = resets()[i];
        r();
    }
}

}  // namespace ProcessState
