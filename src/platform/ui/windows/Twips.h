#pragma once
#include <QRect>
#include <QtMath>

// The suite's windows were laid out in twips (1440 per inch); on a 96-dpi screen that is 15
// twips per pixel.
namespace Twips {
constexpr double kPorPixel = 15.0;
inline int px(double twips) { return qRound(twips / kPorPixel); }
inline QRect rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}
}  // namespace Twips
