#pragma once

class QWidget;

namespace CommonTools {
// Applies the program's look (its font) to a window while it loads. `flag` is accepted for
// the callers' sake and changes nothing.
void SetupForm(QWidget* window, bool flag = false);
}  // namespace CommonTools
