#pragma once
#include <QMargins>

class QWidget;

// Where a window opens: whole inside the part of its screen that windows may use (the desktop
// less its panels), so that no button of it opens out of reach on the smallest screen the
// program supports (1024 x 768). The suite placed its windows by twips for larger screens.
namespace ScreenFit {

// Shrinks a top-level window that is larger than the usable area of its screen (never below its
// minimum size), then moves it in wherever it reaches past an edge, its frame (title bar and
// borders) counted. A window that fits stays where it is; a maximised or full-screen one is left
// to the desktop. Call it before showing the window, or after.
void keepOnScreen(QWidget* window);

// The frame counted for a window before the desktop has framed any: a desktop's title bar and
// borders (a platform without a desktop, as the offscreen one, reports none at all).
inline constexpr QMargins kAssumedFrame(6, 32, 6, 6);

}  // namespace ScreenFit
